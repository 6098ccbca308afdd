/*
 * Checks the TWA and TWP warning panels, drawn whole or split into single lights, by setting lamp
 * words in the global flight data, drawing a frame and comparing areas of it with cells of the
 * panels' pictures. Whole panels are built directly and loaded, split ones come as a list from the
 * layout. Blinking and self tests are counted in drawn frames, so the number of draw calls between
 * two checks matters. Clicks are played through the pointer, the button state and the test clock,
 * and the callbacks they cause are collected in sent.
 */
#include "panels/TWA.h"
#include "panels/TWP.h"

#include "panels/Panels.h"
#include "runtime/GaugeFactory.h"

#include "CellProbe.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Adds to the fixture a layout writer for split panels, a frame holding several gauges at once and
// a comparison with lit and dark pictures.
class ThreatPanelsTest : public PanelFixture {
protected:
    // A split panel's section: lights of side pixels in a row at y = 300, the first at x = 0.
    static std::string splitLayout(const std::string& name, const std::string& type, float side, int lights) {
        std::string extra = type.empty() ? "" : "<type>" + type + "</type>";
        extra += "<split>true</split>";
        for (int n = 1; n <= lights; ++n) {
            // Lights are numbered from 1 in the layout and stand 4 pixels apart: with a side of
            // 133 they start at x = 0, 137, 274 and so on.
            extra += "<light" + std::to_string(n) + " posx=\"" +
                     std::to_string(static_cast<int>(side + 4) * (n - 1)) + "\" posy=\"300\"/>";
        }
        return section(name, placed(0, 0, side, side), extra);
    }
    // Draws the gauges into one common frame, so a call counts as a single frame for a light that
    // blinks. The window is copied before display(), because the back buffer's contents are not
    // defined after the swap.
    sf::Image frameAll(const GaugeList& gauges) {
        window->clear(sf::Color(255, 0, 255));
        for (const auto& gauge : gauges) {
            gauge->draw(window.get());
        }
        sf::Texture grabbed;
        grabbed.create(window->getSize().x, window->getSize().y);
        grabbed.update(*window);
        window->display();
        return grabbed.copyToImage();
    }
    // Clearing the buffer first removes tags of an earlier, longer text, and copying at most one
    // byte less than its size keeps the last byte as terminator.
    static void setInfo(const char* text) {
        std::memset(flightData.rwrInfo, 0, sizeof flightData.rwrInfo);
        std::strncpy(flightData.rwrInfo, text, sizeof flightData.rwrInfo - 1);
    }
    // Whether the design area of a panel drawn at (0, 0), scale times its design size, shows cell of the lit
    // atlas rather than the dark panel beneath.
    static bool litAt(const sf::Image& shown, sf::IntRect area, const sf::Image& on, sf::IntRect cell,
                      const sf::Image& panel, float scale = 1) {
        // Leaves out 8 pixels on each side, so blurred edges and neighbours do not count. Some
        // places overlap slightly: the TWA search light ends at row 286 while the altitude light
        // starts at 284.
        const sf::IntRect inner(area.left + 8, area.top + 8, area.width - 16, area.height - 16);
        // The inset is taken in design pixels and scaled afterwards. At 0.8 the launch light (372,
        // 334, 143, 143) becomes (380, 342, 127, 127) and then (304, 273, 101, 101), with
        // fractions cut off.
        const sf::IntRect scaled(static_cast<int>(inner.left * scale), static_cast<int>(inner.top * scale),
                                 static_cast<int>(inner.width * scale),
                                 static_cast<int>(inner.height * scale));
        const sf::IntRect innerCell(cell.left + 8, cell.top + 8, cell.width - 16, cell.height - 16);
        const double lit = cellDifference(shown, scaled, on, innerCell);
        const double dark = cellDifference(shown, scaled, panel, inner);
        // The smaller difference decides the result, but it means little if both are large, so an
        // area that resembles neither picture is reported as a failure of its own.
        EXPECT_TRUE(lit < 12 || dark < 12) << "neither lit nor dark at " << area.left << "," << area.top;
        return lit < dark;
    }
};

// TWA whole default: (design place, cell of TWA_on) of search, light 1 upper, altitude upper, power and the
// two power legends.
struct Overlay {
    // Place is given in design pixels of the whole panel, cell in pixels of the lit picture. The
    // two have the same size.
    sf::IntRect place;
    sf::IntRect cell;
};
// The whole TWP is drawn at this part of its design size to fit the test window.
constexpr float twpScale = 0.8f;

const Overlay twaOverlays[] = {
    {{65, 143, 143, 143}, {0, 0, 143, 143}},   {{215, 143, 143, 71}, {143, 0, 143, 71}},
    {{65, 284, 143, 71}, {0, 148, 143, 71}},   {{215, 294, 143, 143}, {143, 148, 143, 143}},
    {{212, 212, 143, 71}, {143, 71, 143, 71}}, {{65, 364, 143, 71}, {0, 219, 143, 71}},
};

// Bit 0x8000 lights the power lamp and both legends, 0x1000 the search light, 0x2000 the upper
// half of light 1 and 0x4000 the altitude light. The self test needs the system test bit and the
// on1bit tag together; either one alone leaves the panel dark. It lights search and light 1 even
// without the power bit.
TEST_F(ThreatPanelsTest, WholeTwaLightsFollowTheLampWordsAndTheTaggedSelfTest) {
    const struct {
        const char* what;
        std::uint32_t bits2;
        std::uint32_t bits3;
        const char* info;
        std::vector<bool> lit; // per twaOverlays entry
    } cases[] = {
        {"dark", 0, 0, "", {false, false, false, false, false, false}},
        {"power alone", 0x8000, 0, "", {false, false, false, true, true, true}},
        {"search", 0x1000, 0, "", {true, false, false, false, false, false}},
        {"activity and low", 0x2000 | 0x4000, 0, "", {false, true, true, false, false, false}},
        {"system test without its tag", 0, 0x1000000, "<mode>1", {false, false, false, false, false, false}},
        {"self test", 0, 0x1000000, "<mode>1<on1bit>", {true, true, false, false, false, false}},
        {"tag without the system test", 0, 0, "<on1bit>", {false, false, false, false, false, false}},
    };
    setLayout(section("TWA", placed(0, 0, 424, 500)));
    TWA panel("TWA");
    ASSERT_TRUE(panel.load());
    const sf::Image on = atlas("gauges/TWA_on.png");
    const sf::Image full = atlas("gauges/TWAfull.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One panel serves all cases, so each round sets both lamp words and the info text anew
        // and nothing carries over from the round before.
        flightData.lightBits2 = c.bits2;
        flightData.lightBits3 = c.bits3;
        setInfo(c.info);
        const sf::Image shown = frame(panel);
        for (std::size_t n = 0; n < std::size(twaOverlays); ++n) {
            EXPECT_EQ(litAt(shown, twaOverlays[n].place, on, twaOverlays[n].cell, full), c.lit[n]) << n;
        }
    }
}

TEST_F(ThreatPanelsTest, SearchLightBlinksTwoFramesInSix) {
    setLayout(section("TWA", placed(0, 0, 424, 500)));
    TWA panel("TWA");
    ASSERT_TRUE(panel.load());
    const sf::Image on = atlas("gauges/TWA_on.png");
    const sf::Image full = atlas("gauges/TWAfull.png");
    flightData.lightBits2 = 0x1000;
    // With this bit set the search light blinks instead of staying lit. Each frame moves the
    // blinking on by one step, beginning with a lit one, and twelve frames show the period of six
    // twice.
    flightData.blinkBits = 0x8;
    std::string pattern;
    for (int n = 0; n < 12; ++n) {
        pattern += litAt(frame(panel), twaOverlays[0].place, on, twaOverlays[0].cell, full) ? 'x' : '.';
    }
    EXPECT_EQ(pattern, "xx....xx....");
}

TEST_F(ThreatPanelsTest, WholeTwpShowsOnlyItsPictureAndIgnoresClicksWithoutPower) {
    setLayout(section("TWP", placed(0, 0, 592, 560)));
    TWP panel("TWP");
    ASSERT_TRUE(panel.load());
    ASSERT_EQ(panel.getButtons().size(), 6u);
    const sf::Image full = atlas("gauges/TWPfull.png");
    // Several lamps and the system test are on but the power bit 0x8000 is missing, so none of
    // them may show.
    flightData.lightBits2 = 0x1 | 0x2 | 0x4 | 0x10 | 0x20;
    flightData.lightBits3 = 0x1000000;
    // At 0.8 of the design size this is design point (600, 375), inside the priority button, so a
    // click here would send its callback if the panel had power.
    pointer = {480, 300};
    leftDown = true;
    const sf::Image shown = frame(panel);
    // The section's 592 by 560 pixels are 0.8 of the 740 by 700 picture, so the whole frame is
    // compared with the whole picture.
    EXPECT_LT(cellDifference(shown, {0, 0, 592, 560}, full, {0, 0, 740, 700}), 6);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ThreatPanelsTest, TapOnAPanelButtonSendsItsCallbackOnce) {
    setLayout(section("TWP", placed(100, 50, 370, 350)));
    TWP panel("TWP");
    ASSERT_TRUE(panel.load());
    flightData.lightBits2 = 0x8000;
    // the priority button at (536, 334, 143, 146) of the panel, drawn at half size
    pointer = {100 + 300, 50 + 200};
    // The button stays down for twelve frames, 192 ms of test clock, and must still send its
    // callback once and not again with each frame.
    leftDown = true;
    for (int n = 0; n < 12; ++n) {
        frame(panel);
        now += sf::milliseconds(16);
    }
    EXPECT_EQ(sent, std::vector<std::string>{"SimRWRSetPriority"});
}

// The system test light stays lit as long as its bit is set, while the unknown and launch lights
// take part only for the first 100 frames. The 150 frames drawn here show both the test and the
// time after it. No tag is set here: the whole TWP goes by the bit alone.
TEST_F(ThreatPanelsTest, WholeTwpSelfTestLightsUnknownAndLaunchForAHundredFrames) {
    setLayout(section("TWP", placed(0, 0, 592, 560)));
    TWP panel("TWP");
    ASSERT_TRUE(panel.load());
    const sf::Image on = atlas("gauges/TWP_on.png");
    const sf::Image full = atlas("gauges/TWPfull.png");
    const sf::IntRect systemTest(372, 502, 143, 71);
    const sf::IntRect unknown(208, 502, 143, 71);
    const sf::IntRect launch(372, 334, 143, 143);
    flightData.lightBits2 = 0x8000;
    flightData.lightBits3 = 0x1000000;
    std::string unknownSeen;
    std::string launchSeen;
    for (int n = 0; n < 150; ++n) {
        SCOPED_TRACE(n);
        const sf::Image shown = frame(panel);
        EXPECT_TRUE(litAt(shown, systemTest, on, {178, 17, 143, 71}, full, twpScale));
        unknownSeen += litAt(shown, unknown, on, {16, 358, 143, 71}, full, twpScale) ? 'x' : '.';
        launchSeen += litAt(shown, launch, on, {178, 191, 143, 143}, full, twpScale) ? 'x' : '.';
    }
    std::string blinking;
    // Three frames lit and five dark, starting lit. As 100 is no multiple of 8, the thirteenth
    // round is cut short: frames 96 to 98 are lit, 99 is dark.
    for (int n = 0; n < 100; ++n) {
        blinking += n % 8 < 3 ? 'x' : '.';
    }
    EXPECT_EQ(unknownSeen, blinking + std::string(50, '.'));
    EXPECT_EQ(launchSeen, std::string(100, 'x') + std::string(50, '.'));
    // The counter stops at 100 instead of running on, which keeps the lights from starting over
    // while the bit stays set.
    EXPECT_EQ(panel.getTestCounter(), 100);

    // A single frame without the bit sets the counter back to 0, so the next rise of the bit runs
    // a full test again.
    flightData.lightBits3 = 0;
    EXPECT_FALSE(litAt(frame(panel), launch, on, {178, 191, 143, 143}, full, twpScale));
    EXPECT_EQ(panel.getTestCounter(), 0);
    flightData.lightBits3 = 0x1000000;
    EXPECT_TRUE(litAt(frame(panel), launch, on, {178, 191, 143, 143}, full, twpScale))
        << "a new test starts from 0";
}

TEST_F(ThreatPanelsTest, WholeTwpLightsAndItsLampTest) {
    setLayout(section("TWP", placed(0, 0, 592, 560)));
    TWP panel("TWP");
    ASSERT_TRUE(panel.load());
    const sf::Image on = atlas("gauges/TWP_on.png");
    const sf::Image full = atlas("gauges/TWPfull.png");
    const Overlay handoff{{536, 163, 143, 71}, {342, 17, 143, 71}};
    const Overlay priority{{536, 334, 143, 71}, {342, 191, 143, 71}};
    const Overlay open{{536, 420, 143, 71}, {342, 272, 143, 71}};
    const Overlay separation{{536, 502, 143, 71}, {342, 358, 143, 71}};
    const Overlay strip{{194, 586, 510, 82}, {1, 434, 510, 82}};

    // Power alone lights the open legend and the strip.
    flightData.lightBits2 = 0x8000;
    sf::Image shown = frame(panel);
    EXPECT_FALSE(litAt(shown, handoff.place, on, handoff.cell, full, twpScale));
    EXPECT_FALSE(litAt(shown, priority.place, on, priority.cell, full, twpScale));
    EXPECT_TRUE(litAt(shown, open.place, on, open.cell, full, twpScale));
    EXPECT_TRUE(litAt(shown, strip.place, on, strip.cell, full, twpScale));

    // Bit 0x4 swaps the two legends of one button: priority lights and open goes dark. Bits 0x1
    // and 0x20 light handoff and separation.
    flightData.lightBits2 = 0x8000 | 0x1 | 0x4 | 0x20;
    shown = frame(panel);
    EXPECT_TRUE(litAt(shown, handoff.place, on, handoff.cell, full, twpScale));
    EXPECT_TRUE(litAt(shown, priority.place, on, priority.cell, full, twpScale));
    EXPECT_FALSE(litAt(shown, open.place, on, open.cell, full, twpScale));
    EXPECT_TRUE(litAt(shown, separation.place, on, separation.cell, full, twpScale));

    flightData.lightBits2 = 0x8000;
    // Every bit is set but 4 and 30. With this word the priority legend lights although its own
    // bit 0x4 is clear.
    flightData.lightBits = 0xBFFFFFEF;
    EXPECT_TRUE(litAt(frame(panel), {536, 334, 143, 71}, on, {342, 191, 143, 71}, full, twpScale))
        << "lamp test";
}

// Builds each split panel through the layout and checks number, names, places and click regions of
// its lights. The layout names five lights each time, so the four of the TWA leave one element
// unused and the sixth light of the others finds none.
TEST_F(ThreatPanelsTest, SplitPanelsMakeTheirLightsPlacedAndSizedTogether) {
    const struct {
        const char* section;
        const char* type;
        float side;
        std::size_t lights;
        std::vector<std::string> callbacks; // empty: no regions
    } cases[] = {
        {"TWA", "", 133, 4, {"SimRWRSetSearch", "", "SimRWRSetGroundPriority", "SimRwrPower"}},
        {"TWA", "mlu", 98, 6, {}},
        {"TWP",
         "",
         151,
         6,
         {"SimRWRHandoff", "SimRWRLaunch", "SimRWRSetPriority", "SimRWRSetUnknowns", "SimRWRSysTest",
          "SimRWRSetTargetSep"}},
        {"TWP", "mlu", 55, 6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.type);
        GaugeList gauges = build(splitLayout(c.section, c.type, c.side, 5));
        ASSERT_EQ(gauges.size(), c.lights);
        // The same cut to whole pixels as in splitLayout, so the expected places match the written
        // ones: 151 gives a step of 155, and the fifth light lies at x = 620.
        const float step = static_cast<float>(static_cast<int>(c.side + 4));
        for (std::size_t n = 0; n < c.lights; ++n) {
            SCOPED_TRACE(n);
            auto* light = dynamic_cast<ThreatWarningPanel*>(gauges[n].get());
            ASSERT_NE(light, nullptr);
            // The first light bears the panel's plain name and the number starts with the second:
            // TWA, TWA1, TWA2. The name's number is thus one less than that of the layout element.
            EXPECT_EQ(light->getName(), n == 0 ? std::string(c.section) : c.section + std::to_string(n));
            EXPECT_TRUE(light->isSplitLight());
            EXPECT_EQ(light->getWindow(), window.get());
            // the layout names five lights; a sixth has no element and lies at 0
            EXPECT_EQ(light->getPosition(), n < 5 ? sf::Vector2f(step * n, 300) : sf::Vector2f(0, 0));
            EXPECT_EQ(light->getSize(), sf::Vector2f(c.side, c.side));
            // An empty list means that no light of the panel takes clicks, an empty string that
            // this one light does not.
            const bool region = !c.callbacks.empty() && !c.callbacks[n].empty();
            ASSERT_EQ(light->getButtons().size(), region ? 1u : 0u);
            if (region) {
                const GaugeButton& button = light->getButtons().front();
                EXPECT_EQ(button.name, c.callbacks[n]);
                EXPECT_EQ(sf::IntRect(button.x, button.y, button.w, button.h),
                          sf::IntRect(n < 5 ? static_cast<int>(step * n) : 0, n < 5 ? 300 : 0,
                                      static_cast<int>(c.side), static_cast<int>(c.side)));
            }
        }
        // Resizing any one light, here the last, has to resize all lights of the panel.
        gauges.back()->setSize(40, 30);
        for (const auto& gauge : gauges) {
            EXPECT_EQ(gauge->getSize(), sf::Vector2f(40, 30)) << gauge->getName();
            if (!gauge->getButtons().empty()) {
                EXPECT_EQ(gauge->getButtons().front().w, 40) << "a region follows its light";
            }
        }
    }
}

TEST_F(ThreatPanelsTest, SplitTwaLightsShowTheirHalves) {
    GaugeList gauges = build(splitLayout("TWA", "", 133, 4));
    const sf::Image picture = atlas("gauges/TWA.png");
    // The halves are cut 8 pixels inside the light's edges: 117 is 133 less 16, and the lower half
    // starts 75 pixels down, just past the middle.
    const auto upper = [](int n) { return sf::IntRect(137 * n + 8, 308, 117, 50); };
    const auto lower = [](int n) { return sf::IntRect(137 * n + 8, 375, 117, 50); };
    // The picture has one column of 133 pixels per light, with the lit row on top and the dark row
    // below it.
    const auto cell = [](int n, bool lit, bool low) {
        return sf::IntRect(133 * n + 8, (lit ? 0 : 133) + (low ? 75 : 8), 117, 50);
    };
    const auto lights = [&](const sf::Image& shown, int n, bool low) {
        const sf::IntRect area = low ? lower(n) : upper(n);
        return showsCell(shown, area, picture, cell(n, true, low), cell(n, false, low));
    };
    // Swaps the two cells, so a dark light is checked as a match with its dark cell and not merely
    // as a failed match with the lit one.
    const auto darkLights = [&](const sf::Image& shown, int n, bool low) {
        const sf::IntRect area = low ? lower(n) : upper(n);
        return showsCell(shown, area, picture, cell(n, false, low), cell(n, true, low));
    };

    flightData.lightBits2 = 0x8000;
    sf::Image shown = frameAll(gauges);
    EXPECT_TRUE(darkLights(shown, 0, false));
    EXPECT_TRUE(darkLights(shown, 1, false));
    EXPECT_TRUE(lights(shown, 1, true));
    EXPECT_TRUE(lights(shown, 2, true));
    EXPECT_TRUE(lights(shown, 3, false));

    // The power bit is off now, so the lower half of light 2 and light 3 go dark, while the
    // altitude bit 0x4000 and the self test light their halves without it.
    flightData.lightBits2 = 0x4000;
    flightData.lightBits3 = 0x1000000;
    setInfo("<on1bit>");
    shown = frameAll(gauges);
    EXPECT_TRUE(lights(shown, 0, false)) << "self test";
    EXPECT_TRUE(lights(shown, 1, false)) << "self test";
    EXPECT_TRUE(lights(shown, 2, false));
    EXPECT_TRUE(darkLights(shown, 2, true));
    EXPECT_TRUE(darkLights(shown, 3, false));
}

TEST_F(ThreatPanelsTest, SplitTwpLightsAndTheirTests) {
    GaugeList gauges = build(splitLayout("TWP", "", 151, 6));
    const sf::Image picture = atlas("gauges/TWP.png");
    const auto area = [](int n, bool low) { return sf::IntRect(155 * n + 8, 300 + (low ? 84 : 8), 135, 58); };
    // The rows are the other way round than in the TWA picture: dark on top, lit 151 pixels below.
    const auto cell = [](int n, bool lit, bool low) {
        return sf::IntRect(151 * n + 8, (lit ? 151 : 0) + (low ? 84 : 8), 135, 58);
    };
    const auto lit = [&](const sf::Image& shown, int n, bool low) {
        return showsCell(shown, area(n, low), picture, cell(n, true, low), cell(n, false, low));
    };

    // With power, bit 0x1 lights handoff and 0x20 separation. As 0x4 is clear, light 2 shows its
    // lower half, not its upper one.
    flightData.lightBits2 = 0x8000 | 0x1 | 0x20;
    sf::Image shown = frameAll(gauges);
    EXPECT_TRUE(lit(shown, 0, false));
    EXPECT_TRUE(lit(shown, 0, true));
    EXPECT_FALSE(lit(shown, 1, false));
    EXPECT_FALSE(lit(shown, 2, false));
    EXPECT_TRUE(lit(shown, 2, true)) << "open";
    EXPECT_FALSE(lit(shown, 4, false));
    EXPECT_TRUE(lit(shown, 5, false));

    // the RWR self test: the priority light shows its lamp-test cell and takes no click
    flightData.lightBits2 = 0x8000;
    flightData.lightBits3 = 0x1000000;
    setInfo("<on1bit>");
    // Light 2 covers x 310 to 460 and y 300 to 450, so the click at (360, 350) falls on it.
    pointer = {155 * 2 + 50, 350};
    leftDown = true;
    shown = frameAll(gauges);
    EXPECT_TRUE(lit(shown, 2, false));
    EXPECT_TRUE(lit(shown, 4, false));
    EXPECT_TRUE(lit(shown, 1, false)) << "launch in the test";
    EXPECT_TRUE(sent.empty());

    // the unknown light blinks ten rounds of four lit, six dark, then stays dark
    std::string seen;
    // Starts at 1 because the frame drawn for the checks above was already frame 0 of the test;
    // another frame drawn in between would shift the whole pattern.
    for (int n = 1; n < 110; ++n) {
        seen += lit(frameAll(gauges), 3, false) ? 'x' : '.';
    }
    std::string expected;
    for (int n = 1; n < 110; ++n) {
        expected += n < 100 && n % 10 < 4 ? 'x' : '.';
    }
    EXPECT_EQ(seen, expected);
}

// The pictures of the mlu panels hold the dark panel on the left and its lit cells to the right,
// at the same height. Each case runs through three states: no power, power alone, and power with
// the extra condition that lights the second cell. For the TWA this is CMDS mode 2, for the TWP
// bit 0x4.
TEST_F(ThreatPanelsTest, MluWholePanelsLightTheirCellsWithThePower) {
    const struct {
        const char* section;
        const char* path;
        sf::Vector2f size;
        sf::IntRect place; // a light lit by the power alone
        int offset;        // of the lit cells to the right of the panel
        sf::IntRect conditional;
        std::uint32_t bits2;
        int cmdsMode;
    } cases[] = {
        {"TWA", "gauges/TWA_carapace.png", {256, 490}, {32, 216, 78, 78}, 256, {141, 147, 78, 39}, 0, 2},
        {"TWP", "gauges/TWP_carapace.png", {288, 337}, {121, 139, 54, 54}, 290, {204, 166, 55, 27}, 0x4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        setLayout(section(c.section, placed(0, 0, c.size.x, c.size.y), "<type>mlu</type>"));
        std::unique_ptr<Gauge> panel;
        if (std::string(c.section) == "TWA") {
            panel = std::make_unique<TWA>(c.section);
        } else {
            panel = std::make_unique<TWP>(c.section);
        }
        ASSERT_TRUE(panel->load());
        const sf::Image picture = atlas(c.path);
        // Only the column changes: the TWA cell at x = 32 has its lit form at 32 + 256 = 288. For
        // the TWP the offset is 290, two more than the panel's width.
        const auto litCell = [&](sf::IntRect r) {
            return sf::IntRect(r.left + c.offset, r.top, r.width, r.height);
        };
        const auto inner = [](sf::IntRect r) {
            return sf::IntRect(r.left + 4, r.top + 4, r.width - 8, r.height - 8);
        };
        sf::Image shown = frame(*panel);
        EXPECT_TRUE(showsCell(shown, inner(c.place), picture, inner(c.place), inner(litCell(c.place))));
        flightData.lightBits2 = 0x8000;
        shown = frame(*panel);
        EXPECT_TRUE(showsCell(shown, inner(c.place), picture, inner(litCell(c.place)), inner(c.place)));
        EXPECT_TRUE(showsCell(shown, inner(c.conditional), picture, inner(c.conditional),
                              inner(litCell(c.conditional))));
        flightData.lightBits2 = 0x8000 | c.bits2;
        flightData.cmdsMode = c.cmdsMode;
        shown = frame(*panel);
        EXPECT_TRUE(showsCell(shown, inner(c.conditional), picture, inner(litCell(c.conditional)),
                              inner(c.conditional)));
        // The next case starts by expecting a dark panel, so the power bit and the mode must not
        // stay set.
        flightData.lightBits2 = 0;
        flightData.cmdsMode = 0;
    }
}

TEST_F(ThreatPanelsTest, LightWithoutItsPanelAndPanelWithoutItsPicture) {
    setLayout(splitLayout("TWP", "", 151, 5));
    GaugeList none;
    // A split light looks for its panel among the gauges in this list. As the list is empty,
    // load() fails, hides the light and logs its name.
    GaugeFactory::lookUpGaugesIn(none);
    TWP light("TWP", 3);
    EXPECT_FALSE(light.load());
    EXPECT_FALSE(light.isVisible());
    EXPECT_NE(clientLog().find("TWP3 finds no TWP panel"), std::string::npos);

    // Has to be removed before the panel loads. The TWA does not fail without its picture, and its
    // buttons still get places.
    std::filesystem::remove(folder.file("gauges/TWAfull.png"));
    setLayout(section("TWA", placed(10, 10, 212, 250)));
    TWA panel("TWA");
    ASSERT_TRUE(panel.load());
    flightData.lightBits2 = 0x8000 | 0x1000;
    frame(panel);
    ASSERT_EQ(panel.getButtons().size(), 3u);
    const GaugeButton& search = panel.getButtons().front();
    // The section is half of 424 by 500, so the search place (65, 143, 143, 143) becomes (32.5,
    // 71.5, 71.5, 71.5). Adding the panel's 10 and cutting the fractions gives (42, 81, 71, 71).
    EXPECT_EQ(sf::IntRect(search.x, search.y, search.w, search.h), sf::IntRect(42, 81, 71, 71))
        << "the shipped design size stands in for the missing picture";
}

} // namespace
