"""The round engine instruments of the F-16: oil pressure, nozzle position, RPM, FTIT, hydraulic pressure,
cabin pressure altitude and EPU fuel, in three atlases.

gauges/engine.png holds the faces that register under the key "ENGINE" (nozzle, FTIT, hydraulic, cabin, EPU
fuel); the fuel gauges keep their own cells in the same atlas. gauges/engine_def.png holds the default oil and
RPM faces, gauges/engine_mlu.png the second F-16 look of oil, RPM, FTIT and hydraulic pressure. Each atlas
carries the needles its faces are drawn with.

The gauges draw a face at the whole gauge size and its needle picture at a fixed part of it (0.7 for the
generic needle, 1.0 for the RPM and nozzle needle, 0.75 for the FTIT needle, 0.6 on the cabin gauge), turned
about the cell's centre. The generic needle points down at no turn, the other two point up; the scales below
are laid out from the gauges' own angle formulas so that a needle reads its value."""

import math

from .registry import picture
from .vocabulary import (MARKING, SANS, CONDENSED, PANEL_DARK, colour, dial_face, glass_glint, hub, needle,
                         polar, rgb, screw, text, text_lines)

FACE = rgb(14, 14, 14)
MLU_BEZEL = rgb(48, 51, 53)
LIMIT_RED = rgb(226, 40, 36)
BAND_GREEN = rgb(40, 180, 70)
CAUTION_YELLOW = rgb(240, 200, 30)

# Cells, as the gauges cut them (left, top, width, height).
FTIT_FACE = (0, 0, 138, 138)
FTIT_NEEDLE = (138, 0, 244, 244)
HYD_FACE = (731, 0, 122, 124)
NOZZLE_FACE = (854, 0, 134, 136)
NEEDLE = (0, 244, 182, 182)
OIL_FACE = (182, 244, 136, 136)
RPM_FACE = (318, 244, 136, 136)
RPM_NEEDLE = (454, 244, 136, 136)
EPU_FACE = (590, 126, 256, 256)
CABIN_FACE = (846, 336, 176, 176)


# Scales: each turns a value into a position on the dial, degrees clockwise from twelve o'clock, as the
# gauge's needle reaches it (a needle drawn pointing down adds half a turn).

def table_angle(segments, step, first_start, value):
    """The gauges' needle table: (to, slope) pairs from 0 at first_start, each later one starting step above
    the last's end at the angle the last reached there."""
    low, start = 0.0, first_start
    for i, (to, slope) in enumerate(segments):
        if i > 0:
            prev_to, prev_slope = segments[i - 1]
            start += (prev_to - low) * prev_slope
            low = prev_to + step
        if value <= to:
            return (value - low) * slope + start
    return (segments[-1][0] - low) * segments[-1][1] + start


RPM_TABLE = [(65, 1.8), (90, 4.3), (105, 5.7), (150, 5.2)]
RPM_MLU_TABLE = [(60, 2.1), (196, 5.2)]
FTIT_TABLE = [(1.9, 9), (6.9, 20), (9.9, 60), (50, 18)]


def oil_dial(psi):
    return 180 + psi * 3 + 30


def nozzle_dial(percent):
    return percent / 100.0 * 240 + 60


def rpm_dial(percent):
    return table_angle(RPM_TABLE, 0.1, 0, percent)


def rpm_mlu_dial(percent):
    return table_angle(RPM_MLU_TABLE, 1, -4, percent)


def ftit_dial(hundreds):
    return table_angle(FTIT_TABLE, 0.01, 0, hundreds)


def hyd_dial(psi):
    return 180 + psi * 0.078 + 25


def cabin_dial(feet):
    return 180 + feet * 0.0059 + 90


def epu_dial(percent):
    return 180 + percent * 2.4 - 210


# Drawing ----------------------------------------------------------------------------------------

def _centre(rect):
    x, y, w, h = rect
    return x + w / 2.0, y + h / 2.0, min(w, h) / 2.0


def _face(ctx, rect, mlu):
    """The instrument's round face: flush matt black, or in the second look inside a raised grey bezel
    ring with two screws."""
    cx, cy, r = _centre(rect)
    if mlu:
        ctx.arc(cx, cy, r - 0.5, 0, 2 * math.pi)
        colour(ctx, MLU_BEZEL)
        ctx.fill()
        ctx.arc(cx, cy, r - 0.5, 0, 2 * math.pi)
        colour(ctx, rgb(90, 94, 96))
        ctx.set_line_width(1.2)
        ctx.stroke()
        for a in (45, 225):
            screw(ctx, *polar(cx, cy, r * 0.93, a), r * 0.045)
        dial_face(ctx, cx, cy, r * 0.86, FACE)
        return r * 0.86
    dial_face(ctx, cx, cy, r - 0.5, FACE)
    return r - 0.5


def _arc(ctx, cx, cy, r, a0, a1, width, c):
    ctx.set_line_width(width)
    colour(ctx, c)
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, math.radians(min(a0, a1) - 90), math.radians(max(a0, a1) - 90))
    ctx.stroke()


def _scale(ctx, cx, cy, dial, outer, inner_major, inner_minor, majors, minors, labels, label_r, size,
           family=SANS, width=None):
    """Ticks and numbers of one scale: majors and minors are values, labels (value, text) pairs."""
    w = width or max(1.2, outer * 0.035)
    for value in minors:
        a = dial(value)
        ctx.set_line_width(w * 0.6)
        colour(ctx, MARKING)
        ctx.move_to(*polar(cx, cy, outer, a))
        ctx.line_to(*polar(cx, cy, inner_minor, a))
        ctx.stroke()
    for value in majors:
        a = dial(value)
        ctx.set_line_width(w)
        colour(ctx, MARKING)
        ctx.move_to(*polar(cx, cy, outer, a))
        ctx.line_to(*polar(cx, cy, inner_major, a))
        ctx.stroke()
    for value, label in labels:
        x, y = polar(cx, cy, label_r, dial(value))
        text(ctx, label, x, y, size, family=family)


def _range(a, b, step):
    n = int(round((b - a) / step))
    return [a + i * step for i in range(n + 1)]


def _needle_cell(ctx, rect, down, length, width, tail, hub_r, style="sword"):
    """A white needle about the cell's centre, pointing down or up at no turn, with its hub cap."""
    cx, cy, _ = _centre(rect)
    needle(ctx, cx, cy, length, 180 if down else 0, width, tail=tail, style=style)
    hub(ctx, cx, cy, hub_r)
    ctx.arc(cx, cy, hub_r * 0.35, 0, 2 * math.pi)
    colour(ctx, rgb(10, 10, 10))
    ctx.fill()


def oil_face(ctx, mlu):
    cx, cy, _ = _centre(OIL_FACE)
    r = _face(ctx, OIL_FACE, mlu)
    family = CONDENSED if mlu else SANS
    if mlu:
        _arc(ctx, cx, cy, r * 0.64, oil_dial(15), oil_dial(80), r * 0.07, BAND_GREEN)
    _scale(ctx, cx, cy, oil_dial, r * 0.74, r * 0.56, r * 0.64, _range(0, 100, 10), _range(5, 95, 10),
           [(v, "%d" % (v // 10 if mlu else v)) for v in range(0, 101, 20)], r * 0.87, r * 0.17, family)
    text(ctx, "OIL", cx, cy - r * 0.3, r * 0.16, family=family)
    text_lines(ctx, ["PSI", "x10"] if mlu else ["PSI"], cx, cy + r * 0.34, r * 0.12, family=family,
               bold=False)
    glass_glint(ctx, cx, cy, r)


def rpm_face(ctx, mlu):
    cx, cy, _ = _centre(RPM_FACE)
    r = _face(ctx, RPM_FACE, mlu)
    dial = rpm_mlu_dial if mlu else rpm_dial
    family = CONDENSED if mlu else SANS
    top = 110 if not mlu else 105
    _arc(ctx, cx, cy, r * 0.86, dial(100), dial(top), r * 0.05, LIMIT_RED)
    majors = _range(0, 100, 10)
    minors = [v for v in _range(0, top, 2) if v % 10] if mlu else _range(5, 55, 10) + _range(62, 108, 2)
    labels = [(v, "%d" % (v // 10)) for v in (0, 20, 40, 60, 70, 80, 90, 100)]
    _scale(ctx, cx, cy, dial, r * 0.92, r * 0.76, r * 0.84, majors + ([] if mlu else [110]),
           [v for v in minors if v % 10], labels, r * 0.6, r * 0.17, family)
    text(ctx, "RPM", cx, cy - r * 0.34, r * 0.15, family=family)
    text(ctx, "% x10", cx, cy - r * 0.17, r * 0.1, family=family, bold=False)
    # the small 0-10 dial of the last digit, in the face's lower half
    sx, sy, sr = cx, cy + r * 0.27, r * 0.16
    ctx.arc(sx, sy, sr, 0, 2 * math.pi)
    colour(ctx, rgb(30, 30, 30))
    ctx.fill_preserve()
    colour(ctx, MARKING)
    ctx.set_line_width(0.8)
    ctx.stroke()
    for i in range(10):
        a = i * 36
        ctx.set_line_width(1.0 if i % 5 == 0 else 0.6)
        ctx.move_to(*polar(sx, sy, sr, a))
        ctx.line_to(*polar(sx, sy, sr * (0.62 if i % 5 == 0 else 0.78), a))
        ctx.stroke()
    text(ctx, "0", sx, sy - sr * 0.32, sr * 0.42, family=family)
    text(ctx, "5", sx, sy + sr * 0.32, sr * 0.42, family=family)
    glass_glint(ctx, cx, cy, r)


def ftit_face(ctx, mlu):
    cx, cy, _ = _centre(FTIT_FACE)
    r = _face(ctx, FTIT_FACE, mlu)
    family = CONDENSED if mlu else SANS
    _arc(ctx, cx, cy, r * 0.66, ftit_dial(9.35), ftit_dial(12), r * 0.06, LIMIT_RED)
    if mlu:
        _arc(ctx, cx, cy, r * 0.66, ftit_dial(2), ftit_dial(9.35), r * 0.04, BAND_GREEN)
    majors = [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
    minors = _range(7.2, 9.8, 0.2)
    _scale(ctx, cx, cy, ftit_dial, r * 0.74, r * 0.58, r * 0.66, majors, [m for m in minors if abs(m - round(m)) > 0.05],
           [(v, "%d" % v) for v in (2, 4, 6, 7, 8, 9, 10, 12)], r * 0.87, r * 0.16, family)
    text(ctx, "FTIT", cx, cy - r * 0.3, r * 0.16, family=family)
    text_lines(ctx, ["\u00b0C", "x100"], cx, cy + r * 0.34, r * 0.11, family=family, bold=False)
    glass_glint(ctx, cx, cy, r)


def hyd_face(ctx, mlu):
    cx, cy, _ = _centre(HYD_FACE)
    r = _face(ctx, HYD_FACE, mlu)
    family = CONDENSED if mlu else SANS
    _arc(ctx, cx, cy, r * 0.66, hyd_dial(2850), hyd_dial(3250), r * 0.07, BAND_GREEN)
    _scale(ctx, cx, cy, hyd_dial, r * 0.74, r * 0.56, r * 0.64, _range(0, 4000, 1000),
           [v for v in _range(0, 4000, 250) if v % 1000],
           [(v, "%d" % (v // 1000)) for v in range(0, 4001, 1000)], r * 0.87, r * 0.19, family)
    text(ctx, "HYD", cx, cy - r * 0.32, r * 0.15, family=family)
    text_lines(ctx, ["PRESS", "PSI x1000"] if not mlu else ["PSI", "x1000"], cx, cy + r * 0.36, r * 0.1,
               family=family, bold=False)
    glass_glint(ctx, cx, cy, r)


def nozzle_face(ctx):
    cx, cy, _ = _centre(NOZZLE_FACE)
    r = _face(ctx, NOZZLE_FACE, False)
    _scale(ctx, cx, cy, nozzle_dial, r * 0.92, r * 0.76, r * 0.84, _range(0, 100, 10), _range(5, 95, 10),
           [(v, "%d" % v) for v in range(0, 101, 20)], r * 0.6, r * 0.15)
    # the scale runs round the bottom from 0 (closed) at two o'clock: the legend sits in the gap at the top
    text(ctx, "NOZ POS", cx, cy - r * 0.56, r * 0.13)
    text(ctx, "%", cx, cy - r * 0.36, r * 0.12, bold=False)
    glass_glint(ctx, cx, cy, r)


def cabin_face(ctx):
    cx, cy, _ = _centre(CABIN_FACE)
    r = _face(ctx, CABIN_FACE, False)
    _scale(ctx, cx, cy, cabin_dial, r * 0.62, r * 0.46, r * 0.53, _range(0, 50000, 5000),
           _range(1000, 49000, 1000), [(v, "%d" % (v // 1000)) for v in range(0, 50001, 5000)], r * 0.8,
           r * 0.13)
    text(ctx, "CABIN PRESS", cx, cy - r * 0.26, r * 0.09)
    text_lines(ctx, ["ALT", "FT x1000"], cx, cy + r * 0.27, r * 0.085, bold=False)
    glass_glint(ctx, cx, cy, r)


def epu_face(ctx):
    cx, cy, _ = _centre(EPU_FACE)
    r = _face(ctx, EPU_FACE, False)
    _arc(ctx, cx, cy, r * 0.64, epu_dial(0), epu_dial(10), r * 0.06, LIMIT_RED)
    _scale(ctx, cx, cy, epu_dial, r * 0.72, r * 0.56, r * 0.64, _range(0, 100, 10), _range(5, 95, 10),
           [(v, "%d" % v) for v in range(0, 101, 20)], r * 0.86, r * 0.12)
    text(ctx, "EPU FUEL", cx, cy - r * 0.3, r * 0.11)
    text(ctx, "%", cx, cy + r * 0.3, r * 0.1, bold=False)
    glass_glint(ctx, cx, cy, r)


def generic_needle(ctx):
    _needle_cell(ctx, NEEDLE, True, 84, 8, 20, 10)


def rpm_needle(ctx):
    _needle_cell(ctx, RPM_NEEDLE, False, 57, 5, 14, 6.5)


def ftit_needle(ctx):
    _needle_cell(ctx, FTIT_NEEDLE, False, 116, 9, 26, 12)


@picture("gauges/engine.png", 1024, 1024,
         cells={"ftit face": FTIT_FACE, "ftit needle": FTIT_NEEDLE, "hydraulic face": HYD_FACE,
                "nozzle face": NOZZLE_FACE, "needle": NEEDLE, "nozzle needle": RPM_NEEDLE,
                "epu fuel face": EPU_FACE, "cabin pressure face": CABIN_FACE})
def engine(ctx):
    """1024 x 1024, the engine atlas (key "ENGINE"): FTIT face (0, 0, 138, 138) and needle (138, 0, 244, 244),
    hydraulic face (731, 0, 122, 124), nozzle face (854, 0, 134, 136), the generic needle (0, 244, 182, 182),
    the nozzle needle (454, 244, 136, 136), EPU fuel face (590, 126, 256, 256), cabin pressure face
    (846, 336, 176, 176)."""
    ftit_face(ctx, False)
    ftit_needle(ctx)
    hyd_face(ctx, False)
    nozzle_face(ctx)
    generic_needle(ctx)
    rpm_needle(ctx)
    epu_face(ctx)
    cabin_face(ctx)


@picture("gauges/engine_def.png", 1024, 512,
         cells={"oil face": OIL_FACE, "rpm face": RPM_FACE, "needle": NEEDLE, "rpm needle": RPM_NEEDLE})
def engine_default(ctx):
    """1024 x 512 (key "ENGINE_DEF"): the default oil pressure face (182, 244, 136, 136) and RPM face
    (318, 244, 136, 136) with their needles (0, 244, 182, 182) and (454, 244, 136, 136)."""
    oil_face(ctx, False)
    rpm_face(ctx, False)
    generic_needle(ctx)
    rpm_needle(ctx)


@picture("gauges/engine_mlu.png", 1024, 512,
         cells={"ftit face": FTIT_FACE, "ftit needle": FTIT_NEEDLE, "hydraulic face": HYD_FACE,
                "oil face": OIL_FACE, "rpm face": RPM_FACE, "needle": NEEDLE, "rpm needle": RPM_NEEDLE})
def engine_mlu(ctx):
    """1024 x 512 (key "ENGINE_MLU"): the second look's FTIT, hydraulic, oil and RPM faces in bezel rings,
    with the cells of the default atlases."""
    ftit_face(ctx, True)
    ftit_needle(ctx)
    hyd_face(ctx, True)
    oil_face(ctx, True)
    rpm_face(ctx, True)
    generic_needle(ctx)
    rpm_needle(ctx)
