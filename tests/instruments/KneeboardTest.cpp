/*
 * Runs the kneeboard gauge on pages the tests write themselves, either two separate pictures or
 * one DDS file holding both pages side by side. Every page is a single flat colour, so counting
 * red or blue pixels in the gauge's rectangle tells which page is shown and that it fills the
 * whole area. The files have to be on the disk before a gauge loads, and the layout has to name
 * them first. Message boxes are caught by a recorder, which lets the tests tell a silent empty
 * page from a reported failure.
 */
#include "instruments/Kneeboard.h"

#include "InstrumentTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

const sf::Color red(255, 0, 0), blue(0, 0, 255);

// A DXT1 DDS file: width x height pixels, red left of the middle and blue right of it; claimedBytes, when
// given, is the block size its header says in place of the real one, and blocksWritten, when given, how many
// blocks follow the header, so that a broken file of a huge picture stays small on the disk.
void writeDds(const std::string& path, std::uint32_t width, std::uint32_t height,
              std::uint32_t claimedBytes = 0, std::optional<std::uint64_t> blocksWritten = std::nullopt) {
    // DXT1 stores blocks of 4 x 4 pixels, so a partly used block counts as a whole one. A picture
    // of 2048 x 1632 has 512 x 408 = 208896 blocks of 8 bytes.
    const std::uint32_t blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
    const std::uint64_t blocks = std::uint64_t(blocksAcross) * blocksDown;
    // 32 words make the 128 bytes in front of the blocks, the magic word and the 124-byte header.
    // Words not set below stay zero, those of the pixel format among them.
    std::vector<std::uint32_t> header(32, 0);
    header[0] = 0x20534444;
    header[1] = 124;
    header[3] = height;
    header[4] = width;
    header[5] = claimedBytes ? claimedBytes : static_cast<std::uint32_t>(blocks * 8);
    // The smaller count wins, so blocksWritten can only shorten the file. For 0x10000 x 0x10000
    // pixels with 8 blocks it writes 64 bytes instead of 2 GiB.
    std::vector<std::uint8_t> data(std::min(blocks, blocksWritten.value_or(blocks)) * 8, 0);
    for (std::size_t i = 0; i < data.size() / 8; ++i) {
        // The remainder is the block's column, so each row of blocks is split in the same place.
        // With 512 blocks across, columns 0 to 255 are red and 256 to 511 blue, both as 5-6-5
        // colours.
        const std::uint16_t colour = i % blocksAcross < blocksAcross / 2 ? 0xF800 : 0x001F;
        // Only the first of the block's two colours is set, low byte first. The pixel indices stay
        // zero, which makes all 16 pixels take that first colour.
        data[i * 8] = std::uint8_t(colour & 0xFF);
        data[i * 8 + 1] = std::uint8_t(colour >> 8);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header.data()), 128);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Flushing brings a failed write to light here. A fatal assertion in a helper returns from the
    // helper only, so the calling test still runs on.
    ASSERT_TRUE(file.flush()) << path;
}

class KneeboardTest : public InstrumentFixture {
protected:
    // SFML picks the format from the file's extension and does not create folders, hence the
    // directory is made first. A jpg page is lossy, so its colour has to be compared with some
    // tolerance.
    void writePage(const std::string& relative, sf::Color colour) {
        sf::Image page;
        page.create(60, 90, colour);
        std::filesystem::create_directories(std::filesystem::path(folder.file(relative)).parent_path());
        ASSERT_TRUE(page.saveToFile(folder.file(relative)));
    }
    // The rectangle that is counted and the placement in the layout have to hold the same four
    // numbers, or the count of 100 * 150 pixels fails.
    const sf::IntRect shown{10, 10, 100, 150};
    const std::string placement = placed(10, 10, 100, 150);
};

// The first path is written with a backslash and the second with a slash, and both have to find
// their file below the program folder.
TEST_F(KneeboardTest, PicturePagesBelowTheProgramFolderTurnAndEveryLoadStartsAtTheFirst) {
    writePage("kneeboard/one.png", red);
    writePage("kneeboard/two.jpg", blue);
    // a page key in the section is no setting of this gauge
    loadLayoutFile(
        section("KNEEBOARD", placement,
                "<image>kneeboard\\one.png</image><image2>kneeboard/two.jpg</image2><page>1</page>"));
    const std::string written = savedLayout();
    // The first pass leaves its gauge on the second page. The second pass builds a new one from
    // the same layout, which has to start at page 0 again.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Kneeboard gauge("KNEEBOARD");
        ASSERT_TRUE(gauge.load());
        EXPECT_FALSE(gauge.isDds());
        EXPECT_EQ(gauge.getPage(), 0);
        EXPECT_EQ(countNear(frame(gauge), shown, red), 100 * 150);
        gauge.changePage();
        EXPECT_EQ(countNear(frame(gauge), shown, blue, 20), 100 * 150);
    }
    EXPECT_EQ(savedLayout(), written) << "the gauge never writes the layout";

    // With only one page given, changePage still turns to the second, and drawing that empty page
    // has to be harmless.
    setLayout(section("KNEEBOARD", placement, "<image>kneeboard/one.png</image>"));
    Kneeboard single("KNEEBOARD");
    ASSERT_TRUE(single.load());
    single.changePage();
    EXPECT_NO_FATAL_FAILURE(frame(single)) << "the second page is empty";
}

// The recorder exists before the gauges load, so a message box from either of them would be
// caught. A file ending in .DDS takes the path of ordinary pictures and yields a texture of size 0
// x 0, yet the gauge stays visible because a first page is named.
TEST_F(KneeboardTest, MissingPagesAndCapitalDdsAreEmptyPicturesWithoutAMessage) {
    MessageRecorder boxes;
    std::filesystem::create_directories(folder.file("kneeboard"));
    writeDds(folder.file("kneeboard/pages.DDS"), 8, 8);
    setLayout(section("KNEEBOARD", placement, "<image>kneeboard/pages.DDS</image><image2>none.png</image2>"));
    Kneeboard gauge("KNEEBOARD");
    ASSERT_TRUE(gauge.load());
    EXPECT_FALSE(gauge.isDds()) << "the suffix is matched as written";
    EXPECT_EQ(gauge.pageTexture(0).getSize(), sf::Vector2u(0, 0));
    EXPECT_TRUE(gauge.isVisible());
    frame(gauge);

    // Here image2 alone is set. Loading still succeeds, so the return value does not tell whether
    // the gauge is shown.
    setLayout(section("KNEEBOARD", placement, "<image2>kneeboard/pages.DDS</image2>"));
    Kneeboard hidden("KNEEBOARD");
    EXPECT_TRUE(hidden.load());
    EXPECT_FALSE(hidden.isVisible()) << "no first page hides the gauge";
    EXPECT_TRUE(boxes.boxes().empty());
}

// The whole file becomes the texture of page 0, and turning the page shows its other half, 1024 of
// the 2048 columns. The path is absolute here, unlike in the other tests.
TEST_F(KneeboardTest, DdsHoldsBothPagesSideBySide) {
    std::filesystem::create_directories(folder.file("kneeboard"));
    writeDds(folder.file("kneeboard/mission.dds"), 2048, 1632);
    setLayout(section("KNEEBOARD", placement,
                      "<image>" + folder.file("kneeboard/mission.dds") + "</image><image2>x.png</image2>"));
    Kneeboard gauge("KNEEBOARD");
    ASSERT_TRUE(gauge.load());
    EXPECT_TRUE(gauge.isDds());
    EXPECT_EQ(gauge.pageTexture(0).getSize(), sf::Vector2u(2048, 1632));
    EXPECT_EQ(gauge.pageTexture(1).getSize(), sf::Vector2u(0, 0)) << "image2 is not read";
    EXPECT_EQ(countNear(frame(gauge), shown, red, 20), 100 * 150);
    gauge.changePage();
    EXPECT_EQ(countNear(frame(gauge), shown, blue, 20), 100 * 150);
}

TEST_F(KneeboardTest, BrokenDdsWarnsOnceAndHidesTheGauge) {
    std::filesystem::create_directories(folder.file("kneeboard"));
    // a header that claims more than the file holds, and a picture too large for the blocks it claims
    writeDds(folder.file("kneeboard/short.dds"), 64, 64, 0x7FFFFFF0, 8);
    // The picture needs 2 GiB of blocks, while both the header and the file offer only 64 bytes.
    // The size check below guards against the helper writing the picture out in full.
    writeDds(folder.file("kneeboard/huge.dds"), 0x10000, 0x10000, 64, 8);
    EXPECT_LT(std::filesystem::file_size(folder.file("kneeboard/huge.dds")), 1024u);
    for (const char* file : {"kneeboard/short.dds", "kneeboard/huge.dds", "kneeboard/none.dds"}) {
        SCOPED_TRACE(file);
        // A recorder for each file makes the count of one box apply to that file alone. The last
        // file, none.dds, is never written and has to give the same warning.
        MessageRecorder boxes;
        setLayout(section("KNEEBOARD", placement, std::string("<image>") + file + "</image>"));
        Kneeboard gauge("KNEEBOARD");
        EXPECT_FALSE(gauge.load());
        EXPECT_FALSE(gauge.isVisible());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "Unable to load kneeboard file. You have to save it with WDP to have this working.");
        EXPECT_EQ(boxes.boxes()[0].style, 48);
        EXPECT_TRUE(boxes.boxes()[0].documentsFree);
        EXPECT_EQ(countNear(frame(gauge), shown, sf::Color(255, 0, 255)), 100 * 150) << "nothing drawn";
    }
}

} // namespace
