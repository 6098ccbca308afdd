"""Drawing vocabulary shared by every cockpit picture: paint, lettering, bezels, screws, controls,
lamps, dials and needles.

Rectangles are (left, top, width, height) in pixels; angles are degrees clockwise from twelve
o'clock, the way the gauges turn their needles on screen."""

import math

import cairo


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


# Cockpit paint: the consoles and bezels are dark gull grey, markings are a warm white.
PANEL = rgb(64, 68, 70)
PANEL_DARK = rgb(38, 41, 43)
PANEL_LIGHT = rgb(104, 109, 112)
BEZEL = rgb(52, 56, 58)
KEY = rgb(46, 49, 51)
KEY_FACE = rgb(70, 74, 77)
SCREW = rgb(136, 140, 142)
MARKING = rgb(238, 238, 228)
GLASS = rgb(6, 10, 8)
F18_PANEL = rgb(30, 31, 33)
F18_KEY = rgb(56, 58, 61)
DISPLAY_GREEN = rgb(84, 255, 120)

# Lamp colours: the colour a legend shows when lit, and the dim tint of the same lens when dark.
LAMP_COLOURS = {
    "green": (rgb(60, 255, 80), rgb(24, 60, 30)),
    "amber": (rgb(255, 176, 0), rgb(70, 50, 18)),
    "yellow": (rgb(255, 238, 40), rgb(66, 62, 22)),
    "red": (rgb(255, 36, 24), rgb(70, 22, 20)),
    "white": (rgb(250, 250, 240), rgb(64, 64, 60)),
    "blue": (rgb(60, 170, 255), rgb(20, 40, 66)),
}

SANS = "DejaVu Sans"
CONDENSED = "DejaVu Sans Condensed"
DISPLAY_FONT = "B612 Mono"
READOUT_FONT = "DSEG7 Classic"


def new_picture(width, height):
    """A transparent ARGB surface and its context, antialiased for smooth edges."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surface, ctx


def colour(ctx, c, alpha=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)


def shade(c, factor):
    """The colour lightened (factor > 1) or darkened (factor < 1)."""
    return tuple(max(0.0, min(1.0, v * factor)) for v in c)


def polar(cx, cy, radius, degrees):
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def rounded_rect(ctx, rect, radius):
    x, y, w, h = rect
    r = max(0.0, min(radius, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def inset(rect, d):
    x, y, w, h = rect
    return (x + d, y + d, w - 2 * d, h - 2 * d)


def centre(rect):
    x, y, w, h = rect
    return x + w / 2.0, y + h / 2.0


# Lettering -----------------------------------------------------------------------------------


def text(ctx, s, x, y, size, c=MARKING, family=SANS, bold=True, align="center", alpha=1.0):
    """Draws one line with its centre line at y; align says whether x is its left, centre or right."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if align == "center":
        left = x - ext.x_advance / 2.0
    elif align == "right":
        left = x - ext.x_advance
    else:
        left = x
    # Centre on the cap height so mixed lines sit alike whatever their descenders.
    cap = ctx.text_extents("H")
    baseline = y + cap.height / 2.0
    colour(ctx, c, alpha)
    ctx.move_to(left, baseline)
    ctx.show_text(s)
    ctx.new_path()
    return ext.x_advance


def text_lines(ctx, lines, cx, cy, size, c=MARKING, family=SANS, bold=True, spacing=1.25):
    """Several centred lines stacked about (cx, cy)."""
    step = size * spacing
    top = cy - step * (len(lines) - 1) / 2.0
    for i, line in enumerate(lines):
        text(ctx, line, cx, top + i * step, size, c, family, bold)


def glow_text(ctx, s, x, y, size, c, family=DISPLAY_FONT, align="left"):
    """Lit display or lamp lettering: a soft halo under a crisp line."""
    for spread, a in ((2.2, 0.10), (1.2, 0.18)):
        for dx, dy in ((-spread, 0), (spread, 0), (0, -spread), (0, spread)):
            text(ctx, s, x + dx, y + dy, size, c, family, False, align, a)
    text(ctx, s, x, y, size, c, family, False, align)


# Paint and frames ---------------------------------------------------------------------------


def panel(ctx, rect, c=PANEL, radius=10):
    """A painted console plate: flat paint, a faint sheen towards the top and a worn edge."""
    x, y, w, h = rect
    rounded_rect(ctx, rect, radius)
    colour(ctx, c)
    ctx.fill_preserve()
    sheen = cairo.LinearGradient(x, y, x, y + h)
    sheen.add_color_stop_rgba(0, 1, 1, 1, 0.07)
    sheen.add_color_stop_rgba(1, 0, 0, 0, 0.10)
    ctx.set_source(sheen)
    ctx.fill()
    rounded_rect(ctx, inset(rect, 1.5), radius - 1.5)
    colour(ctx, shade(c, 1.45), 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, inset(rect, 0.5), radius)
    colour(ctx, shade(c, 0.45))
    ctx.set_line_width(1)
    ctx.stroke()


def bezel_frame(ctx, outer, opening, c=BEZEL, radius=18, opening_radius=4):
    """A bezel plate with a hole: the opening stays transparent so the display shows through."""
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, outer, radius)
    rounded_rect(ctx, opening, opening_radius)
    colour(ctx, c)
    ctx.fill_preserve()
    x, y, w, h = outer
    sheen = cairo.LinearGradient(x, y, x + w, y + h)
    sheen.add_color_stop_rgba(0, 1, 1, 1, 0.10)
    sheen.add_color_stop_rgba(0.5, 1, 1, 1, 0.0)
    sheen.add_color_stop_rgba(1, 0, 0, 0, 0.18)
    ctx.set_source(sheen)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    rounded_rect(ctx, inset(outer, 2), radius - 2)
    colour(ctx, shade(c, 1.6), 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    rounded_rect(ctx, inset(outer, 0.5), radius)
    colour(ctx, shade(c, 0.4))
    ctx.set_line_width(1)
    ctx.stroke()
    # The recessed lip around the opening: dark above and left, lit below and right.
    lip = inset(opening, -5)
    rounded_rect(ctx, lip, opening_radius + 5)
    rounded_rect(ctx, opening, opening_radius)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    lx, ly, lw, lh = lip
    grad = cairo.LinearGradient(lx, ly, lx + lw, ly + lh)
    grad.add_color_stop_rgb(0, *shade(c, 0.35))
    grad.add_color_stop_rgb(1, *shade(c, 1.35))
    ctx.set_source(grad)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def recess(ctx, rect, depth=4, c=PANEL, radius=4):
    """A sunken frame around a window or a switch well."""
    outer = inset(rect, -depth)
    x, y, w, h = outer
    grad = cairo.LinearGradient(x, y, x + w, y + h)
    grad.add_color_stop_rgb(0, *shade(c, 0.3))
    grad.add_color_stop_rgb(1, *shade(c, 1.4))
    rounded_rect(ctx, outer, radius + depth)
    ctx.set_source(grad)
    ctx.fill()


def glass(ctx, rect, tint=GLASS, radius=3):
    """A dark display glass in its recess, with a faint reflection across its top."""
    recess(ctx, rect, 4, PANEL, radius)
    x, y, w, h = rect
    rounded_rect(ctx, rect, radius)
    colour(ctx, tint)
    ctx.fill()
    shine = cairo.LinearGradient(x, y, x, y + h)
    shine.add_color_stop_rgba(0, 1, 1, 1, 0.06)
    shine.add_color_stop_rgba(0.35, 1, 1, 1, 0.0)
    rounded_rect(ctx, rect, radius)
    ctx.set_source(shine)
    ctx.fill()


def screw(ctx, cx, cy, r, slot_degrees=35, cross=True):
    """A countersunk panel screw with a Phillips cross (or a plain slot)."""
    well = cairo.RadialGradient(cx, cy, r * 0.6, cx, cy, r * 1.35)
    well.add_color_stop_rgba(0, 0, 0, 0, 0.55)
    well.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.arc(cx, cy, r * 1.35, 0, 2 * math.pi)
    ctx.set_source(well)
    ctx.fill()
    head = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r)
    head.add_color_stop_rgb(0, *shade(SCREW, 1.45))
    head.add_color_stop_rgb(1, *shade(SCREW, 0.6))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(head)
    ctx.fill()
    colour(ctx, shade(SCREW, 0.3))
    ctx.set_line_width(max(1.0, r * 0.28))
    for a in ((slot_degrees, slot_degrees + 90) if cross else (slot_degrees,)):
        x0, y0 = polar(cx, cy, r * 0.72, a)
        x1, y1 = polar(cx, cy, r * 0.72, a + 180)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
    ctx.stroke()


def corner_screws(ctx, rect, margin, r):
    x, y, w, h = rect
    for i, (sx, sy) in enumerate(((x + margin, y + margin), (x + w - margin, y + margin),
                                  (x + margin, y + h - margin), (x + w - margin, y + h - margin))):
        screw(ctx, sx, sy, r, 20 + 17 * i)


# Controls -----------------------------------------------------------------------------------


def push_button(ctx, rect, lines=(), size=12, face=KEY_FACE, legend=MARKING, radius=5,
                sizes=None, family=SANS):
    """A square cockpit key: a shadowed well, a raised face and its engraved legend lines."""
    x, y, w, h = rect
    rounded_rect(ctx, (x - 1, y + 1, w + 3, h + 3), radius + 1)
    colour(ctx, (0, 0, 0), 0.55)
    ctx.fill()
    grad = cairo.LinearGradient(x, y, x, y + h)
    grad.add_color_stop_rgb(0, *shade(face, 1.3))
    grad.add_color_stop_rgb(0.12, *face)
    grad.add_color_stop_rgb(1, *shade(face, 0.72))
    rounded_rect(ctx, rect, radius)
    ctx.set_source(grad)
    ctx.fill()
    rounded_rect(ctx, inset(rect, 0.5), radius)
    colour(ctx, shade(face, 0.45))
    ctx.set_line_width(1)
    ctx.stroke()
    sizes = sizes or [size] * len(lines)
    total = sum(s * 1.2 for s in sizes)
    cy = y + h / 2.0 - total / 2.0
    for line, s in zip(lines, sizes):
        text(ctx, line, x + w / 2.0, cy + s * 0.6, s, legend, family)
        cy += s * 1.2


def rocker(ctx, rect, first, second, vertical=True, face=KEY_FACE):
    """A two-way rocker switch, its two legends on its ends."""
    x, y, w, h = rect
    recess(ctx, rect, 3, PANEL, 6)
    rounded_rect(ctx, rect, 6)
    grad = cairo.LinearGradient(x, y, x + w, y) if vertical else cairo.LinearGradient(x, y, x, y + h)
    grad.add_color_stop_rgb(0, *shade(face, 0.7))
    grad.add_color_stop_rgb(0.5, *shade(face, 1.25))
    grad.add_color_stop_rgb(1, *shade(face, 0.7))
    ctx.set_source(grad)
    ctx.fill()
    colour(ctx, shade(face, 0.4))
    ctx.set_line_width(1.5)
    if vertical:
        ctx.move_to(x + 3, y + h / 2.0)
        ctx.line_to(x + w - 3, y + h / 2.0)
        ctx.stroke()
        chevron(ctx, x + w / 2.0, y + h * 0.25, w * 0.22, 0)
        chevron(ctx, x + w / 2.0, y + h * 0.75, w * 0.22, 180)
    else:
        ctx.move_to(x + w / 2.0, y + 3)
        ctx.line_to(x + w / 2.0, y + h - 3)
        ctx.stroke()
        chevron(ctx, x + w * 0.25, y + h / 2.0, h * 0.22, 270)
        chevron(ctx, x + w * 0.75, y + h / 2.0, h * 0.22, 90)
    size = 10
    if vertical:
        text(ctx, first, x + w / 2.0, y - 11, size)
        text(ctx, second, x + w / 2.0, y + h + 11, size)
    else:
        text(ctx, first, x - 6, y + h / 2.0, size, align="right")
        text(ctx, second, x + w + 6, y + h / 2.0, size, align="left")


def chevron(ctx, cx, cy, s, degrees, c=MARKING):
    """A small filled arrow head pointing along degrees."""
    pts = [polar(cx, cy, s, degrees), polar(cx, cy, s, degrees + 140), polar(cx, cy, s, degrees - 140)]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    colour(ctx, c)
    ctx.fill()


def toggle_switch(ctx, cx, cy, r, up=True):
    """A bat-handle toggle seen from the front: a hex nut with the lever thrown up or down."""
    ctx.new_path()
    for i in range(6):
        px, py = polar(cx, cy, r, 30 + 60 * i)
        ctx.line_to(px, py)
    ctx.close_path()
    nut = cairo.LinearGradient(cx - r, cy - r, cx + r, cy + r)
    nut.add_color_stop_rgb(0, *shade(SCREW, 1.3))
    nut.add_color_stop_rgb(1, *shade(SCREW, 0.5))
    ctx.set_source(nut)
    ctx.fill()
    tip_y = cy - r * 2.1 if up else cy + r * 2.1
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(r * 0.7)
    colour(ctx, shade(SCREW, 0.8))
    ctx.move_to(cx, cy)
    ctx.line_to(cx, tip_y)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ball = cairo.RadialGradient(cx - r * 0.2, tip_y - r * 0.2, 0, cx, tip_y, r * 0.6)
    ball.add_color_stop_rgb(0, *shade(SCREW, 1.6))
    ball.add_color_stop_rgb(1, *shade(SCREW, 0.7))
    ctx.arc(cx, tip_y, r * 0.6, 0, 2 * math.pi)
    ctx.set_source(ball)
    ctx.fill()


def knob(ctx, cx, cy, r, pointer_degrees=0, c=PANEL_DARK, skirt=True):
    """A fluted rotary knob with a white pointer line, on a lighter skirt."""
    if skirt:
        ctx.arc(cx, cy, r * 1.18, 0, 2 * math.pi)
        colour(ctx, shade(c, 1.6))
        ctx.fill()
    ctx.new_path()
    flutes = 24
    for i in range(flutes * 2):
        rr = r if i % 2 == 0 else r * 0.93
        ctx.line_to(*polar(cx, cy, rr, i * 180.0 / flutes))
    ctx.close_path()
    grad = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r)
    grad.add_color_stop_rgb(0, *shade(c, 2.0))
    grad.add_color_stop_rgb(1, *shade(c, 0.7))
    ctx.set_source(grad)
    ctx.fill()
    ctx.arc(cx, cy, r * 0.72, 0, 2 * math.pi)
    colour(ctx, shade(c, 1.25))
    ctx.fill()
    ctx.set_line_width(max(1.5, r * 0.12))
    colour(ctx, MARKING)
    ctx.move_to(*polar(cx, cy, r * 0.2, pointer_degrees))
    ctx.line_to(*polar(cx, cy, r * 0.9, pointer_degrees))
    ctx.stroke()


def thumbwheel(ctx, rect, vertical=True):
    """A ridged thumbwheel standing out of a slot, shaded as a cylinder."""
    recess(ctx, rect, 3, PANEL, 3)
    x, y, w, h = rect
    if vertical:
        grad = cairo.LinearGradient(x, y, x, y + h)
    else:
        grad = cairo.LinearGradient(x, y, x + w, y)
    grad.add_color_stop_rgb(0, *shade(KEY, 0.4))
    grad.add_color_stop_rgb(0.5, *shade(KEY, 1.6))
    grad.add_color_stop_rgb(1, *shade(KEY, 0.4))
    ctx.rectangle(x, y, w, h)
    ctx.set_source(grad)
    ctx.fill()
    ctx.set_line_width(1.2)
    colour(ctx, (0, 0, 0), 0.6)
    ridges = 14
    for i in range(1, ridges):
        # Ridges bunch up towards the ends, as they do on a turning cylinder.
        t = (1 - math.cos(math.pi * i / ridges)) / 2.0
        if vertical:
            ctx.move_to(x + 1, y + h * t)
            ctx.line_to(x + w - 1, y + h * t)
        else:
            ctx.move_to(x + w * t, y + 1)
            ctx.line_to(x + w * t, y + h - 1)
    ctx.stroke()


# Lamps --------------------------------------------------------------------------------------


def lamp(ctx, rect, legend_lines, colour_name, lit, size=12):
    """A rectangular indicator lens: lit shows the legend glowing in its colour, dark shows a
    dim tinted lens on which the legend can just be read."""
    bright, dim = LAMP_COLOURS[colour_name]
    recess(ctx, rect, 3, PANEL, 3)
    x, y, w, h = rect
    rounded_rect(ctx, rect, 3)
    colour(ctx, (0.02, 0.02, 0.02))
    ctx.fill()
    if lit:
        halo = cairo.RadialGradient(x + w / 2.0, y + h / 2.0, 0, x + w / 2.0, y + h / 2.0, max(w, h) * 0.7)
        halo.add_color_stop_rgba(0, *bright, 0.35)
        halo.add_color_stop_rgba(1, *bright, 0.08)
        rounded_rect(ctx, rect, 3)
        ctx.set_source(halo)
        ctx.fill()
    step = size * 1.2
    top = y + h / 2.0 - step * (len(legend_lines) - 1) / 2.0
    for i, line in enumerate(legend_lines):
        if lit:
            glow_text(ctx, line, x + w / 2.0, top + i * step, size, bright, CONDENSED, "center")
        else:
            text(ctx, line, x + w / 2.0, top + i * step, size, shade(dim, 1.5), CONDENSED, True)
    rounded_rect(ctx, rect, 3)
    colour(ctx, dim if not lit else bright, 0.18)
    ctx.fill()


def round_lamp(ctx, cx, cy, r, colour_name, lit):
    """A round jewel lamp in a knurled collar."""
    bright, dim = LAMP_COLOURS[colour_name]
    ctx.arc(cx, cy, r * 1.35, 0, 2 * math.pi)
    colour(ctx, shade(SCREW, 0.55))
    ctx.fill()
    ctx.arc(cx, cy, r * 1.35, 0, 2 * math.pi)
    colour(ctx, shade(SCREW, 1.2))
    ctx.set_line_width(1)
    ctx.stroke()
    lens = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.3, r * 0.05, cx, cy, r)
    if lit:
        lens.add_color_stop_rgb(0, 1, 1, 1)
        lens.add_color_stop_rgb(0.35, *bright)
        lens.add_color_stop_rgb(1, *shade(bright, 0.6))
    else:
        lens.add_color_stop_rgb(0, *shade(dim, 2.2))
        lens.add_color_stop_rgb(0.4, *dim)
        lens.add_color_stop_rgb(1, *shade(dim, 0.5))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(lens)
    ctx.fill()


# Dials and needles --------------------------------------------------------------------------


def dial_face(ctx, cx, cy, r, c=rgb(14, 14, 14)):
    """A matt black instrument face with a thin rim shadow."""
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    colour(ctx, c)
    ctx.fill()
    rim = cairo.RadialGradient(cx, cy, r * 0.85, cx, cy, r)
    rim.add_color_stop_rgba(0, 0, 0, 0, 0)
    rim.add_color_stop_rgba(1, 0, 0, 0, 0.6)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(rim)
    ctx.fill()


def ticks(ctx, cx, cy, r, start, end, count, length, width, c=MARKING):
    """count evenly spaced radial ticks from angle start to end, their outer ends on radius r."""
    ctx.set_line_width(width)
    colour(ctx, c)
    for i in range(count):
        a = start + (end - start) * i / float(count - 1) if count > 1 else start
        ctx.move_to(*polar(cx, cy, r, a))
        ctx.line_to(*polar(cx, cy, r - length, a))
    ctx.stroke()


def dial_numbers(ctx, cx, cy, r, labels, start, end, size, c=MARKING, family=SANS):
    """Upright numbers spread evenly from angle start to end, centred on radius r."""
    n = len(labels)
    for i, label in enumerate(labels):
        a = start + (end - start) * i / float(n - 1) if n > 1 else start
        x, y = polar(cx, cy, r, a)
        text(ctx, label, x, y, size, c, family)


def needle(ctx, cx, cy, length, degrees, width, tail=0.0, c=MARKING, style="sword"):
    """A needle about (cx, cy): "sword" tapers to a point, "pointer" is a bar with an arrow tip."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(degrees))
    half = width / 2.0
    if style == "pointer":
        head = width * 2.2
        ctx.move_to(-half, tail)
        ctx.line_to(-half, -length + head)
        ctx.line_to(-width, -length + head)
        ctx.line_to(0, -length)
        ctx.line_to(width, -length + head)
        ctx.line_to(half, -length + head)
        ctx.line_to(half, tail)
    else:
        ctx.move_to(-half, tail)
        ctx.line_to(-half, -length * 0.75)
        ctx.line_to(0, -length)
        ctx.line_to(half, -length * 0.75)
        ctx.line_to(half, tail)
    ctx.close_path()
    colour(ctx, c)
    ctx.fill_preserve()
    colour(ctx, (0, 0, 0), 0.5)
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.restore()


def hub(ctx, cx, cy, r, c=PANEL_DARK):
    """The needle's cap."""
    grad = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r)
    grad.add_color_stop_rgb(0, *shade(c, 2.4))
    grad.add_color_stop_rgb(1, *c)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(grad)
    ctx.fill()


def warning_stripes(ctx, rect, c=rgb(226, 40, 36), width=None):
    """A warning flag's red and white diagonal stripes filling rect."""
    x, y, w, h = rect
    width = width or max(3.0, min(w, h) / 2.5)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    colour(ctx, (1, 1, 1))
    ctx.paint()
    colour(ctx, c)
    offset = -h
    while offset < w + h:
        ctx.move_to(x + offset, y + h)
        ctx.line_to(x + offset + width, y + h)
        ctx.line_to(x + offset + width + h, y)
        ctx.line_to(x + offset + h, y)
        ctx.close_path()
        offset += 2 * width
    ctx.fill()
    ctx.restore()


def compass_rose(ctx, cx, cy, r, size, c=MARKING, minor=5, tick=None, family=SANS):
    """A compass card turned by the gauge: ticks every minor degrees with longer ones every 10, and
    the headings every 30 degrees (N, 3, 6, E ...) upright towards the centre, their tops outward."""
    tick = tick or r * 0.07
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    colour(ctx, c)
    for degrees in range(0, 360, minor):
        long_tick = degrees % 10 == 0
        ctx.set_line_width(max(1.5, r * (0.012 if long_tick else 0.008)))
        ctx.move_to(*polar(cx, cy, r, degrees))
        ctx.line_to(*polar(cx, cy, r - (tick if long_tick else tick * 0.55), degrees))
        ctx.stroke()
    names = {0: "N", 90: "E", 180: "S", 270: "W"}
    for degrees in range(0, 360, 30):
        label = names.get(degrees, str(degrees // 10))
        x, y = polar(cx, cy, r - tick - size * 0.75, degrees)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(math.radians(degrees))
        text(ctx, label, 0, 0, size * (1.15 if label in names.values() else 1.0), c, family)
        ctx.restore()


# Attitude instruments -----------------------------------------------------------------------


BALL_SKY = rgb(168, 170, 172)
BALL_GROUND = rgb(16, 16, 16)
WARNING_FLAG = rgb(222, 52, 32)
AIRCRAFT_SYMBOL = rgb(255, 170, 20)


def ladder_pitch(meridian_degrees):
    """The pitch a ladder line shows at meridian_degrees along the ball from the horizon, up positive:
    past the zenith or the nadir the ladder counts back down towards the inverted horizon."""
    phi = (meridian_degrees + 180.0) % 360.0 - 180.0
    if phi > 90:
        return 180 - phi
    if phi < -90:
        return -180 - phi
    return phi


def attitude_ball(ctx, width, height, horizon, per_degree, sky=BALL_SKY, ground=BALL_GROUND,
                  wrap=True, lines=(55, 25), number_offset=75, number_size=20, line_width=3):
    """An attitude ball unrolled along its meridian, in the caller's design units: sky above the
    horizon at y horizon, per_degree units a degree, a ladder line every 5 degrees (long every 10)
    with numbers every 10, white on the ground and black on the sky, and a ring at each pole. With wrap
    the strip covers the whole meridian from top to bottom, so it joins its own repeat."""
    span = 360.0 * per_degree if wrap else height
    top_degrees = horizon / per_degree
    colour(ctx, sky)
    ctx.rectangle(0, 0, width, height)
    ctx.fill()
    # The ground: from the horizon down past the nadir to the inverted horizon, repeated across the seam.
    for shift in ((-span, 0, span) if wrap else (0,)):
        colour(ctx, ground)
        ctx.rectangle(0, horizon + shift, width, 180.0 * per_degree)
        ctx.fill()
    cx = width / 2.0
    lowest = int(-(height - horizon) / per_degree) - 5
    for step in range(lowest - lowest % 5, int(top_degrees) + 6, 5):
        y = horizon - step * per_degree
        if y < -number_size or y > height + number_size:
            continue
        shown = ladder_pitch(step)
        phi = (step + 180) % 360 - 180
        on_ground = phi < 0
        ink = MARKING if on_ground else (0.02, 0.02, 0.02)
        rounded = int(round(shown))
        if rounded == 0:
            colour(ctx, MARKING)
            ctx.rectangle(0, y - line_width, width, 2 * line_width)
            ctx.fill()
            continue
        if abs(rounded) == 90:
            colour(ctx, ink)
            ctx.set_line_width(line_width)
            ctx.arc(cx, y, lines[1] * 0.6, 0, 2 * math.pi)
            ctx.stroke()
            ctx.move_to(cx - lines[1], y)
            ctx.line_to(cx + lines[1], y)
            ctx.move_to(cx, y - lines[1])
            ctx.line_to(cx, y + lines[1])
            ctx.stroke()
            continue
        half = lines[0] if rounded % 10 == 0 else lines[1]
        colour(ctx, ink)
        ctx.rectangle(cx - half, y - line_width / 2.0, 2 * half, line_width)
        ctx.fill()
        if rounded % 10 == 0:
            # Little end ticks point towards the horizon, as on the real ball.
            towards_horizon_below = 0 < phi < 90 or phi < -90
            tick = number_size * 0.35 * (1 if towards_horizon_below else -1)
            ctx.set_line_width(line_width)
            for x in (cx - half + line_width / 2.0, cx + half - line_width / 2.0):
                ctx.move_to(x, y)
                ctx.line_to(x, y + tick)
            ctx.stroke()
            label = str(abs(rounded))
            for x in (cx - number_offset, cx + number_offset):
                # Beyond a pole the ball is seen from its other side: its numbers stand on their heads.
                ctx.save()
                ctx.translate(x, y)
                if abs(phi) > 90:
                    ctx.rotate(math.pi)
                text(ctx, label, 0, 0, number_size, ink, CONDENSED)
                ctx.restore()


def warning_flag(ctx, rect, letters, c=WARNING_FLAG, size=None):
    """A warning flag: white stripes across its top third, its legend stacked letter above letter below."""
    x, y, w, h = rect
    rounded_rect(ctx, rect, min(w, h) * 0.12)
    colour(ctx, c)
    ctx.fill()
    ctx.save()
    ctx.rectangle(x, y, w, h * 0.3)
    ctx.clip()
    colour(ctx, MARKING, 0.9)
    ctx.set_line_width(w * 0.12)
    for k in range(-2, 6):
        yy = y + k * w * 0.3
        ctx.move_to(x, yy + w * 0.5)
        ctx.line_to(x + w, yy)
    ctx.stroke()
    ctx.restore()
    band = (y + h * 0.34, y + h * 0.97)
    step = (band[1] - band[0]) / float(len(letters))
    size = size or min(w * 0.5, step * 0.8)
    for i, ch in enumerate(letters):
        text(ctx, ch, x + w / 2.0, band[0] + step * (i + 0.5), size, MARKING, SANS)


def aircraft_symbol(ctx, cx, cy, span, thickness, c=AIRCRAFT_SYMBOL, tail=0.0):
    """The fixed miniature aircraft: two wing bars bent down at their inner ends and a centre dot."""
    colour(ctx, (0, 0, 0), 0.6)
    _aircraft_path(ctx, cx + 1.5, cy + 1.5, span, thickness, tail)
    ctx.fill()
    colour(ctx, c)
    _aircraft_path(ctx, cx, cy, span, thickness, tail)
    ctx.fill()


def _aircraft_path(ctx, cx, cy, span, t, tail):
    inner = span * 0.32
    for side in (-1, 1):
        ctx.rectangle(min(cx + side * inner, cx + side * span), cy - t / 2.0, span - inner, t)
        ctx.move_to(cx + side * inner, cy - t / 2.0)
        ctx.line_to(cx + side * inner, cy + t / 2.0)
        ctx.line_to(cx + side * inner * 0.55, cy + t * 1.6)
        ctx.line_to(cx + side * (inner * 0.55 - t), cy + t * 1.6 - t)
        ctx.close_path()
    ctx.new_sub_path()
    ctx.arc(cx, cy, t * 0.9, 0, 2 * math.pi)
    if tail:
        ctx.rectangle(cx - t * 0.3, cy, t * 0.6, tail)


def bank_scale(ctx, cx, cy, r, length, width=3, c=MARKING, marks=(10, 20, 30, 60, 90), long_marks=(30, 60, 90),
               index=True, bottom=False):
    """Bank marks either side of twelve (or six) o'clock, outer ends on radius r, and an index triangle."""
    base = 180 if bottom else 0
    ctx.set_line_width(width)
    colour(ctx, c)
    for m in marks:
        size = length * (1.6 if m in long_marks else 1.0)
        for a in (base - m, base + m):
            ctx.move_to(*polar(cx, cy, r, a))
            ctx.line_to(*polar(cx, cy, r - size, a))
    ctx.stroke()
    for m in (45,):
        for a in (base - m, base + m):
            x, y = polar(cx, cy, r - length * 0.5, a)
            ctx.arc(x, y, width * 1.1, 0, 2 * math.pi)
            ctx.fill()
    if index:
        tip = polar(cx, cy, r - length * 1.5, base)
        left = polar(cx, cy, r, base - 4)
        right = polar(cx, cy, r, base + 4)
        ctx.move_to(*tip)
        ctx.line_to(*left)
        ctx.line_to(*right)
        ctx.close_path()
        ctx.fill()


def glass_glint(ctx, cx, cy, r):
    """The faint reflection of a cover glass across an instrument's upper left."""
    glint = cairo.RadialGradient(cx - r * 0.45, cy - r * 0.55, r * 0.05, cx - r * 0.3, cy - r * 0.35, r * 0.9)
    glint.add_color_stop_rgba(0, 1, 1, 1, 0.10)
    glint.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(glint)
    ctx.fill()
