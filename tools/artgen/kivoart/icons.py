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
