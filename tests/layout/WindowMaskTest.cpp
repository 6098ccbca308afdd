/*
 * Tests drawing a window's gauges into a mask picture and building the names of its picture and
 * region files. The fixture gives a layout whose second window, PANEL, can take one gauge; a test
 * then calls createWindowMask and reads the PNG back from the images folder. The layout and
 * overlayMasked are globals, so SetUp puts the flag back to false and edits to the layout are made
 * under its lock.
 */
#include "tests/editors/EditorFixture.h"

#include "foundation/Globals.h"
#include "runtime/WindowEntry.h"
#include "runtime/WindowRegion.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/WindowMask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

namespace {

using editortest::EditorTest;
namespace fs = std::filesystem;

class WindowMasks : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        uiContext->createGuiGauges();
        overlayMasked = false;
    }
    void placeAltimeter(const std::string& visible) {
        // The lock ends with this helper, before the test hands the document to createWindowMask.
        const auto held = layoutDocument.lock();
        addLayoutGauge("ALT", 10, 20, 100, 100, "PANEL");
        setExistingLayoutValue("ALT", "visible", visible);
    }
    const tinyxml2::XMLElement* panelEntry() {
        const tinyxml2::XMLElement* windows = firstChildElement(&layoutDocument, "WINDOWS");
        // Taking the second WINDOW relies on the fixture's layout holding at least one; the result
        // points into layoutDocument and dies with that element.
        return firstChildElement(windows, "WINDOW")->NextSiblingElement("WINDOW");
    }
};

TEST_F(WindowMasks, ARoundGaugeGivesARoundBlackAreaAtTheWindowsSize) {
    placeAltimeter("true");
    folder.write("images/my.layout_PANEL.rgn", "stale");
    ASSERT_TRUE(createWindowMask(panelEntry(), "PANEL", true));
    EXPECT_TRUE(overlayMasked);
    EXPECT_FALSE(editor("Altimeter")->hasPreview()) << "loaded for the mask and released";
    EXPECT_FALSE(fs::exists(folder.file("images/my.layout_PANEL.rgn"))) << "a stale shape is never left";

    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(folder.file("images/my.layout_PANEL.png")));
    ASSERT_EQ(mask.getSize(), sf::Vector2u(300, 200));
    std::set<std::tuple<int, int, int, int>> colours;
    for (unsigned y = 0; y < 200; ++y) {
        for (unsigned x = 0; x < 300; ++x) {
            const sf::Color c = mask.getPixel(x, y);
            colours.insert({c.r, c.g, c.b, c.a});
        }
    }
    // The set gathers each pixel's colour, so a single blended pixel on the disc's edge would add
    // a third entry and fail here.
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int, int>>{{0, 0, 0, 255}, {255, 0, 255, 0}}));
    // The gauge covers 100 by 100 pixels from (10, 20), so its middle is (60, 70) and its right
    // edge is at x = 110.
    EXPECT_EQ(mask.getPixel(60, 70), sf::Color::Black) << "the disc's middle";
    EXPECT_EQ(mask.getPixel(12, 22).a, 0) << "the picture's transparent corner";
    EXPECT_EQ(mask.getPixel(150, 70).a, 0) << "beside the gauge";
    EXPECT_EQ(mask.getPixel(60, 21), sf::Color::Black) << "the disc's top edge";

    // The display client's shape from this picture is exactly its black pixels.
    EXPECT_TRUE(regionMatchesPicture(regionFromPicture(mask), mask));
}

TEST_F(WindowMasks, AHiddenGaugeOrAnEmptyWindowLeavesNothing) {
    placeAltimeter("false");
    ASSERT_TRUE(createWindowMask(panelEntry(), "PANEL", true));
    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(folder.file("images/my.layout_PANEL.png")));
    EXPECT_TRUE(regionFromPicture(mask).rectangles.empty());
}

TEST_F(WindowMasks, NamesAndFailuresAreReportedWithoutMarkingTheWindowMasked) {
    EXPECT_EQ(layoutBase(layoutFileName), "my.layout");
    {
        const auto held = layoutDocument.lock();
        layoutFileName = "plain";
    }
    EXPECT_EQ(layoutBase(layoutFileName), "plain");
    EXPECT_EQ(maskPicturePath("PANEL"), programPath("/images/plain_PANEL.png"));
    EXPECT_EQ(maskRegionPath("PANEL"), programPath("/images/plain_PANEL.rgn"));
    // Empty names, path separators, double dots and a tab are refused by the path and by the mask
    // alike; a single dot or a space passes below.
    for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "tab\tname"}) {
        EXPECT_FALSE(maskPicturePath(name)) << name;
        EXPECT_FALSE(createWindowMask(panelEntry(), name, true)) << name;
    }
    EXPECT_TRUE(isSafeWindowName("my window.1"));
    EXPECT_EQ(maskPicturePath("my window.1"), programPath("/images/plain_my window.1.png"));

    // no images folder to write into
    fs::remove_all(folder.file("images"));
    // A plain file now holds the folder's name, so the folder cannot be made again and saving must
    // fail.
    folder.write("images", "a file where the folder should be");
    EXPECT_FALSE(createWindowMask(panelEntry(), "PANEL", true));
    EXPECT_FALSE(overlayMasked);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_NE(boxes.boxes().back().text.find("Could not save the window mask"), std::string::npos)
        << boxes.boxes().back().text;
}

} // namespace
