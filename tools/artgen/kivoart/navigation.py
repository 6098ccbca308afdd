"""The horizontal situation indicators: the mechanical F-16 HSI atlas, the EHSI atlas and its bezel."""

import math

import cairo

from .registry import picture
from .vocabulary import (BEZEL, MARKING, PANEL_DARK, colour, compass_rose, corner_screws, knob, polar,
                         push_button, rgb, rounded_rect, screw, shade, text, warning_stripes)

CASE = rgb(26, 27, 28)
CARD = rgb(12, 12, 12)
OFF_RED = rgb(214, 38, 34)
EHSI_CYAN = rgb(70, 220, 255)

# Mechanical HSI, in picture pixels (the face is drawn at its design size, 512 units = 512 pixels).
CARD_CENTRE = (256, 260)
CARD_HOLE = 158
RANGE_WINDOW = (69, 56, 66, 32)
COURSE_WINDOW = (361, 56, 72, 32)
DIGIT_COLUMN = 564
DIGIT_PITCH = 16


def clear(ctx, draw_path):
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    draw_path()
    ctx.fill()
    ctx.restore()


def aircraft(ctx, cx, cy, span, c=MARKING, line=None):
    """The fixed aircraft symbol seen from above: fuselage, wings and tail."""
    line = line or max(2.0, span * 0.07)
    colour(ctx, c)
    ctx.set_line_width(line)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(cx, cy - span * 0.45)
    ctx.line_to(cx, cy + span * 0.42)
    ctx.move_to(cx - span * 0.5, cy - span * 0.05)
    ctx.line_to(cx + span * 0.5, cy - span * 0.05)
    ctx.move_to(cx - span * 0.2, cy + span * 0.38)
    ctx.line_to(cx + span * 0.2, cy + span * 0.38)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def hsi_face(ctx):
    """Case, the round opening over the card, the two counter windows and the fixed markings."""
    rounded_rect(ctx, (0, 0, 512, 512), 26)
    colour(ctx, CASE)
    ctx.fill()
    rounded_rect(ctx, (6, 6, 500, 500), 22)
    colour(ctx, rgb(14, 14, 14))
    ctx.fill()
    cx, cy = CARD_CENTRE
    # a shadowed ring around the opening
    ctx.arc(cx, cy, CARD_HOLE + 10, 0, 2 * math.pi)
    colour(ctx, rgb(4, 4, 4))
    ctx.fill()
    clear(ctx, lambda: ctx.arc(cx, cy, CARD_HOLE, 0, 2 * math.pi))
    # index marks every 45 degrees and the lubber line at the top
    colour(ctx, MARKING)
    ctx.set_line_width(4)
    for a in range(45, 360, 45):
        ctx.move_to(*polar(cx, cy, CARD_HOLE + 2, a))
        ctx.line_to(*polar(cx, cy, CARD_HOLE + 16, a))
    ctx.stroke()
    ctx.move_to(cx, cy - CARD_HOLE + 2)
    ctx.line_to(cx - 9, cy - CARD_HOLE - 16)
    ctx.line_to(cx + 9, cy - CARD_HOLE - 16)
    ctx.close_path()
    ctx.fill()
    for window, label in ((RANGE_WINDOW, "MILES"), (COURSE_WINDOW, "COURSE")):
        x, y, w, h = window
        rounded_rect(ctx, (x - 4, y - 4, w + 8, h + 8), 4)
        colour(ctx, rgb(40, 42, 44))
        ctx.fill()
        clear(ctx, lambda: ctx.rectangle(x, y, w, h))
        text(ctx, label, x + w / 2.0, y - 16, 13)
    aircraft(ctx, cx, cy - 4, 54)
    for label, x in (("HDG", 62), ("CRS", 447)):
        text(ctx, label, x, 372, 15)
    for sx, sy in ((24, 24), (488, 24), (24, 488), (488, 488)):
        screw(ctx, sx, sy, 7)


def hsi_card(ctx, cx, cy):
    ctx.arc(cx, cy, 254, 0, 2 * math.pi)
    colour(ctx, CARD)
    ctx.fill()
    compass_rose(ctx, cx, cy, 250, 38, tick=30)


def hsi_course_arrow(ctx, cx, cy):
    """Course arrow with its tail and the deviation dots, drawn at 1 / 0.611 of design size: the dots sit
    at 41 and 82 design units each side and the gap leaves room for the bar."""
    ratio = 1 / 0.611
    gap = 70 * ratio
    colour(ctx, MARKING)
    ctx.set_line_width(10)
    ctx.move_to(cx, cy - gap)
    ctx.line_to(cx, cy - 190)
    ctx.stroke()
    ctx.move_to(cx, cy - 244)
    ctx.line_to(cx - 24, cy - 186)
    ctx.line_to(cx + 24, cy - 186)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(cx, cy + gap)
    ctx.line_to(cx, cy + 240)
    ctx.stroke()
    for d in (-82, -41, 41, 82):
        ctx.arc(cx + d * ratio, cy, 9, 0, 2 * math.pi)
        ctx.set_line_width(3.5)
        ctx.stroke()


def drum_digit(ctx, d, top):
    text(ctx, str(d % 10), DIGIT_COLUMN + 5.5, top + DIGIT_PITCH / 2.0, 13, family="DejaVu Sans Mono")


@picture("gauges/hsi.png", 1024, 1024, cells=dict(
    {"face": (0, 0, 512, 512), "card": (0, 512, 512, 512), "course arrow": (512, 0, 512, 512),
     "side overlay": (463, 0, 48, 255), "upper overlay": (512, 512, 52, 123),
     "off flag": (575, 512, 118, 205), "range flag": (690, 512, 28, 9), "heading marker": (719, 512, 15, 6),
     "heading knob": (743, 512, 105, 105), "course knob": (858, 512, 105, 105)},
    **{"digit %d" % d: (DIGIT_COLUMN, 644 - DIGIT_PITCH * d, 11, 48) for d in range(10)}))
def hsi(ctx):
    """Mechanical HSI atlas: face, card, course arrow, the drum digit column (digit d shown through the
    window (564, 644 - 16 d, 11, 48), which also holds its neighbours), flags, marker, knobs, and the
    face's own piece that covers the parked OFF flag."""
    face, face_ctx = new_layer(512, 512)
    hsi_face(face_ctx)
    face.flush()
    ctx.set_source_surface(face, 0, 0)
    ctx.paint()
    hsi_card(ctx, 256, 768)
    hsi_course_arrow(ctx, 768, 256)

    # the drum: slot k (rows 660 - 16 k ...) carries digit k, repeating every ten slots below zero
    ctx.save()
    ctx.rectangle(DIGIT_COLUMN, 512, 11, 836 - 512)
    ctx.clip()
    colour(ctx, CARD)
    ctx.paint()
    for k in range(-11, 11):
        drum_digit(ctx, k, 660 - DIGIT_PITCH * k)
    ctx.restore()

    ctx.save()
    ctx.rectangle(512, 512, 52, 123)
    ctx.clip()
    ctx.set_source_surface(face, 512 - 410, 512 - 110)
    ctx.paint()
    ctx.restore()

    # OFF flag: a narrow plate placed in its cell so that, turned to 24 degrees about the pivot (86, 189),
    # it lies wholly under the upper overlay; its arm stays behind the face
    ox, oy = 575, 512
    rounded_rect(ctx, (ox + 15, oy + 60, 30, 50), 3)
    colour(ctx, OFF_RED)
    ctx.fill()
    for i, letter in enumerate("OFF"):
        text(ctx, letter, ox + 30, oy + 70 + 15 * i, 13, MARKING)

    warning_stripes(ctx, (690, 512, 28, 9), width=4)

    colour(ctx, MARKING)
    ctx.rectangle(719, 512, 6, 6)
    ctx.rectangle(728, 512, 6, 6)
    ctx.fill()
    ctx.rectangle(719, 516, 15, 2)
    ctx.fill()

    knob(ctx, 795.5, 564.5, 44, 0)
    knob(ctx, 910.5, 564.5, 44, 0)
    # HDG: a heading bug on its knob; CRS: an arrow
    colour(ctx, MARKING)
    ctx.rectangle(785, 556, 8, 8)
    ctx.rectangle(798, 556, 8, 8)
    ctx.fill()
    ctx.move_to(910.5, 548)
    ctx.line_to(902, 566)
    ctx.line_to(919, 566)
    ctx.close_path()
    ctx.fill()


def new_layer(width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    layer = cairo.Context(surface)
    layer.set_antialias(cairo.ANTIALIAS_BEST)
    return surface, layer


# EHSI -----------------------------------------------------------------------------------------


def ehsi_face(ctx):
    """The display's fixed symbology: lubber line and the 45-degree index marks around the rose."""
    ctx.rectangle(0, 0, 1024, 1024)
    colour(ctx, rgb(2, 3, 4))
    ctx.fill()
    colour(ctx, MARKING)
    ctx.set_line_width(6)
    for a in range(45, 360, 45):
        ctx.move_to(*polar(512, 512, 430, a))
        ctx.line_to(*polar(512, 512, 470, a))
    ctx.stroke()
    ctx.move_to(496, 60)
    ctx.line_to(528, 60)
    ctx.line_to(512, 86)
    ctx.close_path()
    ctx.fill()
    text(ctx, "NM", 86, 104, 26, family="Liberation Mono")
    text(ctx, "CRS", 946, 104, 26, family="Liberation Mono")


def ehsi_course_arrow(ctx, cx, cy):
    """Course arrow, tail and deviation dots at 114 and 228 units each side; the gap holds the bar."""
    colour(ctx, MARKING)
    ctx.set_line_width(12)
    ctx.move_to(cx, cy - 150)
    ctx.line_to(cx, cy - 330)
    ctx.stroke()
    ctx.move_to(cx, cy - 410)
    ctx.line_to(cx - 34, cy - 320)
    ctx.line_to(cx + 34, cy - 320)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(cx, cy + 150)
    ctx.line_to(cx, cy + 400)
    ctx.stroke()
    ctx.set_line_width(5)
    for d in (-228, -114, 114, 228):
        ctx.arc(cx + d, cy, 14, 0, 2 * math.pi)
        ctx.stroke()


@picture("gauges/ehsi.png", 2048, 2048, cells={
    "face": (0, 0, 1024, 1024), "rose": (0, 1024, 1024, 1024), "course arrow": (1024, 0, 1024, 1024),
    "bearing pointer": (1024, 1024, 49, 1024), "deviation bar": (1073, 1024, 16, 1024),
    "deviation bar warned": (1089, 1024, 16, 1024), "aircraft": (1105, 1024, 91, 91),
    "heading marker": (1196, 1024, 109, 50)})
def ehsi(ctx):
    """EHSI atlas: display face, compass rose, course arrow, bearing pointer, the deviation bar normal and
    with the course warning, the aircraft symbol and the heading marker."""
    ehsi_face(ctx)
    compass_rose(ctx, 512, 1536, 420, 48, tick=36, family="Liberation Mono")
    ehsi_course_arrow(ctx, 1536, 512)

    # bearing pointer along the whole diameter: arrow head at the top, split tail at the bottom
    bx, by = 1024 + 24.5, 1024
    colour(ctx, EHSI_CYAN)
    ctx.set_line_width(6)
    ctx.move_to(bx, by + 80)
    ctx.line_to(bx, by + 350)
    ctx.move_to(bx, by + 674)
    ctx.line_to(bx, by + 960)
    ctx.stroke()
    ctx.move_to(bx, by + 40)
    ctx.line_to(bx - 22, by + 100)
    ctx.line_to(bx + 22, by + 100)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(bx - 16, by + 980)
    ctx.line_to(bx, by + 940)
    ctx.line_to(bx + 16, by + 980)
    ctx.stroke()

    ctx.rectangle(1073 + 3, 1024 + 512 - 140, 10, 280)
    colour(ctx, MARKING)
    ctx.fill()
    for i in range(7):
        ctx.rectangle(1089 + 3, 1024 + 512 - 140 + i * 42, 10, 28)
    colour(ctx, rgb(240, 44, 48))
    ctx.fill()

    aircraft(ctx, 1105 + 45.5, 1024 + 45.5, 80, line=7)

    colour(ctx, MARKING)
    ctx.rectangle(1196 + 4, 1024 + 4, 38, 42)
    ctx.rectangle(1196 + 67, 1024 + 4, 38, 42)
    ctx.rectangle(1196 + 4, 1024 + 30, 101, 16)
    ctx.fill()


# The bezel is drawn at size / 250 / 2.85 and placed 195 and 180 design units up and left of the
# display, so the display fills pixels (136, 126) to (848, 838) of the picture.
EHSI_OPENING = (136, 126, 712, 712)


@picture("gauges/ehsi_bezel.png", 1000, 1000, cells={
    "frame": (0, 0, 1000, 120), "heading knob": (20, 866, 92, 92), "course knob": (884, 866, 92, 92),
    "mode button": (772, 884, 60, 56)})
def ehsi_bezel(ctx):
    """EHSI bezel: the frame around the display opening, HDG and CRS knobs and the M button."""
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, (0, 0, 1000, 1000), 40)
    x, y, w, h = EHSI_OPENING
    ctx.rectangle(x, y, w, h)
    grad = cairo.LinearGradient(0, 0, 1000, 1000)
    grad.add_color_stop_rgb(0, *shade(BEZEL, 1.15))
    grad.add_color_stop_rgb(1, *shade(BEZEL, 0.75))
    ctx.set_source(grad)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.set_line_width(6)
    colour(ctx, shade(BEZEL, 0.4))
    ctx.rectangle(x - 3, y - 3, w + 6, h + 6)
    ctx.stroke()
    text(ctx, "EHSI", 500, 64, 30)
    text(ctx, "HDG", 66, 842, 22)
    text(ctx, "CRS", 930, 842, 22)
    knob(ctx, 66, 912, 40, 0, PANEL_DARK)
    knob(ctx, 930, 912, 40, 45, PANEL_DARK)
    push_button(ctx, (772, 884, 60, 56), ["M"], size=26)
    corner_screws(ctx, (0, 0, 1000, 1000), 34, 10)
