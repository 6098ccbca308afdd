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
    """Registers the decorated function as the painter of one picture."""

    def register(draw):
        PICTURES.append(Picture(path, width, height, draw,
                                dict(cells or {"whole": (0, 0, width, height)}),
                                dict(windows or {}), dict(clear or {})))
        return draw

    return register
