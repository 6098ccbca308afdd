"""The angle-of-attack and vertical-velocity indicators: F-16 tape instruments, the dial VVI of the
second F-16 look and the F/A-18 VVI."""

import math

import cairo

from .registry import picture
from .vocabulary import (MARKING, PANEL_DARK, colour, corner_screws, dial_face, hub, needle, polar, rgb,
                         rounded_rect, screw, text, warning_stripes)

FACE = rgb(16, 16, 16)
CASE = rgb(30, 31, 32)
TAPE = rgb(20, 20, 20)
APPROACH_GREEN = rgb(40, 190, 70)
CAUTION_AMBER = rgb(240, 170, 20)
INDEX = rgb(255, 150, 30)


def tape_case(ctx, width, height, window, label, lower=()):
    """A tall instrument case with a matt black face and a clear window the tape shows through."""
    rounded_rect(ctx, (0, 0, width, height), 14)
    colour(ctx, CASE)
    ctx.fill()
    rounded_rect(ctx, (8, 8, width - 16, height - 16), 10)
    colour(ctx, FACE)
    ctx.fill()
    x, y, w, h = window
    # the window's lip, then the opening itself cut clear
    rounded_rect(ctx, (x - 4, y - 4, w + 8, h + 8), 6)
    colour(ctx, rgb(4, 4, 4))
    ctx.fill()
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.rectangle(x, y, w, h)
    ctx.fill()
    ctx.restore()
    text(ctx, label, width / 2.0, y - 30, 22)
    for i, line in enumerate(lower):
        text(ctx, line, width / 2.0, y + h + 26 + 20 * i, 14, bold=False)
    corner_screws(ctx, (0, 0, width, height), 18, 6)


def tape_index(ctx, window, cy):
    """Orange index pointers each side of the window and a thin lubber line across it."""
    x, y, w, h = window
    colour(ctx, INDEX)
    for edge, direction in ((x - 4, -1), (x + w + 4, 1)):
        ctx.move_to(edge, cy)
        ctx.line_to(edge + direction * 18, cy - 10)
        ctx.line_to(edge + direction * 18, cy + 10)
        ctx.close_path()
        ctx.fill()
    ctx.set_line_width(2)
    ctx.move_to(x, cy)
    ctx.line_to(x + w, cy)
    ctx.stroke()


def off_flag(ctx, window):
    """The OFF flag that drops into a tape window: red and white stripes with its legend."""
    x, y, w, h = window
    warning_stripes(ctx, (x, y, w, h), width=14)
    rounded_rect(ctx, (x + w * 0.12, y + h / 2.0 - 24, w * 0.76, 48), 4)
    colour(ctx, rgb(12, 12, 12))
    ctx.fill()
    text(ctx, "OFF", x + w / 2.0, y + h / 2.0, 30, MARKING)


# AOA ------------------------------------------------------------------------------------------

AOA_WINDOW = (56, 96, 89, 271)


def aoa_face(ctx):
    tape_case(ctx, 198, 448, AOA_WINDOW, "AOA", ("UNITS",))
    tape_index(ctx, AOA_WINDOW, AOA_WINDOW[1] + AOA_WINDOW[3] / 2.0)


@picture("gauges/aoa.png", 396, 448, cells={"face": (0, 0, 198, 448), "flag": (198, 0, 198, 448)})
def aoa(ctx):
    """AOA face with its tape window (56, 96, 89, 271), and the OFF flag over that window."""
    aoa_face(ctx)
    ctx.save()
    ctx.translate(198, 0)
    off_flag(ctx, AOA_WINDOW)
    ctx.restore()


def aoa_tape(ctx, zero_row, per_degree, bands, numbers_every=5, height=1024):
    """An AOA tape whose value at the window's middle row is (zero_row - row) / per_degree, high angles
    at the top; the coloured bands mark the approach angles."""
    width = 89
    colour(ctx, TAPE)
    ctx.paint()

    def row(alpha):
        return zero_row - alpha * per_degree

    for low, high, c in bands:
        ctx.rectangle(4, row(high), 14, row(low) - row(high))
        colour(ctx, c)
        ctx.fill()
    lowest = int(math.floor((zero_row - height) / per_degree)) - 1
    highest = int(math.ceil(zero_row / per_degree)) + 1
    colour(ctx, MARKING)
    for alpha in range(lowest, highest + 1):
        y = row(alpha)
        major = alpha % numbers_every == 0
        ctx.set_line_width(3 if major else 2)
        ctx.move_to(width - (30 if major else 16), y)
        ctx.line_to(width, y)
        ctx.stroke()
        if major:
            text(ctx, str(alpha), 40, y, 22)
        # half-degree marks where the scale is open enough to read them
        if per_degree > 18:
            ctx.set_line_width(1.5)
            ctx.move_to(width - 9, y - per_degree / 2.0)
            ctx.line_to(width, y - per_degree / 2.0)
            ctx.stroke()


AOA_BANDS = ((11, 15, APPROACH_GREEN), (9, 11, CAUTION_AMBER), (15, 17, CAUTION_AMBER))


@picture("gauges/aoastrip.png", 89, 1024)
def aoa_strip(ctx):
    """AOA tape: the window (0, T, 89, 271) with T = 420.5 - 15.2 alpha shows alpha at its middle."""
    aoa_tape(ctx, 420.5 + 271 / 2.0, 15.2, AOA_BANDS)


# The second look's open scale needs more rows than the first's: its 271-row window reaches row 1109 at
# -10 degrees.
AOA_MLU_HEIGHT = 1152


@picture("gauges/aoastrip_mlu.png", 89, AOA_MLU_HEIGHT)
def aoa_strip_mlu(ctx):
    """Second-look AOA tape: T = 626 - 21.2 alpha, an open scale with half-degree marks, down to -11 degrees."""
    aoa_tape(ctx, 626 + 271 / 2.0, 21.2, ((11, 15, APPROACH_GREEN), (15, 25, rgb(200, 40, 36))),
             height=AOA_MLU_HEIGHT)


# VVI tape -------------------------------------------------------------------------------------

VVI_WINDOW = (50, 81, 100, 287)


@picture("gauges/vvi.png", 396, 448, cells={"face": (0, 0, 198, 448), "flag": (198, 0, 198, 448)})
def vvi(ctx):
    """VVI face with its tape window (50, 81, 100, 287), and the OFF flag over that window."""
    tape_case(ctx, 198, 448, VVI_WINDOW, "VVI", ("FEET PER MIN", "X 1000"))
    middle = VVI_WINDOW[1] + VVI_WINDOW[3] / 2.0
    tape_index(ctx, VVI_WINDOW, middle)
    text(ctx, "UP", 22, middle - 60, 13)
    text(ctx, "DN", 22, middle + 60, 13)
    ctx.save()
    ctx.translate(198, 0)
    off_flag(ctx, VVI_WINDOW)
    ctx.restore()


@picture("gauges/vvistrip.png", 51, 1024)
def vvi_strip(ctx):
    """VVI tape: the window (0, 410 - trunc(-0.065 v), 51, 200) shows v feet per minute (descent
    positive) at its middle, so climbs lie above zero. It is drawn stretched to 100 x 287, so its
    marks are laid out in those proportions."""
    colour(ctx, TAPE)
    ctx.paint()
    sx, sy = 51 / 100.0, 200 / 287.0
    ctx.save()
    ctx.scale(sx, sy)

    def row(rate):
        return (510 + 0.065 * rate) / sy

    colour(ctx, MARKING)
    for rate in range(-7500, 8001, 100):
        y = row(rate)
        if rate % 1000 == 0:
            ctx.set_line_width(4)
            length = 34
        elif rate % 500 == 0:
            ctx.set_line_width(3)
            length = 24
        else:
            ctx.set_line_width(2)
            length = 12
        ctx.move_to(100 - length, y)
        ctx.line_to(100, y)
        ctx.stroke()
        if rate % 1000 == 0 and abs(rate) <= 7000:
            text(ctx, str(abs(rate) // 1000), 36, y, 30)
        elif rate % 500 == 0 and abs(rate) < 2000:
            text(ctx, ".5" if abs(rate) == 500 else "1.5", 38, y, 20)
    ctx.restore()


# VVI dial (second look) -----------------------------------------------------------------------


def needle_table(tos, slopes, step):
    """The needle table's segments as (from, to, slope, start)."""
    rows = []
    for i, (to, slope) in enumerate(zip(tos, slopes)):
        if i == 0:
            rows.append((0.0, to, slope, 0.0))
        else:
            f, t, s, st = rows[-1]
            rows.append((t + step, to, slope, (t - f) * s + st))
    return rows


def table_angle(rows, value):
    for f, t, s, st in rows:
        if value <= t:
            return (value - f) * s + st
    return 0.0


MLU_FIRST = needle_table((500, 1000, 2000, 6002), (0.045, 0.045, 0.012, 0.008), 1)
MLU_SECOND = needle_table((500, 1000, 2000, 6002), (0.045, 0.048, 0.013, 0.0093), 1)
F18_TABLE = needle_table((200, 400, 900, 1000, 2000, 3000, 4000, 5000, 8000),
                         (0.09, 0.07, 0.06, 0.05, 0.031, 0.023, 0.018, 0.015, 0.012), 0.1)


def rate_direction(rate, first, second):
    """The direction (degrees clockwise from twelve) of a needle that points to nine o'clock at zero:
    the record counts a descent positive and the gauge turns it counter-clockwise by the table's first
    half, a climb clockwise by its second half."""
    if rate >= 0:
        return 270 - table_angle(first, rate)
    return 270 + table_angle(second, -rate)


def rate_scale(ctx, cx, cy, r, first, second, marks, labels, size):
    """Ticks and numbers of a vertical-speed dial, each rate marked for climb and descent."""
    colour(ctx, MARKING)
    for rate, length, width in marks:
        for signed in ((rate, -rate) if rate else (0,)):
            a = rate_direction(signed, first, second)
            ctx.set_line_width(width)
            ctx.move_to(*polar(cx, cy, r, a))
            ctx.line_to(*polar(cx, cy, r - length, a))
            ctx.stroke()
    for rate, label in labels:
        for signed in ((rate, -rate) if rate else (0,)):
            a = rate_direction(signed, first, second)
            text(ctx, label, *polar(cx, cy, r - size * 1.6, a), size)


def rate_marks(small_to, small_step, mid_to, mid_step, big_to, big_step):
    marks = []
    for rate in range(0, big_to + 1, small_step):
        if rate > small_to and rate % mid_step:
            continue
        if rate > mid_to and rate % big_step:
            continue
        major = rate % 1000 == 0
        marks.append((rate, 26 if major else (18 if rate % 500 == 0 else 11), 4 if major else 2.5))
    return marks


MLU_PIVOT = (255 * 341 / 342.0, 382 * 765 / 768.0)


def mlu_face(ctx):
    rounded_rect(ctx, (0, 0, 341, 765), 18)
    colour(ctx, CASE)
    ctx.fill()
    rounded_rect(ctx, (10, 10, 321, 745), 12)
    colour(ctx, FACE)
    ctx.fill()
    cx, cy = MLU_PIVOT
    # the scale's arc, open to the right where the case holds the movement
    ctx.set_line_width(2)
    colour(ctx, MARKING, 0.6)
    ctx.arc(cx, cy, 226, math.radians(90 - 8), math.radians(270 + 12))
    ctx.stroke()
    rate_scale(ctx, cx, cy, 228, MLU_FIRST, MLU_SECOND, rate_marks(1000, 100, 2000, 500, 6000, 1000),
               ((0, "0"), (500, ".5"), (1000, "1"), (2000, "2"), (4000, "4"), (6000, "6")), 26)
    text(ctx, "UP", 170, 318, 22)
    text(ctx, "DOWN", 170, 446, 22)
    text(ctx, "VERTICAL", 226, 60, 16, bold=False)
    text(ctx, "VELOCITY", 226, 82, 16, bold=False)
    text(ctx, "1000 FT", 226, 680, 16, bold=False)
    text(ctx, "PER MIN", 226, 702, 16, bold=False)
    hub(ctx, cx, cy, 22)
    for sx, sy in ((30, 30), (311, 30), (30, 735), (311, 735)):
        screw(ctx, sx, sy, 7)


@picture("gauges/vvi_a.png", 1026, 768,
         cells={"face": (0, 0, 341, 765), "flag": (341, 0, 341, 765), "needle": (685, 3, 341, 765)})
def vvi_dial(ctx):
    """Needle VVI: its face, the face with the OFF flag shown, and the needle pointing to nine o'clock
    from its pivot (268, 380.5) in its cell."""
    mlu_face(ctx)
    ctx.save()
    ctx.translate(341, 0)
    mlu_face(ctx)
    warning_stripes(ctx, (262, 300, 58, 110), width=12)
    rounded_rect(ctx, (266, 334, 50, 40), 3)
    colour(ctx, rgb(12, 12, 12))
    ctx.fill()
    text(ctx, "OFF", 291, 354, 18)
    ctx.restore()
    ctx.save()
    ctx.translate(685, 3)
    px, py = 268, 765 * 382 / 768.0
    needle(ctx, px, py, 222, 270, 12, tail=52, style="pointer")
    hub(ctx, px, py, 20)
    ctx.restore()


@picture("gauges/f18/f18vvi.png", 512, 512)
def f18_vvi(ctx):
    """F/A-18 VVI dial: zero at nine o'clock, climbs over the top and descents below, to 6000 ft/min."""
    ctx.arc(256, 256, 254, 0, 2 * math.pi)
    colour(ctx, rgb(44, 46, 48))
    ctx.fill()
    dial_face(ctx, 256, 256, 236, rgb(8, 8, 8))
    marks = rate_marks(1000, 100, 2000, 500, 6000, 500)
    rate_scale(ctx, 256, 256, 226, F18_TABLE, F18_TABLE, marks,
               ((0, "0"), (500, ".5"), (1000, "1"), (2000, "2"), (3000, "3"), (4000, "4"), (6000, "6")), 28)
    text(ctx, "UP", 200, 150, 22)
    text(ctx, "DN", 200, 362, 22)
    text(ctx, "VERTICAL", 345, 214, 14, bold=False)
    text(ctx, "VELOCITY", 345, 234, 14, bold=False)
    text(ctx, "X1000 FT/MIN", 345, 292, 14, bold=False)
    for a in (45, 135, 225, 315):
        screw(ctx, *polar(256, 256, 245, a), 6)
    hub(ctx, 256, 256, 16, PANEL_DARK)
