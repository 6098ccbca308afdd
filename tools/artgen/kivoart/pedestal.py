"""The centre pedestal display's frame and the tactical map's symbols: the bezel with its 26 option-select
buttons and HSI knobs, the OSB legend atlas, the range rings, ownship, threat, steerpoint and TACAN symbols.

The display is 528 x 760 design pixels; its labels sit on its own edges, so the bezel carries only the keys
beside them (the anchors of the display's label table)."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

DISPLAY = (528, 760)
BEZEL_MARGIN = (45, 54)
BEZEL_SIZE = (DISPLAY[0] + 2 * BEZEL_MARGIN[0], DISPLAY[1] + 2 * BEZEL_MARGIN[1])

# Label anchors of the OSBs in display units: top row, right column, bottom row, left column.
ROW_X = (68, 150, 232, 314, 396)
COLUMN_Y = (34, 123, 212, 301, 390, 479, 568, 657)

SYMBOL_WHITE = v.rgb(251, 251, 251)
THREAT_RED = v.rgb(255, 40, 32)
OWNSHIP_YELLOW = v.rgb(255, 220, 40)
TACAN_CYAN = v.rgb(70, 220, 255)
STEERPOINT_GREEN = v.rgb(90, 255, 110)


def _osb_rects():
    """The key rectangles in bezel pixels: five above and below the display, eight each side."""
    mx, my = BEZEL_MARGIN
    w, h = DISPLAY
    keys = []
    for x in ROW_X:
        keys.append((mx + x + 6, 9, 52, 36))
    for y in COLUMN_Y:
        keys.append((mx + w + 5, my + y + 7, 36, 60))
    for x in reversed(ROW_X):
        keys.append((mx + x + 6, my + h + 9, 52, 36))
    for y in reversed(COLUMN_Y):
        keys.append((4, my + y + 7, 36, 60))
    return keys


@picture("gauges/cp60/cp60bezel.png", *BEZEL_SIZE,
         cells=dict({"osb%d" % (n + 1): rect for n, rect in enumerate(_osb_rects())},
                    hdg=(0, 814, 45, 54), crs=(573, 814, 45, 54)),
         clear={"display": (BEZEL_MARGIN[0], BEZEL_MARGIN[1], DISPLAY[0], DISPLAY[1])})
def cp60_bezel(ctx):
    """618 x 868: the pedestal display's frame, its 528 x 760 opening at (45, 54), with the 26 option-select
    keys beside the display's label places and the HDG and CRS knobs in the lower corners."""
    mx, my = BEZEL_MARGIN
    v.bezel_frame(ctx, (0, 0) + BEZEL_SIZE, (mx, my) + DISPLAY, v.BEZEL, 20, 0)
    for rect in _osb_rects():
        v.push_button(ctx, rect, (), face=v.KEY_FACE, radius=4)
        # the engraved index line on the frame that points each key at its label
        x, y, w, h = rect
        v.colour(ctx, v.MARKING, 0.85)
        ctx.set_line_width(2)
        if w > h:
            edge = my - 3 if y < my else my + DISPLAY[1] + 3
            ctx.move_to(x + w / 2.0, edge - 3)
            ctx.line_to(x + w / 2.0, edge + 3)
        else:
            edge = mx - 3 if x < mx else mx + DISPLAY[0] + 3
            ctx.move_to(edge - 3, y + h / 2.0)
            ctx.line_to(edge + 3, y + h / 2.0)
        ctx.stroke()
    for cx, label in ((22.5, "HDG"), (BEZEL_SIZE[0] - 22.5, "CRS")):
        cy = BEZEL_SIZE[1] - 30
        v.knob(ctx, cx, cy, 16, 0)
        v.text(ctx, label, cx, BEZEL_SIZE[1] - 7, 9)
    for cx, cy in ((22.5, 27), (BEZEL_SIZE[0] - 22.5, 27)):
        v.screw(ctx, cx, cy, 6, 40)


# The legend atlas --------------------------------------------------------------------------------

LABEL_W, LABEL_H = 64, 24
SIDE_W, SIDE_H = 24, 74
SIDE_UPPER, SIDE_LOWER = 96, 170

# Row cells 64 x 24: (left, normal legend, legend of the current page or the second state).
ROW_LABELS = ((0, "FLT"), (64, "MFD"), (128, "TSD"), (192, "STPT"), (256, "FUEL"))
CAGE_LABELS = ("CAGE", "UNCG")

# Side cells 24 x 74: (left, upper legend, lower legend, which row is shown inverted as the live choice).
SIDE_LABELS = (
    (0, "RNG", None, None),
    (24, "RNG", None, None),
    (72, "N UP", "HDG UP", None),
    (96, "COLOR", "WHITE", None),
    (144, "BULL", "BULL", "lower"),
    (168, "PPT", "PPT", "lower"),
    (192, "STPT", "STPT", "upper"),
    (216, "TCN", "TCN", "upper"),
    (240, "NIGHT", "DAY", None),
    (264, "L MFD", "R MFD", None),
    (288, "POS ALT", "BARO", None),
    (312, "HSI MODE", None, None),
)


def _legend(ctx, rect, s, inverted, vertical):
    """A display legend: white letters on black, or black on a white box for the live choice."""
    x, y, w, h = rect
    ctx.rectangle(x, y, w, h)
    v.colour(ctx, SYMBOL_WHITE if inverted else (0, 0, 0))
    ctx.fill()
    ink = (0, 0, 0) if inverted else SYMBOL_WHITE
    if not vertical:
        v.text(ctx, s, x + w / 2.0, y + h / 2.0, 14, ink, v.DISPLAY_FONT, False)
        return
    # side legends read upwards along the display's edge, as on the real display's side keys
    ctx.save()
    ctx.translate(x + w / 2.0, y + h / 2.0)
    ctx.rotate(-math.pi / 2)
    if s == "RNG":
        ctx.translate(-8, 0)
    size = 13
    ctx.select_font_face(v.DISPLAY_FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    room = h - 24 if s == "RNG" else h - 6
    while size > 8 and ctx.text_extents(s).x_advance > room:
        size -= 1
        ctx.set_font_size(size)
    v.text(ctx, s, 0, 0, size, ink, v.DISPLAY_FONT, False)
    ctx.restore()


def _label_cells():
    cells = {}
    for left, name in ROW_LABELS:
        cells[name.lower()] = (left, 0, LABEL_W, LABEL_H)
        cells[name.lower() + "_current"] = (left, LABEL_H, LABEL_W, LABEL_H)
    cells["caged"] = (320, 0, LABEL_W, LABEL_H)
    cells["uncaged"] = (320, LABEL_H, LABEL_W, LABEL_H)
    for left, upper, lower, _ in SIDE_LABELS:
        cells["side%d_upper" % left] = (left, SIDE_UPPER, SIDE_W, SIDE_H)
        if lower:
            cells["side%d_lower" % left] = (left, SIDE_LOWER, SIDE_W, SIDE_H)
    return cells


@picture("gauges/cp60/labels.png", 384, 244, cells=_label_cells())
def cp60_labels(ctx):
    """384 x 244: the OSB legends. Page legends in 64 x 24 cells along x 0..319, normal in row 0 and as the
    current page (inverted) in row 24; CAGE and UNCG at x 320. Side legends in 24 x 74 cells from y 96 (first
    state) and y 170 (second state), the live choice of a selection shown inverted."""
    for left, name in ROW_LABELS:
        _legend(ctx, (left, 0, LABEL_W, LABEL_H), name, False, False)
        _legend(ctx, (left, LABEL_H, LABEL_W, LABEL_H), name, True, False)
    _legend(ctx, (320, 0, LABEL_W, LABEL_H), CAGE_LABELS[0], False, False)
    _legend(ctx, (320, LABEL_H, LABEL_W, LABEL_H), CAGE_LABELS[1], False, False)
    for left, upper, lower, live in SIDE_LABELS:
        _legend(ctx, (left, SIDE_UPPER, SIDE_W, SIDE_H), upper, live == "upper", True)
        if lower:
            _legend(ctx, (left, SIDE_LOWER, SIDE_W, SIDE_H), lower, live == "lower", True)
    # the range keys: an arrow up for the wider range (OSB 25), down for the narrower (OSB 24)
    for left, up in ((0, True), (24, False)):
        cx, tip, base = left + SIDE_W / 2.0, SIDE_UPPER + 4, SIDE_UPPER + 14
        if not up:
            tip, base = base, tip
        ctx.move_to(cx, tip)
        ctx.line_to(cx + 7, base)
        ctx.line_to(cx - 7, base)
        ctx.close_path()
        v.colour(ctx, SYMBOL_WHITE)
        ctx.fill()


# Map symbols ---------------------------------------------------------------------------------------


@picture("gauges/cp60/cp60rangerings.png", 480, 480, cells={"rings": (0, 0, 479, 479)})
def range_rings(ctx):
    """480 x 480: the range-ring overlay in (0, 0, 479, 479): three dashed rings about the ownship with
    cardinal ticks, transparent between them so the map shows through."""
    c = 479 / 2.0
    v.colour(ctx, SYMBOL_WHITE, 0.85)
    for i, r in enumerate((79.0, 158.0, 237.0)):
        ctx.set_line_width(2.0)
        ctx.set_dash([10.0, 8.0] if i < 2 else [])
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.stroke()
    ctx.set_dash([])
    ctx.set_line_width(2.5)
    for degrees in range(0, 360, 30):
        length = 14 if degrees % 90 == 0 else 7
        x0, y0 = v.polar(c, c, 237 - length, degrees)
        x1, y1 = v.polar(c, c, 237, degrees)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
    ctx.stroke()


def _jet(ctx, cx, cy, span, c, outline=(0, 0, 0)):
    """A top view of the F-16, nose up: long nose, strakes running into the cropped delta wing with its tip
    rails, swept tailplanes and the nozzle."""
    s = span / 2.0
    path = [(0, -1.0), (0.07, -0.72), (0.1, -0.46), (0.22, -0.06), (0.92, 0.24), (0.95, 0.22), (0.95, 0.4),
            (0.16, 0.4), (0.16, 0.56), (0.56, 0.84), (0.56, 0.95), (0.12, 0.9), (0.07, 1.0), (0.0, 1.0)]
    ctx.move_to(cx, cy - s)
    for x, y in path[1:]:
        ctx.line_to(cx + x * s, cy + y * s)
    for x, y in reversed(path[1:-1]):
        ctx.line_to(cx - x * s, cy + y * s)
    ctx.close_path()
    v.colour(ctx, c)
    ctx.fill_preserve()
    v.colour(ctx, outline)
    ctx.set_line_width(max(1.0, span / 40.0))
    ctx.stroke()


@picture("gauges/cp60/cp60f16.png", 64, 64)
def ownship_small(ctx):
    """64 x 64: the map's ownship, a yellow fighter silhouette nose up."""
    _jet(ctx, 32, 32, 58, OWNSHIP_YELLOW)


@picture("gauges/cp60/ownship.png", 256, 256, cells={"ownship": (0, 0, 252, 252)})
def ownship_overlay(ctx):
    """256 x 256: the navigation overlay's ownship in (0, 0, 252, 252): a white fighter, nose up."""
    _jet(ctx, 126, 126, 200, SYMBOL_WHITE)


@picture("gauges/cp60/cp60ppt.png", 64, 64)
def threat(ctx):
    """64 x 64: a pre-planned threat: a red surface-to-air site mark, a circle with a cross and its
    lethal-ring tick marks."""
    v.colour(ctx, THREAT_RED)
    ctx.set_line_width(4)
    ctx.arc(32, 32, 20, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_line_width(3)
    for degrees in (0, 90, 180, 270):
        x0, y0 = v.polar(32, 32, 22, degrees)
        x1, y1 = v.polar(32, 32, 30, degrees)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
    ctx.stroke()
    ctx.arc(32, 32, 5, 0, 2 * math.pi)
    ctx.fill()


def _pointer_head(ctx, size, c, hollow):
    """An arrowhead pointing up, filled or hollow."""
    m = size / 2.0
    ctx.move_to(m, 2)
    ctx.line_to(size - 6, size - 6)
    ctx.line_to(m, size - 18)
    ctx.line_to(6, size - 6)
    ctx.close_path()
    v.colour(ctx, c)
    if hollow:
        ctx.set_line_width(4)
        ctx.stroke()
    else:
        ctx.fill_preserve()
        v.colour(ctx, (0, 0, 0))
        ctx.set_line_width(1.5)
        ctx.stroke()


@picture("gauges/cp60/waypoint_pointer.png", 64, 64)
def steerpoint_pointer(ctx):
    """64 x 64: the steerpoint bearing pointer's head: a solid green arrowhead pointing up."""
    _pointer_head(ctx, 64, STEERPOINT_GREEN, False)


@picture("gauges/cp60/TACAN_pointer.png", 64, 64)
def tacan_pointer(ctx):
    """64 x 64: the TACAN bearing pointer's head: a hollow cyan arrowhead pointing up."""
    _pointer_head(ctx, 64, TACAN_CYAN, True)


@picture("gauges/cp60/TACAN.png", 196, 176, cells={"station": (0, 0, 193, 175)})
def tacan_station(ctx):
    """196 x 176: the TACAN station symbol in (0, 0, 193, 175): the hexagon with its three side tabs."""
    cx, cy, r = 96.5, 87.5, 62
    corners = [v.polar(cx, cy, r, 30 + 60 * i) for i in range(6)]
    v.colour(ctx, TACAN_CYAN)
    ctx.set_line_width(8)
    ctx.move_to(*corners[0])
    for x, y in corners[1:]:
        ctx.line_to(x, y)
    ctx.close_path()
    ctx.stroke()
    for i in (0, 2, 4):
        a = corners[i]
        b = corners[(i + 1) % 6]
        mx, my = (a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0
        dx, dy = mx - cx, my - cy
        k = 24.0 / math.hypot(dx, dy)
        ctx.move_to(a[0], a[1])
        ctx.line_to(a[0] + dx * k, a[1] + dy * k)
        ctx.line_to(b[0] + dx * k, b[1] + dy * k)
        ctx.line_to(b[0], b[1])
        ctx.close_path()
        ctx.fill()
    ctx.arc(cx, cy, 8, 0, 2 * math.pi)
    ctx.fill()


@picture("images/cp60.png", *DISPLAY)
def cp60_editor(ctx):
    """528 x 760: the pedestal display as the layout editor shows it: the flight page's attitude half and
    HSI under the page legends along the bottom edge, FLT current."""
    w, h = DISPLAY
    ctx.rectangle(0, 0, w, h)
    v.colour(ctx, (0, 0, 0))
    ctx.fill()
    # attitude half: sky over ground with the horizon and a few pitch lines
    cx, cy = 264, 190
    ctx.save()
    ctx.rectangle(70, 40, 388, 300)
    ctx.clip()
    v.colour(ctx, v.rgb(40, 120, 200))
    ctx.paint()
    ctx.rectangle(0, cy, w, h)
    v.colour(ctx, v.rgb(130, 84, 40))
    ctx.fill()
    v.colour(ctx, SYMBOL_WHITE)
    ctx.set_line_width(3)
    ctx.move_to(0, cy)
    ctx.line_to(w, cy)
    ctx.stroke()
    ctx.set_line_width(2)
    for pitch in (-10, 10, 20):
        y = cy - pitch * 5
        half = 40 if pitch % 20 else 60
        ctx.move_to(cx - half, y)
        ctx.line_to(cx + half, y)
        ctx.stroke()
        v.text(ctx, "%d" % abs(pitch), cx + half + 16, y, 14, SYMBOL_WHITE, v.DISPLAY_FONT, False)
    ctx.restore()
    v.aircraft_symbol(ctx, cx, cy, 120, 5, OWNSHIP_YELLOW)
    # tapes either side
    for left in (70, 410):
        ctx.rectangle(left, 60, 48, 260)
        v.colour(ctx, (0, 0, 0), 0.6)
        ctx.fill()
    v.text(ctx, "350", 94, 190, 16, SYMBOL_WHITE, v.DISPLAY_FONT, False)
    v.text(ctx, "12500", 434, 190, 14, SYMBOL_WHITE, v.DISPLAY_FONT, False)
    # HSI half
    v.compass_rose(ctx, cx, 570, 150, 18, SYMBOL_WHITE, family=v.DISPLAY_FONT)
    _jet(ctx, cx, 570, 50, SYMBOL_WHITE)
    # the page legends of the flight page
    for (x, y), s, current in (((68, 737), "MFD", False), ((150, 737), "FLT", True), ((232, 737), "TSD", False),
                               ((314, 737), "STPT", False), ((396, 737), "FUEL", False), ((232, 0), "CAGE", False)):
        _legend(ctx, (x, y, LABEL_W, LABEL_H), s, current, False)
    _legend(ctx, (504, 479, SIDE_W, SIDE_H), "DAY", False, True)
    _legend(ctx, (0, 568, SIDE_W, SIDE_H), "HSI MODE", False, True)
