/*
 * Turns a mask picture into a list of rectangles, caches the list on disk and sets it as a
 * window's shape. applyWindowMask drives the rest: it loads the cache, compares it with the
 * picture, and rebuilds and saves the region when they differ. Rectangles are half-open
 * throughout, with right and bottom one past the last pixel, and scanning, comparing and
 * validating all depend on that. The loader checks sizes and coordinates before it uses them, so a
 * damaged cache leads to a rebuild as long as the picture can be read.
 */
#include "runtime/WindowRegion.h"

#include "foundation/Globals.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "platform/Files.h"
#include "runtime/WindowEntry.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Eight 32-bit values: header size, kind, count, list size and the four bounds. A rectangle takes
// four more, hence 16 bytes.
constexpr std::uint32_t headerSize = 32;
constexpr std::uint32_t rectangleKind = 1;
constexpr std::uint32_t rectangleSize = 16;
constexpr int maxCoordinate = 32767;

using Span = std::pair<int, int>;

// Each span is the first opaque column and the column after the last. Alphas 0, 255, 255, 0, 9
// give (1, 3) and (4, 5), since any alpha but 0 counts as opaque.
std::vector<Span> opaqueSpans(const sf::Image& picture, unsigned y) {
    std::vector<Span> spans;
    const unsigned width = picture.getSize().x;
    for (unsigned x = 0; x < width;) {
        if (picture.getPixel(x, y).a == 0) {
            ++x;
            continue;
        }
        const unsigned start = x;
        while (x < width && picture.getPixel(x, y).a != 0) {
            ++x;
        }
        spans.emplace_back(static_cast<int>(start), static_cast<int>(x));
    }
    return spans;
}

void showProgress(sf::RenderWindow& progress, unsigned rowsDone, unsigned rows) {
    progress.clear(sf::Color(160, 160, 160));
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, 20, sf::Color::Red);
    text.drawCentredX(progress, "Creating window mask...", 80);
    // rows is not 0 here, because the only call comes from inside the loop over the rows.
    text.drawCentredX(progress, std::to_string(rowsDone * 100 / rows) + "%", 120);
    progress.display();
}

void appendBand(WindowRegion& region, const std::vector<Span>& spans, int top, int bottom) {
    for (const auto& [left, right] : spans) {
        region.rectangles.push_back(platform::ShapeRect{left, top, right, bottom});
    }
}

void computeBounds(WindowRegion& region) {
    if (region.rectangles.empty()) {
        region.bounds = {};
        return;
    }
    // Starts from a real rectangle; starting from zeros would pin left and top to 0.
    region.bounds = region.rectangles.front();
    for (const platform::ShapeRect& r : region.rectangles) {
        region.bounds.left = std::min(region.bounds.left, r.left);
        region.bounds.top = std::min(region.bounds.top, r.top);
        region.bounds.right = std::max(region.bounds.right, r.right);
        region.bounds.bottom = std::max(region.bounds.bottom, r.bottom);
    }
}

// Writes the lowest byte first whatever the machine's own byte order, so 32767 becomes FF 7F 00
// 00. getInt32 reverses it.
void putInt32(std::string& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

// The caller must have made sure that four bytes exist at offset.
std::int32_t getInt32(const std::string& data, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and overwrite
        // the higher bits.
        bits = (bits << 8) | static_cast<unsigned char>(data[offset + static_cast<std::size_t>(i)]);
    }
    return static_cast<std::int32_t>(bits);
}

// Also refuses empty and inverted rectangles, so a rectangle that passes covers at least one
// pixel.
bool insideBounds(const platform::ShapeRect& r, const platform::ShapeRect& bounds) {
    return r.left < r.right && r.top < r.bottom && r.left >= bounds.left && r.top >= bounds.top &&
           r.right <= bounds.right && r.bottom <= bounds.bottom;
}

} // namespace

WindowRegion regionFromPicture(const sf::Image& picture, sf::RenderWindow* progress) {
    WindowRegion region;
    const sf::Vector2u size = picture.getSize();
    std::vector<Span> band;
    int bandTop = 0;
    // With opaque columns 1 and 2 in rows 1 and 2 of a 4-row picture, row 1 opens a band, row 2
    // extends it and row 3 closes it as {1, 1, 3, 3}. Transparent rows form bands without spans,
    // which append nothing.
    for (unsigned y = 0; y < size.y; ++y) {
        std::vector<Span> spans = opaqueSpans(picture, y);
        // rows with the same spans as the row above extend its band, as the system's regions merge them
        if (spans != band) {
            appendBand(region, band, bandTop, static_cast<int>(y));
            band = std::move(spans);
            bandTop = static_cast<int>(y);
        }
        if (progress != nullptr && y % 10 == 0) {
            showProgress(*progress, y + 1, size.y);
        }
    }
    // The last band has no differing row after it to close it, so it is added here.
    appendBand(region, band, bandTop, static_cast<int>(size.y));
    computeBounds(region);
    return region;
}

bool regionMatchesPicture(const WindowRegion& region, const sf::Image& picture) {
    const sf::Vector2u size = picture.getSize();
    const platform::ShapeRect frame{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    std::vector<bool> covered(static_cast<std::size_t>(size.x) * size.y, false);
    for (const platform::ShapeRect& r : region.rectangles) {
        // Checked before the fill, as these coordinates become indexes into covered.
        if (!insideBounds(r, frame)) {
            return false;
        }
        for (int y = r.top; y < r.bottom; ++y) {
            const auto row = static_cast<std::size_t>(y) * size.x;
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(r.left)),
                      covered.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(r.right)),
                      true);
        }
    }
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            // The comparison works both ways: an opaque pixel left out fails just as a transparent
            // pixel covered does.
            if (covered[static_cast<std::size_t>(y) * size.x + x] != (picture.getPixel(x, y).a != 0)) {
                return false;
            }
        }
    }
    return true;
}

bool saveRegionFile(const WindowRegion& region, const std::string& path) {
    // The limit also keeps the arithmetic in range: 2^22 rectangles of 16 bytes make 2^26, which
    // fits a signed 32-bit value.
    if (region.rectangles.size() > maxRegionRectangles) {
        return false;
    }
    const auto count = static_cast<std::int32_t>(region.rectangles.size());
    std::string data;
    data.reserve(headerSize + rectangleSize * region.rectangles.size());
    putInt32(data, headerSize);
    putInt32(data, rectangleKind);
    putInt32(data, count);
    putInt32(data, count * static_cast<std::int32_t>(rectangleSize));
    for (const std::int32_t value :
         {region.bounds.left, region.bounds.top, region.bounds.right, region.bounds.bottom}) {
        putInt32(data, value);
    }
    for (const platform::ShapeRect& r : region.rectangles) {
        for (const std::int32_t value : {r.left, r.top, r.right, r.bottom}) {
            putInt32(data, value);
        }
    }
    return platform::writeFileAtomically(path, data);
}

std::optional<WindowRegion> loadRegionFile(const std::string& path) {
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    // Judged by size before reading, so an oversized file is never brought into memory.
    if (error || fileSize < headerSize || fileSize > headerSize + rectangleSize * maxRegionRectangles) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Catches a file that could not be opened, which reads as empty, or whose length changed after
    // it was measured.
    if (data.size() != fileSize) {
        return std::nullopt;
    }
    const std::int32_t count = getInt32(data, 8);
    const std::int32_t listSize = getInt32(data, 12);
    // The count must account for the file's exact length. The negative test comes before the cast
    // to size_t, and the list size, which may also be 0, is compared in 64 bits so that the
    // product cannot overflow.
    if (getInt32(data, 0) != static_cast<std::int32_t>(headerSize) || getInt32(data, 4) != rectangleKind ||
        count < 0 || data.size() != headerSize + rectangleSize * static_cast<std::size_t>(count) ||
        (listSize != 0 && std::int64_t{listSize} != std::int64_t{count} * rectangleSize)) {
        return std::nullopt;
    }
    WindowRegion region;
    region.bounds = {getInt32(data, 16), getInt32(data, 20), getInt32(data, 24), getInt32(data, 28)};
    const platform::ShapeRect limits{0, 0, maxCoordinate, maxCoordinate};
    // An empty region is stored with bounds of all 0, which insideBounds would refuse, so the test
    // applies only when there are rectangles.
    if (count > 0 && !insideBounds(region.bounds, limits)) {
        return std::nullopt;
    }
    region.rectangles.reserve(static_cast<std::size_t>(count));
    for (std::size_t offset = headerSize; offset < data.size(); offset += rectangleSize) {
        const platform::ShapeRect r{getInt32(data, offset), getInt32(data, offset + 4),
                                    getInt32(data, offset + 8), getInt32(data, offset + 12)};
        // The bounds already lie within 0 to 32767, so this limits each rectangle to that range
        // too. The bounds are not required to be the tightest possible.
        if (!insideBounds(r, region.bounds)) {
            return std::nullopt;
        }
        region.rectangles.push_back(r);
    }
    return region;
}

std::string regionCachePath(const std::string& layoutFileName, const std::string& pictureName) {
    return programPath("/images/" + regionCacheName(layoutFileName, pictureName));
}

bool applyWindowMask(platform::WindowHandle window, sf::RenderWindow* progress,
                     const std::string& layoutFileName, const std::string& pictureName) {
    const std::string base = layoutBase(layoutFileName);
    // Both names become part of paths under images, so anything but plain file names stops here,
    // before a file is touched.
    if (!isPlainFileName(base) || !isPlainFileName(pictureName)) {
        return false;
    }
    const std::string cachePath = regionCachePath(layoutFileName, pictureName);
    sf::Image picture;
    const bool pictureLoaded = picture.loadFromFile(programPath("/images/" + base + "_" + pictureName));
    std::optional<WindowRegion> region = loadRegionFile(cachePath);
    // A picture edited since the cache was written shows up here. When the picture cannot be
    // loaded there is nothing to compare with, and the cache is used as it stands.
    if (region && pictureLoaded && !regionMatchesPicture(*region, picture)) {
        region.reset();
    }
    if (!region) {
        if (!pictureLoaded) {
            return false;
        }
        region = regionFromPicture(picture, progress);
        // The result is ignored on purpose of use: the region in memory still shapes the window,
        // and a failed save only costs another build next time.
        saveRegionFile(*region, cachePath);
    }
    return platform::setWindowShape(window, region->rectangles);
}
