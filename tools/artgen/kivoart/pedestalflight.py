"""The centre pedestal display's flight page: the HSI atlas that pages 0 and 1 cut, the rose labels, the
attitude backgrounds, pitch ladder, waterline, flight path marker, roll pointer, ILS bars, flags and the
boxes of the speed, altitude and AOA readouts.

The display tints most of these pieces with its own colours, so they are drawn in white. Distances below
are atlas pixels; the display scales them as the notes say."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

WHITE = v.rgb(255, 255, 255)
BLACK = v.rgb(0, 0, 0)
FLAG_RED = v.rgb(255, 40, 32)
AMBER = v.rgb(255, 190, 0)
GREEN = v.rgb(40, 230, 70)
MAGENTA = v.rgb(255, 0, 255)
SYMBOL_YELLOW = v.rgb(255, 214, 0)

# The page-1 HSI shows the whole 512-pixel card at 480 design units, page 0 only its middle 303 pixels at
# 180 units; both put the rose labels 117 pixels out, so the card's marks end inside radius 150.
CARD = (0, 0, 512, 512)
CARD_PAGE0 = (104, 104, 303, 303)
OVERLAY = (0, 512, 512, 512)
COURSE_ARROW = (512, 0, 512, 512)
HEADING_MARKER = (513, 570, 42, 13)
HEADING_MARKER_PAGE0 = (513, 584, 42, 13)
BEARING_POINTER = (557, 512, 35, 512)
BEARING_POINTER_PAGE0 = (633, 512, 35, 512)
DEVIATION_BAR = (592, 512, 8, 512)
TO_FLAG = (600, 512, 15, 14)
FROM_FLAG = (615, 512, 15, 14)

CARD_MARK_OUTER = 150
# Full deflection is 58 units on page 1 and 28 on page 0: 55 atlas pixels of the course arrow on both.
DEVIATION_DOTS = (27.5, 55)
DEVIATION_HALF_LENGTH = 50


def _card(ctx):
    cx, cy = 256, 256
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    for degrees in range(0, 360, 5):
        inner = CARD_MARK_OUTER - (17 if degrees % 10 == 0 else 9)
        ctx.set_line_width(3 if degrees % 10 == 0 else 2)
        ctx.move_to(*v.polar(cx, cy, inner, degrees))
        ctx.line_to(*v.polar(cx, cy, CARD_MARK_OUTER, degrees))
    v.colour(ctx, WHITE)
    ctx.stroke()


def _overlay(ctx):
    """Fixed marks round the turning card: lubber line, 45-degree indexes and the ownship symbol."""
    cx, cy = 256, 512 + 256
    v.colour(ctx, WHITE)
    # the lubber line sits just outside the card's marks, under the heading readout
    ctx.move_to(cx - 8, cy - 166)
    ctx.line_to(cx + 8, cy - 166)
    ctx.line_to(cx, cy - 152)
    ctx.close_path()
    ctx.fill()
    ctx.set_line_width(4)
    for degrees in range(45, 360, 45):
        ctx.move_to(*v.polar(cx, cy, 168, degrees))
        ctx.line_to(*v.polar(cx, cy, 186, degrees))
    ctx.stroke()
    # the ownship: fuselage, wings and tailplane seen from above
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(cx, cy - 22)
    ctx.line_to(cx, cy + 24)
    ctx.move_to(cx - 22, cy - 2)
    ctx.line_to(cx + 22, cy - 2)
    ctx.move_to(cx - 10, cy + 20)
    ctx.line_to(cx + 10, cy + 20)
    ctx.stroke()


def _course_arrow(ctx):
    cx, cy = 768, 256
    v.colour(ctx, WHITE)
    ctx.move_to(cx, cy - 104)
    ctx.line_to(cx - 11, cy - 80)
    ctx.line_to(cx + 11, cy - 80)
    ctx.close_path()
    ctx.fill()
    ctx.rectangle(cx - 3, cy - 81, 6, 81 - 58)
    ctx.rectangle(cx - 3, cy + 58, 6, 100 - 58)
    ctx.fill()
    ctx.set_line_width(2.5)
    for d in DEVIATION_DOTS:
        for side in (-1, 1):
            ctx.arc(cx + side * d, cy, 5, 0, 2 * math.pi)
            ctx.stroke()


def _heading_marker(ctx, rect, thickness):
    """The heading bug: two blocks standing on a bar, open towards the card."""
    x, y, w, h = rect
    v.colour(ctx, WHITE)
    ctx.rectangle(x + 1, y + 1, 13, h - 2)
    ctx.rectangle(x + w - 14, y + 1, 13, h - 2)
    ctx.rectangle(x + 1, y + h - 1 - thickness, w - 2, thickness)
    ctx.fill()


def _bearing_pointer(ctx, rect, width):
    """A head outside the card at the top and a split tail at the bottom."""
    x, y, w, h = rect
    cx = x + w / 2.0
    v.colour(ctx, WHITE)
    ctx.move_to(cx, y + 2)
    ctx.line_to(cx - w / 2.0 + 2, y + 40)
    ctx.line_to(cx + w / 2.0 - 2, y + 40)
    ctx.close_path()
    ctx.fill()
    ctx.set_line_width(width)
    ctx.move_to(cx, y + 40)
    ctx.line_to(cx, y + 60)
    ctx.move_to(cx - w / 2.0 + 3, y + h - 4)
    ctx.line_to(cx, y + h - 34)
    ctx.line_to(cx + w / 2.0 - 3, y + h - 4)
    ctx.stroke()


def _triangle(ctx, rect, up):
    x, y, w, h = rect
    v.colour(ctx, WHITE)
    if up:
        ctx.move_to(x + w / 2.0, y + 1)
        ctx.line_to(x + w - 1, y + h - 1)
        ctx.line_to(x + 1, y + h - 1)
    else:
        ctx.move_to(x + 1, y + 1)
        ctx.line_to(x + w - 1, y + 1)
        ctx.line_to(x + w / 2.0, y + h - 1)
    ctx.close_path()
    ctx.fill()


@picture("gauges/cp60/hsi.png", 1024, 1024, cells={
    "compass card": CARD, "compass card page 0": CARD_PAGE0, "compass overlay": OVERLAY,
    "course arrow": COURSE_ARROW, "heading marker": HEADING_MARKER, "heading marker page 0": HEADING_MARKER_PAGE0,
    "bearing pointer": BEARING_POINTER, "bearing pointer page 0": BEARING_POINTER_PAGE0,
    "deviation bar": DEVIATION_BAR, "to flag": TO_FLAG, "from flag": FROM_FLAG})
def cp60_hsi(ctx):
    """CP60 HSI atlas: card marks every 5 degrees (the labels are rose.png's), the fixed overlay, course
    arrow with its deviation dots, the two pages' heading markers and bearing pointers (page 0 draws them
    smaller, so its own are bolder), deviation bar, TO and FROM triangles."""
    _card(ctx)
    _overlay(ctx)
    _course_arrow(ctx)
    _heading_marker(ctx, HEADING_MARKER, 3)
    _heading_marker(ctx, HEADING_MARKER_PAGE0, 5)
    _bearing_pointer(ctx, BEARING_POINTER, 4)
    _bearing_pointer(ctx, BEARING_POINTER_PAGE0, 7)
    x, y, w, h = DEVIATION_BAR
    v.colour(ctx, WHITE)
    ctx.rectangle(x + 1, y + 256 - DEVIATION_HALF_LENGTH, w - 2, 2 * DEVIATION_HALF_LENGTH)
    ctx.fill()
    _triangle(ctx, TO_FLAG, True)
    _triangle(ctx, FROM_FLAG, False)


ROSE_LABELS = ("N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33")


@picture("gauges/cp60/rose.png", 128, 96,
         cells={"label %s" % s: ((i % 4) * 32, (i // 4) * 32, 32, 32) for i, s in enumerate(ROSE_LABELS)})
def cp60_rose(ctx):
    """Twelve upright compass labels, 30 degrees apart from N, four to a row of 32-pixel cells."""
    for i, label in enumerate(ROSE_LABELS):
        size = 22 if len(label) == 1 else 19
        v.text(ctx, label, (i % 4) * 32 + 16, (i // 4) * 32 + 16, size, WHITE, v.DISPLAY_FONT, bold=False)


@picture("gauges/cp60/waterline.png", 143, 16)
def cp60_waterline(ctx):
    """The fixed aircraft reference, its centre 5 pixels below the top: two bent wing bars and a centre box,
    yellow edged in black so that it reads over sky and ground."""
    ctx.set_line_join(cairo.LINE_JOIN_MITER)
    shapes = (
        [(2, 2), (50, 2), (50, 14), (44, 14), (44, 8), (2, 8)],
        [(141, 2), (93, 2), (93, 14), (99, 14), (99, 8), (141, 8)],
        [(66, 1), (77, 1), (77, 10), (66, 10)],
    )
    for points in shapes:
        ctx.move_to(*points[0])
        for p in points[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    ctx.set_line_width(2)
    v.colour(ctx, BLACK)
    ctx.stroke_preserve()
    v.colour(ctx, SYMBOL_YELLOW)
    ctx.fill()


def _flight_path_marker(ctx, left, limited):
    cx, cy = left + 16.5, 15
    ctx.set_line_width(2)
    ctx.arc(cx, cy, 5, 0, 2 * math.pi)
    ctx.move_to(cx - 5, cy)
    ctx.line_to(cx - 15, cy)
    ctx.move_to(cx + 5, cy)
    ctx.line_to(cx + 15, cy)
    ctx.move_to(cx, cy - 5)
    ctx.line_to(cx, cy - 12)
    v.colour(ctx, WHITE)
    ctx.stroke()
    if limited:
        # a marker pinned at the edge of its field is crossed out: it no longer shows the flight path
        ctx.set_line_width(1.5)
        ctx.move_to(cx - 8, cy - 8)
        ctx.line_to(cx + 8, cy + 5)
        ctx.move_to(cx + 8, cy - 8)
        ctx.line_to(cx - 8, cy + 5)
        v.colour(ctx, AMBER)
        ctx.stroke()


@picture("gauges/cp60/fpm.png", 66, 21, cells={"marker": (0, 0, 33, 21), "limited": (33, 0, 33, 21)})
def cp60_fpm(ctx):
    """Flight path marker (its circle's centre at (16.5, 15) of each cell) and the limited one, crossed."""
    _flight_path_marker(ctx, 0, False)
    _flight_path_marker(ctx, 33, True)


@picture("gauges/cp60/triangle.png", 32, 32)
def cp60_roll_triangle(ctx):
    """Roll pointer: turns about a point above it, its tip on the roll scale's arc below."""
    _triangle(ctx, (4, 6, 24, 24), False)


def _attitude_background(ctx, sky, ground):
    ctx.rectangle(0, 0, 256, 128)
    v.colour(ctx, sky)
    ctx.fill()
    ctx.rectangle(0, 128, 256, 128)
    v.colour(ctx, ground)
    ctx.fill()


@picture("gauges/cp60/adiback.png", 256, 256)
def cp60_adiback(ctx):
    """Day attitude background, stretched to 2000 units: sky over ground, horizon in the middle."""
    _attitude_background(ctx, v.rgb(54, 149, 255), v.rgb(171, 123, 92))


@picture("gauges/cp60/adiback_night.png", 256, 256)
def cp60_adiback_night(ctx):
    """Night attitude background: dark sky over green ground, as the small ADI shows at night."""
    _attitude_background(ctx, v.rgb(0, 0, 0), v.rgb(0, 128, 0))


LADDER_PER_DEGREE = 5


@picture("gauges/cp60/pitchladder.png", 300, 1024)
def cp60_pitch_ladder(ctx):
    """Pitch ladder at 5 pixels a degree, 0 degrees on row 512 (the horizon itself is a line of its own):
    a rung every 5 degrees, numbered every 10, climb rungs solid, dive rungs dashed, zenith and nadir marks."""
    cx, cy = 150, 512
    ctx.set_line_width(2)
    for degrees in range(-85, 90, 5):
        if degrees == 0:
            continue
        y = cy - degrees * LADDER_PER_DEGREE
        half = 48 if degrees % 10 == 0 else 24
        gap = 14
        if degrees > 0:
            ctx.move_to(cx - half, y)
            ctx.line_to(cx - gap, y)
            ctx.move_to(cx + gap, y)
            ctx.line_to(cx + half, y)
            ctx.set_dash([])
        else:
            ctx.move_to(cx - half, y)
            ctx.line_to(cx - gap, y)
            ctx.move_to(cx + gap, y)
            ctx.line_to(cx + half, y)
            ctx.set_dash([6, 4])
        v.colour(ctx, WHITE)
        ctx.stroke()
        ctx.set_dash([])
        if degrees % 10 == 0:
            label = str(abs(degrees))
            v.text(ctx, label, cx - half - 14, y, 13, WHITE, v.DISPLAY_FONT, bold=False)
            v.text(ctx, label, cx + half + 14, y, 13, WHITE, v.DISPLAY_FONT, bold=False)
    # zenith: a ring; nadir: a ring with a cross
    for degrees in (90, -90):
        y = cy - degrees * LADDER_PER_DEGREE
        ctx.arc(cx, y, 10, 0, 2 * math.pi)
        if degrees < 0:
            ctx.move_to(cx - 7, y - 7)
            ctx.line_to(cx + 7, y + 7)
            ctx.move_to(cx + 7, y - 7)
            ctx.line_to(cx - 7, y + 7)
        v.colour(ctx, WHITE)
        ctx.stroke()


def _readout_box(ctx, points):
    ctx.set_line_join(cairo.LINE_JOIN_MITER)
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    v.colour(ctx, BLACK)
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    v.colour(ctx, WHITE)
    ctx.stroke()


@picture("gauges/cp60/cp60speedbox.png", 52, 47)
def cp60_speed_box(ctx):
    """Speed readout box, its middle on row 23.5: hundreds and tens in the narrow part, the rolling units
    in the full-height window from x 25, pointing right at the attitude."""
    _readout_box(ctx, [(1, 12), (25, 12), (25, 1), (44, 1), (44, 17), (51, 23.5), (44, 30), (44, 46), (25, 46),
                       (25, 35), (1, 35)])


@picture("gauges/cp60/cp60altitudebox.png", 75, 39)
def cp60_altitude_box(ctx):
    """Altitude readout box, pointing left at the attitude: thousands and hundreds in the narrow part, the
    rolling tens in the full-height window from x 52."""
    _readout_box(ctx, [(1, 19.5), (8, 13), (8, 8), (52, 8), (52, 1), (74, 1), (74, 38), (52, 38), (52, 31),
                       (8, 31), (8, 26)])


@picture("gauges/cp60/cp60aoabox.png", 50, 19)
def cp60_aoa_box(ctx):
    """AOA value box on the AOA tape, pointing right at the scale."""
    _readout_box(ctx, [(1, 1), (43, 1), (49, 9.5), (43, 18), (1, 18)])


@picture("gauges/cp60/cp60aoaref.png", 4, 180)
def cp60_aoa_reference(ctx):
    """AOA reference bar from 17 degrees (top) down to 8 at 20 pixels a degree: the on-speed band from 15
    to 11 degrees green, slow above it and fast below it amber."""
    for top, height, c in ((0, 40, AMBER), (40, 80, GREEN), (120, 60, AMBER)):
        ctx.rectangle(0, top, 4, height)
        v.colour(ctx, c)
        ctx.fill()


ILS_GLIDESLOPE = (0, 0, 256, 256)
ILS_LOCALIZER = (0, 256, 256, 256)
ILS_GLIDESLOPE_SCALE = (256, 0, 256, 256)
ILS_LOCALIZER_SCALE = (256, 256, 256, 256)


@picture("gauges/cp60/adiils.png", 512, 512, cells={
    "glideslope bar": ILS_GLIDESLOPE, "localizer bar": ILS_LOCALIZER,
    "glideslope scale": ILS_GLIDESLOPE_SCALE, "localizer scale": ILS_LOCALIZER_SCALE})
def cp60_adi_ils(ctx):
    """ILS symbols, each cell centred on the attitude centre at 2 units a pixel: the glideslope and
    localizer deviation bars in magenta, the glideslope dots at the right and the localizer dots below."""
    # the localizer cell is stretched to the whole display, nearly three units a pixel upright
    v.colour(ctx, MAGENTA)
    ctx.rectangle(128 - 44, 128 - 1.5, 88, 3)
    ctx.fill()
    ctx.rectangle(128 - 1.5, 256 + 128 - 30, 3, 60)
    ctx.fill()
    v.colour(ctx, WHITE)
    ctx.set_line_width(1.5)
    for d in (-42, -21, 21, 42):
        ctx.arc(256 + 128 + 56, 128 + d, 3, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(256 + 128 + d, 256 + 128 + 56, 3, 0, 2 * math.pi)
        ctx.new_sub_path()
    ctx.stroke()
    ctx.rectangle(256 + 128 + 50, 127, 12, 2)
    ctx.rectangle(256 + 127, 256 + 128 + 50, 2, 12)
    ctx.fill()


# Flag cells of adiflags.png; neighbours overlap by a few pixels, which stay empty.
ADI_FLAGS = {"AUX": (0, 0, 114, 44), "GS": (114, 0, 114, 44), "LOC": (223, 0, 114, 44),
             "ATT": (340, 0, 142, 44), "PNEU": (480, 0, 142, 44)}


@picture("gauges/cp60/adiflags.png", 622, 44, cells=ADI_FLAGS)
def cp60_adi_flags(ctx):
    """Warning flags: red legends in red frames on black, each inside its own cell's unshared part."""
    for legend, (x, y, w, h) in ADI_FLAGS.items():
        box = (x + 6, y + 4, w - 12, h - 8)
        v.rounded_rect(ctx, box, 3)
        v.colour(ctx, BLACK)
        ctx.fill_preserve()
        ctx.set_line_width(3)
        v.colour(ctx, FLAG_RED)
        ctx.stroke()
        v.text(ctx, legend, x + w / 2.0, y + h / 2.0, 24, FLAG_RED, v.DISPLAY_FONT, bold=False)
