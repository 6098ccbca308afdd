"""The ATD's bezel: the frame round its scope with the side buttons whose legends the display draws on its
glass, and the power, brightness and test keys below and beside it.

The gauge lays the picture at 2510 x 425 of its 2048-unit design square above and left of the scope and
scales one picture pixel to 4.9152 design units, so everything here is placed in design units and turned
into picture pixels by px(); the same design rectangles are the clickable regions of gauges/ATD.xml."""

import cairo

from .registry import picture
from .vocabulary import (BEZEL, KEY_FACE, MARKING, chevron, colour, push_button, rounded_rect, screw, shade,
                         text)

WIDTH, HEIGHT = 1024, 600
UNIT = 2048 / (250 / 0.6)  # design units per picture pixel
ORIGIN = (-2510, -425)  # the picture's top-left corner in design units


def px(x, y):
    return ((x - ORIGIN[0]) / UNIT, (y - ORIGIN[1]) / UNIT)


def design_rect(x, y, w, h):
    """The picture pixels a design rectangle covers, to whole pixels."""
    left, top = px(x, y)
    right, bottom = px(x + w, y + h)
    return (round(left), round(top), round(right) - round(left), round(bottom) - round(top))


OUTER = design_rect(-430, -425, 2908, 2925)
# the glass shows through the whole design square; the frame covers no more than a design unit or two of it
OPENING = (511, 87, 416, 416)

# The regions of gauges/ATD.xml in design units, in the order the display addresses them.
BUTTONS = [
    ("power", (60, 2130, 300, 250), ("PWR",)),
    ("brighter", (1720, 2130, 260, 250), ("\u25b2", "BRT")),
    ("dimmer", (1400, 2130, 260, 250), ("\u25bc", "DIM")),
    ("sys_test", (2118, 1630, 260, 300), ("SYS", "TEST")),
    ("unknowns", (-330, 110, 260, 300), ()),
    ("handoff", (-330, 630, 260, 300), ()),
    ("target_sep", (-330, 1116, 260, 300), ()),
    ("priority", (-330, 1630, 260, 300), ()),
    ("naval", (2118, 110, 260, 300), ()),
    ("search", (2118, 630, 260, 300), ()),
    ("ground_priority", (2118, 1116, 260, 300), ()),
]


def _frame(ctx):
    """A thick matte frame with a lit top edge, and a dark recessed lip round the glass."""
    x, y, w, h = OUTER
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, OUTER, 22)
    ctx.rectangle(*OPENING)
    colour(ctx, shade(BEZEL, 0.78))
    ctx.fill_preserve()
    sheen = cairo.LinearGradient(x, y, x, y + h)
    sheen.add_color_stop_rgba(0, 1, 1, 1, 0.09)
    sheen.add_color_stop_rgba(0.5, 1, 1, 1, 0.0)
    sheen.add_color_stop_rgba(1, 0, 0, 0, 0.2)
    ctx.set_source(sheen)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    rounded_rect(ctx, (x + 2, y + 2, w - 4, h - 4), 20)
    colour(ctx, shade(BEZEL, 1.5), 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, (x + 0.5, y + 0.5, w - 1, h - 1), 22)
    colour(ctx, shade(BEZEL, 0.35))
    ctx.set_line_width(1)
    ctx.stroke()
    # the lip: shadowed above and left, catching the light below and right
    ox, oy, ow, oh = OPENING
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, (ox - 7, oy - 7, ow + 14, oh + 14), 7)
    ctx.rectangle(*OPENING)
    lip = cairo.LinearGradient(ox, oy, ox + ow, oy + oh)
    lip.add_color_stop_rgb(0, *shade(BEZEL, 0.25))
    lip.add_color_stop_rgb(1, *shade(BEZEL, 1.2))
    ctx.set_source(lip)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def _side_key(ctx, rect, towards_glass):
    """A blank key with finger ridges and a notch pointing at the label the display writes beside it."""
    push_button(ctx, rect, (), face=KEY_FACE, radius=4)
    x, y, w, h = rect
    colour(ctx, (0, 0, 0), 0.45)
    ctx.set_line_width(1.2)
    for i in range(1, 5):
        ry = y + h * i / 5.0
        ctx.move_to(x + 9, ry)
        ctx.line_to(x + w - 9, ry)
    ctx.stroke()
    chevron(ctx, x + w - 4 if towards_glass > 0 else x + 4, y + h / 2.0, 3.5, 90 * towards_glass, MARKING)


@picture("gauges/atd_bezel.png", WIDTH, HEIGHT,
         cells={name: design_rect(*rect) for name, rect, _ in BUTTONS},
         clear={"scope": OPENING})
def atd_bezel(ctx):
    """The frame, the eight side keys beside the display's vertical labels, the power key bottom left, the
    brightness pair bottom right and the test key at the lower right, with the frame's four screws."""
    _frame(ctx)
    for name, rect, legend in BUTTONS:
        cell = design_rect(*rect)
        if legend:
            push_button(ctx, cell, legend, size=13 if len(legend) == 1 else 11, radius=4)
        else:
            _side_key(ctx, cell, 1 if rect[0] < 0 else -1)
    ox, oy, ow, oh = OPENING
    text(ctx, "RWR", ox + ow / 2.0, oy + oh + 44, 12, MARKING)
    x, y, w, h = OUTER
    for sx, sy in ((x + 14, y + 14), (x + w - 14, y + 14), (x + 14, y + h - 14), (x + w - 14, y + h - 14)):
        screw(ctx, sx, sy, 7)
