"""The program's own icon: display windows, the tray and the configuration window carry it."""

from . import vocabulary as v
from .registry import picture

ICON_SIZE = 48


@picture("images/kivo64.png", ICON_SIZE, ICON_SIZE)
def program_icon(ctx):
    """48 x 48: a small display bezel with four buttons a side around green glass showing a horizon."""
    v.panel(ctx, (0, 0, 48, 48), v.BEZEL, 8)
    for i in range(4):
        step = 8 + i * 9
        for rect in ((step, 2, 5, 4), (step, 42, 5, 4), (2, step, 4, 5), (42, step, 4, 5)):
            v.colour(ctx, v.KEY_FACE)
            ctx.rectangle(*rect)
            ctx.fill()
    v.glass(ctx, (8, 8, 32, 32), v.GLASS, 2)
    v.colour(ctx, v.DISPLAY_GREEN)
    ctx.set_line_width(2)
    ctx.move_to(11, 27)
    ctx.line_to(37, 21)
    ctx.stroke()
    ctx.arc(24, 24, 4, 0, 6.2832)
    ctx.stroke()


@picture("images/fnf.png", 100, 100)
def picture_not_found(ctx):
    """100 x 100: the editors' stand-in for a picture not chosen or not found: a framed landscape, crossed."""
    v.panel(ctx, (0, 0, 100, 100), v.PANEL_DARK, 8)
    v.glass(ctx, (14, 14, 72, 52), v.rgb(24, 30, 34), 3)
    v.colour(ctx, v.PANEL_LIGHT)
    ctx.move_to(18, 62)
    ctx.line_to(38, 38)
    ctx.line_to(52, 52)
    ctx.line_to(62, 44)
    ctx.line_to(82, 62)
    ctx.close_path()
    ctx.fill()
    ctx.arc(68, 28, 6, 0, 6.2832)
    ctx.fill()
    v.colour(ctx, v.rgb(222, 52, 32))
    ctx.set_line_width(5)
    ctx.move_to(22, 20)
    ctx.line_to(78, 60)
    ctx.move_to(78, 20)
    ctx.line_to(22, 60)
    ctx.stroke()
    v.text(ctx, "NO IMAGE", 50, 84, 12)
