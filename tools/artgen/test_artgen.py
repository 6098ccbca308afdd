"""Runs the generator into a temporary program folder and probes the pictures it wrote."""

import itertools
import os
import subprocess
import sys
import tempfile
import unittest

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kivoart  # noqa: E402
from kivoart import vocabulary  # noqa: E402


def pixels(surface, rect):
    """The cell's pixels as bytes, four per pixel in cairo's B, G, R, A order."""
    x, y, w, h = rect
    data = bytes(surface.get_data())
    stride = surface.get_stride()
    return b"".join(data[(y + row) * stride + 4 * x:(y + row) * stride + 4 * (x + w)] for row in range(h))


def read_jpeg(path):
    """A JPEG as an opaque cairo surface, so the probes read it as they read a PNG."""
    from PIL import Image

    with Image.open(path) as image:
        if image.format != "JPEG":
            raise ValueError("%s is no JPEG" % path)
        data = bytearray(image.convert("RGBA").tobytes("raw", "BGRA"))
        size = image.size
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, size[0], size[1], size[0] * 4)


class GeneratedPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        subprocess.run([sys.executable, "-B", os.path.join(HERE, "artgen.py"), "--out", cls.folder.name],
                       check=True, timeout=120)
        cls.loaded = {}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def load(self, pic):
        if pic.path not in self.loaded:
            path = os.path.join(self.folder.name, *pic.path.split("/"))
            self.loaded[pic.path] = read_jpeg(path) if path.endswith(".jpg") else \
                cairo.ImageSurface.create_from_png(path)
        return self.loaded[pic.path]

    def test_every_picture_is_written_at_its_size(self):
        paths = [pic.path for pic in kivoart.PICTURES]
        self.assertEqual(len(paths), len(set(paths)), "two painters write the same file")
        for pic in kivoart.PICTURES:
            with self.subTest(pic.path):
                surface = self.load(pic)
                self.assertEqual((surface.get_width(), surface.get_height()), (pic.width, pic.height))
                self.assertFalse(os.path.exists(os.path.join(self.folder.name, pic.path + ".tmp")))

    def test_every_cell_has_content_of_its_own(self):
        for pic in kivoart.PICTURES:
            surface = self.load(pic)
            contents = {}
            for name, (x, y, w, h) in itertools.chain(pic.cells.items(), pic.windows.items(), pic.clear.items()):
                with self.subTest(pic.path, cell=name):
                    self.assertTrue(x >= 0 and y >= 0 and w > 0 and h > 0 and x + w <= pic.width
                                    and y + h <= pic.height, "outside the picture")
            for name, rect in pic.cells.items():
                with self.subTest(pic.path, cell=name):
                    content = pixels(surface, rect)
                    self.assertGreater(max(content[3::4]), 0, "empty cell")
                    twin = contents.get(content)
                    self.assertIsNone(twin, "same content as cell %s" % twin)
                    contents[content] = name

    def test_display_windows_are_dark_opaque_glass(self):
        for pic in kivoart.PICTURES:
            for name, rect in pic.windows.items():
                with self.subTest(pic.path, window=name):
                    content = pixels(self.load(pic), rect)
                    self.assertEqual(min(content[3::4]), 255)
                    # Rounded corners show a little of the recess: judge the glass by its mean.
                    self.assertLess(sum(content[1::4]) / (len(content) / 4), 24)

    def test_bezel_openings_are_clear_inside_a_solid_frame(self):
        bezels = [pic for pic in kivoart.PICTURES if pic.clear]
        self.assertEqual(len(bezels), 7)
        for pic in bezels:
            for name, (x, y, w, h) in pic.clear.items():
                with self.subTest(pic.path, opening=name):
                    surface = self.load(pic)
                    self.assertEqual(max(pixels(surface, (x, y, w, h))[3::4]), 0)
                    for ring in ((x - 1, y - 1, w + 2, 1), (x - 1, y + h, w + 2, 1),
                                 (x - 1, y, 1, h), (x + w, y, 1, h)):
                        self.assertEqual(min(pixels(surface, ring)[3::4]), 255, "frame gap at %s" % (ring,))

    def test_atd_regions_lie_on_the_bezels_buttons(self):
        import xml.etree.ElementTree as ElementTree
        from kivoart import atdbezel

        definition = os.path.join(HERE, "..", "..", "data", "gauges", "ATD.xml")
        regions = [tuple(int(v) for v in button.text.split(","))
                   for button in ElementTree.parse(definition).getroot().iter("button")]
        self.assertEqual(len(regions), len(atdbezel.BUTTONS))
        for region, (name, rect, _) in zip(regions, atdbezel.BUTTONS):
            with self.subTest(name):
                self.assertEqual(region, rect, "gauges/ATD.xml and the bezel's keys disagree")

    def test_dashed_line_alternates_dash_and_gap_and_joins_its_repeat(self):
        pic = next(p for p in kivoart.PICTURES if p.path == "images/line_dashed.png")
        middle = pixels(self.load(pic), (0, 2, pic.width, 1))[3::4]
        runs = [(alpha > 0, len(list(group))) for alpha, group in itertools.groupby(middle, key=lambda a: a > 0)]
        self.assertEqual(runs, [(True, 30), (False, 15)] * 3)

    def test_attitude_balls_join_their_repeat_and_turn_past_the_vertical(self):
        for path in ("gauges/adiball.png", "gauges/f18/f18adiball.png"):
            with self.subTest(path):
                pic = next(p for p in kivoart.PICTURES if p.path == path)
                self.assertEqual(pic.height, 756, "a whole meridian at 2.1 pixels a degree")
                surface = self.load(pic)
                # The zenith lies 4 rows above the top, that is on the edge above row 752 of the repeat:
                # across the seam the ball's ladder must read the same either side of it, as about any pole
                # (its numbers, at the sides, turn over there).
                for k in range(0, 30):
                    above = pixels(surface, (80, 751 - k, 40, 1))
                    below = pixels(surface, (80, (752 + k) % pic.height, 40, 1))
                    self.assertLessEqual(max(abs(a - b) for a, b in zip(above, below)), 40, "row %d" % k)
                # Level flight's window (rows 60 to 310) shows sky above the horizon at 185, ground below.
                sky = pixels(surface, (10, 150, 1, 1))
                ground = pixels(surface, (10, 220, 1, 1))
                self.assertGreater(sky[2], ground[2] + 60)
                # Past the nadir the ball turns on through ground to the inverted horizon at 563, then sky.
                self.assertEqual(pixels(surface, (10, 500, 1, 1)), ground)
                self.assertEqual(pixels(surface, (10, 620, 1, 1)), sky)


    def test_altimeter_digit_strips_repeat_every_504_pixels(self):
        pic = next(p for p in kivoart.PICTURES if p.path == "gauges/altimeter.png")
        self.assertEqual(pic.height % 504, 0)
        surface = self.load(pic)
        strips = (825, 0, 74, 504)
        for turn in range(1, pic.height // 504):
            with self.subTest(turn=turn):
                self.assertEqual(pixels(surface, strips), pixels(surface, (825, 504 * turn, 74, 504)))

    def test_f18_digit_rows_wrap_from_nine_to_zero(self):
        pic = next(p for p in kivoart.PICTURES if p.path == "gauges/f18/f18nums.png")
        surface = self.load(pic)
        self.assertEqual(pixels(surface, (0, 9 * 28, 28, 28)), pixels(surface, (0, 11 * 28, 28, 28)))

    def test_compass_card_runs_on_across_its_seam(self):
        pic = next(p for p in kivoart.PICTURES if p.path == "gauges/compass_strip.png")
        self.assertEqual(pic.width, 360 * 9 // 2, "one turn at 4.5 pixels a degree")
        # Painted on a wider canvas, the card goes on past its left edge as it was drawn; repeated, the
        # picture must show the same either side of its seam. Rows above the card's base line, which is
        # drawn within the picture alone.
        surface, ctx = vocabulary.new_picture(pic.width + 160, pic.height)
        ctx.translate(80, 0)
        pic.draw(ctx)
        surface.flush()
        real = self.load(pic)
        for row in range(0, 230):
            with self.subTest(row=row):
                wide = pixels(surface, (40, row, 80, 1))
                joined = pixels(real, (pic.width - 40, row, 40, 1)) + pixels(real, (0, row, 40, 1))
                self.assertLessEqual(max(abs(a - b) for a, b in zip(wide, joined)), 8)

    def test_fuel_flow_wheel_joins_its_own_start_at_the_seam(self):
        pic = next(p for p in kivoart.PICTURES if p.path == "gauges/fflow/nums.png")
        surface = self.load(pic)
        # The counter rolls the repeated strip past 9 into 0: every figure keeps to its own 28-pixel row, so
        # the rows either side of each cell border, the seam included, are the wheel's bare face.
        bare = pixels(surface, (0, 0, 28, 1))
        for border in range(0, pic.height, 28):
            with self.subTest(border=border):
                self.assertEqual(pixels(surface, (0, border, 28, 1)), bare)
                self.assertEqual(pixels(surface, (0, (border - 1) % pic.height, 28, 1)), bare)

    def test_theater_charts_show_land_and_sea_for_every_theater(self):
        from kivoart import theaters
        for theater in theaters.THEATERS:
            for suffix, sea, land in (("", theaters.SEA, theaters.LAND),
                                      ("White", theaters.WHITE_SEA, theaters.WHITE_LAND)):
                pic = next(p for p in kivoart.PICTURES if p.path == "gauges/cp60/maps/%s%s.png" % (theater, suffix))
                with self.subTest(pic.path):
                    data = pixels(self.load(pic), (0, 0, pic.width, pic.height))
                    shares = {}
                    for name, c in (("sea", sea), ("land", land)):
                        bgr = bytes(round(v * 255) for v in reversed(c))
                        shares[name] = sum(1 for i in range(0, len(data), 4 * 97) if data[i:i + 3] == bgr)
                    samples = len(data) // (4 * 97)
                    self.assertGreater(shares["sea"], samples * 0.05, "sea")
                    self.assertGreater(shares["land"], samples * 0.05, "land")


class SharedAtlas(unittest.TestCase):
    def test_painters_of_one_path_fill_one_picture_and_must_agree_on_its_size(self):
        from kivoart import registry
        saved = list(registry.PICTURES)
        try:
            registry.picture("test/shared.png", 20, 10, cells={"left": (0, 0, 10, 10)})(
                lambda ctx: (ctx.rectangle(0, 0, 10, 10), ctx.fill()))
            registry.picture("test/shared.png", 20, 10, cells={"right": (10, 0, 10, 10)})(
                lambda ctx: (ctx.rectangle(10, 0, 10, 10), ctx.fill()))
            shared = [pic for pic in registry.PICTURES if pic.path == "test/shared.png"]
            self.assertEqual(len(shared), 1)
            self.assertEqual(set(shared[0].cells), {"left", "right"})
            surface = shared[0].render()
            self.assertEqual(min(pixels(surface, (0, 0, 20, 10))[3::4]), 255, "both halves painted")
            with self.assertRaises(ValueError):
                registry.picture("test/shared.png", 20, 20, cells={"other": (0, 10, 20, 10)})(lambda ctx: None)
            with self.assertRaises(ValueError):
                registry.picture("test/shared.png", 20, 10, cells={"left": (0, 0, 5, 5)})(lambda ctx: None)
        finally:
            registry.PICTURES[:] = saved


class Vocabulary(unittest.TestCase):
    def test_needle_angles_turn_clockwise_from_twelve_o_clock(self):
        for degrees, lit, dark in ((0, (50, 15), (85, 50)), (90, (85, 50), (50, 15)), (180, (50, 85), (15, 50))):
            with self.subTest(degrees=degrees):
                surface, ctx = vocabulary.new_picture(100, 100)
                vocabulary.needle(ctx, 50, 50, 40, degrees, 6)
                surface.flush()
                self.assertEqual(pixels(surface, (*lit, 1, 1))[3], 255)
                self.assertEqual(pixels(surface, (*dark, 1, 1))[3], 0)

    def test_lit_and_dark_lamps_differ_and_lit_is_brighter(self):
        def brightness(lit):
            surface, ctx = vocabulary.new_picture(80, 40)
            vocabulary.lamp(ctx, (5, 5, 70, 30), ["MASTER", "CAUTION"], "amber", lit)
            surface.flush()
            return sum(pixels(surface, (0, 0, 80, 40))[2::4])

        self.assertGreater(brightness(True), 2 * brightness(False))


if __name__ == "__main__":
    unittest.main()
