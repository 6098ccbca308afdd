"""The threat-warning displays: the ATD's glass with its fixed range rings and its turning compass rose, and
the background of the RWR azimuth indicator that the simulator's picture is laid over."""

import math

import cairo

from .registry import picture
from .vocabulary import (BEZEL, MARKING, colour, corner_screws, polar, rgb, rounded_rect, shade, text)

# The ATD's own green (the code draws its contacts and labels in the same colour).
ATD_GREEN = rgb(135, 238, 56)
ATD_GLASS = rgb(4, 8, 6)
HALF = 1024
# One scope unit (centre to edge) in picture pixels of either half.
SCOPE = HALF / 2.0


def atd_glass(ctx):
    """The display's dark glass, a little lighter in the middle where the backlight shows."""
    ctx.rectangle(0, 0, HALF, HALF)
    colour(ctx, ATD_GLASS)
    ctx.fill()
    glow = cairo.RadialGradient(SCOPE, SCOPE, 0, SCOPE, SCOPE, SCOPE * 1.4)
    glow.add_color_stop_rgba(0, 0.05, 0.09, 0.06, 1)
    glow.add_color_stop_rgba(1, 0, 0, 0, 1)
    ctx.rectangle(0, 0, HALF, HALF)
    ctx.set_source(glow)
    ctx.fill()


def atd_fixed_markings(ctx):
    """Range rings at the inner lethality limit and half way out, the priority line's start circle, the
    lubber mark at twelve o'clock and the own aircraft in the centre."""
    cx = cy = SCOPE
    colour(ctx, ATD_GREEN, 0.75)
    ctx.set_line_width(3)
    ctx.set_dash([18, 14])
    ctx.arc(cx, cy, 0.5 * SCOPE, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_dash([])
    ctx.set_line_width(2.5)
    ctx.arc(cx, cy, 0.25 * SCOPE, 0, 2 * math.pi)
    ctx.stroke()
    colour(ctx, ATD_GREEN, 0.45)
    ctx.set_line_width(2)
    ctx.arc(cx, cy, 0.13 * SCOPE, 0, 2 * math.pi)
    ctx.stroke()
    # cardinal cross hairs between the inner rings
    colour(ctx, ATD_GREEN, 0.6)
    ctx.set_line_width(2)
    for degrees in range(0, 360, 45):
        long_mark = degrees % 90 == 0
        ctx.move_to(*polar(cx, cy, 0.27 * SCOPE, degrees))
        ctx.line_to(*polar(cx, cy, (0.33 if long_mark else 0.3) * SCOPE, degrees))
    ctx.stroke()
    # lubber mark just outside the rose
    colour(ctx, ATD_GREEN)
    tip = cy - 0.925 * SCOPE
    ctx.move_to(cx, tip + 26)
    ctx.line_to(cx - 16, tip)
    ctx.line_to(cx + 16, tip)
    ctx.close_path()
    ctx.fill()
    # own aircraft, seen from above
    ctx.set_line_width(5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    span = 0.11 * SCOPE
    ctx.move_to(cx, cy - span * 0.55)
    ctx.line_to(cx, cy + span * 0.5)
    ctx.move_to(cx - span * 0.5, cy)
    ctx.line_to(cx + span * 0.5, cy)
    ctx.move_to(cx - span * 0.2, cy + span * 0.45)
    ctx.line_to(cx + span * 0.2, cy + span * 0.45)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def atd_rose(ctx, left):
    """The compass rose that turns with the heading: a ring outside the lethality limit, ticks every 5
    degrees and the headings every 30 (N, 3, 6, E ...) upright towards the centre."""
    cx, cy = left + SCOPE, SCOPE
    ring = 0.84 * SCOPE
    colour(ctx, ATD_GREEN)
    ctx.set_line_width(3)
    ctx.arc(cx, cy, ring, 0, 2 * math.pi)
    ctx.stroke()
    for degrees in range(0, 360, 5):
        length = 0.06 if degrees % 30 == 0 else 0.04 if degrees % 10 == 0 else 0.022
        ctx.set_line_width(5 if degrees % 30 == 0 else 3)
        ctx.move_to(*polar(cx, cy, ring, degrees))
        ctx.line_to(*polar(cx, cy, ring + length * SCOPE, degrees))
        ctx.stroke()
    names = {0: "N", 90: "E", 180: "S", 270: "W"}
    for degrees in range(0, 360, 30):
        label = names.get(degrees, str(degrees // 10))
        x, y = polar(cx, cy, 0.765 * SCOPE, degrees)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(math.radians(degrees))
        text(ctx, label, 0, 0, 46 if label in names.values() else 40, ATD_GREEN, "DejaVu Sans Mono")
        ctx.restore()


@picture("gauges/atd.png", 2 * HALF, HALF,
         cells={"background": (0, 0, HALF, HALF), "rose": (HALF, 0, HALF, HALF)})
def atd(ctx):
    """Left half the display glass with its fixed markings, right half the rose on clear ground."""
    atd_glass(ctx)
    atd_fixed_markings(ctx)
    atd_rose(ctx, HALF)


RWR_SIZE = 512
# The simulator's picture covers 86 % of the gauge, centred: the glass opening under it.
RWR_OPENING = RWR_SIZE * 0.86 / 2


@picture("gauges/rwr.png", RWR_SIZE, RWR_SIZE,
         cells={"bezel": (0, 0, RWR_SIZE, 36), "scope": (56, 56, 400, 400)})
def rwr_background(ctx):
    """The azimuth indicator: a square black bezel with corner screws and azimuth marks round the round
    scope glass, which carries the etched inner and middle rings."""
    c = RWR_SIZE / 2.0
    rounded_rect(ctx, (0, 0, RWR_SIZE, RWR_SIZE), 24)
    colour(ctx, shade(BEZEL, 0.5))
    ctx.fill()
    rounded_rect(ctx, (5, 5, RWR_SIZE - 10, RWR_SIZE - 10), 20)
    colour(ctx, rgb(20, 21, 22))
    ctx.fill()
    corner_screws(ctx, (0, 0, RWR_SIZE, RWR_SIZE), 22, 9)
    ctx.arc(c, c, RWR_OPENING + 6, 0, 2 * math.pi)
    colour(ctx, rgb(2, 2, 2))
    ctx.fill()
    glass = cairo.RadialGradient(c, c, 0, c, c, RWR_OPENING)
    glass.add_color_stop_rgb(0, 0.05, 0.07, 0.06)
    glass.add_color_stop_rgb(1, 0.01, 0.02, 0.015)
    ctx.arc(c, c, RWR_OPENING, 0, 2 * math.pi)
    ctx.set_source(glass)
    ctx.fill()
    colour(ctx, MARKING, 0.22)
    ctx.set_line_width(1.5)
    for share in (0.33, 0.66):
        ctx.arc(c, c, RWR_OPENING * share, 0, 2 * math.pi)
        ctx.stroke()
    colour(ctx, MARKING)
    for degrees in range(0, 360, 10):
        major = degrees % 30 == 0
        ctx.set_line_width(3 if major else 1.5)
        ctx.move_to(*polar(c, c, RWR_OPENING + 7, degrees))
        ctx.line_to(*polar(c, c, RWR_OPENING + (20 if major else 13), degrees))
        ctx.stroke()
    # the glass's reflection across its top
    shine = cairo.LinearGradient(0, c - RWR_OPENING, 0, c)
    shine.add_color_stop_rgba(0, 1, 1, 1, 0.08)
    shine.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.arc(c, c, RWR_OPENING, math.pi, 2 * math.pi)
    ctx.set_source(shine)
    ctx.fill()
