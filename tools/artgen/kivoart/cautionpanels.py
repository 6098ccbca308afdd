"""The caution light panel, the ELEC control panel and the countermeasure panels (CMDS and EPAF TWP)."""

import math

from . import vocabulary as v
from .registry import picture

# Caution panel: 4 x 8 legend tiles, every 185 pixels across and 71 down; each cell the gauge cuts is
# 185 x 76, so it takes 5 rows of the tile below, which hold only frame and recess, alike lit and dark.
CAUTION_SIZE = (740, 1142)
CAUTION_HALF = 571
TILE = (185, 76)
TILE_STEP = (185, 71)

CAUTION_LEGENDS = [
    ["FLCS", "FAULT"], ["ENGINE", "FAULT"], ["AVIONICS", "FAULT"], ["SEAT", "NOT ARMED"],
    ["ELEC SYS"], ["SEC"], ["EQUIP", "HOT"], ["NWS FAIL"],
    ["PROBE", "HEAT"], ["FUEL/OIL", "HOT"], ["RADAR", "ALT"], ["ANTI", "SKID"],
    ["CADC"], ["INLET", "ICING"], ["IFF"], ["HOOK"],
    ["STORES", "CONFIG"], ["OVERHEAT"], ["NUCLEAR"], ["OXY LOW"],
    ["ATF NOT", "ENGAGED"], ["EEC"], ["BUC"], ["CABIN", "PRESS"],
    ["FWD FUEL", "LOW"], [], [], [],
    ["AFT FUEL", "LOW"], [], [], [],
]

# The MLU panel moves STORES CONFIG to row 7 and shows the leading-edge flaps in its place.
CAUTION_MLU_LEGENDS = list(CAUTION_LEGENDS)
CAUTION_MLU_LEGENDS[16] = ["LE", "FLAPS"]
CAUTION_MLU_LEGENDS[29] = ["STORES", "CONFIG"]

# The tiles the gauge cuts out one by one; the others light only with the whole lit half.
CAUTION_DRAWN = (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 19, 23, 24, 28)
CAUTION_MLU_DRAWN = CAUTION_DRAWN + (29,)


def _tile_origin(k):
    return TILE_STEP[0] * (k % 4), TILE_STEP[1] * (k // 4)


def _caution_cells(drawn):
    cells = {"lit panel": (0, 0, CAUTION_SIZE[0], CAUTION_HALF),
             "dark panel": (0, CAUTION_HALF, CAUTION_SIZE[0], CAUTION_HALF)}
    for k in drawn:
        cells["tile %d" % k] = (*_tile_origin(k), *TILE)
    return cells


def _caution_half(ctx, top, legends, lit, frame):
    w = CAUTION_SIZE[0]
    ctx.rectangle(0, top, w, CAUTION_HALF)
    v.colour(ctx, frame)
    ctx.fill()
    # the grid's webbing between the lenses, a shade darker than the frame
    ctx.rectangle(2, top + 2, w - 4, CAUTION_HALF - 4)
    v.colour(ctx, v.shade(frame, 0.7))
    ctx.fill()
    for k, lines in enumerate(legends):
        x, y = _tile_origin(k)
        rect = (x + 8, top + y + 7, TILE_STEP[0] - 16, TILE_STEP[1] - 13)
        if lines:
            v.lamp(ctx, rect, lines, "amber", lit, 19)
        else:
            v.lamp(ctx, rect, [], "amber", lit)


def _caution(ctx, legends, frame):
    _caution_half(ctx, 0, legends, True, frame)
    _caution_half(ctx, CAUTION_HALF, legends, False, frame)


@picture("gauges/caution.jpg", *CAUTION_SIZE, cells=_caution_cells(CAUTION_DRAWN))
def caution_panel(ctx):
    """740 x 1142: the caution light panel, every legend lit above row 571 and dark below it; tile k of the
    4 x 8 grid at (185 (k mod 4), 71 (k div 4)), cut 185 x 76."""
    _caution(ctx, CAUTION_LEGENDS, v.PANEL_DARK)


@picture("gauges/caution_mlu.png", *CAUTION_SIZE, cells=_caution_cells(CAUTION_MLU_DRAWN))
def caution_panel_mlu(ctx):
    """740 x 1142: the MLU caution light panel, laid out as the default one, with LE FLAPS on tile 16 and
    STORES CONFIG on tile 29."""
    _caution(ctx, CAUTION_MLU_LEGENDS, v.rgb(28, 30, 31))


# ELEC panel: the dark panel at the left (0, 0, 208, 452), the lit panel 208 pixels to its right, cut at
# 209 for the lamp test; one more column keeps that cut inside the picture.
ELEC_SIZE = (417, 452)
ELEC_PANEL = (208, 452)
ELEC_LIT_OFFSET = 208

# (place, size, legend) of each lamp on the panel, by lightBits3 bit.
ELEC_LAMPS_GE = {
    0x1: ((112, 3), (92, 45), ["FLCS PMG"]),
    0x2: ((112, 48), (92, 45), ["MAIN GEN"]),
    0x4: ((112, 103), (92, 45), ["STBY GEN"]),
    0x8: ((112, 200), (92, 45), ["EPU GEN"]),
    0x10: ((112, 245), (92, 45), ["EPU PMG"]),
    0x20: ((5, 361), (92, 45), ["TO FLCS"]),
    0x40: ((5, 404), (92, 45), ["FLCS RLY"]),
    0x80: ((112, 361), (92, 90), ["ACFT", "BATT", "FAIL"]),
}
ELEC_LAMPS_PW = {
    0x1: ELEC_LAMPS_GE[0x1],
    0x2: ELEC_LAMPS_GE[0x2],
    0x8: ELEC_LAMPS_GE[0x8],
    0x10: ELEC_LAMPS_GE[0x10],
    0x20: ELEC_LAMPS_GE[0x20],
    0x40: ((112, 361), (92, 90), ["FLCS", "RLY"]),
    0x80: ((5, 404), (92, 45), ["BATT FAIL"]),
}


def _elec_cells(lamps, split_lit):
    cells = {"dark panel": (0, 0, *ELEC_PANEL), "lit panel": (209, 0, *ELEC_PANEL)}
    for bit, ((x, y), (w, h), _) in lamps.items():
        cells["lamp 0x%x" % bit] = (x + ELEC_LIT_OFFSET, y, w, h)
    cells.update({"light 0": (110, 0, 99, 96), "light 1": (110, 99, 99, 96), "light 2": (110, 198, 99, 96),
                  "light 3": (0, 356, 99, 96), "light 4": (110, 356, 99, 96),
                  "light 4 lit": (318, 356, 99, 96), "light 3 upper": (209, 356, 99, 48),
                  "light 3 lower": (209, 404, 99, 48), "light 2 lower": (318, 245, 99, 48)})
    cells.update(split_lit)
    return cells


def _elec_panel(ctx, left, lamps, lit, stby_plate):
    w, h = ELEC_PANEL
    ctx.save()
    ctx.translate(left, 0)
    ctx.rectangle(0, 0, w + 1, h)
    v.colour(ctx, v.PANEL)
    ctx.fill()
    v.panel(ctx, (0, 0, w, h), v.PANEL, 4)
    v.text(ctx, "ELEC", 52, 14, 14)
    v.toggle_switch(ctx, 52, 96, 9, up=True)
    v.text(ctx, "MAIN PWR", 52, 62, 9)
    v.text(ctx, "BATT", 24, 96, 9)
    v.text(ctx, "OFF", 52, 130, 9)
    v.push_button(ctx, (22, 168, 60, 44), ["CAUTION", "RESET"], 9)
    v.text(ctx, "ELEC SYS", 52, 232, 9)
    v.text(ctx, "EPU", 158, 170, 9)
    v.text(ctx, "FLCS", 52, 352, 9)
    if stby_plate:
        # without a standby generator its lamp's place is a blank plate
        v.rounded_rect(ctx, (114, 105, 88, 41), 3)
        v.colour(ctx, v.PANEL_DARK)
        ctx.fill()
    v.corner_screws(ctx, (0, 0, w, h), 8, 3.5)
    for (x, y), (lw, lh), legend in lamps.values():
        v.lamp(ctx, (x + 3, y + 3, lw - 6, lh - 6), legend, "amber", lit, 11)
    ctx.restore()


def _elec(ctx, lamps, stby_plate):
    _elec_panel(ctx, 0, lamps, False, stby_plate)
    _elec_panel(ctx, ELEC_LIT_OFFSET, lamps, True, stby_plate)


@picture("gauges/elec_ge.png", *ELEC_SIZE,
         cells=_elec_cells(ELEC_LAMPS_GE, {"light 1 upper": (318, 99, 99, 48), "light 1": (318, 99, 99, 96)}))
def elec_panel_ge(ctx):
    """417 x 452: the ELEC control panel with eight caution lamps, dark at (0, 0, 208, 452) and lit 208
    pixels to the right; the lamp test cuts the lit panel at (209, 0, 208, 452)."""
    _elec(ctx, ELEC_LAMPS_GE, False)


@picture("gauges/elec_pw.png", *ELEC_SIZE, cells=_elec_cells(ELEC_LAMPS_PW, {}))
def elec_panel_pw(ctx):
    """417 x 452: the ELEC panel of the jets with the other engine: no standby generator, FLCS RLY on the
    double lamp and BATT FAIL on the lower left."""
    _elec(ctx, ELEC_LAMPS_PW, True)


# CMDS digits, legends and low marker, shared by both countermeasure panels.
CMDS_NUM_SIZE = (228, 270)
CMDS_NUM_CELLS = dict({"digit %d" % d: (0, 27 * d, 16, 27) for d in range(10)},
                      **{"NO GO": (27, 0, 87, 28), "GO": (27, 33, 46, 28), "DISPENSE RDY": (25, 64, 200, 28),
                         "AUTO DEGR": (25, 93, 200, 28), "LO": (27, 122, 32, 32)})


@picture("gauges/cmdsnum.png", *CMDS_NUM_SIZE, cells=CMDS_NUM_CELLS)
def cmds_numbers(ctx):
    """228 x 270: green display digits 0 to 9 in a column of 16 x 27 cells, the status legends NO GO, GO,
    DISPENSE RDY and AUTO DEGR and the LO marker, on a clear ground so the panel's glass shows through."""
    for d in range(10):
        v.glow_text(ctx, str(d), 8, 27 * d + 13.5, 24, v.DISPLAY_GREEN, v.DISPLAY_FONT, "center")
    for name in ("NO GO", "GO", "DISPENSE RDY", "AUTO DEGR"):
        x, y, w, h = CMDS_NUM_CELLS[name]
        v.glow_text(ctx, name, x + w / 2.0, y + h / 2.0, 22, v.DISPLAY_GREEN, v.DISPLAY_FONT, "center")
    x, y, w, h = CMDS_NUM_CELLS["LO"]
    v.glow_text(ctx, "LO", x + w / 2.0, y + h / 2.0, 18, v.DISPLAY_GREEN, v.DISPLAY_FONT, "center")


CMDS_SIZE = (320, 96)


@picture("gauges/cmds.png", *CMDS_SIZE,
         cells={"status": (70, 4, 240, 24), "counters": (180, 40, 120, 30)},
         windows={"glass": (8, 6, 304, 62)})
def cmds_panel(ctx):
    """320 x 96: the CMDS control panel's display: status legends on the row y = 12, the O1, O2, CH and FL
    counters on the row y = 48, their captions below the glass."""
    w, h = CMDS_SIZE
    v.panel(ctx, (0, 0, w, h), v.PANEL, 6)
    v.glass(ctx, (8, 6, 304, 62), v.GLASS, 4)
    for x, caption in ((40, "O1"), (110, "O2"), (205, "CH"), (268, "FL")):
        v.text(ctx, caption, x, 80, 11)
    for x in (75, 145, 240):
        ctx.move_to(x, 78)
        ctx.line_to(x, 88)
    v.colour(ctx, v.shade(v.MARKING, 0.6))
    ctx.set_line_width(1)
    ctx.stroke()
    v.screw(ctx, 6, h - 7, 3)
    v.screw(ctx, w - 6, h - 7, 3)


EPAF_TWP_SIZE = (256, 300)
# The lamps' collars, round the 12-unit circles the gauge draws at their top-left corners.
EPAF_LAMPS = {"OPEN": (19, 226), "PRIORITY": (68, 270), "LAUNCH": (218, 226)}


@picture("gauges/EPAF-TWP.png", *EPAF_TWP_SIZE,
         cells={"counters": (100, 112, 132, 44), "status": (55, 178, 132, 26), "handoff": (104, 218, 60, 34),
                "priority": (50, 258, 92, 36), "sys test": (160, 258, 80, 36)},
         windows={"counter glass": (104, 118, 124, 34), "status glass": (58, 180, 126, 20)})
def epaf_twp_panel(ctx):
    """256 x 300: the threat warning prime panel of the EPAF cockpit with the chaff and flare counters, the
    dispenser status window and the OPEN, PRIORITY and LAUNCH lamps round the gauge's 12-unit circles."""
    w, h = EPAF_TWP_SIZE
    v.panel(ctx, (0, 0, w, h), v.PANEL, 8)
    v.text(ctx, "THREAT WARNING PRIME", w / 2.0, 18, 11)
    v.text(ctx, "CMDS", w / 2.0, 42, 14)
    v.toggle_switch(ctx, 48, 76, 7, up=True)
    v.text(ctx, "PWR", 48, 100, 9)
    v.text(ctx, "CHAFF", 138, 106, 9)
    v.text(ctx, "FLARE", 203, 106, 9)
    v.glass(ctx, (104, 118, 124, 34), v.GLASS, 3)
    v.glass(ctx, (58, 180, 126, 20), v.GLASS, 3)
    v.text(ctx, "STATUS", 121, 171, 8)
    for name, (x, y) in EPAF_LAMPS.items():
        cx, cy = x + 6, y + 6
        ctx.arc(cx, cy, 10, 0, 2 * math.pi)
        v.colour(ctx, v.shade(v.SCREW, 0.55))
        ctx.fill()
        ctx.arc(cx, cy, 7, 0, 2 * math.pi)
        v.colour(ctx, (0.05, 0.05, 0.05))
        ctx.fill()
    v.text(ctx, "OPEN", 25, 250, 8)
    v.text(ctx, "LAUNCH", 224, 250, 8)
    v.push_button(ctx, (104, 218, 60, 34), ["HAND", "OFF"], 9)
    v.push_button(ctx, (88, 260, 52, 32), ["PRI", "MODE"], 9)
    v.push_button(ctx, (164, 260, 72, 32), ["SYS", "TEST"], 9)
    v.text(ctx, "PRIORITY", 74, 294, 7)
    v.corner_screws(ctx, (0, 0, w, h), 8, 3.5)
