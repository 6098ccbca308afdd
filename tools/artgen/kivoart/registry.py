"""The list of pictures the generator draws, each with the size and the cells its users rely on."""

import os
from dataclasses import dataclass, field

from . import vocabulary


@dataclass
class Picture:
    path: str  # below the program folder, '/'-separated
    width: int
    height: int
    draw: object  # draw(ctx) paints the picture on a transparent surface of this size
    # Rectangles (left, top, width, height) that hold content of their own: the parts the gauges
    # cut out and the controls their clickable regions cover.
    cells: dict = field(default_factory=dict)
    # Display glass that the program draws the simulator's picture into: dark and opaque.
    windows: dict = field(default_factory=dict)
    # Openings that must stay transparent because the display shows through them.
    clear: dict = field(default_factory=dict)

    def render(self):
        surface, ctx = vocabulary.new_picture(self.width, self.height)
        self.draw(ctx)
        surface.flush()
        return surface

    def write(self, out_folder):
        """Writes the picture through a temporary file so that a reader never sees half of it."""
        target = os.path.join(out_folder, *self.path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        temporary = target + ".tmp"
        self.render().write_to_png(temporary)
        os.replace(temporary, target)
        return target


PICTURES = []


def picture(path, width, height, cells=None, windows=None, clear=None):
    """Registers the decorated function as the painter of one picture."""

    def register(draw):
        PICTURES.append(Picture(path, width, height, draw,
                                dict(cells or {"whole": (0, 0, width, height)}),
                                dict(windows or {}), dict(clear or {})))
        return draw

    return register


# Atlases whose cells several modules paint: path -> (picture, its painters in import order).
_ATLASES = {}


def atlas_part(path, width, height, cells):
    """Registers the decorated function as the painter of some cells of a shared atlas. The atlas is
    one picture, painted by its parts in turn; each part declares the cells it draws."""

    def register(draw):
        if path not in _ATLASES:
            painters = []

            def paint(ctx):
                for part in painters:
                    ctx.save()
                    part(ctx)
                    ctx.restore()

            atlas = Picture(path, width, height, paint, {})
            PICTURES.append(atlas)
            _ATLASES[path] = (atlas, painters)
        atlas, painters = _ATLASES[path]
        if (atlas.width, atlas.height) != (width, height):
            raise ValueError("%s: parts disagree on the atlas size" % path)
        clash = set(atlas.cells) & set(cells)
        if clash:
            raise ValueError("%s: cells %s are painted twice" % (path, sorted(clash)))
        atlas.cells.update(cells)
        painters.append(draw)
        return draw

    return register
