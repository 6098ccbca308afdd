/*
 * Draws the CMDS and EPAFTWP panels into the test window and judges them by the pixels read back.
 * Each test sets the layout, loads a panel, changes the fixture's flight data and takes frames, so
 * the layout has to be in place before the load, while flight data takes effect at the next frame.
 * Counters are read without knowing the digit pictures: the panel first draws 0 to 9 itself, and
 * those frames serve as references. The last tests check the clickable regions and what the
 * factory and the definitions give.
 */
#include "panels/CMDS.h"
#include "panels/EPAFTWP.h"

#include "panels/Panels.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "CellProbe.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Holds a loaded panel with two kinds of reference frames, dark for an empty slot and one frame
// per digit, which counter() compares slots against.
class CmdsTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The digit frames need this bit: with 0x3 instead of 0x4 the panel draws nothing over its
        // picture, as the first test shows.
        flightData.powerBits = 0x4;
        flightData.cmdsMode = 2;
        setLayout(section("CMDS", placed(0, 0, 320, 96)));
        ASSERT_TRUE(panel.load());
        // Invalid data blanks the counters, so this frame shows what an unused slot looks like.
        // Validity has to return before the digit frames are taken.
        flightData.dataValid = false;
        dark = frame(panel);
        flightData.dataValid = true;
        // each digit as the panel draws it in its rightmost chaff slot
        for (int d = 0; d < 10; ++d) {
            flightData.chaffCount = d;
            digits[d] = frame(panel);
        }
    }
    // The digits the chaff counter shows, left to right, read slot by slot leftwards from rightmost x.
    std::string counter(const sf::Image& shown, int rightmost, int slots = 5) const {
        std::string read;
        for (int slot = 0; slot < slots; ++slot) {
            const sf::IntRect area(rightmost - 10 * slot, 48, 10, 16);
            const sf::IntRect reference(212, 48, 10, 16);
            // An empty string marks a slot that looks like the dark frame and skips the digit
            // search. A question mark stays when something is drawn there but no digit comes
            // closer than a mean difference of 4, so a wrong picture fails the comparison visibly.
            std::string found = sameArea(shown, dark, area) ? "" : "?";
            // the best match, as a neighbour's antialiased edge touches a slot a little
            double best = 4;
            for (int d = 0; d < 10 && !found.empty(); ++d) {
                const double difference = cellDifference(shown, area, digits.at(d), reference);
                if (difference < best) {
                    best = difference;
                    found = std::to_string(d);
                }
            }
            // Slots are read from the right, so each find goes in front. For 120 the slots at 212,
            // 202 and 192 give 0, 2 and 1, and the two blank ones add nothing.
            read.insert(0, found);
        }
        return read;
    }

    // Constructed with the fixture but loaded in SetUp, after the layout has been set.
    CMDS panel{"CMDS"};
    sf::Image dark;
    std::map<int, sf::Image> digits;
};

TEST_F(CmdsTest, ShowsNothingButThePanelWithoutPowerOrData) {
    const struct {
        bool dataValid;
        std::uint32_t lightBits3, powerBits;
        bool shown;
    } cases[] = {
        {false, 0, 0x4, false}, {true, 0x200000, 0x4, false}, {true, 0, 0x3, false}, {true, 0, 0x4, true}};
    // Gives the panel a count and lights to draw, so that a blank frame in the first three cases
    // comes from the blanking condition and not from empty data.
    flightData.lightBits2 = 0x80 | 0x400;
    flightData.chaffCount = 60;
    for (const auto& c : cases) {
        flightData.dataValid = c.dataValid;
        flightData.lightBits3 = c.lightBits3;
        flightData.powerBits = c.powerBits;
        EXPECT_EQ(!sameArea(frame(panel), dark, {0, 0, 320, 96}), c.shown)
            << c.dataValid << " " << c.lightBits3 << " " << c.powerBits;
    }
}

// Counts are limited to 0 to 999 for drawing: -1 reads as 0 and 12345 as 999.
TEST_F(CmdsTest, CountersDrawRightToLeftWithinTheirDigits) {
    const struct {
        int count;
        const char* shown;
    } cases[] = {{0, "0"}, {7, "7"}, {120, "120"}, {-1, "0"}, {12345, "999"}};
    for (const auto& c : cases) {
        flightData.chaffCount = c.count;
        EXPECT_EQ(counter(frame(panel), 212), c.shown) << c.count;
    }
    // The last case left 12345 in the record, so limiting the value must have happened on a copy.
    EXPECT_EQ(flightData.chaffCount, 12345) << "the record is never written";
}

TEST_F(CmdsTest, LowBitsMoveTheirCounterAndShowTheirMarker) {
    // One digit keeps the old slot free after the shift. A tens digit would land at 215 to 224 and
    // overlap the slot at 212 to 221 that is checked for being dark.
    flightData.chaffCount = 5;
    flightData.flareCount = 5;
    flightData.lightBits2 = 0x400;
    const sf::Image shown = frame(panel);
    EXPECT_EQ(counter(shown, 225, 1), "5");
    EXPECT_TRUE(sameArea(shown, dark, {212, 48, 10, 16})) << "moved 13 units right";
    EXPECT_FALSE(sameArea(shown, dark, {190, 46, 20, 20})) << "chaff low marker";
    EXPECT_TRUE(sameArea(shown, dark, {248, 46, 20, 20})) << "no flare low marker";
    EXPECT_FALSE(sameArea(shown, dark, {270, 48, 10, 16})) << "flare counter stays";

    flightData.cmdsMode = 0;
    // The 0x400 bit stays set to show that mode 0 overrides it, while the legend area higher up
    // must still change.
    flightData.lightBits2 = 0x400 | 0x40;
    const sf::Image off = frame(panel);
    EXPECT_TRUE(sameArea(off, dark, {180, 40, 140, 30})) << "mode off: no counters, no markers";
    EXPECT_FALSE(sameArea(off, dark, {133, 6, 20, 12})) << "but the legends";
}

class EpafTwpTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        flightData.cmdsMode = 2;
    }
    // Samples one pixel 6 right of and below the corner, inside the lamp's fill, with a little
    // tolerance on the colour.
    bool lampShows(const sf::Image& shown, sf::Vector2i corner, sf::Color colour) const {
        return near(shown.getPixel(corner.x + 6, corner.y + 6), colour, 10);
    }
};

TEST_F(EpafTwpTest, LampsFollowPriorityAndLaunchWhileTheCmdsIsOn) {
    setLayout(section("EPAFTWP", placed(0, 0, 256, 300)));
    EPAFTWP panel("EPAFTWP");
    ASSERT_TRUE(panel.load());
    const sf::Color green(59, 222, 29), yellow(255, 255, 85), red(255, 20, 19);
    sf::Image shown = frame(panel);
    EXPECT_TRUE(lampShows(shown, {19, 226}, green));
    EXPECT_FALSE(lampShows(shown, {218, 226}, red));

    flightData.lightBits2 = 0x4 | 0x2;
    shown = frame(panel);
    EXPECT_FALSE(lampShows(shown, {19, 226}, green));
    EXPECT_TRUE(lampShows(shown, {68, 270}, yellow));
    EXPECT_TRUE(lampShows(shown, {218, 226}, red));

    // This bit makes the red lamp blink. Each frame advances the blink one step, so twelve frames
    // cover two periods of two lit and four dark.
    flightData.blinkBits = 0x10;
    std::vector<bool> launch;
    for (int i = 0; i < 12; ++i) {
        launch.push_back(lampShows(frame(panel), {218, 226}, red));
    }
    EXPECT_EQ(launch, (std::vector<bool>{true, true, false, false, false, false, true, true, false, false,
                                         false, false}));

    flightData.cmdsMode = 0;
    // Stops the blink as well, so a dark red lamp can only come from the mode and not from a dark
    // phase.
    flightData.blinkBits = 0;
    shown = frame(panel);
    EXPECT_FALSE(lampShows(shown, {68, 270}, yellow) || lampShows(shown, {218, 226}, red));
}

TEST_F(EpafTwpTest, CountersAndStatusLegendsDrawAtTheirPlaces) {
    setLayout(section("EPAFTWP", placed(0, 0, 256, 300)));
    EPAFTWP panel("EPAFTWP");
    ASSERT_TRUE(panel.load());
    flightData.cmdsMode = 0;
    flightData.chaffCount = 8;
    // Mode 0 hides the counters whatever the count, which makes this the reference for empty slots
    // and for the missing legend.
    const sf::Image off = frame(panel);
    flightData.cmdsMode = 2;
    // each digit as the panel draws it in both rightmost slots
    std::map<int, sf::Image> digits;
    for (int d = 0; d < 10; ++d) {
        flightData.chaffCount = d;
        flightData.flareCount = d;
        digits[d] = frame(panel);
    }
    const auto counter = [&](const sf::Image& shown, int rightmost, int slots) {
        std::string read;
        for (int slot = 0; slot < slots; ++slot) {
            // Slots are 14 pixels apart. The chaff count 120 is read at 145, 131 and 117, and the
            // slots at 103 and 89 stay blank.
            const sf::IntRect area(rightmost - 14 * slot, 126, 14, 22);
            std::string found = sameArea(shown, off, area) ? "" : "?";
            double best = 4;
            for (int d = 0; d < 10 && !found.empty(); ++d) {
                // Each counter is compared with its own rightmost slot in the digit frames, which
                // is why both counts were set to the same digit there.
                const double difference = cellDifference(shown, area, digits.at(d), {rightmost, 126, 14, 22});
                if (difference < best) {
                    best = difference;
                    found = std::to_string(d);
                }
            }
            read.insert(0, found);
        }
        return read;
    };
    const struct {
        int chaff, flare;
        const char *chaffShown, *flareShown;
    } cases[] = {{0, 7, "0", "7"}, {120, 30, "120", "30"}, {-3, 4000, "0", "999"}};
    for (const auto& c : cases) {
        flightData.chaffCount = c.chaff;
        flightData.flareCount = c.flare;
        const sf::Image shown = frame(panel);
        EXPECT_EQ(counter(shown, 145, 5), c.chaffShown) << c.chaff;
        // Four slots reach left to 168. A fifth at 154 would run into the chaff counter's slot at
        // 145 to 158.
        EXPECT_EQ(counter(shown, 210, 4), c.flareShown) << c.flare;
    }

    const sf::IntRect status(61, 183, 120, 14);
    EXPECT_TRUE(sameArea(digits[0], off, status)) << "no legend without its bits";
    flightData.chaffCount = 0;
    flightData.flareCount = 0;
    flightData.lightBits2 = 0x200;
    const sf::Image ready = frame(panel);
    flightData.lightBits2 = 0x100;
    const sf::Image degraded = frame(panel);
    EXPECT_FALSE(sameArea(ready, off, status));
    EXPECT_FALSE(sameArea(degraded, off, status));
    EXPECT_FALSE(sameArea(ready, degraded, status));
    // These strips touch the status area directly above and below, rows 170 to 182 and 197 to 209,
    // so a legend drawn too high or too tall shows up.
    for (const sf::IntRect& beside : {sf::IntRect(40, 170, 170, 13), sf::IntRect(40, 197, 170, 13)}) {
        EXPECT_TRUE(sameArea(ready, off, beside) && sameArea(degraded, off, beside)) << "nothing beside it";
    }
}

TEST_F(EpafTwpTest, RegionsStayOnThePanelWhenSizedAndPlacedAgain) {
    setLayout(section("EPAFTWP", placed(10, 20, 512, 600)));
    EPAFTWP panel("EPAFTWP");
    ASSERT_TRUE(panel.load());
    const auto first = [&panel] {
        const GaugeButton& b = panel.getButtons().at(0);
        return sf::IntRect(b.x, b.y, b.w, b.h);
    };
    // The panel is placed at twice its 256 by 300 design size, so the region 104, 218, 60, 34
    // doubles and then moves by the position, giving 218, 456, 120, 68.
    const sf::IntRect placed(10 + 2 * 104, 20 + 2 * 218, 2 * 60, 2 * 34);
    EXPECT_EQ(first(), placed);
    panel.setSize(512, 600);
    panel.setPosition(10, 20);
    // Placing twice would double the offset if the region were worked out from its current place
    // instead of its design place.
    panel.setPosition(10, 20);
    EXPECT_EQ(first(), placed) << "never compounded";
    panel.setSize(256, 300);
    panel.setPosition(0, 0);
    EXPECT_EQ(first(), sf::IntRect(104, 218, 60, 34));

    // Lies inside the region now at 104 to 163 and 218 to 251. The button stays down through both
    // frames, so the press ignored in mode 0 must still count once the mode is 1.
    pointer = {130, 230};
    leftDown = true;
    flightData.cmdsMode = 0;
    frame(panel);
    EXPECT_TRUE(sent.empty()) << "no clicks while the CMDS is off";
    flightData.cmdsMode = 1;
    frame(panel);
    EXPECT_EQ(sent, std::vector<std::string>{"SimRWRHandoff"});
}

TEST_F(EpafTwpTest, FactoryBuildsBothPanelsFromTheirShippedDefinitions) {
    registerPanels();
    const struct {
        const char* section;
        sf::Vector2i size;
        std::size_t regions;
    } cases[] = {{"CMDS", {320, 96}, 0}, {"EPAFTWP", {256, 300}, 3}};
    for (const auto& c : cases) {
        // The layout's 100 by 100 differs from both design sizes, so the size checked below must
        // come from the definition.
        setLayout(section(c.section, placed(0, 0, 100, 100)));
        GaugeDefinition definition;
        ASSERT_TRUE(definition.load(c.section));
        EXPECT_EQ(definition.readDefaultSize(definition.findType()), c.size);
        GaugeList gauges;
        EXPECT_TRUE(GaugeFactory::instance().createGauges(gauges, false).flightData);
        ASSERT_EQ(gauges.size(), 1u);
        EXPECT_TRUE(gauges[0]->load());
        EXPECT_EQ(gauges[0]->getButtons().size(), c.regions);
    }
}

} // namespace
