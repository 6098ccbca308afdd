"""The tactical map's theater pictures, gauges/cp60/maps/<theater>.png (colour) and <theater>White.png (the
white chart the map inverts at night), drawn from the GSHHG shorelines and the political borders that
Debian's GMT packages ship (gmt, gmt-gshhg-low, gmt-dcw).

A theater picture covers a square of 3358700 feet (1023.7 km) a side, whatever its pixel size; the map puts
east to the right and north up. The simulator's own grid of each theater is not published, so the extent
assumed here is that square centred on the point of THEATERS, flattened by an equirectangular projection
about the centre's latitude (scale true along the centre parallel and every meridian); over a theater of this
size that is within about 1.5 % of a conformal projection at the corners.

GMT runs once per theater and generator run: it rasterises the land mask and dumps the shorelines and
borders as polylines, and cairo draws both pictures from that dump."""

import math
import os
import shutil
import subprocess
import tempfile

import cairo

from . import vocabulary as v
from .registry import picture

SIZE = 2048
SIDE_KM = 3358700 * 0.3048 / 1000.0
KM_PER_DEGREE = 111.195

# Theater name (as the simulator names it) -> (centre longitude east, centre latitude north).
THEATERS = {
    "Korea KTO": (127.6, 37.7),
    "Balkans": (18.3, 43.3),
    "Israel": (35.2, 32.4),
    "Aegean": (25.6, 38.6),
}

# Colour chart: deep water, shallow-looking coast water, land, shoreline, borders, graticule.
SEA = v.rgb(22, 54, 96)
LAND = v.rgb(92, 108, 66)
SHORE = v.rgb(196, 214, 160)
BORDER = v.rgb(236, 200, 70)
GRID = v.rgb(255, 255, 255)
# White chart: white water, pale land, black ink.
WHITE_SEA = v.rgb(255, 255, 255)
WHITE_LAND = v.rgb(226, 226, 222)
WHITE_INK = v.rgb(30, 30, 30)

_dumps = {}


class Extent:
    """The theater square in degrees and the affine map from degrees to picture pixels."""

    def __init__(self, lon0, lat0):
        self.lon0, self.lat0 = lon0, lat0
        half_km = SIDE_KM / 2.0
        self.half_lat = half_km / KM_PER_DEGREE
        self.half_lon = half_km / (KM_PER_DEGREE * math.cos(math.radians(lat0)))
        self.px_per_lat = SIZE / (2 * self.half_lat)
        self.px_per_lon = SIZE / (2 * self.half_lon)

    def region(self, margin=0.03):
        """The GMT region west/east/south/north, a little larger than the square."""
        dx, dy = self.half_lon * (1 + margin), self.half_lat * (1 + margin)
        return (self.lon0 - dx, self.lon0 + dx, self.lat0 - dy, self.lat0 + dy)

    def pixel(self, lon, lat):
        return ((lon - self.lon0) * self.px_per_lon + SIZE / 2.0, SIZE / 2.0 - (lat - self.lat0) * self.px_per_lat)


def _gmt(folder, *args, binary=False):
    if shutil.which("gmt") is None:
        raise RuntimeError("the theater maps need GMT: install gmt, gmt-gshhg-low and gmt-dcw "
                           "(scripts/install-deps)")
    env = dict(os.environ, GMT_TMPDIR=folder, GMT_USERDIR=folder)
    done = subprocess.run(["gmt"] + list(args), cwd=folder, env=env, capture_output=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError("gmt %s failed: %s" % (args[0], done.stderr.decode(errors="replace")))
    return done.stdout if binary else done.stdout.decode()


def _polylines(text):
    """GMT's multisegment dump: '>' headers between lines of 'lon lat'."""
    lines, current = [], []
    for row in text.splitlines():
        if row.startswith(">") or not row.strip():
            if len(current) > 1:
                lines.append(current)
            current = []
            continue
        lon, lat = row.split()[:2]
        current.append((float(lon), float(lat)))
    if len(current) > 1:
        lines.append(current)
    return lines


def _dump(theater):
    """The land mask (columns, rows, bytes of 0/1 top row first) and the shore and border lines of a
    theater, made by GMT once per run."""
    if theater in _dumps:
        return _dumps[theater]
    extent = Extent(*THEATERS[theater])
    west, east, south, north = extent.region()
    region = "-R%.5f/%.5f/%.5f/%.5f" % (west, east, south, north)
    columns = 1100
    increment = (east - west) / columns
    rows = int(round((north - south) / increment))
    with tempfile.TemporaryDirectory() as folder:
        grid = os.path.join(folder, "land.nc")
        _gmt(folder, "grdlandmask", region, "-I%.8f" % increment, "-Dl", "-N0/1/0/1/0", "-r", "-G" + grid)
        mask = _gmt(folder, "grd2xyz", grid, "-ZTLu", binary=True)
        shores = _polylines(_gmt(folder, "coast", region, "-Dl", "-W", "-M"))
        borders = _polylines(_gmt(folder, "coast", region, "-Dl", "-N1", "-M"))
    columns_read = len(mask) // rows if rows else 0
    _dumps[theater] = (extent, (columns_read, rows, mask), shores, borders)
    return _dumps[theater]


def _paint_land(ctx, extent, mask_grid, land):
    columns, rows, mask = mask_grid
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_A8, columns)
    data = bytearray(stride * rows)
    opaque = bytes(mask).translate(bytes([0, 255] + [255] * 254))
    for row in range(rows):
        data[row * stride:row * stride + columns] = opaque[row * columns:(row + 1) * columns]
    surface = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_A8, columns, rows, stride)
    west, east, south, north = extent.region()
    ctx.save()
    x0, y0 = extent.pixel(west, north)
    x1, y1 = extent.pixel(east, south)
    ctx.translate(x0, y0)
    ctx.scale((x1 - x0) / columns, (y1 - y0) / rows)
    pattern = cairo.SurfacePattern(surface)
    pattern.set_filter(cairo.FILTER_BILINEAR)
    v.colour(ctx, land)
    ctx.mask(pattern)
    ctx.restore()


def _stroke_lines(ctx, extent, lines, c, width, dash=None, alpha=1.0):
    v.colour(ctx, c, alpha)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_dash(dash or [])
    for line in lines:
        ctx.move_to(*extent.pixel(*line[0]))
        for lon, lat in line[1:]:
            ctx.line_to(*extent.pixel(lon, lat))
        ctx.stroke()
    ctx.set_dash([])


def _graticule(ctx, extent, c, alpha):
    """Whole-degree meridians and parallels, as a chart has them."""
    west, east, south, north = extent.region(0.1)
    v.colour(ctx, c, alpha)
    ctx.set_line_width(1.0)
    for lon in range(math.ceil(west), math.floor(east) + 1):
        ctx.move_to(*extent.pixel(lon, south))
        ctx.line_to(*extent.pixel(lon, north))
    for lat in range(math.ceil(south), math.floor(north) + 1):
        ctx.move_to(*extent.pixel(west, lat))
        ctx.line_to(*extent.pixel(east, lat))
    ctx.stroke()


def _chart(ctx, theater, white):
    extent, mask, shores, borders = _dump(theater)
    ctx.rectangle(0, 0, SIZE, SIZE)
    v.colour(ctx, WHITE_SEA if white else SEA)
    ctx.fill()
    _paint_land(ctx, extent, mask, WHITE_LAND if white else LAND)
    _graticule(ctx, extent, WHITE_INK if white else GRID, 0.25 if white else 0.12)
    if white:
        _stroke_lines(ctx, extent, shores, WHITE_INK, 2.0)
        _stroke_lines(ctx, extent, borders, WHITE_INK, 2.0, [12.0, 6.0, 3.0, 6.0], 0.8)
    else:
        _stroke_lines(ctx, extent, shores, SHORE, 2.0)
        _stroke_lines(ctx, extent, borders, BORDER, 2.5, [12.0, 6.0, 3.0, 6.0], 0.9)


def _register(theater):
    @picture("gauges/cp60/maps/%s.png" % theater, SIZE, SIZE)
    def colour_chart(ctx):
        _chart(ctx, theater, False)

    @picture("gauges/cp60/maps/%sWhite.png" % theater, SIZE, SIZE)
    def white_chart(ctx):
        _chart(ctx, theater, True)

    colour_chart.__doc__ = "%d x %d: the colour chart of %s: sea, land, shoreline, borders." % (SIZE, SIZE, theater)
    white_chart.__doc__ = "%d x %d: the white chart of %s, black ink on white." % (SIZE, SIZE, theater)


for _name in THEATERS:
    _register(_name)
