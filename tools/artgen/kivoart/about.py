"""The Info tab's pictures: the noise the cloud shader samples and the badges of the libraries it is built on."""

import random

from . import vocabulary as v
from .registry import picture

NOISE_SIZE = 256


@picture("images/noise.png", NOISE_SIZE, NOISE_SIZE)
def cloud_noise(ctx):
    """256 x 256 grey value noise, tileable in both directions (the shader samples it repeated); each of the
    four channels holds an independent field so the shader can mix octaves from one fetch."""
    surface = ctx.get_target()
    surface.flush()
    stride = surface.get_stride()
    data = surface.get_data()
    rng = random.Random(6401)
    fields = [[rng.randrange(256) for _ in range(NOISE_SIZE * NOISE_SIZE)] for _ in range(4)]
    for y in range(NOISE_SIZE):
        for x in range(NOISE_SIZE):
            at = y * stride + x * 4
            index = y * NOISE_SIZE + x
            # cairo keeps premultiplied BGRA; the picture is opaque, so the alpha byte is 255
            data[at] = fields[0][index]
            data[at + 1] = fields[1][index]
            data[at + 2] = fields[2][index]
            data[at + 3] = 255
    surface.mark_dirty()


def badge(ctx, width, height, name, background, foreground):
    """A rounded badge with a library's name, for the Info tab's corner."""
    v.panel(ctx, (0, 0, width, height), background, 5)
    v.text(ctx, name, width / 2, height / 2, height * 0.55, foreground)


@picture("images/sfml-logo.png", 96, 26)
def sfml_badge(ctx):
    """96 x 26: "SFML" in white on green."""
    badge(ctx, 96, 26, "SFML", (0.45, 0.68, 0.15), (1, 1, 1))


@picture("images/qt-logo.png", 96, 22)
def qt_badge(ctx):
    """96 x 22: "Qt" in white on green."""
    badge(ctx, 96, 22, "Qt", (0.25, 0.80, 0.32), (1, 1, 1))


@picture("images/opengl-logo.png", 96, 24)
def opengl_badge(ctx):
    """96 x 24: "OpenGL" in white on blue."""
    badge(ctx, 96, 24, "OpenGL", (0.33, 0.52, 0.73), (1, 1, 1))
