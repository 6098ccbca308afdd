/*
 * Checks the Caution panel by comparing rendered frames with its picture atlas, which holds the
 * lit panel in the upper 571 rows and the dark one directly below. A test loads a panel through
 * loadPanel(), sets lamp words in the shared flight data, and has litTiles() turn a frame into a
 * list of lit tile numbers. Loading also selects the atlas used for comparison, so it has to come
 * before any tile check. Other tests cover scaling, a missing atlas, two looks side by side and
 * creation through the factory.
 */
#include "panels/Caution.h"

#include "panels/Panels.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "CellProbe.h"

#include <filesystem>
#include <vector>

namespace {

class CautionTest : public PanelFixture {
protected:
    // A panel at its design size at the window's corner, so window pixels are atlas pixels.
    void loadPanel(Caution& panel, const std::string& type = "") {
        setLayout(
            section("CAUTION", placed(0, 0, 740, 571), type.empty() ? "" : "<type>" + type + "</type>"));
        // A failed ASSERT leaves just this helper, not the calling test, so the test would go on
        // with no reference picture.
        ASSERT_TRUE(panel.load());
        // Only the exact text "mlu" selects the second atlas; "MLU" is compared with the plain
        // one.
        picture = atlas(type == "mlu" ? "gauges/caution_mlu.png" : "gauges/caution.jpg");
    }
    // Tiles are numbered row by row, four to a row: tile 6 is column 2 of row 1, at (370, 71).
    static sf::IntRect tileArea(int k) { return {185 * (k % 4), 71 * (k / 4), 185, 71}; }
    bool tileLit(const sf::Image& shown, int k) const {
        const sf::IntRect area = tileArea(k);
        // The same tile in the dark half is passed as the cell that must not match; tileDark()
        // swaps the two.
        return showsCell(shown, area, picture, area, {area.left, area.top + 571, 185, 71});
    }
    bool tileDark(const sf::Image& shown, int k) const {
        const sf::IntRect area = tileArea(k);
        return showsCell(shown, area, picture, {area.left, area.top + 571, 185, 71}, area);
    }
    std::vector<int> litTiles(const sf::Image& shown) const {
        std::vector<int> lit;
        for (int k = 0; k < 32; ++k) {
            if (tileLit(shown, k)) {
                lit.push_back(k);
            } else {
                // Without this check a blank or misplaced tile would simply count as unlit and go
                // unnoticed.
                EXPECT_TRUE(tileDark(shown, k)) << "tile " << k << " is neither lit nor dark";
            }
        }
        return lit;
    }

    sf::Image picture;
};

// The same bit can mean different tiles: 0x40 lights 16 on the plain panel but 29 on mlu, while
// 0x80000 and 0x4 light nothing on the plain one. An empty list demands that all 32 tiles are
// dark.
TEST_F(CautionTest, EachBitLightsItsTileInEachVariant) {
    const struct {
        const char* type;
        std::uint32_t lightBits, lightBits2, lightBits3;
        std::vector<int> tiles;
    } cases[] = {
        {"", 0x40000, 0, 0, {0}},
        {"", 0, 0x2000000, 0, {3}},
        {"", 0, 0, 0x400, {4}},
        {"", 0x8 | 0x10000000, 0, 0, {6, 7}},
        {"", 0, 0, 0x400000, {12}},
        {"", 0x40, 0, 0, {16}},
        {"mlu", 0x40, 0, 0, {29}},
        {"", 0x80000, 0, 0, {}},
        {"mlu", 0x80000, 0, 0, {16}},
        {"", 0x4, 0, 0, {}},
        {"mlu", 0x4, 0, 0, {19}},
        {"", 0, 0x800000, 0, {19}},
        {"", 0x20000000, 0x40000 | 0x80000, 0, {23, 24, 28}},
        {"MLU", 0x40, 0, 0, {16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.tiles.empty() ? -1 : c.tiles.front()));
        Caution panel("CAUTION");
        loadPanel(panel, c.type);
        flightData.lightBits = c.lightBits;
        flightData.lightBits2 = c.lightBits2;
        flightData.lightBits3 = c.lightBits3;
        EXPECT_EQ(litTiles(frame(panel)), c.tiles);
    }
}

TEST_F(CautionTest, LampTestShowsTheWholeLitPanelWithoutBlinking) {
    Caution panel("CAUTION");
    loadPanel(panel);
    flightData.blinkBits = 0x4;
    // Both this word and 0x1047EFFF, which lacks bit 0x1000000, count as a lamp test. The whole
    // panel is compared here because eight rows of 71 cover just 568 of its 571 pixels.
    flightData.lightBits3 = 0x1147EFFF;
    EXPECT_TRUE(showsCell(frame(panel), {0, 0, 740, 571}, picture, {0, 0, 740, 571}, {0, 571, 740, 571}));
    flightData.lightBits3 = 0x1047EFFF;
    EXPECT_EQ(litTiles(frame(panel)).size(), 32u);
    EXPECT_EQ(panel.getBlinkAccumulator(), 0);

    // Clearing the lowest bit ends the lamp test, leaving bits 0x400 and 0x400000 to light tiles 4
    // and 12.
    flightData.lightBits3 = 0x1047EFFE;
    EXPECT_EQ(litTiles(frame(panel)), (std::vector<int>{4, 12})) << "not a lamp test: its own bits only";
}

// Blinking counts drawn frames, not time, so each extra frame() call shifts the pattern. Twelve
// frames cover two full rounds of six.
TEST_F(CautionTest, ProbeHeatTileBlinksTwoFramesOnFourOff) {
    Caution panel("CAUTION");
    loadPanel(panel);
    flightData.blinkBits = 0x4;
    frame(panel);
    EXPECT_EQ(panel.getBlinkAccumulator(), 0) << "all lamp words 0: nothing counts";

    flightData.lightBits2 = 0x1000000;
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i) {
        shown.push_back(tileLit(frame(panel), 8));
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, false, true, true, false, false,
                                        false, false}));
    // This thirteenth frame starts a new round and leaves the accumulator at 1, so that the steady
    // frame has a value other than 0 to preserve.
    frame(panel);
    flightData.blinkBits = 0;
    EXPECT_TRUE(tileLit(frame(panel), 8));
    EXPECT_EQ(panel.getBlinkAccumulator(), 1) << "steady: the accumulator keeps its value";
}

TEST_F(CautionTest, ScalesTilesOntoAResizedPanelAndSurvivesAMissingAtlas) {
    // The panel is drawn at half size, which puts tile 6 at (20 + 185, 10 + 35.5). The probe stays
    // 4 pixels inside its edges, matching 8 in the atlas, to avoid blended borders.
    setLayout(section("CAUTION", placed(20, 10, 370, 285.5f)));
    Caution panel("CAUTION");
    ASSERT_TRUE(panel.load());
    const sf::Image lit = atlas("gauges/caution.jpg");
    flightData.lightBits = 0x8;
    EXPECT_TRUE(showsCell(frame(panel), {20 + 185 + 4, 10 + 36 + 4, 84, 28}, lit, {370 + 8, 71 + 8, 168, 56},
                          {370 + 8, 571 + 71 + 8, 168, 56}));

    MessageRecorder boxes;
    std::filesystem::remove(folder.file("gauges/caution.jpg"));
    // The registry may still hold the atlas from the first panel, so it is emptied to make the
    // missing file matter.
    TextureRegistry::clear();
    Caution missing("CAUTION");
    ASSERT_TRUE(missing.load());
    frame(missing);
    EXPECT_FALSE(boxes.boxes().empty()) << "the registry reports the missing atlas";

    setLayout("<CAUTION><posx>0</posx></CAUTION>");
    Caution noWindow("CAUTION");
    EXPECT_FALSE(noWindow.load()) << "no window";
}

TEST_F(CautionTest, EachLookKeepsItsOwnPictureBesideTheOther) {
    const sf::IntRect panelArea(0, 0, 740, 571);
    const sf::IntRect darkHalf(0, 571, 740, 571);
    // Both atlases are kept locally because the second loadPanel() replaces the fixture's picture.
    const sf::Image plain = atlas("gauges/caution.jpg");
    const sf::Image mlu = atlas("gauges/caution_mlu.png");
    Caution first("CAUTION");
    loadPanel(first);
    Caution second("CAUTION");
    loadPanel(second, "mlu");
    const double own = cellDifference(frame(second), panelArea, mlu, darkHalf);
    EXPECT_LT(own, 1) << "the MLU panel shows its own picture";
    // A lower difference is a closer match; the margin of 2 shows that the two atlases can really
    // be told apart.
    EXPECT_GT(cellDifference(frame(second), panelArea, plain, darkHalf), own + 2);
    // Drawing the first panel again after the second was loaded shows that its picture was not
    // replaced.
    EXPECT_LT(cellDifference(frame(first), panelArea, plain, darkHalf), 1);
}

TEST_F(CautionTest, FactoryBuildsBothVariantsFromTheShippedDefinition) {
    // The factory has to know the panel types before createGauges() can build one from the layout.
    registerPanels();
    for (const std::string type : {"", "mlu"}) {
        setLayout(
            section("CAUTION", placed(0, 0, 100, 100), type.empty() ? "" : "<type>" + type + "</type>"));
        GaugeDefinition definition;
        ASSERT_TRUE(definition.load("CAUTION"));
        // The layout asks for 100 x 100, so 740 x 571 can only come from the definition.
        EXPECT_EQ(definition.readDefaultSize(definition.findType()), sf::Vector2i(740, 571));
        GaugeList gauges;
        EXPECT_TRUE(GaugeFactory::instance().createGauges(gauges, false).flightData);
        ASSERT_EQ(gauges.size(), 1u);
        EXPECT_TRUE(gauges[0]->load());
    }
}

} // namespace
