"""The threat warning panels: TWA (threat warning aux) and TWP (threat warning prime), each whole with its
lit overlay atlas, as single lights for a split panel, and as the MLU carapace.

The lit overlays are cut from the same panel drawn lit, so a lit light lies exactly over its dark one."""

import cairo

from . import vocabulary as v
from .registry import picture

CARAPACE = v.rgb(40, 43, 45)


def _button(ctx, rect, halves, full=None, lit=(False, False), size=18, radius=6):
    """A square push button in its well: either one lens with the lines of full, or an upper and a lower
    lens, each (lines, colour), split by a dark bar so that half of it can light alone."""
    x, y, w, h = rect
    v.push_button(ctx, rect, (), radius=radius)
    pad = max(3, round(w * 0.045))
    if full is not None:
        lines, colour_name = full
        v.lamp(ctx, (x + pad, y + pad, w - 2 * pad, h - 2 * pad), lines, colour_name, lit[0], size)
        return
    bar = max(2, round(h * 0.04))
    half = h / 2.0 - pad - bar
    for i, (lines, colour_name) in enumerate(halves):
        top = y + pad if i == 0 else y + h / 2.0 + bar
        v.lamp(ctx, (x + pad, top, w - 2 * pad, half), lines, colour_name, lit[i], size)


def _draw_lit(width, height, draw):
    """The panel drawn lit on a surface of its own, to cut the overlay cells from."""
    surface, ctx = v.new_picture(width, height)
    draw(ctx, True)
    surface.flush()
    return surface


def _cut(ctx, source, place, cell):
    """Copies the part of source at place into the picture at cell, replacing what lies there."""
    px, py = place
    x, y, w, h = cell
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    ctx.set_source_surface(source, x - px, y - py)
    ctx.paint()
    ctx.restore()


def _plate(ctx, rect, c, title_lines, title_y, size=16):
    v.panel(ctx, rect, c, 8)
    x, y, w, h = rect
    v.text_lines(ctx, title_lines, x + w / 2.0, title_y, size)
    v.corner_screws(ctx, rect, 14, 5)


# TWA: search, activity/power, low altitude/power and system power, in design units of the 424 x 500 panel.
TWA_SIZE = (424, 500)
TWA_BUTTONS = {
    "search": ((65, 143, 143, 143), None, (["SEARCH"], "green")),
    "light 1": ((215, 143, 143, 143), ((["ACTIVITY"], "amber"), (["POWER"], "green")), None),
    "altitude": ((65, 289, 143, 143), ((["LOW ALT"], "green"), (["ON"], "green")), None),
    "power": ((215, 294, 143, 143), None, (["SYSTEM", "POWER"], "green")),
}
# (cell in TWA_on.png, design point it is drawn at)
TWA_ON_CELLS = {
    "search": ((0, 0, 143, 143), (65, 143)),
    "light 1 upper": ((143, 0, 143, 71), (215, 143)),
    "light 1 lower": ((143, 71, 143, 71), (212, 212)),
    "altitude upper": ((0, 148, 143, 71), (65, 284)),
    "altitude lower": ((0, 219, 143, 71), (65, 364)),
    "power": ((143, 148, 143, 143), (215, 294)),
}


def _twa_panel(ctx, lit):
    w, h = TWA_SIZE
    _plate(ctx, (0, 0, w, h), v.PANEL, ["THREAT WARNING", "AUX"], 62, 22)
    v.text(ctx, "RWR", w / 2.0, 112, 13)
    for rect, halves, full in TWA_BUTTONS.values():
        _button(ctx, rect, halves, full, (lit, lit), 20)


@picture("gauges/TWAfull.png", *TWA_SIZE,
         cells={name: (x, y, w, h) for name, ((x, y, w, h), _, _) in TWA_BUTTONS.items()})
def twa_full(ctx):
    """424 x 500: the threat warning aux panel, dark: SEARCH, ACTIVITY over POWER, LOW ALT over ON and
    SYSTEM POWER on a 2 x 2 grid of 143-pixel buttons."""
    _twa_panel(ctx, False)


@picture("gauges/TWA_on.png", 286, 291, cells={name: cell for name, (cell, _) in TWA_ON_CELLS.items()})
def twa_on(ctx):
    """286 x 291: the TWA's lit legends, each cut from the lit panel at the point the gauge draws it."""
    lit = _draw_lit(*TWA_SIZE, _twa_panel)
    for cell, place in TWA_ON_CELLS.values():
        _cut(ctx, lit, place, cell)


# One 133-pixel light per column: lit in the top row, dark in the bottom row.
TWA_LIGHTS = [TWA_BUTTONS[name][1:] for name in ("search", "light 1", "altitude", "power")]


def _single_lights(ctx, lights, side, lit_top, size):
    for i, (halves, full) in enumerate(lights):
        for top, lit in ((0, lit_top), (side, not lit_top)):
            rect = (side * i, top, side, side)
            ctx.save()
            ctx.rectangle(*rect)
            ctx.clip()
            v.colour(ctx, v.PANEL)
            ctx.paint()
            _button(ctx, v.inset(rect, 2), halves, full, (lit, lit), size)
            ctx.restore()


def _halves_cells(count, side, lit_top):
    cells = {}
    for i in range(count):
        lit_row = 0 if lit_top else side
        dark_row = side if lit_top else 0
        half = side // 2
        cells["light %d dark" % i] = (side * i, dark_row, side, side)
        cells["light %d lit" % i] = (side * i, lit_row, side, side)
        cells["light %d upper" % i] = (side * i, lit_row, side, half)
        cells["light %d lower" % i] = (side * i, lit_row + side - half, side, half)
    return cells


@picture("gauges/TWA.png", 532, 266, cells=_halves_cells(4, 133, True))
def twa_lights(ctx):
    """532 x 266: the TWA's four lights for a split panel, 133 x 133 each, light i in column i, lit at
    y = 0 and dark at y = 133."""
    _single_lights(ctx, TWA_LIGHTS, 133, True, 18)


# MLU carapace: six 98-pixel buttons in three rows, the dark panel left and the same panel lit 256 to the right.
TWA_MLU_HALF = 256
TWA_MLU_LIGHTS = [
    ((23, 98), None, (["SEARCH"], "green")),
    ((134, 98), ((["ACT"], "white"), (["MAN"], "green")), None),
    ((23, 209), None, (["LOW", "ALT"], "green")),
    ((134, 209), ((["SYS"], "white"), (["PWR"], "green")), None),
    ((23, 318), ((["UNK"], "white"), (["SHIP"], "amber")), None),
    ((134, 318), None, (["POWER"], "green")),
]


def _twa_mlu_panel(ctx, lit):
    _plate(ctx, (0, 0, TWA_MLU_HALF, 490), CARAPACE, ["TWA"], 44, 22)
    v.text(ctx, "RWR", TWA_MLU_HALF / 2.0, 72, 11)
    for (x, y), halves, full in TWA_MLU_LIGHTS:
        _button(ctx, (x + 4, y + 6, 90, 86), halves, full, (lit, lit), 13, 5)


def _twa_mlu_cells():
    cells = {"dark panel": (0, 0, 256, 490)}
    for i, ((x, y), halves, _) in enumerate(TWA_MLU_LIGHTS):
        cells["light %d dark" % i] = (x, y, 98, 98)
        cells["light %d lit" % i] = (x + 256, y, 98, 98)
    cells["light 1 lit upper"] = (390, 98, 98, 49)
    cells["light 1 lit lower"] = (390, 147, 98, 49)
    cells["light 1 dark lower"] = (134, 147, 98, 49)
    return cells


@picture("gauges/TWA_carapace.png", 512, 490, cells=_twa_mlu_cells())
def twa_carapace(ctx):
    """512 x 490: the MLU TWA carapace, dark in (0, 0, 256, 490) and lit 256 pixels to the right; its six
    98-pixel lights at columns 23 and 134, rows 98, 209 and 318."""
    _twa_mlu_panel(ctx, False)
    ctx.save()
    ctx.translate(TWA_MLU_HALF, 0)
    _twa_mlu_panel(ctx, True)
    ctx.restore()


# TWP: handoff, priority/open and target separation on the right, launch and system test in the middle,
# unknown on the left, in design units of the 740 x 700 panel; each lower legend lights with the power.
TWP_SIZE = (740, 700)
TWP_BUTTONS = {
    "handoff": ((536, 163, 143, 150), ((["HANDOFF"], "green"), (["ON"], "green")), None),
    "priority": ((536, 334, 143, 146), ((["PRIORITY"], "amber"), (["OPEN"], "green")), None),
    "launch": ((372, 334, 143, 143), None, (["LAUNCH"], "red")),
    "unknown": ((208, 502, 143, 154), ((["UNKNOWN"], "amber"), (["SHIP"], "green")), None),
    "system test": ((372, 502, 143, 154), ((["SYS TEST"], "green"), (["PWR"], "green")), None),
    "target separation": ((536, 502, 143, 154), ((["TGT"], "green"), (["SEP"], "green")), None),
}
# (cell in TWP_on.png, design point), in the order they are written: the OPEN legend's cell overlaps the
# lamp test's lower rows and is written last, so the legend lit in everyday flight is the exact one. The
# system test legend has its own cell above the launch light, clear of the power strip.
TWP_ON_CELLS = {
    "lamp test": ((342, 191, 143, 143), (536, 334)),
    "handoff": ((342, 17, 143, 71), (536, 163)),
    "handoff power": ((342, 88, 143, 71), (536, 245)),
    "priority": ((342, 191, 143, 71), (536, 334)),
    "target separation": ((342, 358, 143, 71), (536, 502)),
    "system test": ((178, 17, 143, 71), (372, 502)),
    "unknown": ((16, 358, 143, 71), (208, 502)),
    "launch": ((178, 191, 143, 143), (372, 334)),
    "power strip": ((1, 434, 510, 82), (194, 586)),
    "open": ((342, 272, 143, 71), (536, 420)),
}


def _twp_panel(ctx, lit):
    w, h = TWP_SIZE
    _plate(ctx, (0, 0, w, h), v.PANEL, ["THREAT WARNING PRIME"], 64, 26)
    v.text(ctx, "RWR", w / 2.0, 110, 15)
    v.knob(ctx, 104, 280, 34, -40)
    v.text(ctx, "DIM", 60, 226, 13)
    v.text(ctx, "BRT", 150, 226, 13)
    v.text(ctx, "BRIGHTNESS", 104, 336, 12)
    for rect, halves, full in TWP_BUTTONS.values():
        _button(ctx, rect, halves, full, (lit, lit), 19 if full is None else 24)


@picture("gauges/TWPfull.png", *TWP_SIZE,
         cells={name: (x, y, w, h) for name, ((x, y, w, h), _, _) in TWP_BUTTONS.items()})
def twp_full(ctx):
    """740 x 700: the threat warning prime panel, dark: HANDOFF over ON, PRIORITY over OPEN and TGT over SEP on the
    right, LAUNCH and SYS TEST over PWR in the middle, UNKNOWN SHIP on the left, the brightness knob beside them."""
    _twp_panel(ctx, False)


@picture("gauges/TWP_on.png", 512, 516, cells={name: cell for name, (cell, _) in TWP_ON_CELLS.items()})
def twp_on(ctx):
    """512 x 516: the TWP's lit legends, each cut from the lit panel at the point the gauge draws it."""
    lit = _draw_lit(*TWP_SIZE, _twp_panel)
    for cell, place in TWP_ON_CELLS.values():
        _cut(ctx, lit, place, cell)


TWP_LIGHTS = [TWP_BUTTONS[name][1:] for name in
              ("handoff", "launch", "priority", "unknown", "system test", "target separation")]


@picture("gauges/TWP.png", 906, 302, cells=_halves_cells(6, 151, False))
def twp_lights(ctx):
    """906 x 302: the TWP's six lights for a split panel, 151 x 151 each, light i in column i, dark at
    y = 0 and lit at y = 151."""
    _single_lights(ctx, TWP_LIGHTS, 151, False, 19)


# MLU carapace: the dark panel in (0, 0, 288, 337) and the same panel lit 290 pixels to the right.
TWP_MLU_OFFSET = 290
TWP_MLU_LIGHTS = [
    ((204, 55, 55, 56), ((["TGT"], "white"), (["SEP"], "green")), None),
    ((121, 139, 54, 55), None, (["HAND", "OFF"], "white")),
    ((204, 139, 55, 54), ((["MODE"], "white"), (["PRI"], "amber")), None),
    ((35, 225, 55, 53), None, (["SYS", "TEST"], "white")),
    ((118, 222, 56, 55), ((["UNK"], "white"), (["NVL"], "amber")), None),
    ((204, 221, 54, 57), ((["CMDS"], "white"), (["AUTO"], "green")), None),
]


def _twp_mlu_panel(ctx, lit):
    _plate(ctx, (0, 0, 288, 337), CARAPACE, ["TWP"], 26, 16)
    v.text_lines(ctx, ["THREAT", "WARNING", "PRIME"], 70, 96, 10)
    for rect, halves, full in TWP_MLU_LIGHTS:
        _button(ctx, rect, halves, full, (lit, lit), 10, 4)


def _twp_mlu_cells():
    cells = {"dark panel": (0, 0, 288, 337)}
    for i, ((x, y, w, h), halves, _) in enumerate(TWP_MLU_LIGHTS):
        cells["light %d dark" % i] = (x, y, w, h)
        cells["light %d lit" % i] = (x + TWP_MLU_OFFSET, y, w, h)
    return cells


@picture("gauges/TWP_carapace.png", 576, 337, cells=_twp_mlu_cells())
def twp_carapace(ctx):
    """576 x 337: the MLU TWP carapace, dark in (0, 0, 288, 337) and lit 290 pixels to the right."""
    _twp_mlu_panel(ctx, False)
    ctx.save()
    ctx.translate(TWP_MLU_OFFSET, 0)
    _twp_mlu_panel(ctx, True)
    ctx.restore()
