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
    # Further painters of a shared atlas, each filling cells of its own.
    more: list = field(default_factory=list)

    def render(self):
        surface, ctx = vocabulary.new_picture(self.width, self.height)
        for draw in [self.draw] + self.more:
            ctx.save()
            draw(ctx)
            ctx.restore()
        surface.flush()
        return surface

    def write(self, out_folder):
        """Writes the picture through a temporary file so that a reader never sees half of it."""
        target = os.path.join(out_folder, *self.path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        temporary = target + ".tmp"
        surface = self.render()
        if self.path.endswith(".jpg"):
            write_jpeg(surface, temporary)
        else:
            surface.write_to_png(temporary)
        os.replace(temporary, target)
        return target


def write_jpeg(surface, path):
    """A picture that ships as a JPEG has no transparency: cairo's premultiplied colours are the picture laid
    on black."""
    from PIL import Image

    size = (surface.get_width(), surface.get_height())
    image = Image.frombuffer("RGBA", size, bytes(surface.get_data()), "raw", "BGRA", surface.get_stride(), 1)
    image.convert("RGB").save(path, "JPEG", quality=92)


PICTURES = []


def picture(path, width, height, cells=None, windows=None, clear=None):
    """Registers the decorated function as the painter of one picture. Painters that name the same path share
    it: an atlas whose cells belong to several instruments' modules. They must agree on its size and name
    their cells apart."""

    def register(draw):
        shared = next((pic for pic in PICTURES if pic.path == path), None)
        if shared is None:
            PICTURES.append(Picture(path, width, height, draw,
                                    dict(cells or {"whole": (0, 0, width, height)}),
                                    dict(windows or {}), dict(clear or {})))
            return draw
        if (shared.width, shared.height) != (width, height):
            raise ValueError("%s is %dx%d, not %dx%d" % (path, shared.width, shared.height, width, height))
        for mine, theirs in ((cells or {}, shared.cells), (windows or {}, shared.windows),
                             (clear or {}, shared.clear)):
            if set(mine) & set(theirs):
                raise ValueError("%s: cells named twice: %s" % (path, sorted(set(mine) & set(theirs))))
            theirs.update(mine)
        shared.more.append(draw)
        return draw

    return register

