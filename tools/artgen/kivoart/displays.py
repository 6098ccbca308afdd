"""Frames and bezels of the texture displays, their editor pictures, and the line textures."""

from . import vocabulary as v
from .registry import picture

DED_SIZE = (1024, 409)
# The PFD with a frame draws its picture into the middle 0.9 of the gauge: that is the glass.
DED_GLASS = (51, 20, 922, 369)

MFD_SIZE = 620
MFD_OPENING = 436
THIRD_MFD_SIZE = 728
THIRD_MFD_OPENING = 512


def _ded_plate(ctx):
    w, h = DED_SIZE
    v.panel(ctx, (0, 0, w, h), v.BEZEL, 16)
    v.glass(ctx, DED_GLASS, v.rgb(4, 12, 6), 6)
    gx, gy, gw, gh = DED_GLASS
    for sx in (gx / 2.0, w - gx / 2.0):
        for sy in (gy + 40, gy + gh - 40):
            v.screw(ctx, sx, sy, 10, 25 + sx / 9)
    v.text(ctx, "DED", w - gx / 2.0, h / 2.0, 14)


def _display_lines(ctx, lines):
    gx, gy, gw, gh = DED_GLASS
    step = gh / (len(lines) + 0.6)
    for i, line in enumerate(lines):
        v.glow_text(ctx, line, gx + 70, gy + step * (i + 0.8), 42, v.DISPLAY_GREEN)


@picture("gauges/dedframe.png", *DED_SIZE, windows={"glass": DED_GLASS})
def ded_frame(ctx):
    """1024 x 409: the DED's grey frame with its screws around dark glass at (51, 20, 922, 369)."""
    _ded_plate(ctx)


@picture("images/ded.png", *DED_SIZE)
def ded_editor(ctx):
    """1024 x 409: the framed DED as the layout editor shows it, with a CNI page on its glass."""
    _ded_plate(ctx)
    _display_lines(ctx, ["UHF  242.00  STPT ^  1 AUTO", "", "VHF  1         14:32:07", "",
                         "M1 3 C 6400  MAN   T 75X"])


@picture("images/pfd.png", *DED_SIZE)
def pfd_editor(ctx):
    """1024 x 409: the framed PFD as the layout editor shows it, with a fault list on its glass."""
    _ded_plate(ctx)
    _display_lines(ctx, ["FLCS   BUS FAIL", "ENG    A/B FAIL", "FUEL   HOT", "ELEC   FLCS PMG",
                         "               1 OF 4"])


@picture("images/mfd.png", MFD_OPENING, MFD_OPENING)
def mfd_editor(ctx):
    """436 x 436: an MFD's display as the layout editor shows it, a radar page on dark glass."""
    size = MFD_OPENING
    v.glass(ctx, (0, 0, size, size), v.rgb(4, 12, 6), 0)
    v.colour(ctx, v.DISPLAY_GREEN, 0.8)
    ctx.set_line_width(2)
    top, bottom, left, right = 60, size - 60, 60, size - 60
    ctx.rectangle(left, top, right - left, bottom - top)
    ctx.stroke()
    ctx.set_line_width(1.5)
    for i in range(1, 4):
        y = top + (bottom - top) * i / 4.0
        for x in range(int(left), int(right) - 10, 24):
            ctx.move_to(x, y)
            ctx.line_to(x + 10, y)
        x = left + (right - left) * i / 4.0
        for y in range(int(top), int(bottom) - 10, 24):
            ctx.move_to(x, y)
            ctx.line_to(x, y + 10)
    ctx.stroke()
    # the ownship's horizon line and a contact
    ctx.set_line_width(3)
    ctx.move_to(size / 2.0 - 60, size / 2.0 + 40)
    ctx.line_to(size / 2.0 + 60, size / 2.0 + 40)
    ctx.stroke()
    ctx.rectangle(size / 2.0 + 40, top + 70, 14, 14)
    ctx.fill()
    for label, x, y in (("CRM", 40, 22), ("RWS", 118, 22), ("NORM", 200, 22), ("OVRD", 290, 22),
                        ("CNTL", 376, 22), ("FCR", 200, size - 20), ("SWAP", 118, size - 20),
                        ("DCLT", 290, size - 20), ("40", 22, top + 30), ("A4", 22, size / 2.0)):
        v.glow_text(ctx, label, x, y, 18, v.DISPLAY_GREEN, align="center")


def _mfd_margin(size, opening):
    return (size - opening) // 2


def _osb_centres(margin, opening, size):
    """The option-select buttons, five a side, numbered clockwise from the top left as the
    pilot knows them: 1-5 along the top, 6-10 down the right, 11-15 along the bottom from the
    right, 16-20 up the left."""
    along = [margin + opening * (i + 0.5) / 5.0 for i in range(5)]
    near, far = margin / 2.0, size - margin / 2.0
    return ([(x, near, False) for x in along] + [(far, y, True) for y in along] +
            [(x, far, False) for x in reversed(along)] + [(near, y, True) for y in reversed(along)])


def _f16_mfd(ctx, size, opening):
    m = _mfd_margin(size, opening)
    k = opening / float(MFD_OPENING)
    hole = (m, m, opening, opening)
    v.bezel_frame(ctx, (0, 0, size, size), hole, v.BEZEL, 34 * k, 0)
    long_side, short_side = 46 * k, 34 * k
    for n, (cx, cy, vertical) in enumerate(_osb_centres(m, opening, size), 1):
        w, h = (short_side, long_side) if vertical else (long_side, short_side)
        v.push_button(ctx, (cx - w / 2.0, cy - h / 2.0, w, h), (), face=v.KEY_FACE, radius=4 * k)
        # The white index line on the display's edge that lines each button up with its legend.
        v.colour(ctx, v.MARKING)
        ctx.set_line_width(3 * k)
        if vertical:
            x = m - 9 * k if cx < size / 2 else m + opening + 9 * k
            ctx.move_to(x - 5 * k, cy)
            ctx.line_to(x + 5 * k, cy)
        else:
            y = m - 9 * k if cy < size / 2 else m + opening + 9 * k
            ctx.move_to(cx, y - 5 * k)
            ctx.line_to(cx, y + 5 * k)
        ctx.stroke()
    corners = (("GAIN", 0, 0), ("SYM", 1, 0), ("CON", 0, 1), ("BRT", 1, 1))
    for label, right, bottom in corners:
        ox = size - m if right else 0
        oy = size - m if bottom else 0
        rocker_rect = (ox + m / 2.0 - 13 * k + (8 * k if not right else -8 * k),
                       oy + (m - 60 * k) / 2.0 - 8 * k, 26 * k, 52 * k)
        v.rocker(ctx, rocker_rect, "", "")
        rx, ry, rw, rh = rocker_rect
        v.text(ctx, label, rx + rw / 2.0, ry + rh + 13 * k, 11 * k)
        sx = ox + (m - 14 * k if right else 14 * k)
        sy = oy + (m - 14 * k if bottom else 14 * k)
        v.screw(ctx, sx, sy, 6 * k, 30 + 40 * right + 20 * bottom)


@picture("gauges/mfd_bezel.png", MFD_SIZE, MFD_SIZE,
         clear={"display": (92, 92, MFD_OPENING, MFD_OPENING)})
def mfd_bezel(ctx):
    """620 x 620: F-16 MFD bezel, 20 OSBs and GAIN/SYM/CON/BRT rockers; display hole at (92, 92, 436, 436)."""
    _f16_mfd(ctx, MFD_SIZE, MFD_OPENING)


@picture("gauges/mfd3_bezel.png", THIRD_MFD_SIZE, THIRD_MFD_SIZE,
         clear={"display": (108, 108, THIRD_MFD_OPENING, THIRD_MFD_OPENING)})
def third_mfd_bezel(ctx):
    """728 x 728: the third MFD's bezel, F-16 style; display hole at (108, 108, 512, 512)."""
    _f16_mfd(ctx, THIRD_MFD_SIZE, THIRD_MFD_OPENING)


@picture("gauges/f18/f18_ddi_bezel.png", MFD_SIZE, MFD_SIZE,
         clear={"display": (92, 92, MFD_OPENING, MFD_OPENING)})
def f18_ddi_bezel(ctx):
    """620 x 620: F/A-18 DDI bezel, 20 ribbed pushbuttons, mode, BRT and CONT knobs; hole at (92, 92, 436, 436)."""
    size, opening = MFD_SIZE, MFD_OPENING
    m = _mfd_margin(size, opening)
    v.bezel_frame(ctx, (0, 0, size, size), (m, m, opening, opening), v.F18_PANEL, 22, 0)
    for cx, cy, vertical in _osb_centres(m, opening, size):
        w, h = (30, 52) if vertical else (52, 30)
        rect = (cx - w / 2.0, cy - h / 2.0, w, h)
        v.push_button(ctx, rect, (), face=v.F18_KEY, radius=3)
        # Finger ridges across the face.
        v.colour(ctx, (0, 0, 0), 0.55)
        ctx.set_line_width(1.5)
        for i in range(1, 4):
            if vertical:
                x = rect[0] + w * i / 4.0
                ctx.move_to(x, rect[1] + 6)
                ctx.line_to(x, rect[1] + h - 6)
            else:
                y = rect[1] + h * i / 4.0
                ctx.move_to(rect[0] + 6, y)
                ctx.line_to(rect[0] + w - 6, y)
        ctx.stroke()
    c = m / 2.0
    v.knob(ctx, c, c, 24, 180, v.F18_KEY)
    for label, a in (("OFF", 90), ("NIGHT", 135), ("DAY", 180)):
        x, y = v.polar(c, c, 38, a)
        v.text(ctx, label, x + 2, y, 8)
    v.knob(ctx, size - c, c, 22, 30, v.F18_KEY)
    v.text(ctx, "BRT", size - c, c + 34, 10)
    v.knob(ctx, size - c, size - c, 22, -30, v.F18_KEY)
    v.text(ctx, "CONT", size - c, size - c - 34, 10)
    v.screw(ctx, c, size - c, 8, 40)


@picture("images/line.png", 32, 3)
def solid_line(ctx):
    """32 x 3: plain white, stretched along the horizon line."""
    ctx.rectangle(0, 0, 32, 3)
    v.colour(ctx, v.rgb(255, 255, 255))
    ctx.fill()


@picture("images/line_dashed.png", 135, 5, cells={"dashes": (0, 0, 135, 5)})
def dashed_line(ctx):
    """135 x 5: three 30-pixel white dashes with 15-pixel gaps; repeats seamlessly along a line."""
    for left in (0, 45, 90):
        ctx.rectangle(left, 1, 30, 3)
        v.colour(ctx, v.rgb(255, 255, 255))
        ctx.fill()
        ctx.rectangle(left, 0, 30, 1)
        ctx.rectangle(left, 4, 30, 1)
        v.colour(ctx, v.rgb(255, 255, 255), 0.5)
        ctx.fill()
