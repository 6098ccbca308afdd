"""The indicator lamps and eyebrow panels: each atlas holds the dark picture and the lit cells that the
gauges lay over it, lit at the very place of the dark lamp they stand for."""

import math

import cairo

from . import vocabulary as v
from .registry import picture

LAMP_BLACK = v.rgb(16, 17, 18)


def _plate(ctx, rect, radius=4):
    """The matte black lamp plate every cell sits on, opaque so a lit cell hides the dark one."""
    v.rounded_rect(ctx, rect, radius)
    v.colour(ctx, LAMP_BLACK)
    ctx.fill()
    v.rounded_rect(ctx, v.inset(rect, 0.5), radius)
    v.colour(ctx, v.shade(LAMP_BLACK, 2.2))
    ctx.set_line_width(1)
    ctx.stroke()


def _clipped(ctx, rect, paint):
    ctx.save()
    ctx.rectangle(*rect)
    ctx.clip()
    paint()
    ctx.restore()


def _legend_lamp(ctx, rect, lines, colour_name, lit, size, margin=4):
    """A legend lens on its plate, filling rect."""
    _plate(ctx, rect)
    v.lamp(ctx, v.inset(rect, margin), lines, colour_name, lit, size)


def _two_state(ctx, lit_rect, dark_rect, lines, colour_name, size):
    _legend_lamp(ctx, lit_rect, lines, colour_name, True, size)
    _legend_lamp(ctx, dark_rect, lines, colour_name, False, size)


# Single-cell lamps -----------------------------------------------------------------------------------


@picture("gauges/mastercaution.png", 512, 512, cells={"dark": (0, 0, 512, 256), "lit": (0, 256, 512, 256)})
def master_caution(ctx):
    """512 x 512: the MASTER CAUTION push light, dark above and lit below."""
    _two_state(ctx, (0, 256, 512, 256), (0, 0, 512, 256), ["MASTER", "CAUTION"], "amber", 78)


@picture("gauges/ecm.png", 72, 142, cells={"lit": (0, 0, 72, 71), "dark": (0, 71, 72, 71)})
def ecm(ctx):
    """72 x 142: the ECM power light, lit above and dark below."""
    _two_state(ctx, (0, 0, 72, 71), (0, 71, 72, 71), ["ECM"], "green", 18)


def _abcd(ctx, rect, lit):
    """The four FLCS power lights A to D in a square."""
    _plate(ctx, rect)
    x, y, w, h = rect
    half_w, half_h = w / 2.0, h / 2.0
    for i, letter in enumerate("ABCD"):
        cell = (x + (i % 2) * half_w, y + (i // 2) * half_h, half_w, half_h)
        v.lamp(ctx, v.inset(cell, 6), [letter], "green", lit, 18)


@picture("gauges/cadb.png", 90, 180, cells={"lit": (0, 0, 90, 90), "dark": (0, 90, 90, 90)})
def flcs_power_test(ctx):
    """90 x 180: the FLCS PWR lights A, B, C and D, lit above and dark below."""
    _abcd(ctx, (0, 0, 90, 90), True)
    _abcd(ctx, (0, 90, 90, 90), False)


@picture("gauges/jfs.png", 155, 310, cells={"dark": (0, 0, 155, 155), "lit": (0, 155, 155, 155)})
def jfs(ctx):
    """155 x 310: the JFS RUN light, dark above and lit below."""
    _two_state(ctx, (0, 155, 155, 155), (0, 0, 155, 155), ["JFS", "RUN"], "green", 34)


EPU_CELLS = {
    "hydrazine lit": (0, 0, 96, 48),
    "air lit": (0, 48, 96, 48),
    "pair dark": (96, 0, 96, 96),
    "run lit": (0, 96, 96, 96),
    "run dark": (96, 96, 96, 96),
}


def _epu_pair(ctx, x, lit):
    _plate(ctx, (x, 0, 96, 96))
    for i, legend in enumerate(("HYDRAZN", "AIR")):
        v.lamp(ctx, v.inset((x, 48 * i, 96, 48), 5), [legend], "amber", lit, 14)


@picture("gauges/epulight.png", 192, 192, cells=EPU_CELLS)
def epu_lights(ctx):
    """192 x 192: the HYDRAZN and AIR pair lit (left) and dark (right) above, the EPU run light lit and
    dark below."""
    _epu_pair(ctx, 0, True)
    _epu_pair(ctx, 96, False)
    _two_state(ctx, (0, 96, 96, 96), (96, 96, 96, 96), ["EPU"], "green", 24)


def _marker_beacon(ctx, colour_name, style):
    for top, lit in ((0, False), (102, True)):
        rect = (0, top, 100, 102)
        if style == "round":
            _plate(ctx, rect)
            v.round_lamp(ctx, 50, top + 42, 26, colour_name, lit)
            v.text(ctx, "MRK BCN", 50, top + 88, 13)
        else:
            _legend_lamp(ctx, rect, ["MRK", "BCN"], colour_name, lit, 22, 6)


@picture("gauges/markerbeacon.png", 100, 204, cells={"dark": (0, 0, 100, 102), "lit": (0, 102, 100, 102)})
def marker_beacon(ctx):
    """100 x 204: the MRK BCN light, dark above and lit below."""
    _marker_beacon(ctx, "white", "round")


@picture("gauges/cp60/markerbeacon.png", 100, 204,
         cells={"dark": (0, 0, 100, 102), "lit": (0, 102, 100, 102)})
def pedestal_marker_beacon(ctx):
    """100 x 204: the pedestal display's MRK BCN legend, dark above and lit below."""
    _marker_beacon(ctx, "white", "legend")


# Indexers --------------------------------------------------------------------------------------------

INDEXER_CELLS = {"dark column": (0, 0, 100, 300), "top lit": (100, 0, 100, 100),
                 "middle lit": (100, 100, 100, 100), "bottom lit": (100, 200, 100, 100)}


def _chevron(ctx, cx, cy, span, down, c, width=13):
    dy = span * 0.42 * (1 if down else -1)
    ctx.move_to(cx - span / 2.0, cy - dy)
    ctx.line_to(cx, cy + dy)
    ctx.line_to(cx + span / 2.0, cy - dy)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_MITER)
    v.colour(ctx, c)
    ctx.stroke()


def _indexer_symbol(ctx, kind, cx, cy, c):
    if kind == "ring":
        ctx.arc(cx, cy, 24, 0, 2 * math.pi)
        ctx.set_line_width(12)
        v.colour(ctx, c)
        ctx.stroke()
    else:
        _chevron(ctx, cx, cy, 70, kind == "down", c)


def _indexer(ctx, symbols):
    """The dark column on the left, each lamp lit at the same height on the right."""
    _plate(ctx, (0, 0, 100, 300), 8)
    for k, (kind, colour_name) in enumerate(symbols):
        bright, dim = v.LAMP_COLOURS[colour_name]
        _plate(ctx, (100, 100 * k, 100, 100))
        for x, lit in ((0, False), (100, True)):
            cx, cy = x + 50, 100 * k + 50
            if kind in ("down", "up", "ring"):
                _indexer_symbol(ctx, kind, cx, cy, bright if lit else v.shade(dim, 1.3))
            elif lit:
                v.glow_text(ctx, kind, cx, cy, 26 if len(kind) < 5 else 19, bright, v.CONDENSED, "center")
            else:
                v.text(ctx, kind, cx, cy, 26 if len(kind) < 5 else 19, v.shade(dim, 1.5), v.CONDENSED)


@picture("gauges/aoaindexer.png", 200, 300, cells=INDEXER_CELLS)
def aoa_indexer(ctx):
    """200 x 300: the AOA indexer: high (green chevron down), on speed (amber ring), low (red chevron up);
    dark on the left, each lit on the right."""
    _indexer(ctx, [("down", "green"), ("ring", "amber"), ("up", "red")])


@picture("gauges/rightindexer.png", 200, 300, cells=INDEXER_CELLS)
def refuel_indexer(ctx):
    """200 x 300: the air-refuelling status lights RDY, AR/NWS and DISC; dark left, lit right."""
    _indexer(ctx, [("RDY", "green"), ("AR/NWS", "green"), ("DISC", "amber")])


# Landing gear ----------------------------------------------------------------------------------------

F16_GEAR_CELLS = {"panel": (0, 0, 205, 256), "left lit": (256, 0, 80, 150), "right lit": (381, 0, 80, 150),
                  "nose lit": (339, 0, 80, 80)}


def _f16_gear_lamps(ctx, ox, lit):
    # Each lamp stays inside its own cell and out of the cells it shares a corner with.
    for cx, cy, legend in ((102.5, 36, "NOSE"), (40, 112, "LEFT"), (165, 112, "RIGHT")):
        v.round_lamp(ctx, ox + cx, cy, 14, "green", lit)
        v.text(ctx, legend, ox + cx, cy + 27, 9)


@picture("gauges/gear.png", 461, 256, cells=F16_GEAR_CELLS)
def f16_gear(ctx):
    """461 x 256: the F-16 gear panel: three green wheel lights above the gear handle with its red light;
    its lamp area lit again 256 pixels to the right."""
    v.panel(ctx, (0, 0, 205, 256), LAMP_BLACK, 6)
    _f16_gear_lamps(ctx, 0, False)
    # the handle: a wheel-shaped knob on its lever, the warning light in the knob
    v.colour(ctx, v.shade(v.SCREW, 0.8))
    ctx.rectangle(96, 170, 13, 50)
    ctx.fill()
    ctx.arc(102.5, 218, 24, 0, 2 * math.pi)
    v.colour(ctx, v.rgb(220, 220, 214))
    ctx.fill()
    v.round_lamp(ctx, 102.5, 218, 11, "red", False)
    v.text(ctx, "UP", 160, 176, 11)
    v.text(ctx, "DN", 160, 240, 11)

    def lit():
        v.panel(ctx, (256, 0, 205, 256), LAMP_BLACK, 6)
        _f16_gear_lamps(ctx, 256, True)

    _clipped(ctx, (256, 0, 205, 150), lit)


F18_GEAR_CELLS = {"panel": (0, 0, 256, 160), "left lit": (256, 80, 128, 80), "right lit": (384, 80, 128, 80),
                  "nose lit": (319, 0, 128, 80)}


def _f18_gear_lamps(ctx, ox, lit, which):
    places = {"nose": (84, 12), "left": (20, 92), "right": (148, 92)}
    for name in which:
        x, y = places[name]
        _plate(ctx, (ox + x - 4, y - 4, 96, 64), 3)
        v.lamp(ctx, (ox + x, y, 88, 56), [name.upper()], "green", lit, 20)


@picture("gauges/f18/gear.png", 512, 160, cells=F18_GEAR_CELLS)
def f18_gear(ctx):
    """512 x 160: the F/A-18 gear lights NOSE, LEFT and RIGHT; lit copies to the right, the nose one 255
    pixels over, the others 256."""
    v.panel(ctx, (0, 0, 256, 160), v.F18_PANEL, 6)
    _f18_gear_lamps(ctx, 0, False, ("nose", "left", "right"))

    def lit_nose():
        v.panel(ctx, (255, 0, 256, 160), v.F18_PANEL, 6)
        _f18_gear_lamps(ctx, 255, True, ("nose",))

    def lit_sides():
        v.panel(ctx, (256, 0, 256, 160), v.F18_PANEL, 6)
        _f18_gear_lamps(ctx, 256, True, ("left", "right"))

    _clipped(ctx, (319, 0, 128, 80), lit_nose)
    _clipped(ctx, (256, 80, 256, 80), lit_sides)


# FLCS BIT and ADV ------------------------------------------------------------------------------------


@picture("gauges/flcsbit.png", 80, 192, cells={"run lit": (0, 0, 80, 48), "fail lit": (0, 48, 80, 48),
                                               "dark": (0, 96, 80, 96)})
def flcs_bit(ctx):
    """80 x 192: the BIT light's RUN and FAIL halves lit above, the dark light below."""
    for top, lit in ((0, True), (96, False)):
        _plate(ctx, (0, top, 80, 96))
        v.lamp(ctx, v.inset((0, top, 80, 48), 5), ["RUN"], "green", lit, 17)
        v.lamp(ctx, v.inset((0, top + 48, 80, 48), 5), ["FAIL"], "amber", lit, 17)


@picture("gauges/flcsbit_mlu.png", 69, 87, cells={"run lit": (0, 0, 34, 43), "fail lit": (34, 0, 34, 43),
                                                  "dark": (0, 44, 69, 43)})
def flcs_bit_mlu(ctx):
    """69 x 87: the MLU BIT light, RUN beside FAIL: lit halves above, the dark light below."""
    _plate(ctx, (0, 0, 34, 43), 2)
    v.lamp(ctx, v.inset((0, 0, 34, 43), 3), ["RUN"], "green", True, 9)
    _plate(ctx, (34, 0, 34, 43), 2)
    v.lamp(ctx, v.inset((34, 0, 34, 43), 3), ["FAIL"], "amber", True, 9)
    _plate(ctx, (0, 44, 69, 43), 2)
    v.lamp(ctx, v.inset((0, 44, 34, 43), 3), ["RUN"], "green", False, 9)
    v.lamp(ctx, v.inset((34, 44, 34, 43), 3), ["FAIL"], "amber", False, 9)


@picture("gauges/ADV.png", 230, 115, cells={"active lit": (0, 0, 115, 57), "stby lit": (0, 57, 115, 57),
                                            "dark": (115, 0, 115, 115)})
def advisory(ctx):
    """230 x 115: the terrain-following advisory light: ACTIVE and STBY lit on the left, dark on the
    right."""
    for x, lit in ((0, True), (115, False)):
        _plate(ctx, (x, 0, 115, 115))
        v.lamp(ctx, v.inset((x, 0, 115, 57), 5), ["ACTIVE"], "green", lit, 17)
        v.lamp(ctx, v.inset((x, 57, 115, 57), 5), ["STBY"], "amber", lit, 17)


# Eyebrows --------------------------------------------------------------------------------------------

EYEBROW = (500, 100)  # the panel: five 100-pixel columns of two 50-pixel rows


def _grid_lamps(ctx, lamps, top, lit, cell_w, cell_h, size):
    for column, row, rows, lines, colour_name in lamps:
        rect = (column * cell_w, top + row * cell_h, cell_w, rows * cell_h)
        _legend_lamp(ctx, rect, lines, colour_name, lit, size, 5)


def _eyebrow(ctx, lamps, width, height, cell_w, cell_h, size):
    """The lit lamps in the upper half at their columns and rows, the dark panel in the lower half."""
    _plate(ctx, (0, height, width, height), 6)
    _grid_lamps(ctx, lamps, height, False, cell_w, cell_h, size)
    _grid_lamps(ctx, lamps, 0, True, cell_w, cell_h, size)


RIGHT_LAMPS = [
    (0, 0, 1, ["ENG FIRE"], "red"),
    (1, 0, 2, ["HYD/OIL", "PRESS"], "red"),
    (2, 0, 1, ["FLCS"], "red"),
    (3, 0, 2, ["TO/LDG", "CONFIG"], "red"),
    (4, 0, 1, ["CANOPY"], "red"),
    (0, 1, 1, ["ENGINE"], "red"),
    (2, 1, 1, ["DBU ON"], "red"),
    (4, 1, 1, ["OXY LOW"], "red"),
]

RIGHT_MLU_LAMPS = [
    (0, 0, 1, ["ENG FIRE"], "red"),
    (1, 0, 2, ["HYD/OIL", "PRESS"], "red"),
    (2, 0, 1, ["DBU ON"], "red"),
    (3, 0, 2, ["TO/LDG", "CONFIG"], "red"),
    (4, 0, 2, ["OXY", "LOW"], "red"),
    (0, 1, 1, ["ENGINE"], "red"),
    (2, 1, 1, ["CANOPY"], "red"),
]


def _eyebrow_cells(lamps):
    cells = {"dark panel": (0, EYEBROW[1], *EYEBROW)}
    for column, row, rows, lines, _ in lamps:
        cells[" ".join(lines)] = (column * 100, row * 50, 100, rows * 50)
    return cells


@picture("gauges/righteyebrow.png", EYEBROW[0], 2 * EYEBROW[1], cells=_eyebrow_cells(RIGHT_LAMPS))
def right_eyebrow(ctx):
    """500 x 200: the right eyebrow's red warning lights, lit above, the dark panel below."""
    _eyebrow(ctx, RIGHT_LAMPS, *EYEBROW, 100, 50, 13)


@picture("gauges/righteyebrow_mlu.png", EYEBROW[0], 2 * EYEBROW[1], cells=_eyebrow_cells(RIGHT_MLU_LAMPS))
def right_eyebrow_mlu(ctx):
    """500 x 200: the MLU right eyebrow, lit above, the dark panel below."""
    _eyebrow(ctx, RIGHT_MLU_LAMPS, *EYEBROW, 100, 50, 13)


@picture("gauges/lefteyebrow.png", 160, 200, cells={"lit": (0, 0, 160, 100), "dark": (0, 100, 160, 100)})
def left_eyebrow(ctx):
    """160 x 200: the TF FAIL light filling the left eyebrow, lit above and dark below."""
    _two_state(ctx, (0, 0, 160, 100), (0, 100, 160, 100), ["TF FAIL"], "red", 24)


LEFT_MLU_LAMPS = [(0, 0, 1, ["TF FAIL"], "red"), (1, 0, 1, ["ECM"], "amber")]


@picture("gauges/lefteyebrow_mlu.png", 343, 338,
         cells={"tf fail lit": (0, 0, 171, 84), "ecm lit": (171, 0, 171, 84), "test strip lit": (0, 84, 342, 84),
                "dark panel": (0, 169, 343, 169)})
def left_eyebrow_mlu(ctx):
    """343 x 338: the MLU left eyebrow: two lights above a strip that lights in the lamp test; lit above,
    the dark panel below."""
    for top, lit in ((0, True), (169, False)):
        if not lit:
            _plate(ctx, (0, top, 343, 169), 6)
        _grid_lamps(ctx, LEFT_MLU_LAMPS, top, lit, 171, 84, 22)
        _legend_lamp(ctx, (0, top + 84, 342, 84), ["ALT LOW"], "red", lit, 22, 5)


@picture("gauges/avtr.png", 60, 40)
def avtr(ctx):
    """60 x 40: the AVTR light as the layout editor shows it; the gauge itself fills its rectangle."""
    _legend_lamp(ctx, (0, 0, 60, 40), ["AVTR"], "green", True, 13, 3)
