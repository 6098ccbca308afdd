"""The centre pedestal display's page 0: the small attitude ball below the MFD repeater.

The page draws the 512-pixel ball at 545 design units and moves it 2.2 pixels a degree of pitch, so a
degree is 2.07 ball pixels; sky over ground with the horizon on row 256, a rung every 10 degrees."""

from . import vocabulary as v
from .registry import picture

WHITE = v.rgb(255, 255, 255)
PIXELS_PER_DEGREE = 2.2 * 512 / 545


def _small_ball(ctx, sky, ground, marks):
    ctx.rectangle(0, 0, 512, 256)
    v.colour(ctx, sky)
    ctx.fill()
    ctx.rectangle(0, 256, 512, 256)
    v.colour(ctx, ground)
    ctx.fill()
    ctx.set_line_width(2)
    ctx.move_to(0, 256)
    ctx.line_to(512, 256)
    v.colour(ctx, marks)
    ctx.stroke()
    cx = 256
    for degrees in range(-110, 120, 10):
        if degrees == 0:
            continue
        y = 256 - degrees * PIXELS_PER_DEGREE
        half = 34 if degrees % 30 == 0 else 20
        ctx.set_dash([] if degrees > 0 else [5, 3])
        ctx.move_to(cx - half, y)
        ctx.line_to(cx - 6, y)
        ctx.move_to(cx + 6, y)
        ctx.line_to(cx + half, y)
        v.colour(ctx, marks)
        ctx.stroke()
        ctx.set_dash([])
        if degrees % 30 == 0:
            label = str(abs(degrees))
            v.text(ctx, label, cx - half - 12, y, 11, marks, v.DISPLAY_FONT, bold=False)
            v.text(ctx, label, cx + half + 12, y, 11, marks, v.DISPLAY_FONT, bold=False)


@picture("gauges/cp60/cp60smalladi.png", 512, 512, cells={"ball": (0, 0, 512, 512)})
def cp60_small_adi(ctx):
    """Day ball: blue sky over brown ground with white rungs, as the box behind it is filled."""
    _small_ball(ctx, v.rgb(54, 149, 255), v.rgb(171, 123, 92), WHITE)


@picture("gauges/cp60/cp60smalladinight.png", 512, 512, cells={"ball": (0, 0, 512, 512)})
def cp60_small_adi_night(ctx):
    """Night ball: black sky over green ground with dimmed rungs."""
    _small_ball(ctx, v.rgb(0, 0, 0), v.rgb(0, 128, 0), v.rgb(107, 152, 112))
