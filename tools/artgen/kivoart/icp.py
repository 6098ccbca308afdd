"""The up-front control panels: the F-16 ICP, the Block 60 ICP with its DED window, and the
F/A-18 UFC with its scratchpad and option windows.

Each control is a cell, so the gauge definitions can lay their clickable regions on it."""

import math

from . import vocabulary as v
from .registry import picture

KEYPAD = (("1", "T-ILS"), ("2", "ALOW"), ("3", ""), ("RCL", None),
          ("4", "STPT"), ("5", "CRUS"), ("6", "TIME"), ("ENTR", None),
          ("7", "MARK"), ("8", "FIX"), ("9", "A-CAL"), ("0", "M-SEL"))
TOP_ROW = (("COM1", ("COM", "1")), ("COM2", ("COM", "2")), ("IFF", ("IFF",)), ("LIST", ("LIST",)),
           ("A-A", ("A-A",)), ("A-G", ("A-G",)))


def _keypad_cells(left, top, width, height, dx, dy):
    return {name: (left + dx * (i % 4), top + dy * (i // 4), width, height)
            for i, (name, _) in enumerate(KEYPAD)}


def _dcs_cells(cx, cy):
    """The data control switch: four positions around its centre."""
    return {"DCS_UP": (cx - 18, cy - 48, 36, 26), "DCS_DN": (cx - 18, cy + 22, 36, 26),
            "DCS_RTN": (cx - 48, cy - 18, 28, 36), "DCS_SEQ": (cx + 20, cy - 18, 28, 36)}


def _wheel_cell(x, top):
    """A thumbwheel with its label above it: cell (x, top, 38, 94), wheel 26 x 70 inside."""
    return (x, top, 38, 94)


def _draw_keys(ctx, cells):
    for name, legend in KEYPAD:
        if legend is None:
            v.push_button(ctx, cells[name], (name,), 13)
        else:
            v.push_button(ctx, cells[name], (legend, name), sizes=(9, 20))


def _draw_top_row(ctx, cells):
    for name, lines in TOP_ROW:
        v.push_button(ctx, cells[name], lines, sizes=(11, 14) if len(lines) == 2 else (13,))


def _draw_dcs(ctx, cx, cy):
    ctx.arc(cx, cy, 40, 0, 2 * math.pi)
    v.colour(ctx, v.PANEL_DARK)
    ctx.fill()
    ctx.arc(cx, cy, 40, 0, 2 * math.pi)
    v.colour(ctx, v.PANEL_LIGHT)
    ctx.set_line_width(1.5)
    ctx.stroke()
    v.push_button(ctx, (cx - 17, cy - 17, 34, 34), (), radius=8)
    for (name, lx, ly, align), degrees in zip((("UP", cx, cy - 58, "center"), ("DN", cx, cy + 58, "center"),
                                               ("RTN", cx - 52, cy, "right"), ("SEQ", cx + 52, cy, "left")),
                                              (0, 180, 270, 90)):
        v.chevron(ctx, *v.polar(cx, cy, 30, degrees), 7, degrees)
        v.text(ctx, name, lx, ly, 10, align=align)


def _draw_wheel(ctx, cell, label):
    x, y, w, h = cell
    v.text(ctx, label, x + w / 2.0, y + 8, 10)
    v.thumbwheel(ctx, (x + 6, y + 20, 26, 70))


def _draw_toggle(ctx, cell, top_lines, bottom_lines, side=None):
    x, y, w, h = cell
    cx, cy = x + w / 2.0, y + h / 2.0
    v.recess(ctx, (cx - 12, cy - 12, 24, 24), 2, v.PANEL, 12)
    v.toggle_switch(ctx, cx, cy + 4, 8, up=True)
    v.text_lines(ctx, top_lines, cx, y + 6 + 5 * (len(top_lines) - 1), 9)
    v.text_lines(ctx, bottom_lines, cx, y + h - 6 - 5 * (len(bottom_lines) - 1), 9)
    if side:
        v.text(ctx, side, cx + 14, cy + 4, 9, align="left")


# F-16 ICP ------------------------------------------------------------------------------------

ICP_CELLS = dict(
    {name: (30 + 62 * i if i < 4 else 360 + 62 * (i - 4), 20, 54, 40) for i, (name, _) in enumerate(TOP_ROW)},
    **_keypad_cells(30, 76, 54, 46, 62, 54), **_dcs_cells(418, 153),
    SYM=_wheel_cell(24, 234), DRIFT=(80, 234, 66, 96), BRT=_wheel_cell(166, 234), DEPR=_wheel_cell(216, 234),
    CONT=_wheel_cell(266, 234), FLIR=_wheel_cell(324, 234), WX=(378, 262, 48, 40), FLIR_MODE=(436, 234, 56, 96))


@picture("gauges/icp.png", 503, 346, cells=ICP_CELLS)
def icp(ctx):
    """503 x 346: F-16 ICP: COM/IFF/LIST and master-mode keys, keypad, DCS, wheels and switches (cells ICP_CELLS)."""
    c = ICP_CELLS
    v.panel(ctx, (0, 0, 503, 346), v.PANEL, 14)
    v.corner_screws(ctx, (0, 0, 503, 346), 12, 6)
    _draw_top_row(ctx, c)
    _draw_keys(ctx, c)
    _draw_dcs(ctx, 418, 153)
    for name, label in (("SYM", "SYM"), ("BRT", "BRT"), ("DEPR", "DEPR"), ("CONT", "CONT"), ("FLIR", "FLIR")):
        _draw_wheel(ctx, c[name], label)
    _draw_toggle(ctx, c["DRIFT"], ["DRIFT C/O"], ["WARN RESET"], "NORM")
    v.push_button(ctx, c["WX"], ("WX",), 14)
    _draw_toggle(ctx, c["FLIR_MODE"], ["GAIN"], ["AUTO"], "LVL")


# Block 60 ICP ---------------------------------------------------------------------------------

BLOCK60_DED = (63, 72, 359, 99)
BLOCK60_CELLS = dict(
    {name: (63 + 61 * i, 16, 54, 42) for i, (name, _) in enumerate(TOP_ROW)},
    **_keypad_cells(63, 186, 56, 44, 62, 50), **_dcs_cells(392, 258),
    SYM=_wheel_cell(13, 62), BRT=_wheel_cell(429, 62), DRIFT=(8, 186, 50, 146))


@picture("gauges/icp_block60.png", 480, 343, cells=BLOCK60_CELLS, windows={"ded": BLOCK60_DED})
def icp_block60(ctx):
    """480 x 343: Block 60 ICP, DED glass at (63, 72, 359, 99) under the top keys, keypad and DCS below."""
    c = BLOCK60_CELLS
    v.panel(ctx, (0, 0, 480, 343), v.PANEL, 14)
    v.corner_screws(ctx, (0, 0, 480, 343), 10, 5)
    _draw_top_row(ctx, c)
    v.glass(ctx, BLOCK60_DED, v.rgb(4, 12, 6), 4)
    _draw_wheel(ctx, c["SYM"], "SYM")
    _draw_wheel(ctx, c["BRT"], "BRT")
    _draw_keys(ctx, c)
    _draw_dcs(ctx, 392, 258)
    _draw_toggle(ctx, c["DRIFT"], ["DRIFT", "C/O"], ["WARN", "RESET"])


# F/A-18 UFC -----------------------------------------------------------------------------------

F18_SCRATCHPAD = (81, 141, 168, 38)
F18_OPTIONS = {"option%d" % (i + 1): (314, 156 + 57 * i, 126, 13) for i in range(5)}
F18_KEYPAD = (("1", ""), ("2", "N"), ("3", ""), ("4", "W"), ("5", ""), ("6", "E"),
              ("7", ""), ("8", "S"), ("9", ""), ("CLR", None), ("0", ""), ("ENT", None))
F18_FUNCTIONS = ("A/P", "IFF", "TCN", "ILS", "D/L", "BCN", "ON/OFF")
F18_CELLS = dict(
    {"OSB%d" % (i + 1): (306, 146 + 57 * i, 142, 34) for i in range(5)},
    **{name: (40 + 72 * (i % 3), 198 + 60 * (i // 3), 62, 50) for i, (name, _) in enumerate(F18_KEYPAD)},
    **{name: (18 + 68 * i, 448, 60, 40) for i, name in enumerate(F18_FUNCTIONS)},
    COMM1=(12, 10, 64, 90), IP=(92, 40, 52, 34), EMCON=(152, 40, 64, 34), ADF=(232, 10, 76, 90),
    BRT=(322, 10, 60, 90), LAMP_GREEN=(411, 22, 28, 28), LAMP_AMBER=(416, 58, 28, 28), COMM2=(450, 10, 56, 90))


@picture("gauges/f18/ICP-DED_F18.png", 512, 521, cells=F18_CELLS,
         windows=dict(F18_OPTIONS, scratchpad=F18_SCRATCHPAD))
def f18_ufc(ctx):
    """512 x 521: F/A-18 UFC: scratchpad (81, 141, 168, 38), option windows (314, 156 + 57 i, 126, 13), lamps at (425, 36) and (430, 72)."""
    c = F18_CELLS
    v.panel(ctx, (0, 0, 512, 521), v.F18_PANEL, 12)
    v.corner_screws(ctx, (0, 0, 512, 521), 10, 5)
    for name, label, r, pointer in (("COMM1", "COMM 1", 24, -40), ("BRT", "BRT", 22, 60), ("COMM2", "COMM 2", 21, 40)):
        x, y, w, h = c[name]
        v.text(ctx, label, x + w / 2.0, y + 8, 10)
        v.knob(ctx, x + w / 2.0, y + 52, r, pointer, v.F18_KEY)
    v.push_button(ctx, c["IP"], ("I/P",), 13, face=v.F18_KEY)
    v.push_button(ctx, c["EMCON"], ("EMCON",), 11, face=v.F18_KEY)
    x, y, w, h = c["ADF"]
    v.text(ctx, "ADF", x + w / 2.0, y + 8, 10)
    v.recess(ctx, (x + 18, y + 42, 24, 24), 2, v.F18_PANEL, 12)
    v.toggle_switch(ctx, x + 30, y + 58, 8, up=True)
    for label, dy in (("1", 26), ("OFF", 50), ("2", 74)):
        v.text(ctx, label, x + 48, y + dy, 9, align="left")
    v.round_lamp(ctx, 425, 36, 10, "green", False)
    v.round_lamp(ctx, 430, 72, 10, "amber", False)
    v.glass(ctx, F18_SCRATCHPAD, v.rgb(4, 12, 6), 3)
    for i in range(5):
        v.push_button(ctx, c["OSB%d" % (i + 1)], (), face=v.F18_KEY, radius=4)
        v.glass(ctx, F18_OPTIONS["option%d" % (i + 1)], v.rgb(4, 12, 6), 1)
    for name, letter in F18_KEYPAD:
        if letter is None:
            v.push_button(ctx, c[name], (name,), 14, face=v.F18_KEY)
        elif letter:
            v.push_button(ctx, c[name], (letter, name), sizes=(10, 20), face=v.F18_KEY)
        else:
            v.push_button(ctx, c[name], (name,), 20, face=v.F18_KEY)
    for name in F18_FUNCTIONS:
        v.push_button(ctx, c[name], (name,), 10 if len(name) > 3 else 13, face=v.F18_KEY)
