"""Fuel instruments: the F-16 fuel quantity indicator and fuel flow counter in the engine atlas, the
round fuel flow dial, and the F/A-18 engine and fuel pages.

The gauges cut these pictures by fixed cells and turn their pointers by fixed laws, so every scale is
laid out from the gauges' own arithmetic."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

FACE_BLACK = v.rgb(16, 16, 17)
CASE = v.rgb(30, 31, 33)
DRUM_BLACK = v.rgb(12, 12, 12)

# Tank reading (the record's units) to pointer rotation: the quantity needle table, (from, to, slope, start).
QUANTITY = [(0, 20000, 0.006, 55), (20001, 25000, 0.0062, 175), (25001, 30000, 0.0064, 205.9938),
            (30001, 35000, 0.0066, 237.9874), (35001, 50000, 0.0064, 270.9808)]
# The pointer pictures point straight down before the gauge turns them.
POINTER_REST = 180

FUEL_FACE = (382, 0, 202, 202)
FUEL_CENTRE = (382 + 101, 101)
AFT_POINTER = (0, 512, 512, 512)
FORWARD_POINTER = (512, 512, 512, 512)
DIGIT_COLUMN = (989, 0, 16, 262)
FLOW_FACE = (584, 0, 145, 126)
FLOW_PLAIN_FACE = (602, 23, 108, 79)
# The drum windows as the fuel flow face shows them: one digit row of the three a drum window holds.
FLOW_WINDOW = (584 + 29, 47, 48, 26)


def quantity_angle(reading):
    for lo, hi, slope, start in QUANTITY:
        if reading <= hi:
            return POINTER_REST + (reading - lo) * slope + start
    return POINTER_REST


def digit_top(d):
    """The column row where digit d begins: the gauges cut (989, 217.2 - 21.8 d, 16, 21)."""
    return 217.2 - 21.8 * d


def counter_digit(ctx, s, x, y, w, h, size):
    """One white counter figure on a black wheel, centred in the cell."""
    ctx.rectangle(x, y, w, h)
    v.colour(ctx, DRUM_BLACK)
    ctx.fill()
    v.text(ctx, s, x + w / 2.0, y + h / 2.0, size, v.MARKING, v.CONDENSED)


# F-16 fuel quantity indicator and fuel flow counter, in the engine atlas ----------------------------


@picture("gauges/engine.png", 1024, 1024,
            cells={"fuel_face": FUEL_FACE, "fuel_aft_pointer": AFT_POINTER,
                   "fuel_forward_pointer": FORWARD_POINTER, "counter_digits": DIGIT_COLUMN,
                   "fuel_flow_face": FLOW_FACE, "fuel_flow_plain_face": FLOW_PLAIN_FACE})
def fuel_parts(ctx):
    fuel_quantity_face(ctx)
    fuel_pointer(ctx, AFT_POINTER, "AL")
    fuel_pointer(ctx, FORWARD_POINTER, "FR")
    digit_column(ctx)
    fuel_flow_face(ctx)


def fuel_quantity_face(ctx):
    cx, cy = FUEL_CENTRE
    ctx.save()
    ctx.rectangle(*FUEL_FACE)
    ctx.clip()
    ctx.arc(cx, cy, 100, 0, 2 * math.pi)
    v.colour(ctx, CASE)
    ctx.fill()
    v.dial_face(ctx, cx, cy, 95, FACE_BLACK)
    # ticks every 500 lb, figures every 1000 lb; the tanks report tenths of a pound
    for hundreds in range(0, 46, 5):
        a = quantity_angle(hundreds * 1000)
        major = hundreds % 10 == 0
        ctx.set_line_width(2.2 if major else 1.4)
        v.colour(ctx, v.MARKING)
        ctx.move_to(*v.polar(cx, cy, 92, a))
        ctx.line_to(*v.polar(cx, cy, 92 - (13 if major else 8), a))
        ctx.stroke()
        if major:
            x, y = v.polar(cx, cy, 68, a)
            v.text(ctx, str(hundreds // 10), x, y, 17)
    v.text(ctx, "FUEL", cx, cy - 38, 11)
    v.text(ctx, "LBS X 1000", cx, cy - 26, 7, bold=False)
    # the totaliser's cells are drawn over this frame, from x 124 leftwards, at y 137
    v.rounded_rect(ctx, (382 + 57, 134, 86, 27), 3)
    v.colour(ctx, DRUM_BLACK)
    ctx.fill_preserve()
    v.colour(ctx, v.rgb(70, 72, 74))
    ctx.set_line_width(1.5)
    ctx.stroke()
    v.text(ctx, "TOTAL LBS", cx, 171, 7)
    v.glass_glint(ctx, cx, cy, 95)
    ctx.restore()


def fuel_pointer(ctx, cell, legend):
    """A pointer pointing down from the cell's centre; the gauge shows it at 0.8 of the face's size."""
    x, y, w, h = cell
    cx, cy = x + w / 2.0, y + h / 2.0
    ctx.save()
    ctx.rectangle(*cell)
    ctx.clip()
    length, width = 236, 16
    ctx.move_to(cx - width / 2.0, cy)
    ctx.line_to(cx - width / 2.0, cy + length - 26)
    ctx.line_to(cx, cy + length)
    ctx.line_to(cx + width / 2.0, cy + length - 26)
    ctx.line_to(cx + width / 2.0, cy)
    ctx.close_path()
    v.colour(ctx, v.MARKING)
    ctx.fill()
    # the legend reads along the pointer, near its tip, in a black plate
    ctx.save()
    ctx.translate(cx, cy + 150)
    ctx.rotate(math.radians(90))
    v.rounded_rect(ctx, (-34, -13, 68, 26), 4)
    v.colour(ctx, DRUM_BLACK)
    ctx.fill_preserve()
    v.colour(ctx, v.MARKING)
    ctx.set_line_width(3)
    ctx.stroke()
    v.text(ctx, legend, 0, 0, 24)
    ctx.restore()
    v.hub(ctx, cx, cy, 24, v.rgb(54, 56, 58))
    ctx.restore()


def digit_column(ctx):
    """The counter wheels' figures, 0 at the top over 9 down to 1, 0 and 9 again below: the fuel flow
    drums roll through the whole column, the totaliser cuts one figure."""
    x, y, w, h = DIGIT_COLUMN
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    v.colour(ctx, DRUM_BLACK)
    ctx.paint()
    for d in range(-1, 11):
        top = digit_top(d)
        v.text(ctx, str(d % 10), x + w / 2.0, top + 10.9, 17, v.MARKING, v.CONDENSED)
    ctx.restore()


def fuel_flow_face(ctx):
    x, y, w, h = FLOW_FACE
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    v.rounded_rect(ctx, (x + 1, y + 1, w - 2, h - 2), 10)
    v.colour(ctx, v.BEZEL)
    ctx.fill()
    v.corner_screws(ctx, (x, y, w, h), 9, 5)
    px, py, pw, ph = FLOW_PLAIN_FACE
    ctx.rectangle(px, py, pw, ph)
    v.colour(ctx, FACE_BLACK)
    ctx.fill()
    v.text(ctx, "FUEL FLOW", px + pw / 2.0, py + 12, 10)
    v.text(ctx, "PPH", px + pw / 2.0, py + ph - 10, 9)
    wx, wy, ww, wh = FLOW_WINDOW
    # the two fixed zeros after the hundreds' drums
    for i in range(2):
        counter_digit(ctx, "0", wx + ww + 16 * i, wy, 16, wh, 17)
    v.rounded_rect(ctx, (wx - 2, wy - 2, ww + 36, wh + 4), 2)
    v.colour(ctx, v.rgb(80, 82, 84))
    ctx.set_line_width(1.5)
    ctx.stroke()
    # the drums show through this opening
    ctx.rectangle(*FLOW_WINDOW)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.fill()
    ctx.restore()


# The round fuel flow dial ("A-type") ----------------------------------------------------------------

DIAL_C = (256, 256)
# Cells of the rolling counter on the dial, three wheels of 56 x 56 from x 89 to 257 at y 61.
DIAL_COUNTER = (89, 61, 168, 56)


def flow_angle(pph):
    """The dial position of a flow: the needle picture points to three o'clock and turns flow / 200 x 6 - 30."""
    return 90 + pph / 200.0 * 6 - 30


@picture("gauges/fflow/fflow.png", 512, 512)
def fuel_flow_dial(ctx):
    cx, cy = DIAL_C
    ctx.arc(cx, cy, 254, 0, 2 * math.pi)
    v.colour(ctx, CASE)
    ctx.fill()
    v.dial_face(ctx, cx, cy, 240, FACE_BLACK)
    for pph in range(0, 11001, 200):
        a = flow_angle(pph)
        major = pph % 1000 == 0
        ctx.set_line_width(5 if major else 2.5)
        v.colour(ctx, v.MARKING)
        ctx.move_to(*v.polar(cx, cy, 234, a))
        ctx.line_to(*v.polar(cx, cy, 234 - (34 if major else 18), a))
        ctx.stroke()
    # figures clear of the counter at the upper left
    for thousands in range(9):
        x, y = v.polar(cx, cy, 170, flow_angle(thousands * 1000))
        v.text(ctx, str(thousands), x, y, 40)
    v.text(ctx, "FUEL FLOW", cx, cy + 70, 30)
    v.text(ctx, "PPH X 1000", cx, cy + 108, 22, bold=False)
    x, y, w, h = DIAL_COUNTER
    # a case around the wheels, and the fixed zeros of the tens and units
    v.rounded_rect(ctx, (x - 8, y - 8, w + 2 * 56 + 16, h + 16), 8)
    v.colour(ctx, v.rgb(40, 42, 44))
    ctx.fill()
    for i in range(2):
        counter_digit(ctx, "0", x + w + 56 * i, y, 56, h, 46)
    v.hub(ctx, cx, cy, 26, v.rgb(54, 56, 58))
    v.glass_glint(ctx, cx, cy, 240)
    ctx.rectangle(x, y, w, h)
    ctx.set_operator(cairo.OPERATOR_CLEAR)  # the wheels show through
    ctx.fill()


@picture("gauges/fflow/needle.png", 274, 112)
def fuel_flow_needle(ctx):
    """Pointing to three o'clock from its pivot at (57, 59), which the gauge turns it about."""
    px, py = 57, 59
    ctx.move_to(px - 40, py - 6)
    ctx.line_to(px + 180, py - 5)
    ctx.line_to(271, py)
    ctx.line_to(px + 180, py + 5)
    ctx.line_to(px - 40, py + 6)
    ctx.close_path()
    v.colour(ctx, v.MARKING)
    ctx.fill()
    v.hub(ctx, px, py, 20, v.rgb(200, 200, 196))


@picture("gauges/fflow/nums.png", 28, 280,
         cells={str(d): (0, (9 - d) * 28, 28, 28) for d in range(10)})
def fuel_flow_wheel(ctx):
    """One turn of the counter wheel, 9 at the top down to 0; the gauge repeats it, so 0 runs on into 9."""
    for d in range(10):
        counter_digit(ctx, str(d), 0, (9 - d) * 28, 28, 28, 23)


# F/A-18 engine and fuel pages -------------------------------------------------------------------

F18_GREY = v.rgb(58, 60, 63)
LCD = v.rgb(8, 10, 9)
LEGEND = v.rgb(228, 228, 220)
E_GREEN = v.rgb(0, 193, 0)


def lcd_window(ctx, rect):
    v.rounded_rect(ctx, rect, 6)
    v.colour(ctx, LCD)
    ctx.fill_preserve()
    v.colour(ctx, v.rgb(20, 22, 24))
    ctx.set_line_width(3)
    ctx.stroke()


def nozzle_scale(ctx, cx, cy, to_the_right):
    """A quarter arc from the horizontal down, which the nozzle pointer sweeps as the nozzle opens."""
    start, end = (90, 180) if to_the_right else (270, 180)
    r = 50
    ctx.set_line_width(1.5)
    v.colour(ctx, LEGEND)
    steps = 10
    for i in range(steps + 1):
        a = start + (end - start) * i / steps
        long_tick = i % 5 == 0
        ctx.move_to(*v.polar(cx, cy, r, a))
        ctx.line_to(*v.polar(cx, cy, r + (8 if long_tick else 4), a))
    ctx.stroke()
    for i, label in ((0, "0"), (5, "50"), (10, "100")):
        a = start + (end - start) * i / steps
        x, y = v.polar(cx, cy, r + 17, a)
        v.text(ctx, label, x, y, 9, LEGEND)


@picture("gauges/f18/enginec.png", 512, 372)
def f18_engine_c(ctx):
    """The F/A-18C fuel and engine indicator: engine columns left and right of their legends on the
    left, total fuel, bingo and time on the right, the mode keys below."""
    v.rounded_rect(ctx, (0, 0, 512, 372), 14)
    v.colour(ctx, F18_GREY)
    ctx.fill()
    v.corner_screws(ctx, (0, 0, 512, 372), 12, 6)
    lcd_window(ctx, (40, 54, 214, 246))
    lcd_window(ctx, (296, 54, 200, 246))
    for label, y in (("RPM", 86), ("TEMP", 116), ("FF", 148), ("NOZ", 196), ("OIL", 271)):
        v.text(ctx, label, 141, y, 8, LEGEND)
    v.text(ctx, "L", 95, 64, 9, LEGEND)
    v.text(ctx, "R", 185, 64, 9, LEGEND)
    nozzle_scale(ctx, 60, 181, True)
    nozzle_scale(ctx, 211, 181, False)
    for label, y in (("T", 60), ("BINGO", 153), ("ZULU", 237)):
        v.text(ctx, label, 396, y, 10, LEGEND)
    v.text(ctx, "LBS", 466, 108, 9, LEGEND)
    v.text(ctx, "LBS", 466, 201, 9, LEGEND)
    for i, legend in enumerate(("MODE", "QTY", "UP", "DOWN", "ZONE", "ET")):
        v.push_button(ctx, (28 + 78 * i, 318, 66, 34), [legend], 11, v.F18_KEY)


@picture("gauges/f18/enginee.png", 512, 395)
def f18_engine_e(ctx):
    """The F/A-18E engine page: total and internal fuel with its bar frame and bingo, the five external
    tanks, both engines' readings and the two nozzle rings."""
    ctx.rectangle(0, 0, 512, 395)
    v.colour(ctx, LCD)
    ctx.fill()
    v.text(ctx, "TOTAL", 58, 30, 12, E_GREEN, bold=False)
    v.text(ctx, "INT", 410, 34, 12, E_GREEN, bold=False)
    v.text(ctx, "BINGO", 404, 76, 12, E_GREEN, bold=False)
    ctx.rectangle(161, 13, 175, 77)
    v.colour(ctx, E_GREEN)
    ctx.set_line_width(2)
    ctx.stroke()
    for i, tank in enumerate(("LW", "LI", "C", "RI", "RW")):
        v.text(ctx, tank, 110 + 87 * i, 152, 12, E_GREEN, bold=False)
    v.text(ctx, "EXT", 40, 180, 12, E_GREEN, bold=False)
    ctx.move_to(20, 205)
    ctx.line_to(492, 205)
    ctx.set_line_width(1)
    ctx.stroke()
    for label, y in (("RPM", 240), ("TEMP", 283), ("FF", 326), ("OIL", 369)):
        v.text(ctx, label, 170, y, 14, E_GREEN, bold=False)
    v.text(ctx, "L", 70, 215, 11, E_GREEN, bold=False)
    v.text(ctx, "R", 262, 215, 11, E_GREEN, bold=False)
    v.text(ctx, "NOZ", 410, 246, 14, E_GREEN, bold=False)
    for cx in (366, 453):
        ctx.arc(cx, 300, 39, 0, 2 * math.pi)
        v.colour(ctx, v.rgb(0, 70, 0))
        ctx.set_line_width(1)
        ctx.stroke()
