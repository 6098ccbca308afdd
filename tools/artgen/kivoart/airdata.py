"""Air-data instruments: the F-16 airspeed/Mach indicator and altimeter, and their F/A-18 looks.

The gauges cut these pictures by fixed cells and turn their parts about fixed pivots, so every
scale is laid out from the gauges' own needle laws."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

FACE_BLACK = v.rgb(16, 16, 17)
CASE = v.rgb(24, 25, 27)
F18_FACE = v.rgb(20, 22, 24)
PNEU_ORANGE = v.rgb(255, 110, 20)

# Airspeed (kt) to needle angle: the F-16 and F/A-18 needle tables, entries (from, to, slope, start).
F16_ASI = [(0, 90, 0, 0), (90.1, 150, 1.12, 25), (150.1, 200, 0.87, 92.088), (200.1, 300, 0.55, 135.501),
           (300.1, 350, 0.43, 190.446), (350.1, 400, 0.35, 211.903), (400.1, 500, 0.32, 229.368),
           (500.1, 600, 0.27, 261.336), (600.1, 800, 0.235, 288.309), (800.1, 2000, 0.17, 335.286)]
F18_ASI = [(0, 60, 0.25, 0), (60.1, 100, 0.93, 15), (100.1, 120, 1.2, 52.107), (120.1, 150, 1.45, 75.987),
           (150.1, 190, 1.7, 119.342), (190.1, 200, 2.2, 187.172), (200.1, 300, 0.32, 208.952),
           (300.1, 500, 0.245, 240.920), (500.1, 700, 0.17, 289.896), (700.1, 1000, 0.2, 323.879)]


def airspeed_angle(table, kt):
    for lo, hi, slope, start in table:
        if kt <= hi:
            return (kt - lo) * slope + start
    lo, hi, slope, start = table[-1]
    return (hi - lo) * slope + start


def mach_lag(m):
    """How far the Mach wheel trails the needle at Mach m (degrees), as the gauge turns it."""
    rows = [(0.5, 0.6, 270, -12), (0.6, 0.7, 220, 14.5), (0.7, 0.8, 185, 37), (0.8, 0.9, 193, 55),
            (0.9, 1.0, 150, 75), (1.0, 1.2, 142, 90), (1.2, 1.4, 120, 118)]
    for lo, hi, slope, start in rows:
        if lo <= m < hi:
            return (m - lo) * slope + start
    return 141


# On the wheel a Mach number lies where the gauge's turn (needle + 67 - lag + 90) brings it under
# the needle.
def mach_wheel_degrees(m):
    return mach_lag(m) - 157


def case_plate(ctx, size, radius=24, c=CASE):
    """The square instrument case with a screw in three corners (the fourth carries the knob)."""
    v.rounded_rect(ctx, (0, 0, size, size), radius)
    grad = cairo.LinearGradient(0, 0, size, size)
    grad.add_color_stop_rgb(0, *v.shade(c, 1.5))
    grad.add_color_stop_rgb(1, *v.shade(c, 0.7))
    ctx.set_source(grad)
    ctx.fill()


def bezel_ring(ctx, cx, cy, r, width):
    ring = cairo.RadialGradient(cx, cy - r * 0.3, r * 0.2, cx, cy, r + width)
    ring.add_color_stop_rgb(0, *v.shade(CASE, 2.2))
    ring.add_color_stop_rgb(1, *v.shade(CASE, 0.6))
    ctx.arc(cx, cy, r + width, 0, 2 * math.pi)
    ctx.set_source(ring)
    ctx.fill()


def tick(ctx, cx, cy, r, length, degrees, width, c=v.MARKING):
    ctx.set_line_width(width)
    v.colour(ctx, c)
    ctx.move_to(*v.polar(cx, cy, r, degrees))
    ctx.line_to(*v.polar(cx, cy, r - length, degrees))
    ctx.stroke()


def radial_text(ctx, s, cx, cy, r, degrees, size, c=v.MARKING):
    """Text whose top faces outwards at angle degrees, as on a turning scale."""
    ctx.save()
    ctx.translate(*v.polar(cx, cy, r, degrees))
    ctx.rotate(math.radians(degrees))
    v.text(ctx, s, 0, 0, size, c)
    ctx.restore()


def squeezed_text(ctx, s, x, y, size, sx, sy, c=v.MARKING, family=v.CONDENSED):
    """Text drawn sx by sy smaller, for strips the gauge stretches back by sx and sy."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1.0 / sx, 1.0 / sy)
    v.text(ctx, s, 0, 0, size, c, family)
    ctx.restore()


def hatch(ctx, rect, stripe, c1=v.MARKING, c2=v.rgb(10, 10, 10)):
    """Diagonal warning stripes filling rect."""
    x, y, w, h = rect
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    v.colour(ctx, c2)
    ctx.paint()
    v.colour(ctx, c1)
    k = -h
    while k < w + h:
        ctx.move_to(x + k, y + h)
        ctx.line_to(x + k + h, y)
        ctx.line_to(x + k + h + stripe, y)
        ctx.line_to(x + k + stripe, y + h)
        ctx.close_path()
        k += 2 * stripe
    ctx.fill()
    ctx.restore()


def knurled_knob(ctx, cx, cy, r):
    v.knob(ctx, cx, cy, r, 0, v.rgb(34, 35, 37))


def pointer_needle(ctx, cx, cy, length, degrees, width, tail, c=v.MARKING, counterweight=True):
    """A white instrument pointer with its counterweight and cap."""
    v.needle(ctx, cx, cy, length, degrees, width, tail, c, "pointer")
    if counterweight:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(degrees))
        v.rounded_rect(ctx, (-width * 0.9, tail * 0.45, width * 1.8, tail * 0.6), width * 0.5)
        v.colour(ctx, v.shade(c, 0.85))
        ctx.fill()
        ctx.restore()
    v.hub(ctx, cx, cy, width * 1.4, v.rgb(30, 30, 30))


# F-16 airspeed / Mach indicator -----------------------------------------------------------------

MACH_CELLS = {"dial": (0, 0, 458, 458), "wheel": (512, 0, 458, 458), "disc": (0, 512, 458, 458),
              "needle": (512, 512, 458, 458)}
MACH_C = 229
WHEEL_R = 150
WHEEL_HOLE = 90  # the wheel and the disc are rings; the face shows inside them


@picture("gauges/mach.png", 1024, 1024, cells=MACH_CELLS)
def mach_atlas(ctx):
    """1024 x 1024: the F-16 airspeed dial, the Mach wheel, the needle disc and the needle."""
    c = MACH_C
    # dial: knots on the outer ring of a matt black face in its square case
    case_plate(ctx, 458)
    for sx, sy in ((30, 30), (428, 30), (30, 428)):
        v.screw(ctx, sx, sy, 9, sx / 7.0)
    bezel_ring(ctx, c, c, 214, 10)
    v.dial_face(ctx, c, c, 214, FACE_BLACK)
    for kt in range(100, 851, 10):
        major = kt % 50 == 0
        if kt > 300 and kt % 50 and kt % 25:
            continue
        tick(ctx, c, c, 211, 22 if major else 12, airspeed_angle(F16_ASI, kt), 3.5 if major else 2)
    tick(ctx, c, c, 211, 26, 0, 4)
    for kt in (100, 150, 200, 250, 300, 400, 500, 600, 700, 800):
        x, y = v.polar(c, c, 172, airspeed_angle(F16_ASI, kt))
        v.text(ctx, str(kt), x, y, 21)
    v.text(ctx, "0", *v.polar(c, c, 172, 0), 21)
    # the legends sit on the fixed face inside the wheel's ring, so they stay upright as the needle turns
    v.text(ctx, "MACH", c, c - 52, 13)
    v.text(ctx, "KNOTS", c, c + 52, 13)

    # wheel: Mach numbers turned so that the one read lies under the needle
    ox = 512
    ctx.save()
    ctx.translate(ox, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(c, c, WHEEL_R, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(c, c, WHEEL_HOLE, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(22, 22, 23))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for i in range(10, 29):
        m = i * 0.05
        a = mach_wheel_degrees(m)
        tick(ctx, c, c, 144, 12 if i % 2 == 0 else 7, a, 2.5 if i % 2 == 0 else 1.5)
        if i % 2 == 0 and i not in (22, 26):
            label = ("%.1f" % m).lstrip("0") if m < 1 else "%.1f" % m
            radial_text(ctx, label, c, c, 116, a, 19)
    ctx.restore()

    # needle disc: a black ring over the wheel, with a window on the needle's line through which the wheel
    # is read, and open in the middle where the face's legends show
    oy = 512
    ctx.save()
    ctx.translate(0, oy)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(c, c, WHEEL_R + 2, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(c, c, WHEEL_HOLE, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(c, c, 147, math.radians(-90 - 17), math.radians(-90 + 17))
    ctx.arc_negative(c, c, 98, math.radians(-90 + 19), math.radians(-90 - 19))
    ctx.close_path()
    v.colour(ctx, FACE_BLACK)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(c, c, 147, math.radians(-90 - 17), math.radians(-90 + 17))
    ctx.arc_negative(c, c, 98, math.radians(-90 + 19), math.radians(-90 - 19))
    ctx.close_path()
    v.colour(ctx, v.MARKING)
    ctx.set_line_width(2)
    ctx.stroke()
    for r in (WHEEL_R + 1, WHEEL_HOLE + 1):
        ctx.arc(c, c, r, 0, 2 * math.pi)
        v.colour(ctx, v.rgb(70, 70, 72))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.restore()

    # needle: white, pointing up from the centre of its cell
    pointer_needle(ctx, 512 + c, 512 + c, 206, 0, 11, 56)


@picture("gauges/machmeter.png", 160, 150)
def mach_set_index(ctx):
    """160 x 150: the set-index knob drawn on 80 x 75 design units, turned with the reference mark."""
    ctx.save()
    ctx.scale(1.0, 150 / 160.0)
    knurled_knob(ctx, 80, 80, 66)
    ctx.restore()


# F/A-18 airspeed indicator ----------------------------------------------------------------------

def f18_dial(ctx, cx, cy, r):
    v.rounded_rect(ctx, (0, 0, 512, 512), 30)
    v.colour(ctx, v.F18_PANEL)
    ctx.fill()
    for sx, sy in ((34, 34), (478, 34), (34, 478), (478, 478)):
        v.screw(ctx, sx, sy, 11, sx / 9.0)
    bezel_ring(ctx, cx, cy, r, 12)
    v.dial_face(ctx, cx, cy, r, F18_FACE)


@picture("gauges/f18/f18asi.png", 512, 512)
def f18_asi(ctx):
    """512 x 512: the F/A-18 airspeed dial; its needle turns about (253, 256)."""
    cx, cy = 253, 256
    f18_dial(ctx, cx, cy, 232)
    for kt in [0] + list(range(60, 200, 10)) + list(range(200, 851, 50)):
        major = kt % 50 == 0
        tick(ctx, cx, cy, 228, 26 if major else 14, airspeed_angle(F18_ASI, kt), 4 if major else 2.2)
    for kt in (0, 100, 150, 200, 300, 400, 500, 600, 700, 800):
        x, y = v.polar(cx, cy, 178, airspeed_angle(F18_ASI, kt))
        v.text(ctx, str(kt), x, y, 25 if kt else 22)
    v.text(ctx, "AIRSPEED", cx, cy - 64, 17)
    v.text(ctx, "KNOTS", cx, cy + 70, 17)


@picture("gauges/f18/f18needle.png", 293, 35)
def f18_needle(ctx):
    """293 x 35: the F/A-18 needle pointing left from its pivot at (199, 17)."""
    pointer_needle(ctx, 199, 17.5, 196, 270, 9, 92, counterweight=False)
    v.rounded_rect(ctx, (236, 9.5, 54, 16), 6)
    v.colour(ctx, v.MARKING)
    ctx.fill()
    v.hub(ctx, 199, 17.5, 15, v.rgb(40, 40, 40))


# F-16 altimeter ---------------------------------------------------------------------------------

ALT_H = 2016  # four turns of the 504-pixel digit strips, so that they repeat seamlessly
ALT_C = (410, 401)
DIGIT = 50.4
COUNTER_WINDOW = (184, 356, 186, 90)
BARO_WINDOW = (481, 482, 148, 53)
PNEU_WINDOW = (220, 265, 106, 41)
# The altitude drums stretch a strip's 37 x 151 pixels to 58 x 282 design units, the setting drums
# to 38 x 177: digits are drawn squeezed by about that much.
STRIP_SQUEEZE = (1.3, 1.6)


def digit_centre(d):
    """The strip row of digit d: the gauge's drum part (825, 403.2 - 50.4 d, 37, 151) is centred on it."""
    return 403.2 - DIGIT * d + 151 / 2.0


def digit_strip(ctx, x, width, zero_flag):
    ctx.rectangle(x, 0, width, ALT_H)
    v.colour(ctx, v.rgb(12, 12, 12))
    ctx.fill()
    for turn in range(-1, ALT_H // 504 + 1):
        for d in range(10):
            y = digit_centre(d) + 504 * turn
            if y < -DIGIT or y > ALT_H + DIGIT:
                continue
            if d == 0 and zero_flag:
                hatch(ctx, (x + 4, y - 20, width - 8, 40), 5)
            else:
                squeezed_text(ctx, str(d), x + width / 2.0, y, 52, *STRIP_SQUEEZE)


def window_hole(ctx, rect, radius=3):
    v.rounded_rect(ctx, rect, radius)


def framed_window(ctx, rect):
    x, y, w, h = rect
    v.rounded_rect(ctx, (x - 4, y - 4, w + 8, h + 8), 6)
    v.colour(ctx, v.rgb(60, 60, 62))
    ctx.set_line_width(3)
    ctx.stroke()


@picture("gauges/altimeter.png", 1024, ALT_H,
         cells={"face": (0, 0, 825, 825), "needle": (0, 1024, 823, 825), "digits": (825, 0, 37, 504),
                "ten_thousands": (862, 0, 37, 504), "pneu": (899, 0, 113, 47)})
def altimeter_atlas(ctx):
    """1024 x 2016: the F-16 altimeter face, needle, digit strips and PNEU flag."""
    cx, cy = ALT_C
    ctx.save()
    ctx.rectangle(0, 0, 825, 825)
    ctx.clip()
    case_plate(ctx, 825, 40)
    for sx, sy in ((44, 44), (781, 44), (781, 781)):
        v.screw(ctx, sx, sy, 15, sx / 11.0)
    # the barometric setting knob, whose halves the gauge's two regions cover
    knurled_knob(ctx, 70, 755, 52)
    bezel_ring(ctx, cx, cy, 388, 16)
    v.dial_face(ctx, cx, cy, 388, FACE_BLACK)
    for i in range(50):
        major = i % 5 == 0
        tick(ctx, cx, cy, 382, 48 if major else 24, i * 7.2, 7 if major else 3.5)
    for d in range(10):
        v.text(ctx, str(d), *v.polar(cx, cy, 300, d * 36), 64)
    v.text(ctx, "ALT", cx + 120, cy - 150, 30)
    v.text(ctx, "100 FEET", cx, cy + 160, 22)
    v.text(ctx, "IN HG", BARO_WINDOW[0] + BARO_WINDOW[2] / 2.0, BARO_WINDOW[1] + 80, 22)
    v.text(ctx, "CALIBRATED TO", cx - 110, cy + 215, 15, bold=False)
    v.text(ctx, "80,000 FEET", cx - 110, cy + 237, 15, bold=False)
    for rect in (COUNTER_WINDOW, BARO_WINDOW, PNEU_WINDOW):
        framed_window(ctx, rect)
    # the drums show through these holes
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for rect in (COUNTER_WINDOW, BARO_WINDOW, PNEU_WINDOW):
        window_hole(ctx, rect)
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    ctx.restore()

    pointer_needle(ctx, 411.5, 1024 + 412.5, 352, 0, 20, 96)

    digit_strip(ctx, 825, 37, False)
    digit_strip(ctx, 862, 37, True)

    ctx.rectangle(899, 0, 113, 47)
    v.colour(ctx, PNEU_ORANGE)
    ctx.fill()
    v.text(ctx, "PNEU", 899 + 56.5, 23.5, 30, v.rgb(12, 12, 12))


# F/A-18 altimeter -------------------------------------------------------------------------------

F18_ALT_WINDOW = (101, 155, 141.6, 69)
F18_ROW = 28
# Digit rows are stretched to 47.2 x 69 (altitude) and 36 x 46 (setting) design units.
F18_SQUEEZE = (1.5, 2.0)


@picture("gauges/f18/f18alt.png", 512, 512)
def f18_altimeter(ctx):
    """512 x 512: the F/A-18 altimeter face with the counter window; the needle turns about (255, 256)."""
    cx, cy = 255, 256
    f18_dial(ctx, cx, cy, 232)
    for i in range(50):
        major = i % 5 == 0
        tick(ctx, cx, cy, 228, 26 if major else 13, i * 7.2, 4 if major else 2)
    for d in range(10):
        v.text(ctx, str(d), *v.polar(cx, cy, 194, d * 36), 29)
    x, y, w, h = F18_ALT_WINDOW
    v.rounded_rect(ctx, (x - 5, y - 5, w + 10, h + 10), 5)
    v.colour(ctx, v.rgb(70, 72, 75))
    ctx.fill()
    v.rounded_rect(ctx, (180, 381, 152, 54), 5)
    v.colour(ctx, v.rgb(70, 72, 75))
    ctx.fill()
    v.rounded_rect(ctx, (184, 385, 144, 46), 3)
    v.colour(ctx, v.rgb(8, 8, 8))
    ctx.fill()
    v.text(ctx, "ALT", cx + 40, cy - 48, 20)
    v.text(ctx, "FEET", cx + 40, cy + 44, 16)
    v.text(ctx, "IN HG", cx, 370, 13)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    v.rounded_rect(ctx, F18_ALT_WINDOW, 3)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)


@picture("gauges/f18/f18altneedle.png", 223, 35)
def f18_altimeter_needle(ctx):
    """223 x 35: the F/A-18 altimeter needle pointing left from its pivot at (201, 17)."""
    pointer_needle(ctx, 201, 17.5, 198, 270, 10, 20, counterweight=False)
    v.hub(ctx, 201, 17.5, 15, v.rgb(40, 40, 40))


@picture("gauges/f18/f18nums.png", F18_ROW, 12 * F18_ROW,
         cells={"digits": (0, 0, F18_ROW, 10 * F18_ROW), "zero_flag": (0, 280, F18_ROW, F18_ROW),
                "nine_above_zero": (0, 308, F18_ROW, F18_ROW)})
def f18_numbers(ctx):
    """28 x 336: digit d in row d, the flag of a zero ten-thousands digit in row 10, and 9 again in
    row 11 so that a drum rolling past 0 wraps to 9."""
    v.colour(ctx, v.rgb(10, 10, 10))
    ctx.paint()
    for row, d in enumerate(list(range(10)) + [None, 9]):
        y = row * F18_ROW + F18_ROW / 2.0
        if d is None:
            hatch(ctx, (2, row * F18_ROW + 3, F18_ROW - 4, F18_ROW - 6), 3)
        else:
            squeezed_text(ctx, str(d), F18_ROW / 2.0, y, 40, *F18_SQUEEZE)
