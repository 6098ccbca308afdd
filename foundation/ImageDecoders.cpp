/*
 * Turns DXT1 and 16-bit TGA files into RGBA pixels. The load functions open a file and hand the
 * stream to the read functions, which take the header, compare the sizes it claims with the bytes
 * left in the stream, and only then allocate and read. DDS blocks go on to decodeDxt1, which
 * checks the output size once before its loops; readTga16 widens its pixels itself. The caller's
 * picture, width and height are set only on success.
 */
#include "foundation/ImageDecoders.h"

#include <fstream>
#include <limits>

namespace {

constexpr std::size_t ddsHeaderBytes = 128;
constexpr std::size_t tgaHeaderBytes = 18;

// Built byte by byte, so neither the host's byte order nor the alignment of bytes matters.
std::uint32_t word32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::uint16_t word16(const std::uint8_t* bytes) {
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

// Bytes between the stream's position and its end; -1 when the stream cannot tell.
std::int64_t bytesLeft(std::istream& file) {
    const std::streampos here = file.tellg();
    if (here < 0 || !file.seekg(0, std::ios::end)) {
        return -1;
    }
    const std::streampos end = file.tellg();
    // Back to where the caller stood, since its next read must continue right after the header.
    file.seekg(here);
    if (end < here || !file) {
        return -1;
    }
    return std::int64_t(end - here);
}

struct Rgba {
    unsigned r, g, b, a;
};

Rgba widen565(std::uint16_t c) {
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 248
    // | 7 = 255, and 16 becomes 128 | 4 = 132.
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

// Weighted mean of two colours, always opaque. With divisor 3 a bias of 1 rounds to the nearest
// value: weights 2 and 1 on 255 and 132 give (510 + 132 + 1) / 3 = 214. With divisor 2 and bias 0
// it rounds down.
Rgba mix(const Rgba& p, unsigned pw, const Rgba& q, unsigned qw, unsigned divisor, unsigned bias) {
    return {(pw * p.r + qw * q.r + bias) / divisor, (pw * p.g + qw * q.g + bias) / divisor,
            (pw * p.b + qw * q.b + bias) / divisor, 255};
}

// a * b + c, or false when it does not fit in a size_t
bool mulAdd(std::size_t a, std::size_t b, std::size_t c, std::size_t& result) {
    // The limit is tested by division before multiplying, as the product itself could wrap; b = 0
    // is let through first to avoid dividing by it.
    if (b != 0 && a > (std::numeric_limits<std::size_t>::max() - c) / b) {
        return false;
    }
    result = a * b + c;
    return true;
}

} // namespace

bool readDdsHeader(std::istream& file, DdsHeader& header) {
    std::uint8_t bytes[ddsHeaderBytes];
    if (!file.read(reinterpret_cast<char*>(bytes), ddsHeaderBytes)) {
        return false;
    }
    std::uint32_t words[ddsHeaderBytes / 4];
    for (std::size_t i = 0; i < ddsHeaderBytes / 4; ++i) {
        words[i] = word32(bytes + 4 * i);
    }
    header.magic = words[0];
    header.dwSize = words[1];
    header.dwFlags = words[2];
    header.dwHeight = words[3];
    header.dwWidth = words[4];
    header.dwPitchOrLinearSize = words[5];
    header.dwDepth = words[6] == 0 ? 1 : words[6];
    header.dwMipMapCount = words[7];
    for (std::size_t i = 0; i < header.dwReserved1.size(); ++i) {
        header.dwReserved1[i] = words[8 + i];
    }
    // The eleven reserved words fill 8 to 18, so the pixel format takes words 19 to 26.
    for (std::size_t i = 0; i < header.pixelFormat.size(); ++i) {
        header.pixelFormat[i] = words[19 + i];
    }
    header.dwCaps = words[27];
    header.dwCaps2 = words[28];
    header.dwCaps3 = words[29];
    header.dwCaps4 = words[30];
    header.dwReserved2 = words[31];
    return true;
}

bool decodeDxt1(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> out, unsigned depth,
                unsigned width, unsigned height, std::size_t sliceStride, std::size_t rowStride) {
    // Returning here also keeps depth - 1 and height - 1 below from wrapping round.
    if (depth == 0 || width == 0 || height == 0) {
        return true;
    }
    std::size_t lastRow = 0, lastPixel = 0;
    // lastPixel ends as the offset just past the last pixel written. One 5 x 5 slice with a
    // rowStride of 20 gives 0, then 4 x 20 = 80, then 80 + 5 x 4 = 100 bytes. The pixel loops rely
    // on this check and make none of their own.
    if (!mulAdd(depth - 1, sliceStride, 0, lastRow) || !mulAdd(height - 1, rowStride, lastRow, lastPixel) ||
        !mulAdd(width, 4, lastPixel, lastPixel) || lastPixel > out.size()) {
        return false;
    }
    std::size_t next = 0;
    for (unsigned s = 0; s < depth; ++s) {
        for (unsigned y = 0; y < height; y += 4) {
            for (unsigned x = 0; x < width; x += 4) {
                // next grows by 8 only after 8 bytes were found, so it never passes blocks.size()
                // and the subtraction cannot wrap.
                if (blocks.size() - next < 8) {
                    return true;
                }
                const std::uint8_t* block = blocks.data() + next;
                next += 8;
                const std::uint16_t c0 = word16(block), c1 = word16(block + 2);
                const Rgba p0 = widen565(c0), p1 = widen565(c1);
                Rgba palette[4] = {p0, p1};
                // The order of the two raw 16-bit colours selects the palette: c0 above c1 gives
                // four opaque colours with steps of a third, otherwise entry 2 is the midpoint and
                // entry 3 is transparent. Equal colours take the second form.
                if (c0 > c1) {
                    palette[2] = mix(p0, 2, p1, 1, 3, 1);
                    palette[3] = mix(p0, 1, p1, 2, 3, 1);
                } else {
                    palette[2] = mix(p0, 1, p1, 1, 2, 0);
                    palette[3] = mix(p0, 1, p1, 2, 3, 1);
                    palette[3].a = 0;
                }
                const std::uint32_t indices = word32(block + 4);
                // Blocks on the right and bottom edges may reach past the picture: at a width of 5
                // the second block of a row supplies column 4 only.
                for (unsigned r = 0; r < 4 && y + r < height; ++r) {
                    for (unsigned c = 0; c < 4 && x + c < width; ++c) {
                        // Each pixel has two bits, the first pixel in the lowest ones; row 1,
                        // column 2 of the block is read with a shift of 12.
                        const Rgba& p = palette[(indices >> (2 * (4 * r + c))) & 3];
                        std::uint8_t* pixel =
                            out.data() + s * sliceStride + (y + r) * rowStride + 4 * (x + c);
                        pixel[0] = std::uint8_t(p.r);
                        pixel[1] = std::uint8_t(p.g);
                        pixel[2] = std::uint8_t(p.b);
                        pixel[3] = std::uint8_t(p.a);
                    }
                }
            }
        }
    }
    return true;
}

bool readDxt1Dds(std::istream& file, DdsPicture& picture) {
    DdsHeader header;
    if (!readDdsHeader(file, header) || header.dwWidth == 0 || header.dwHeight == 0) {
        return false;
    }
    const std::int64_t left = bytesLeft(file);
    if (left < 0 || header.dwPitchOrLinearSize > std::uint64_t(left)) {
        return false;
    }
    // Every block gives 64 bytes of pixels, so requiring the blocks of the whole picture bounds the pixel
    // buffer by the file's own size.
    const std::uint64_t blocksNeeded =
        (std::uint64_t(header.dwWidth) + 3) / 4 * ((std::uint64_t(header.dwHeight) + 3) / 4);
    // A block takes 8 bytes, so a 5 x 5 picture needs 2 x 2 blocks, or 32 bytes. Even the largest
    // 32-bit sides give at most 2^63 here, which fits.
    if (blocksNeeded * 8 > header.dwPitchOrLinearSize) {
        return false;
    }
    std::vector<std::uint8_t> blocks(header.dwPitchOrLinearSize);
    if (!file.read(reinterpret_cast<char*>(blocks.data()), std::streamsize(blocks.size()))) {
        return false;
    }
    const std::size_t rowStride = std::size_t(header.dwWidth) * 4;
    std::vector<std::uint8_t> pixels(rowStride * header.dwHeight);
    if (!decodeDxt1(blocks, pixels, 1, header.dwWidth, header.dwHeight, pixels.size(), rowStride)) {
        return false;
    }
    picture.width = header.dwWidth;
    picture.height = header.dwHeight;
    picture.pixels = std::move(pixels);
    return true;
}

bool loadDxt1Dds(const std::string& path, DdsPicture& picture) {
    std::ifstream file(path, std::ios::binary);
    return file && readDxt1Dds(file, picture);
}

std::vector<std::uint8_t> readTga16(std::istream& file, unsigned& width, unsigned& height) {
    std::uint8_t header[tgaHeaderBytes];
    if (!file.read(reinterpret_cast<char*>(header), tgaHeaderBytes)) {
        return {};
    }
    const std::size_t w = word16(header + 12), h = word16(header + 14);
    if (w * h == 0) {
        return {};
    }
    const std::int64_t left = bytesLeft(file);
    const std::size_t idLength = header[0];
    // The first header byte is the length of an identification field that lies between header and
    // pixels, so it counts towards the bytes needed and is skipped below.
    if (left < 0 || idLength + w * h * 2 > std::uint64_t(left)) {
        return {};
    }
    std::vector<std::uint8_t> raw(w * h * 2);
    if (!file.ignore(std::streamsize(idLength)) ||
        !file.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()))) {
        return {};
    }
    std::vector<std::uint8_t> pixels(w * h * 4);
    for (std::size_t fileRow = 0; fileRow < h; ++fileRow) {
        const std::uint8_t* source = raw.data() + fileRow * w * 2;
        // Rows are taken as stored from the bottom up: with h = 3, file row 0 lands in picture row
        // 2.
        std::uint8_t* target = pixels.data() + (h - 1 - fileRow) * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned p = word16(source + 2 * x);
            // Each 5-bit channel moves to the top of its byte with the low three bits left at 0,
            // so 31 gives 248, not 255 as in widen565. The mask also drops bit 15.
            target[4 * x] = std::uint8_t((p >> 7) & 0xF8);
            target[4 * x + 1] = std::uint8_t((p >> 2) & 0xF8);
            target[4 * x + 2] = std::uint8_t((p << 3) & 0xF8);
            target[4 * x + 3] = 255;
        }
    }
    width = unsigned(w);
    height = unsigned(h);
    return pixels;
}

std::vector<std::uint8_t> loadTga16(const std::string& path, unsigned& width, unsigned& height) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    return readTga16(file, width, height);
}
