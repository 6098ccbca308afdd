"""The F/A-18 MPCD: its bezel of twenty push buttons with the brightness and contrast rockers, and the two
pictures of its own ADI page, the fixed scale under the ball and the ball itself.

The display is a 436-unit square; the bezel lays it at (73, 83) and its keys are the regions of
gauges/MPCD.xml moved by that corner. The ADI pictures are drawn white: the display tints them green."""

import math

import cairo
import os
import xml.etree.ElementTree as ET

from .registry import picture
from .vocabulary import (F18_KEY, F18_PANEL, MARKING, bank_scale, colour, push_button, rocker, rounded_rect,
                         screw, shade, text)

DISPLAY = 436
BEZEL_W, BEZEL_H = DISPLAY + 2 * 73, DISPLAY + 2 * 83
OPENING = (73, 83, DISPLAY, DISPLAY)

_DEFINITION = os.path.join(os.path.dirname(__file__), "..", "..", "..", "data", "gauges", "MPCD.xml")


def _regions():
    """The definition file's regions in picture pixels, by name."""
    root = ET.parse(_DEFINITION).getroot()
    found = []
    for button in root.iter("button"):
        x, y, w, h = (int(v) for v in button.text.split(","))
        found.append((button.get("name"), (x + OPENING[0], y + OPENING[1], w, h)))
    return found


REGIONS = _regions()
# the legends beside the push buttons that the display's own pages answer to
LEGENDS = {"MPCD_PB9": ("A/P",), "MPCD_PB10": ("A/P",), "MPCD_PB13": ("MENU",), "MPCD_PB16": ("HSI",)}


@picture("gauges/mpcd_bezel.png", BEZEL_W, BEZEL_H, cells=dict(REGIONS), clear={"display": OPENING})
def mpcd_bezel(ctx):
    """A matte black frame with a recessed lip round the glass, five keys a side, the brightness and
    contrast rockers at the top corners and four screws."""
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, (0, 0, BEZEL_W, BEZEL_H), 26)
    ctx.rectangle(*OPENING)
    colour(ctx, F18_PANEL)
    ctx.fill()
    ox, oy, ow, oh = OPENING
    rounded_rect(ctx, (ox - 8, oy - 8, ow + 16, oh + 16), 8)
    ctx.rectangle(*OPENING)
    colour(ctx, shade(F18_PANEL, 0.45))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    rounded_rect(ctx, (1.5, 1.5, BEZEL_W - 3, BEZEL_H - 3), 25)
    colour(ctx, shade(F18_PANEL, 1.9), 0.7)
    ctx.set_line_width(2)
    ctx.stroke()
    for name, rect in REGIONS:
        if name.startswith("MPCD_PB"):
            push_button(ctx, rect, (), face=F18_KEY, radius=4)
            legend = LEGENDS.get(name)
            if legend:
                x, y, w, h = rect
                # legends sit on the frame outside the key, away from the glass
                lx = x + w / 2.0
                ly = y - 8 if y > oy + oh else y + h + 9
                text(ctx, legend[0], lx, ly, 9, MARKING)
    rockers = dict(REGIONS)
    for left, right, label in (("MPCD_BRT_DEC", "MPCD_BRT_INC", "BRT"), ("MPCD_CONT_DEC", "MPCD_CONT_INC",
                                                                         "CONT")):
        lx, ly, lw, lh = rockers[left]
        rx, ry, rw, rh = rockers[right]
        rocker(ctx, (lx + 4, ly + 4, rx + rw - lx - 8, lh - 8), "", "", vertical=False, face=F18_KEY)
        text(ctx, label, (lx + rx + rw) / 2.0, ly + lh + 7, 9, MARKING)
    # light falling from the upper left across the frame and its keys
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, (0, 0, BEZEL_W, BEZEL_H), 26)
    ctx.rectangle(*OPENING)
    light = cairo.LinearGradient(0, 0, BEZEL_W, BEZEL_H)
    light.add_color_stop_rgba(0, 1, 1, 1, 0.10)
    light.add_color_stop_rgba(1, 0, 0, 0, 0.25)
    ctx.set_source(light)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for sx, sy in ((20, 72), (BEZEL_W - 20, 72), (16, BEZEL_H - 16), (BEZEL_W - 16, BEZEL_H - 16)):
        screw(ctx, sx, sy, 7)


BALL_CENTRE = (DISPLAY / 2.0, DISPLAY / 2.0 - 31)
BALL_RADIUS = 152


@picture("gauges/f18/adi.png", DISPLAY, DISPLAY)
def mpcd_adi(ctx):
    """The fixed part of the ADI page in white: the bank scale round the ball, the boxes of the speed and
    altitude readouts, the barometric setting's label and the ball's rim."""
    cx, cy = BALL_CENTRE
    colour(ctx, MARKING)
    ctx.set_line_width(2)
    ctx.arc(cx, cy, BALL_RADIUS + 2, 0, 2 * math.pi)
    ctx.stroke()
    bank_scale(ctx, cx, cy, BALL_RADIUS + 22, 10, width=2.5, c=MARKING)
    ctx.set_line_width(2)
    for rect in ((24, 20, 64, 38), (324, 20, 92, 38)):
        rounded_rect(ctx, rect, 3)
        ctx.stroke()
    text(ctx, "KIAS", 56, 70, 11, MARKING)
    text(ctx, "IN", 422, 75, 10, MARKING, align="left")
    text(ctx, "BARO", 402, 100, 10, MARKING)
    # the pitch reference either side of the ball
    for sign in (-1, 1):
        ctx.move_to(cx + sign * (BALL_RADIUS + 6), cy)
        ctx.line_to(cx + sign * (BALL_RADIUS + 26), cy)
    ctx.stroke()


BALL_W, BALL_H = 150, 1113
HORIZON = 513
PER_DEGREE = 5


@picture("gauges/f18/adiball.png", BALL_W, BALL_H)
def mpcd_adi_ball(ctx):
    """The ball's meridian in white, sky above and ground below the horizon at row 513, 5 rows a degree; the
    display squeezes it to half its width on the ball, so the ladder is drawn half as wide as it shows."""
    cx = BALL_W / 2.0
    colour(ctx, shade(MARKING, 0.55))
    ctx.rectangle(0, 0, BALL_W, HORIZON)
    ctx.fill()
    colour(ctx, shade(MARKING, 0.22))
    ctx.rectangle(0, HORIZON, BALL_W, BALL_H - HORIZON)
    ctx.fill()
    colour(ctx, MARKING)
    ctx.rectangle(0, HORIZON - 2, BALL_W, 4)
    ctx.fill()
    for degrees in range(-90, 95, 5):
        if degrees == 0:
            continue
        y = HORIZON - degrees * PER_DEGREE
        if y < 0 or y > BALL_H:
            continue
        half = 28 if degrees % 10 == 0 else 14
        ink = (0.05, 0.05, 0.05) if degrees > 0 else MARKING
        colour(ctx, ink)
        if degrees < 0:
            # dive lines are dashed, as on the real display
            for x in (cx - half, cx + 4):
                ctx.rectangle(x, y - 1, half - 4, 2)
        else:
            ctx.rectangle(cx - half, y - 1, 2 * half, 2)
        ctx.fill()
        if degrees % 10 == 0:
            ctx.save()
            ctx.translate(cx + half + 12, y)
            ctx.scale(0.5, 1)
            text(ctx, str(abs(degrees)), 0, 0, 14, ink)
            ctx.restore()


@picture("images/mpcd.png", DISPLAY, DISPLAY)
def mpcd_editor(ctx):
    """436 x 436: the MPCD's glass as the layout editor shows it: its own ADI page lit green on black, the
    ball's rim and horizon, the bank scale, the readout boxes and the legends of the page keys."""
    colour(ctx, (0, 0, 0))
    ctx.rectangle(0, 0, DISPLAY, DISPLAY)
    ctx.fill()
    green = (0.33, 1.0, 0.47)
    cx, cy = BALL_CENTRE
    colour(ctx, green)
    ctx.set_line_width(2)
    ctx.arc(cx, cy, BALL_RADIUS + 2, 0, 2 * math.pi)
    ctx.stroke()
    bank_scale(ctx, cx, cy, BALL_RADIUS + 22, 10, width=2.5, c=green)
    ctx.set_line_width(3)
    ctx.move_to(cx - BALL_RADIUS, cy)
    ctx.line_to(cx + BALL_RADIUS, cy)
    ctx.stroke()
    ctx.set_line_width(2)
    for pitch in (-20, -10, 10, 20):
        y = cy - pitch * 4
        half = 40 if pitch % 20 else 60
        ctx.move_to(cx - half, y)
        ctx.line_to(cx + half, y)
        ctx.stroke()
        text(ctx, str(abs(pitch)), cx + half + 16, y, 12, green)
    for rect in ((24, 20, 64, 38), (324, 20, 92, 38)):
        rounded_rect(ctx, rect, 3)
        ctx.stroke()
    text(ctx, "325", 56, 39, 20, green)
    text(ctx, "12500", 370, 39, 20, green)
    text(ctx, "KIAS", 56, 70, 11, green)
    text(ctx, "A/P", 402, 190, 12, green)
    text(ctx, "MENU", 218, 420, 12, green)
    text(ctx, "HSI", 34, 250, 12, green)
