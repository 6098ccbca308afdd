"""The standby compass, the cockpit clock, the small digital looks and the kneeboard's demonstration pages."""

import math

from . import vocabulary as v
from .registry import picture

# The compass card: 4.5 pixels a degree, so a whole turn is one repeat of the strip. The gauge shows
# heading 0 with the card window's left edge at 1288, so north sits under the lubber line at 1288 + 214.
STRIP = (1620, 274)
PIXELS_PER_DEGREE = 4.5
NORTH_X = 1288 + 214
HOUSING = (670, 520)
CARD_WINDOW = (121, 157, 428, 274)
CLOCK = (300, 300)
PAGE = (600, 900)

CARD_BLACK = v.rgb(12, 12, 12)
LUBBER = v.rgb(255, 150, 30)


def card_x(heading):
    """Where a heading lies on the strip: headings grow to the left, as the card is read from behind."""
    return (NORTH_X - heading * PIXELS_PER_DEGREE) % STRIP[0]


@picture("gauges/compass_strip.png", *STRIP)
def compass_strip(ctx):
    """1620 x 274: the compass card unrolled, one turn that joins its own repeat."""
    w, h = STRIP
    v.colour(ctx, CARD_BLACK)
    ctx.paint()
    labels = {0: "N", 90: "E", 180: "S", 270: "W"}
    # Each mark is drawn once a turn to either side as well, so a number cut by the seam goes on across it.
    for shift in (-w, 0, w):
        for heading in range(0, 360, 5):
            x = card_x(heading) + shift
            if x < -80 or x > w + 80:
                continue
            long_mark = heading % 10 == 0
            ctx.set_line_width(4 if long_mark else 3)
            v.colour(ctx, v.MARKING)
            ctx.move_to(x, 232)
            ctx.line_to(x, 170 if long_mark else 196)
            ctx.stroke()
            if heading % 30 == 0:
                label = labels.get(heading, str(heading // 10))
                v.text(ctx, label, x, 110, 64 if heading in labels else 54, family=v.CONDENSED)
    v.colour(ctx, v.MARKING)
    ctx.rectangle(0, 232, w, 4)
    ctx.fill()


@picture("gauges/compass.png", *HOUSING)
def compass_housing(ctx):
    """670 x 520: the compass housing, open where the card shows through (121, 157, 428, 274), with the
    lubber line across the opening and the deviation card below it."""
    import cairo

    w, h = HOUSING
    x, y, ww, wh = CARD_WINDOW
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    v.rounded_rect(ctx, (10, 10, w - 20, h - 20), 40)
    v.rounded_rect(ctx, (x, y, ww, wh), 30)
    body = cairo.LinearGradient(0, 10, 0, h - 10)
    body.add_color_stop_rgb(0, 0.17, 0.18, 0.19)
    body.add_color_stop_rgb(1, 0.08, 0.08, 0.09)
    ctx.set_source(body)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    # The opening's rim and the bowl's bevel round it.
    ctx.set_line_width(6)
    v.colour(ctx, v.rgb(4, 4, 4))
    v.rounded_rect(ctx, (x - 3, y - 3, ww + 6, wh + 6), 32)
    ctx.stroke()
    ctx.set_line_width(2)
    v.colour(ctx, v.PANEL_LIGHT)
    v.rounded_rect(ctx, (x - 12, y - 12, ww + 24, wh + 24), 40)
    ctx.stroke()
    # The lubber line: a wire down the middle of the opening.
    v.colour(ctx, LUBBER)
    ctx.rectangle(w / 2.0 - 2, y - 14, 4, 180)
    ctx.fill()
    v.text(ctx, "COMPASS", w / 2.0, 72, 26, family=v.SANS)
    v.text(ctx, "STANDBY MAGNETIC", w / 2.0, 108, 16, family=v.SANS, bold=False)
    # The deviation card: what to steer for each magnetic heading.
    card = (150, 446, 370, 52)
    v.colour(ctx, v.rgb(226, 222, 206))
    ctx.rectangle(*card)
    ctx.fill()
    ink = v.rgb(20, 20, 20)
    v.text(ctx, "FOR", 178, 459, 12, c=ink)
    v.text(ctx, "STEER", 178, 485, 12, c=ink)
    for i, (heading, steer) in enumerate(((0, 1), (30, 31), (60, 62), (90, 91), (120, 119), (150, 149),
                                          (180, 178), (210, 209))):
        cx = 224 + i * 39
        v.text(ctx, str(heading), cx, 459, 12, c=ink, bold=False)
        v.text(ctx, str(steer), cx, 485, 12, c=ink, bold=False)
    ctx.set_line_width(1)
    v.colour(ctx, ink)
    ctx.move_to(card[0], card[1] + card[3] / 2.0)
    ctx.line_to(card[0] + card[2], card[1] + card[3] / 2.0)
    ctx.stroke()
    for sx, sy in ((44, 44), (w - 44, 44), (44, h - 44), (w - 44, h - 44)):
        v.screw(ctx, sx, sy, 13)


@picture("gauges/clock.png", *CLOCK)
def clock_face(ctx):
    """300 x 300: the cockpit clock, its hands turning about the centre (150, 150)."""
    w, h = CLOCK
    cx, cy = w / 2.0, h / 2.0
    v.panel(ctx, (0, 0, w, h), radius=18)
    # Two corners hold screws; the other two carry the knobs.
    for sx, sy in ((20, 20), (w - 20, h - 20)):
        v.screw(ctx, sx, sy, 8)
    v.colour(ctx, v.PANEL_DARK)
    ctx.arc(cx, cy, 134, 0, 2 * math.pi)
    ctx.fill()
    v.dial_face(ctx, cx, cy, 126)
    v.ticks(ctx, cx, cy, 122, 0, 354, 60, 8, 2)
    v.ticks(ctx, cx, cy, 122, 0, 330, 12, 16, 4)
    v.dial_numbers(ctx, cx, cy, 90, [str(n) for n in [12] + list(range(1, 12))], 0, 330, 26)
    # The winding and setting knob at the lower left, the elapsed-time knob at the upper right.
    v.knob(ctx, 32, h - 32, 17)
    v.knob(ctx, w - 32, 32, 14)
    v.colour(ctx, v.PANEL_DARK)
    ctx.arc(cx, cy, 7, 0, 2 * math.pi)
    ctx.fill()
    v.glass_glint(ctx, cx, cy, 126)


@picture("gauges/clocklamps.png", 250, 90, cells={"digital clock": (0, 0, 250, 50),
                                                   "server lamp": (0, 50, 40, 40),
                                                   "client lamp": (40, 50, 40, 40)})
def small_looks(ctx):
    """The editor's pictures of the digital clock and the two status lamps."""
    v.colour(ctx, v.rgb(0, 10, 0))
    ctx.rectangle(0, 0, 250, 50)
    ctx.fill()
    v.colour(ctx, v.rgb(0, 30, 0))
    ctx.rectangle(2, 2, 246, 46)
    ctx.fill()
    v.text(ctx, "12:34:56", 125, 25, 40, c=v.rgb(0, 255, 0), family=v.READOUT_FONT, bold=False)
    v.colour(ctx, v.rgb(0, 255, 0))
    ctx.rectangle(0, 50, 40, 40)
    ctx.fill()
    v.text(ctx, "3", 12, 70, 30, c=v.rgb(0, 0, 0), family=v.READOUT_FONT, bold=False)
    v.colour(ctx, v.rgb(255, 255, 0))
    ctx.rectangle(40, 50, 40, 40)
    ctx.fill()


def _page(ctx, title, subtitle):
    w, h = PAGE
    v.colour(ctx, v.rgb(244, 241, 230))
    ctx.paint()
    ink = v.rgb(24, 24, 28)
    v.colour(ctx, ink)
    ctx.set_line_width(3)
    ctx.rectangle(24, 24, w - 48, h - 48)
    ctx.stroke()
    v.text(ctx, title, w / 2.0, 70, 34, c=ink)
    v.text(ctx, subtitle, w / 2.0, 108, 16, c=ink, bold=False)
    ctx.set_line_width(2)
    ctx.move_to(40, 130)
    ctx.line_to(w - 40, 130)
    ctx.stroke()
    return ink


def _rows(ctx, ink, rows, top, step=34, left=52, right=548):
    for i, (item, action) in enumerate(rows):
        y = top + i * step
        if action is None:
            v.text(ctx, item, left, y, 18, c=ink, align="left")
            continue
        item_width = v.text(ctx, item, left + 12, y, 16, c=ink, bold=False, align="left")
        action_width = v.text(ctx, action, right, y, 16, c=ink, align="right")
        ctx.set_line_width(1)
        v.colour(ctx, v.rgb(150, 150, 150))
        ctx.set_dash([2, 4])
        ctx.move_to(left + 20 + item_width, y + 5)
        ctx.line_to(right - 8 - action_width, y + 5)
        ctx.stroke()
        ctx.set_dash([])


@picture("kneeboard/checklist.png", *PAGE)
def checklist_card(ctx):
    """600 x 900: a kneeboard page with the checks before take-off and after landing."""
    ink = _page(ctx, "CHECKLIST", "F-16 BLOCK 50 - NORMAL PROCEDURES")
    _rows(ctx, ink, [
        ("BEFORE TAXI", None),
        ("Canopy", "CLOSED / LOCKED"),
        ("Ejection safety lever", "ARMED"),
        ("INS knob", "NAV"),
        ("Flight controls", "CYCLE"),
        ("Trim", "CENTRED"),
        ("BEFORE TAKEOFF", None),
        ("Flaps", "AUTO"),
        ("Speed brakes", "CLOSED"),
        ("Altimeter", "SET"),
        ("IFF", "AS REQUIRED"),
        ("Landing lights", "ON"),
        ("AFTER LANDING", None),
        ("Speed brakes", "CLOSED"),
        ("Landing lights", "OFF"),
        ("Ejection safety lever", "SAFE"),
        ("SHUTDOWN", None),
        ("Throttle", "OFF"),
        ("Main power", "OFF"),
    ], 160)


@picture("kneeboard/frequencies.png", *PAGE)
def frequency_card(ctx):
    """600 x 900: a kneeboard page with the airfield's radio frequencies and the flight's channels."""
    ink = _page(ctx, "FREQUENCIES", "HOME FIELD AND FLIGHT PLAN")
    _rows(ctx, ink, [
        ("AIRFIELD", None),
        ("ATIS", "251.300"),
        ("Ground", "275.800"),
        ("Tower", "292.100"),
        ("Departure", "253.500"),
        ("Approach", "264.200"),
        ("TACAN", "75X"),
        ("ILS runway 36", "110.30"),
        ("FLIGHT", None),
        ("UHF 1  Flight lead", "305.000"),
        ("UHF 2  Package", "317.750"),
        ("UHF 3  AWACS", "251.000"),
        ("UHF 4  Tanker", "261.600"),
        ("VHF 1  Intraflight", "139.400"),
        ("TANKER", None),
        ("TACAN", "34Y"),
        ("Track altitude", "FL220"),
        ("Bingo", "2800 LB"),
    ], 160)
