/*
 * Builds small DXT1 blocks, DDS files and 16-bit TGA files in memory, decodes them and compares
 * the resulting RGBA bytes with values worked out by hand. The helpers write little-endian words
 * into strings or byte vectors; the DXT1 tests pass blocks straight to the decoder, while the file
 * tests save to a TempFolder and load from there. Damaged input is covered too: the loaders must
 * return no pixels for it, whereas the bare block decoder accepts missing blocks and leaves their
 * pixels untouched.
 */
#include "foundation/ImageDecoders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// Low half first, and put16 writes the low byte first, so the whole word is little-endian whatever
// the machine.
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// One DXT1 block: two 5:6:5 colours and the index of each of the 16 pixels, row by row.
Bytes block(unsigned c0, unsigned c1, const std::array<unsigned, 16>& indices) {
    // Pixel 0 takes the lowest two bits and pixel 15 the highest. Callers often list just the
    // first few indices; the array fills the rest with 0, which selects the first colour.
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 16; ++i) {
        bits |= (indices[i] & 3u) << (2 * i);
    }
    return {std::uint8_t(c0),   std::uint8_t(c0 >> 8),   std::uint8_t(c1),         std::uint8_t(c1 >> 8),
            std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

// The stride is in bytes, not pixels, and nothing is checked against the buffer's size, so callers
// must stay inside it.
std::array<std::uint8_t, 4> pixelAt(const Bytes& out, std::size_t rowStride, unsigned x, unsigned y) {
    const std::uint8_t* p = out.data() + y * rowStride + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

using Rgba = std::array<std::uint8_t, 4>;

// The first colour is the larger number, 0xF800 against 0x001F, which selects the palette of four
// opaque colours. Entries 2 and 3 lie a third and two thirds of the way: red is 2 * 255 / 3 = 170,
// then 85. Pixel (3, 3) has no index given and so shows colour 0.
TEST(Dxt1, FourColourPaletteFromTheEdgeColours) {
    const Bytes blocks = block(0xF800, 0x001F, {0, 1, 2, 3});
    Bytes out(4 * 4 * 4);
    ASSERT_TRUE(decodeDxt1(blocks, out, 1, 4, 4, out.size(), 16));
    EXPECT_EQ(pixelAt(out, 16, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(out, 16, 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(out, 16, 2, 0), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(pixelAt(out, 16, 3, 0), (Rgba{85, 0, 170, 255}));
    EXPECT_EQ(pixelAt(out, 16, 3, 3), (Rgba{255, 0, 0, 255}));
}

// When the first colour is not the larger, entry 2 is the average of the two and entry 3 is
// transparent. The transparent pixel is expected to stay white with alpha 0, not to turn black.
TEST(Dxt1, EqualColoursGiveThreeColoursAndTransparency) {
    const Bytes blocks = block(0xFFFF, 0xFFFF, {2, 3});
    Bytes out(64);
    ASSERT_TRUE(decodeDxt1(blocks, out, 1, 4, 4, out.size(), 16));
    EXPECT_EQ(pixelAt(out, 16, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(out, 16, 1, 0), (Rgba{255, 255, 255, 0}));
}

// Five bits widen as v * 8 + v / 4, so red 16 gives 128 + 4 = 132; green has six bits and widens
// as v * 4 + v / 16, so 32 gives 128 + 2 = 130. Full values reach 255, which a plain shift would
// miss.
TEST(Dxt1, ChannelsWidenByRepeatingTheirTopBits) {
    // red 16, green 32 and green 63 with blue 31
    const Bytes blocks = block((16u << 11) | (32u << 5), (63u << 5) | 31u, {0, 1});
    Bytes out(64);
    ASSERT_TRUE(decodeDxt1(blocks, out, 1, 4, 4, out.size(), 16));
    EXPECT_EQ(pixelAt(out, 16, 0, 0), (Rgba{132, 130, 0, 255}));
    EXPECT_EQ(pixelAt(out, 16, 1, 0), (Rgba{0, 255, 255, 255}));
}

TEST(Dxt1, EdgeBlocksWriteOnlyPixelsInsideThePicture) {
    Bytes blocks;
    for (int i = 0; i < 4; ++i) {
        const Bytes b = block(0xFFFF, 0x0000, {});
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    // a 6 x 6 picture inside an 8 x 8 buffer
    const std::size_t rowStride = 8 * 4;
    // The fill of 0xAA marks bytes the decoder did not write. A 6 x 6 picture needs 2 x 2 blocks,
    // whose last two columns and rows fall outside it and must be dropped, although the buffer has
    // room for them.
    Bytes out(8 * rowStride, 0xAA);
    ASSERT_TRUE(decodeDxt1(blocks, out, 1, 6, 6, out.size(), rowStride));
    unsigned written = 0;
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 8; ++x) {
            const bool white = pixelAt(out, rowStride, x, y) == Rgba{255, 255, 255, 255};
            EXPECT_EQ(white, x < 6 && y < 6) << x << "," << y;
            written += white;
        }
    }
    EXPECT_EQ(written, 36u);
}

TEST(Dxt1, StopsWhereTheBlocksRunOutAndRefusesASmallBuffer) {
    const Bytes oneBlock = block(0xFFFF, 0x0000, {});
    Bytes out(8 * 4 * 4, 0xAA);
    // An 8 x 4 picture needs two blocks but gets one: decoding still succeeds, and the right half
    // keeps its 0xAA.
    ASSERT_TRUE(decodeDxt1(oneBlock, out, 1, 8, 4, out.size(), 32));
    EXPECT_EQ(pixelAt(out, 32, 3, 3), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(out, 32, 4, 0), (Rgba{0xAA, 0xAA, 0xAA, 0xAA}));

    Bytes small(63, 0xAA);
    // The size passed claims 64 bytes while the buffer holds 63. The call has to fail before the
    // first write, so the buffer is compared whole.
    EXPECT_FALSE(decodeDxt1(oneBlock, small, 1, 4, 4, 64, 16));
    EXPECT_EQ(small, Bytes(63, 0xAA));
}

// Writes the height before the width, as the format does, and pads with zeros to 128 bytes, where
// the blocks start. The pixel format fields stay zero, so the tests expect loading to work without
// a DXT1 code in the header.
std::string ddsFile(std::uint32_t width, std::uint32_t height, std::uint32_t linearSize, std::uint32_t depth,
                    const Bytes& blocks) {
    std::string s = "DDS ";
    put32(s, 124);
    put32(s, 0);
    put32(s, height);
    put32(s, width);
    put32(s, linearSize);
    put32(s, depth);
    s.resize(128, '\0');
    s.append(blocks.begin(), blocks.end());
    return s;
}

TEST(Dds, HeaderReadsLittleEndianWordsAndDepthZeroAsOne) {
    std::istringstream file(ddsFile(640, 480, 153600, 0, {}));
    DdsHeader header;
    ASSERT_TRUE(readDdsHeader(file, header));
    EXPECT_EQ(header.magic, 0x20534444u);
    EXPECT_EQ(header.dwWidth, 640u);
    EXPECT_EQ(header.dwHeight, 480u);
    EXPECT_EQ(header.dwPitchOrLinearSize, 153600u);
    EXPECT_EQ(header.dwDepth, 1u);

    std::istringstream shortFile(std::string(127, 'x'));
    EXPECT_FALSE(readDdsHeader(shortFile, header));
}

TEST(Dds, FileDecodesItsTopPicture) {
    TempFolder folder;
    folder.write("page.dds", ddsFile(4, 4, 8, 0, block(0xF800, 0x001F, {1})));
    DdsPicture picture;
    ASSERT_TRUE(loadDxt1Dds(folder.file("page.dds"), picture));
    EXPECT_EQ(picture.width, 4u);
    EXPECT_EQ(picture.height, 4u);
    ASSERT_EQ(picture.pixels.size(), 64u);
    EXPECT_EQ(pixelAt(picture.pixels, 16, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(picture.pixels, 16, 1, 0), (Rgba{255, 0, 0, 255}));
}

// The header's numbers are not to be believed until they agree with each other and with the file.
// An 8 x 4 picture needs two blocks of 8 bytes, so a stated size of 8 does not cover it. In the
// huge case, width * height * 4 overflows even 64 bits, so a check made on the wrapped product
// could pass.
TEST(Dds, BadFilesFailBeforeAllocating) {
    const Bytes oneBlock = block(0xF800, 0x001F, {});
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"short header", ddsFile(4, 4, 8, 1, oneBlock).substr(0, 100)},
        {"empty picture", ddsFile(0, 4, 8, 1, oneBlock)},
        {"fewer block bytes than the header says", ddsFile(4, 4, 16, 1, oneBlock)},
        {"blocks do not cover the picture", ddsFile(8, 4, 8, 1, oneBlock)},
        {"huge picture in a tiny file", ddsFile(0xFFFFFFFF, 0xFFFFFFFF, 8, 0xFFFFFFFF, oneBlock)},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.write("bad.dds", c.file);
        DdsPicture picture;
        EXPECT_FALSE(loadDxt1Dds(folder.file("bad.dds"), picture)) << c.what;
        EXPECT_TRUE(picture.pixels.empty()) << c.what;
    }
    DdsPicture picture;
    EXPECT_FALSE(loadDxt1Dds(folder.file("missing.dds"), picture));
}

// Fills in an 18-byte header for an uncompressed 16-bit picture, with sizes in little-endian
// order. The ID text sits between header and pixels and its length is stored in one byte, so it
// may have at most 255 characters.
std::string tgaFile(unsigned width, unsigned height, const std::string& id,
                    const std::vector<unsigned>& pixels) {
    std::string s(18, '\0');
    s[0] = char(id.size());
    s[2] = 2;
    s[12] = char(width & 0xFF);
    s[13] = char(width >> 8);
    s[14] = char(height & 0xFF);
    s[15] = char(height >> 8);
    s[16] = 16;
    s += id;
    for (unsigned p : pixels) {
        put16(s, p);
    }
    return s;
}

// The first row in the file is the bottom one, so A and B end up at y = 1. A full five-bit channel
// becomes 31 * 8 = 248, not 255 as in DXT1. The ID has an odd length, so failing to skip it would
// split the pixel words as well as shift them.
TEST(Tga16, RowsComeBottomUpAndChannelsShiftByThree) {
    TempFolder folder;
    // file rows (A, B) then (C, D); C = 0x7FFF, D = 0x8000 (bit 15 ignored)
    const unsigned A = 0x7C00, B = 0x03E0, C = 0x7FFF, D = 0x8000;
    folder.write("theater.tga", tgaFile(2, 2, "12345", {A, B, C, D}));
    unsigned width = 0, height = 0;
    const Bytes pixels = loadTga16(folder.file("theater.tga"), width, height);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(pixelAt(pixels, 8, 0, 0), (Rgba{248, 248, 248, 255}));
    EXPECT_EQ(pixelAt(pixels, 8, 1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 8, 0, 1), (Rgba{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 8, 1, 1), (Rgba{0, 248, 0, 255}));
}

TEST(Tga16, BadFilesGiveNoPixels) {
    struct Case {
        const char* what;
        std::string file;
    };
    // In the image ID case, 5 bytes follow the header and the pixels need 4, so a reader that
    // forgot the 2 bytes of ID would wrongly find enough.
    const Case cases[] = {
        {"short header", tgaFile(1, 1, "", {0x7FFF}).substr(0, 17)},
        {"width 0", tgaFile(0, 2, "", {0x7FFF, 0x7FFF})},
        {"pixels cut short", tgaFile(2, 2, "", {1, 2, 3})},
        {"image ID eats the pixels", tgaFile(2, 1, "ab", {1, 2}).substr(0, 18 + 2 + 3)},
        {"huge picture in a tiny file", tgaFile(0xFFFF, 0xFFFF, "", {1, 2})},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.write("bad.tga", c.file);
        // The starting 7 shows that a failed load leaves the caller's width as it was.
        unsigned width = 7, height = 7;
        EXPECT_TRUE(loadTga16(folder.file("bad.tga"), width, height).empty()) << c.what;
        EXPECT_EQ(width, 7u) << c.what;
    }
    unsigned width = 0, height = 0;
    EXPECT_TRUE(loadTga16(folder.file("missing.tga"), width, height).empty());
}

} // namespace
