"""The key-file viewer's keyboard: a full-size PC keyboard whose keys lie exactly where the viewer
looks for them, drawn at the size the viewer shows it (1024 x 341), so that no key is scaled."""

import cairo

from . import vocabulary as v
from .registry import picture

WIDTH, HEIGHT = 1024, 341

CASE = v.rgb(36, 38, 40)
CAP_SIDE = v.rgb(168, 169, 164)
CAP_TOP = v.rgb(236, 236, 230)
CAP_EDGE = v.rgb(60, 61, 60)
LEGEND = v.rgb(28, 30, 32)
LED_OFF = v.rgb(40, 70, 44)

STEP = 45


def run(x, y, legends, w=42, h=45):
    return [((x + STEP * k, y, w, h), legend) for k, legend in enumerate(legends)]


# Every key of the viewer's key list, in its index order, with its legend lines (the shifted sign
# above the plain one, as printed on the caps).
VIEWER_KEYS = (
    run(2, 1, [("Esc",)])
    + run(91, 1, [("F1",), ("F2",), ("F3",), ("F4",)])
    + run(292, 1, [("F5",), ("F6",), ("F7",), ("F8",)])
    + run(494, 1, [("F9",), ("F10",), ("F11",), ("F12",)])
    + run(888, 1, [("Prt Sc",), ("Scr Lk",), ("Pause",)])
    + run(1, 93, [("~", "`"), ("!", "1"), ("@", "2"), ("#", "3"), ("$", "4"), ("%", "5"), ("^", "6"),
                  ("&", "7"), ("*", "8"), ("(", "9"), (")", "0"), ("_", "-"), ("+", "=")])
    + run(69, 143, [("Q",), ("W",), ("E",), ("R",), ("T",), ("Y",), ("U",), ("I",), ("O",), ("P",),
                    ("{", "["), ("}", "]")])
    + run(81, 193, [("A",), ("S",), ("D",), ("F",), ("G",), ("H",), ("J",), ("K",), ("L",), (":", ";"),
                    ("\"", "'"), ("|", "\\")])
    + run(114, 243, [("Z",), ("X",), ("C",), ("V",), ("B",), ("N",), ("M",), ("<", ","), (">", "."),
                     ("?", "/")])
    + run(692, 93, [("Insert",), ("Home",), ("Page", "Up")])
    + run(692, 143, [("Delete",), ("End",), ("Page", "Down")])
    + run(736, 243, [("\u2191",)])
    + run(692, 293, [("\u2190",), ("\u2193",), ("\u2192",)])
    + run(888, 93, [("/",), ("*",), ("\u2212",)])
    + run(843, 143, [("7", "Home"), ("8", "\u2191"), ("9", "PgUp")])
    + run(843, 193, [("4", "\u2190"), ("5",), ("6", "\u2192")])
    + run(843, 243, [("1", "End"), ("2", "\u2193"), ("3", "PgDn")])
    + run(933, 293, [(".", "Del")])
    + run(586, 93, [("\u2190 Backspace",)], w=86)
    + run(1, 143, [("Tab \u21b9",)], w=64)
    + run(1, 193, [("Caps Lock",)], w=78)
    + run(206, 293, [("",)], w=260)
    + run(843, 293, [("0", "Ins")], w=86)
    + run(978, 243, [("Enter",)], h=93)
    + run(978, 143, [("+",)], h=93)
    + run(618, 143, [("Enter \u21b5",)], w=53, h=93)
)
assert len(VIEWER_KEYS) == 94

# Keys the viewer does not list but a keyboard has: modifiers, the system keys and Num Lock.
OTHER_KEYS = [
    ((1, 243, 65, 44), ("Shift \u21e7",)), ((69, 243, 42, 45), ("<>", "|")),
    ((562, 243, 109, 44), ("Shift \u21e7",)),
    ((1, 293, 77, 44), ("Ctrl",)), ((81, 293, 42, 44), ("\u25c6",)), ((126, 293, 77, 44), ("Alt",)),
    ((469, 293, 48, 44), ("Alt",)), ((520, 293, 48, 44), ("\u25c6",)), ((571, 293, 51, 44), ("Menu",)),
    ((625, 293, 46, 44), ("Ctrl",)), ((843, 93, 42, 45), ("Num", "Lock")),
]

# Picture cells: every listed key by its index.
CELLS = {"key%02d" % i: rect for i, (rect, _) in enumerate(VIEWER_KEYS)}


def keycap(ctx, rect, legend):
    """A cap: its darker skirt, the dished top face towards the back, the legend printed top left."""
    x, y, w, h = rect
    v.rounded_rect(ctx, (x + 0.5, y + 0.5, w - 1, h - 1), 4)
    skirt = cairo.LinearGradient(x, y, x, y + h)
    skirt.add_color_stop_rgb(0, *v.shade(CAP_SIDE, 1.08))
    skirt.add_color_stop_rgb(1, *v.shade(CAP_SIDE, 0.72))
    ctx.set_source(skirt)
    ctx.fill_preserve()
    v.colour(ctx, CAP_EDGE)
    ctx.set_line_width(1)
    ctx.stroke()
    top = (x + 4, y + 2, w - 8, h - 9)
    v.rounded_rect(ctx, top, 3)
    face = cairo.LinearGradient(top[0], top[1], top[0], top[1] + top[3])
    face.add_color_stop_rgb(0, *CAP_TOP)
    face.add_color_stop_rgb(1, *v.shade(CAP_TOP, 0.92))
    ctx.set_source(face)
    ctx.fill()
    lines = [line for line in legend if line]
    if not lines:
        return
    if len(lines) == 1 and len(lines[0]) == 1:
        v.text(ctx, lines[0], top[0] + 4, top[1] + 9, 14, LEGEND, v.SANS, True, "left")
        return
    # Signs, digits and function numbers print large and bold, words small.
    for i, line in enumerate(lines):
        sign = len(line) <= 3 and not (len(line) > 1 and line.isalpha())
        v.text(ctx, line, top[0] + 3, top[1] + 7 + i * 16, 12 if sign else 9, LEGEND, v.SANS, sign, "left")


def leds(ctx):
    """The three lock lamps above the arrow keys, dark as a keyboard at rest shows them."""
    for i, name in enumerate(("Num", "Caps", "Scroll")):
        cx = 712 + 45 * i
        ctx.arc(cx, 16, 4, 0, 6.2832)
        v.colour(ctx, LED_OFF)
        ctx.fill()
        v.text(ctx, name, cx, 33, 9, v.rgb(180, 182, 178), v.SANS, False)


@picture("images/keyboard.png", WIDTH, HEIGHT, cells=CELLS)
def keyboard(ctx):
    """1024 x 341: a dark case with every key at the rectangle the key-file viewer gives it."""
    v.rounded_rect(ctx, (0, 0, WIDTH, HEIGHT), 6)
    case = cairo.LinearGradient(0, 0, 0, HEIGHT)
    case.add_color_stop_rgb(0, *v.shade(CASE, 1.25))
    case.add_color_stop_rgb(1, *v.shade(CASE, 0.8))
    ctx.set_source(case)
    ctx.fill()
    leds(ctx)
    for rect, legend in OTHER_KEYS + VIEWER_KEYS:
        keycap(ctx, rect, legend)
