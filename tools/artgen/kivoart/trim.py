"""The speed-brake indicator and the trim indicators."""

import math

from . import vocabulary as v
from .registry import picture

SPEEDBRAKE_FACE = (74, 92)
SPEEDBRAKE_WINDOW = (7, 9, 60, 60)
FRAME = (60, 58)
FRAME_TOPS = {"power off": 0, "closed": 58, "open": 117}


@picture("gauges/speedbrake1.png", *SPEEDBRAKE_FACE, clear={"window": (8, 10, 58, 58)})
def speedbrake_face(ctx):
    """74 x 92: the speed-brake indicator's plate, clear where its state window (7, 9, 60, 60) shows through,
    its legend below."""
    import cairo

    w, h = SPEEDBRAKE_FACE
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    v.rounded_rect(ctx, (0, 0, w, h), 8)
    ctx.rectangle(8, 10, 58, 58)
    v.colour(ctx, v.PANEL)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    # The window's sunken rim, outside the window itself.
    ctx.set_line_width(3)
    v.colour(ctx, v.PANEL_DARK)
    ctx.rectangle(6.5, 8.5, 61, 61)
    ctx.stroke()
    v.text(ctx, "SPD BRK", w / 2.0, 81, 10)


def _frame_power_off(ctx, top):
    ctx.save()
    ctx.rectangle(0, top, 60, 58)
    ctx.clip()
    v.colour(ctx, (0.03, 0.03, 0.03))
    ctx.paint()
    v.colour(ctx, v.MARKING)
    ctx.set_line_width(6)
    for x in range(-60, 90, 15):
        ctx.move_to(x, top + 58)
        ctx.line_to(x + 58, top)
    ctx.stroke()
    ctx.restore()


def _frame_closed(ctx, top):
    v.colour(ctx, (0.03, 0.03, 0.03))
    ctx.rectangle(0, top, 60, 58)
    ctx.fill()
    v.text(ctx, "CLOSED", 30, top + 29, 11)


def _frame_open(ctx, top):
    v.colour(ctx, (0.03, 0.03, 0.03))
    ctx.rectangle(0, top, 60, 58)
    ctx.fill()
    v.colour(ctx, v.MARKING)
    for i in range(3):
        for j in range(3):
            ctx.arc(14 + 16 * i, top + 13 + 16 * j, 5, 0, 2 * math.pi)
            ctx.fill()


@picture("gauges/speedbrake.png", 60, 175,
         cells={name: (0, y, FRAME[0], FRAME[1]) for name, y in FRAME_TOPS.items()})
def speedbrake_frames(ctx):
    """60 x 175: the state frames, 58 rows each, at 0 (power off: stripes), 58 (closed) and 117 (open: dots);
    the first two meet so that the window slides from one into the other."""
    _frame_power_off(ctx, 0)
    _frame_closed(ctx, 58)
    _frame_open(ctx, 117)


TRIM_CELLS = {
    "pitch face": (0, 0, 223, 203),
    "roll face": (256, 0, 211, 164),
    "yaw face": (0, 256, 229, 256),
    "yaw pointer": (256, 256, 72, 73),
}


def _plate(ctx, rect):
    """The face's console plate; what follows is held inside it until the caller restores."""
    v.panel(ctx, rect, v.PANEL, 10)
    ctx.save()
    v.rounded_rect(ctx, v.inset(rect, 3), 8)
    ctx.clip()


def _trim_scale(ctx, cx, cy, r, start, end, labels, rim=10, label_points=None):
    """A dial of eleven ticks from start to end (degrees clockwise from twelve), the middle one long, with
    labels at its ends and middle (inside the arc, or at label_points), on a black half disc reaching rim
    beyond the arc."""
    lo, hi = sorted((start, end))
    ctx.move_to(*v.polar(cx, cy, 14, lo))
    ctx.arc(cx, cy, r + rim, math.radians(lo - 90 - 8), math.radians(hi - 90 + 8))
    ctx.close_path()
    ctx.arc(cx, cy, 16, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(14, 14, 14))
    ctx.fill()
    for i in range(11):
        a = start + (end - start) * i / 10.0
        length = 14 if i in (0, 5, 10) else 8
        v.ticks(ctx, cx, cy, r, a, a, 1, length, 2.5 if i in (0, 5, 10) else 1.8)
    if label_points is None:
        label_points = [v.polar(cx, cy, r - 26, a) for a in (start, (start + end) / 2.0, end)]
    for (x, y), label in zip(label_points, labels):
        v.text(ctx, label, x, y, 11)


@picture("gauges/trim.png", 512, 512, cells=TRIM_CELLS)
def trim(ctx):
    """512 x 512: pitch face (0, 0, 223, 203) with its needle's pivot at (115, 53), roll face
    (256, 0, 211, 164) pivoting at (200, 85.5), yaw face (0, 256, 229, 256) with the pointer's centre at
    (80, 170), yaw pointer (256, 256, 72, 73) pointing up."""
    # Pitch: the needle hangs from its pivot and swings a quarter turn either way.
    _plate(ctx, (0, 0, 223, 203))
    _trim_scale(ctx, 115, 53, 84, 90, 270, ("DN", "0", "UP"))
    v.hub(ctx, 115, 53, 9)
    v.text(ctx, "PITCH TRIM", 115, 16, 12)
    v.text(ctx, "NOSE", 50, 36, 10)
    v.text(ctx, "NOSE", 180, 36, 10)
    ctx.restore()

    # Roll: the needle points left from its pivot at the face's right side.
    _plate(ctx, (256, 0, 211, 164))
    _trim_scale(ctx, 256 + 200, 85.5, 66, 0, -180, ("L", "0", "R"))
    v.hub(ctx, 256 + 200, 85.5, 8)
    v.text(ctx, "ROLL", 256 + 40, 22, 12)
    v.text(ctx, "TRIM", 256 + 40, 38, 12)
    ctx.restore()

    # Yaw: a knob whose pointer reads against an L / R scale; the gauge turns it anticlockwise, towards L, as
    # the trim grows. The knob covers the middle of the dial, so the labels stand outside the arc.
    _plate(ctx, (0, 256, 229, 256))
    yx, yy, yr = 80, 256 + 170, 64
    _trim_scale(ctx, yx, yy, yr, -90, 90, ("L", "0", "R"), rim=8,
                label_points=((yx - yr + 6, yy + 16), (yx, yy - yr - 12), (yx + yr - 6, yy + 16)))
    v.text(ctx, "YAW TRIM", 80, 256 + 60, 13)
    v.text(ctx, "TRIM/AP", 160, 256 + 24, 10)
    ctx.restore()

    # Yaw pointer: the knob itself, turned by the gauge.
    v.knob(ctx, 256 + 36, 256 + 36.5, 30, 0)
