"""The attitude instruments: the F-16 ADI with its ball and knob, the F/A-18 ADI set and the standby ADI."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

# The F-16 and F/A-18 ADIs are laid out on 512 x 512 design units; their ball window of 200 x 250 picture
# pixels covers the whole gauge, so a picture pixel is 2.56 units across and 2.048 down.
BALL_WIDTH = 200
BALL_X_UNITS = 512 / 200.0
BALL_Y_UNITS = 512 / 250.0
BALL_PIXELS_PER_DEGREE = 2.1
# Pitch 0 puts the window's top at 60, so its middle, the horizon, at 185.
BALL_HORIZON = 185
# The whole meridian, so that the strip joins its repeat and the ball turns past the vertical.
BALL_HEIGHT = int(round(360 * BALL_PIXELS_PER_DEGREE))

DIAL = (256, 256)
BALL_CENTRE = (256, 259)
F16_HOLE = 152
F18_HOLE = 168

ADI_CELLS = {
    "case": (0, 0, 512, 512),
    "face": (0, 512, 512, 512),
    "roll pointer": (513, 0, 94, 512),
    "horizontal bar": (705, 248, 274, 19),
    "vertical bar": (644, 127, 7, 271),
    "OFF flag": (594, 755, 60, 116),
    "AUX flag": (881, 755, 60, 116),
    "GS flag": (594, 608, 60, 116),
    "LOC flag": (881, 608, 60, 116),
}


def _ball(ctx, sky, ground):
    ctx.save()
    ctx.scale(1 / BALL_X_UNITS, 1 / BALL_Y_UNITS)
    per_degree = BALL_PIXELS_PER_DEGREE * BALL_Y_UNITS
    v.attitude_ball(ctx, 512, BALL_HEIGHT * BALL_Y_UNITS, BALL_HORIZON * BALL_Y_UNITS, per_degree, sky, ground,
                    wrap=True, lines=(52, 24), number_offset=76, number_size=22, line_width=3.5)
    ctx.restore()


@picture("gauges/adiball.png", BALL_WIDTH, BALL_HEIGHT)
def adi_ball(ctx):
    """200 x 756: the F-16 attitude ball, grey sky over black ground, unrolled along the whole meridian."""
    _ball(ctx, v.BALL_SKY, v.BALL_GROUND)


@picture("gauges/f18/f18adiball.png", BALL_WIDTH, BALL_HEIGHT)
def f18_adi_ball(ctx):
    """200 x 756: the F/A-18 attitude ball, light sky over dark brown ground, the whole meridian."""
    _ball(ctx, v.rgb(196, 204, 210), v.rgb(44, 32, 24))


def _case(ctx, opening, c=v.BEZEL):
    """A square instrument case with a round opening about the dial and a screw in each corner."""
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    v.rounded_rect(ctx, (4, 4, 504, 504), 40)
    ctx.arc(DIAL[0], DIAL[1], opening, 0, 2 * math.pi)
    v.colour(ctx, c)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    v.rounded_rect(ctx, (5, 5, 502, 502), 40)
    v.colour(ctx, v.shade(c, 1.6), 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    # The bevelled lip of the opening: lit from above.
    ctx.set_line_width(6)
    for a0, a1, shade_factor in ((math.pi, 2 * math.pi, 0.45), (0, math.pi, 1.5)):
        ctx.arc(DIAL[0], DIAL[1], opening + 3, a0, a1)
        v.colour(ctx, v.shade(c, shade_factor))
        ctx.stroke()
    for sx, sy in ((34, 34), (478, 34), (34, 478)):
        v.screw(ctx, sx, sy, 11, sx / 7.0)


@picture("gauges/adi.png", 1024, 1024, cells=ADI_CELLS)
def adi(ctx):
    """1024 x 1024: the F-16 ADI: case (0, 0, 512, 512), face (0, 512, 512, 512), roll pointer
    (513, 0, 94, 512), horizontal bar (705, 248, 274, 19), vertical bar (644, 127, 7, 271), OFF and AUX flags
    (594 and 881, 755, 60, 116), GS and LOC flags (594 and 881, 608, 60, 116)."""
    # Case: the frame over everything but the flags and the knob.
    _case(ctx, 206)
    v.glass_glint(ctx, DIAL[0], DIAL[1], 206)
    # The knob's boss and its legend.
    ctx.arc(456, 458, 44, 0, 2 * math.pi)
    v.colour(ctx, v.shade(v.BEZEL, 0.6))
    ctx.fill()
    v.text(ctx, "PITCH", 400, 498, 11)

    # Face: the black ring round the ball with the bank scale, the slip indicator and the aircraft symbol.
    ctx.save()
    ctx.translate(0, 512)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(DIAL[0], DIAL[1], 214, 0, 2 * math.pi)
    ctx.arc(BALL_CENTRE[0], BALL_CENTRE[1], F16_HOLE, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(14, 14, 14))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(BALL_CENTRE[0], BALL_CENTRE[1], F16_HOLE + 1, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(60, 60, 60))
    ctx.set_line_width(3)
    ctx.stroke()
    v.bank_scale(ctx, DIAL[0], DIAL[1], 196, 18, 4)
    # Slip indicator: a curved glass tube at the bottom with its ball and the two wires.
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(22)
    v.colour(ctx, v.rgb(200, 200, 190))
    ctx.arc_negative(DIAL[0], DIAL[1] - 10, 185, math.radians(105), math.radians(75))
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.arc(*v.polar(DIAL[0], DIAL[1] - 10, 185, 180), 9, 0, 2 * math.pi)
    v.colour(ctx, (0.02, 0.02, 0.02))
    ctx.fill()
    ctx.set_line_width(2)
    for a in (172, 188):
        ctx.move_to(*v.polar(DIAL[0], DIAL[1] - 10, 174, a))
        ctx.line_to(*v.polar(DIAL[0], DIAL[1] - 10, 196, a))
    ctx.stroke()
    v.aircraft_symbol(ctx, BALL_CENTRE[0], BALL_CENTRE[1], 96, 7)
    ctx.restore()

    # Roll pointer: a white triangle at the ball's rim, turned with the ball.
    px, top = 513 + 47, 256 - F16_HOLE
    ctx.move_to(px, top + 2)
    ctx.line_to(px - 13, top + 26)
    ctx.line_to(px + 13, top + 26)
    ctx.close_path()
    v.colour(ctx, v.MARKING)
    ctx.fill()

    # ILS bars: the lit part centred on the dial, the rest of each cell clear.
    _bar(ctx, (705 + 68, 248 + 6, 274 - 68, 7))
    _bar(ctx, (644, 127 + 76, 7, 271 - 76))

    for (name, letters) in (("OFF flag", "OFF"), ("AUX flag", "AUX"), ("GS flag", "GS"), ("LOC flag", "LOC")):
        x, y, w, h = ADI_CELLS[name]
        v.warning_flag(ctx, (x + 2, y + 2, w - 4, h - 4), letters)


def _bar(ctx, rect):
    x, y, w, h = rect
    v.rounded_rect(ctx, rect, min(w, h) / 2.0)
    v.colour(ctx, v.rgb(250, 220, 60))
    ctx.fill()
    v.rounded_rect(ctx, rect, min(w, h) / 2.0)
    v.colour(ctx, (0, 0, 0), 0.5)
    ctx.set_line_width(1)
    ctx.stroke()


@picture("gauges/adiknob.png", 76, 76)
def adi_knob(ctx):
    """76 x 76: the F-16 ADI's pitch-trim knob, its pointer at twelve o'clock."""
    v.knob(ctx, 38, 38, 32, 0)


F18_CELLS = {"face": (0, 0, 512, 512), "roll layer": (0, 512, 512, 512)}


@picture("gauges/f18/f18adi.png", 512, 1024, cells=F18_CELLS)
def f18_adi(ctx):
    """512 x 1024: the F/A-18 ADI: face (0, 0, 512, 512) with its fixed bank scale and aircraft symbol over
    the ball's opening, roll layer (0, 512, 512, 512) with the bank pointer that turns with the ball."""
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    v.rounded_rect(ctx, (6, 6, 500, 500), 28)
    ctx.arc(BALL_CENTRE[0], BALL_CENTRE[1], F18_HOLE, 0, 2 * math.pi)
    v.colour(ctx, v.F18_PANEL)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(BALL_CENTRE[0], BALL_CENTRE[1], F18_HOLE + 2, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(90, 92, 96))
    ctx.set_line_width(4)
    ctx.stroke()
    v.bank_scale(ctx, DIAL[0], BALL_CENTRE[1], 214, 20, 4)
    for sx, sy in ((36, 36), (476, 36), (36, 476), (476, 476)):
        v.screw(ctx, sx, sy, 12, sy / 5.0)
    v.text(ctx, "ATTITUDE", 256, 494, 14)
    v.aircraft_symbol(ctx, BALL_CENTRE[0], BALL_CENTRE[1], 104, 8, v.rgb(255, 200, 40), tail=22)
    v.glass_glint(ctx, BALL_CENTRE[0], BALL_CENTRE[1], F18_HOLE)

    # Roll layer: a pointer at the opening's rim and a fine ring of the ball's own bank marks.
    ctx.save()
    ctx.translate(0, 512)
    cx, cy = DIAL
    v.colour(ctx, v.MARKING)
    tip = v.polar(cx, cy, F18_HOLE - 4, 0)
    ctx.move_to(*tip)
    ctx.line_to(*v.polar(cx, cy, F18_HOLE - 30, -6))
    ctx.line_to(*v.polar(cx, cy, F18_HOLE - 30, 6))
    ctx.close_path()
    ctx.fill()
    v.ticks(ctx, cx, cy, F18_HOLE - 2, 90, 270, 3, 12, 3)
    ctx.restore()


@picture("gauges/f18/f18adioff.png", 140, 50)
def f18_adi_off(ctx):
    """140 x 50: the F/A-18 ADI's OFF flag, striped, its legend along its length."""
    v.rounded_rect(ctx, (1, 1, 138, 48), 6)
    v.colour(ctx, v.WARNING_FLAG)
    ctx.fill()
    ctx.save()
    v.rounded_rect(ctx, (1, 1, 138, 48), 6)
    ctx.clip()
    v.colour(ctx, v.MARKING, 0.85)
    ctx.set_line_width(8)
    for x in range(-20, 60, 18):
        ctx.move_to(x, 50)
        ctx.line_to(x + 30, 0)
    ctx.stroke()
    ctx.restore()
    v.text(ctx, "OFF", 100, 25, 26)


# The standby ADI: 220 x 220 design units on a 490-pixel face.
STD_SCALE = 490 / 220.0
STD_CENTRE = (245, 245)
# The window is a little narrower than the 100-unit ball strip, so that at any bank the strip's sides, which
# the sphere's stretch near the rim reaches past, stay behind the face.
STD_WINDOW = 47 * STD_SCALE
STD_BALL_X = 515
# Sky and ground run on this many pixels either side of the ball's cell: the stretch samples just past it.
STD_BLEED = 12
STD_CELLS = {
    "face": (0, 0, 490, 490),
    "roll ring": (0, 490, 490, 490),
    "ball": (515, 0, 227, 1024),
    "OFF flag": (754, 12, 145, 481),
    "aircraft symbol": (755, 532, 269, 51),
    "cage knob": (784, 625, 68, 106),
}


@picture("gauges/standbyadi.png", 1024, 1024, cells=STD_CELLS)
def standby_adi(ctx):
    """1024 x 1024: the standby ADI: face (0, 0, 490, 490), roll ring (0, 490, 490, 490), ball strip at x 515,
    227 x 1024 with the horizon at y 512, OFF flag (754, 12, 145, 481), aircraft symbol (755, 532, 269, 51)
    whose wings lie 46 design units from its left edge, cage knob (784, 625, 68, 106) turning about
    (34, 70) of it."""
    cx, cy = STD_CENTRE
    # Face: a round black instrument in its square case, the window for the ball, the fixed bank index.
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    v.rounded_rect(ctx, (2, 2, 486, 486), 36)
    ctx.arc(cx, cy, STD_WINDOW, 0, 2 * math.pi)
    v.colour(ctx, v.BEZEL)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(cx, cy, 205, 0, 2 * math.pi)
    ctx.arc(cx, cy, STD_WINDOW, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(12, 12, 12))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(cx, cy, STD_WINDOW + 1, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(70, 70, 70))
    ctx.set_line_width(3)
    ctx.stroke()
    v.colour(ctx, v.AIRCRAFT_SYMBOL)
    ctx.move_to(*v.polar(cx, cy, 142, 0))
    ctx.line_to(*v.polar(cx, cy, 168, -5))
    ctx.line_to(*v.polar(cx, cy, 168, 5))
    ctx.close_path()
    ctx.fill()
    for sx, sy in ((28, 28), (462, 28), (28, 462)):
        v.screw(ctx, sx, sy, 10, sx / 9.0)
    v.text(ctx, "PULL TO CAGE", 300, 470, 15)
    v.text(ctx, "STBY", 245, 395, 16)
    v.glass_glint(ctx, cx, cy, 205)

    # Roll ring: the bank scale round the window, turned with the ball.
    ctx.save()
    ctx.translate(0, 490)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(cx, cy, 140, 0, 2 * math.pi)
    ctx.arc(cx, cy, STD_WINDOW + 3, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(34, 34, 34))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    v.bank_scale(ctx, cx, cy, 139, 14, 3.5)
    ctx.restore()

    # Ball strip: 100 x 512 design units, the horizon in its middle, 256 / 57.3 units a degree; drawn wider by
    # the bleed and centred on its cell.
    ctx.save()
    ctx.rectangle(STD_BALL_X - STD_BLEED, 0, 227 + 2 * STD_BLEED, 1024)
    ctx.clip()
    ctx.translate(STD_BALL_X - STD_BLEED, 0)
    ctx.scale(227 / 100.0, 1024 / 512.0)
    v.attitude_ball(ctx, 100 + 2 * STD_BLEED * 100 / 227.0, 512, 256, 256 / 57.29578 / 2.0, wrap=False,
                    lines=(13, 6), number_offset=22, number_size=6.5, line_width=1.2)
    ctx.restore()

    v.warning_flag(ctx, (756, 14, 141, 477), "OFF", size=60)

    # Aircraft symbol, 2 picture pixels a design unit: the wings' line 5 units below the top edge.
    sx, sy = 755 + 46 * 269 / 135.0, 532 + 5 * 51 / 26.0
    v.aircraft_symbol(ctx, sx, sy, 76, 8, tail=26)

    # Cage knob: a fluted knob with a pointer tab, turning about (34, 70) of its cell.
    kx, ky = 784 + 34, 625 + 70
    v.colour(ctx, v.shade(v.PANEL_DARK, 1.4))
    v.rounded_rect(ctx, (kx - 7, 625 + 3, 14, 40), 6)
    ctx.fill()
    v.colour(ctx, v.MARKING)
    ctx.rectangle(kx - 2, 625 + 6, 4, 30)
    ctx.fill()
    v.knob(ctx, kx, ky, 30, 0, skirt=False)
