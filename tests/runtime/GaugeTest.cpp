/*
 * Covers the base Gauge and its click regions: turning a value into a needle angle, loading
 * placement from the layout, and deciding when a press or touch sends a command. load() combines
 * the layout section with the gauge's XML definition, and PanelGauge scales and shifts the regions
 * into window pixels as size and position are set. handleButtons() then tests the regions against
 * the pointer. The fixture replaces mouse and clock with FakeInput, and a RegionInputFrame makes
 * all regions tested during its lifetime share one sample of the input. Touch mode, layout, region
 * input and window lookup are global, so they are set up and reset around each test.
 */
#include "runtime/Gauge.h"
#include "foundation/ConfigDocument.h"
#include "runtime/GaugeButton.h"
#include "runtime/KIVOWindow.h"

#include "InputTestDisplay.h"
#include "RenderBench.h"
#include "TempFolder.h"

#include <SFML/Window/Mouse.hpp>

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <filesystem>
#include <map>
#include <vector>

namespace {

// A gauge of design size 100 x 50 that scales and moves its regions as the region-using gauges do.
class PanelGauge : public Gauge {
public:
    using Gauge::Gauge;
    void setSize(float width, float height) override {
        Gauge::setSize(width, height);
        // The factors come from the design size, so width 200 gives 2. They must be set before the
        // regions are scaled.
        scaleX = width / 100;
        scaleY = height / 50;
        scaleButtons();
    }
    void setPosition(float x, float y) override {
        Gauge::setPosition(x, y);
        // Position has to be added after scaling; the other way round, the gauge's own offset
        // would be multiplied too.
        offsetButtons();
    }
    // The count is given apart from the segments, so that a test can claim more or fewer than the
    // table holds. The segments themselves must fit the gauge's table.
    void setNeedles(std::vector<NeedleSegment> segments, int count) {
        std::copy(segments.begin(), segments.end(), needleTable.begin());
        needleCount = count;
    }
    std::vector<GaugeButton>& regions() { return buttons; }
    void setAngle(float degrees) { angle = degrees; }
};

// Drives the regions with a pointer, a button and a clock of the test's own, records what they send and
// counts how often they read the pointer and the button. A move puts both pointers at the point, as if every
// window sat at the desktop's corner.
struct FakeInput {
    sf::Vector2i pointer;
    // Kept apart from the window pointer because rotated regions are tested in desktop coordinates
    // and upright ones in window coordinates.
    sf::Vector2i desktop;
    bool leftDown = true;
    sf::Time now;
    std::vector<std::string> sent;
    std::vector<sf::Vector2i> moves;
    int buttonReads = 0;
    int windowPointerReads = 0;
    int desktopReads = 0;

    // The callbacks capture this object, so it must stay where it is until the input is replaced,
    // which TearDown() does.
    void install() {
        RegionInput input;
        input.windowPointer = [this](const sf::Window&) {
            ++windowPointerReads;
            return pointer;
        };
        input.desktopPointer = [this] {
            ++desktopReads;
            return desktop;
        };
        input.leftButtonDown = [this] {
            ++buttonReads;
            return leftDown;
        };
        input.movePointer = [this](sf::Vector2i point) {
            // Records the target and really moves both pointers, so a region tested afterwards
            // sees the effect of an earlier touch.
            moves.push_back(point);
            pointer = desktop = point;
        };
        input.now = [this] { return now; };
        input.send = [this](const std::string& name) { sent.push_back(name); };
        setRegionInput(input);
    }
};

class GaugeRegions : public ::testing::Test {
protected:
    void SetUp() override {
        // the touch case moves the pointer, which everything on a display shares: the whole fixture runs on
        // a private display, opened before any window or texture
        ASSERT_TRUE(useInputTestDisplay());
        input.install();
        useTouchScreen = false;
        std::filesystem::create_directories(folder.file("gauges"));
        std::filesystem::copy_file(KIVO_TEST_FIXTURES "/gauges/PANEL.xml", folder.file("gauges/PANEL.xml"));
        // Looks in the map at call time, so a test can swap a window after SetUp(), as the drawing
        // test does. Unknown names give null.
        setGaugeWindowLookup([this](const std::string& name) {
            const auto found = windows.find(name);
            return found == windows.end() ? nullptr : found->second;
        });
        windows["KIVO"] = &kivo;
        windows["LEFT"] = &left;
        // Unlike kivo, this window has border offsets, so leaving them out of the desktop
        // calculation would make a rotated region on it miss.
        left.borderOffsetX = 3;
        left.borderOffsetY = 20;
    }
    void TearDown() override {
        setRegionInput({});
        setGaugeWindowLookup({});
        useTouchScreen = false;
        layoutDocument.clear();
    }
    void setLayout(const std::string& text) {
        layoutDocument.clear();
        ASSERT_EQ(layoutDocument.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    }
    // The extra text goes inside the opening tag, where attributes belong. With no visible element
    // the gauge loads hidden.
    static std::string placed(const std::string& extra) {
        return "<PANEL" + extra +
               "><window>LEFT</window><posx>100</posx><posy>50</posy><width>200</width>"
               "<height>100</height></PANEL>";
    }

    TempProgramFolder folder;
    FakeInput input;
    KIVOWindow kivo;
    KIVOWindow left;
    std::map<std::string, KIVOWindow*> windows;
};

TEST(NeedleTable, MapsByFirstSegmentNotBelowValueAndPinsPastTheEnd) {
    // A segment holds its start, its end, the degrees per unit and the angle at its start. 15
    // falls in the second one: (15 - 10.1) * 1 + 20 = 24.9. Below the table the first segment is
    // extended, so -5 gives -10; above it the value is held at 20, which gives 29.9.
    const NeedleSegment table[] = {{0, 10, 2, 0}, {10.1f, 20, 1, 20}};
    const struct {
        float value;
        float angle;
    } cases[] = {{-5, -10}, {0, 0}, {10, 20}, {15, 24.9f}, {20, 29.9f}, {20.5f, 29.9f}, {1e30f, 29.9f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(needleAngle(table, 2, c.value), c.angle, 1e-4) << c.value;
    }
    EXPECT_EQ(needleAngle(table, 0, 5), 0);
    // NaN compares false with every segment end, so it needs a defined answer of its own: 0.
    EXPECT_EQ(needleAngle(table, 2, std::nanf("")), 0);
}

TEST(NeedleTable, GaugeNeverReadsPastItsTable) {
    PanelGauge gauge("PANEL");
    // A wrong count must do no harm. With 1000 the value 5 still finds the first segment, 5 * 2 =
    // 10; with -3 the table counts as empty and the angle is 0.
    gauge.setNeedles({{0, 10, 2, 0}}, 1000);
    EXPECT_FLOAT_EQ(gauge.needleValueToAngle(5), 10);
    gauge.setNeedles({{0, 10, 2, 0}}, -3);
    EXPECT_EQ(gauge.needleValueToAngle(5), 0);
}

TEST_F(GaugeRegions, LoadScalesAndOffsetsRegionsIntoWindowPixels) {
    setLayout(placed(""));
    PanelGauge gauge("PANEL");
    ASSERT_TRUE(gauge.load());
    EXPECT_EQ(gauge.getWindow(), &left);
    ASSERT_EQ(gauge.getButtons().size(), 2u);
    const GaugeButton& region = gauge.getButtons()[0];
    EXPECT_EQ(region.name, "SimPanelA");
    // The gauge is 200 by 100, twice its design size, and sits at (100, 50). A region of 10, 10,
    // 20, 10 in design units doubles to 20, 20, 40, 20 and then moves to 120, 70.
    EXPECT_EQ(sf::IntRect(region.x, region.y, region.w, region.h), sf::IntRect(120, 70, 40, 20));
    EXPECT_FALSE(gauge.getButtons()[1].enabled);

    // The left and top edges belong to the region, the right and bottom edges do not: x runs from
    // 120 to 159, so 160 is already outside.
    const struct {
        sf::Vector2i point;
        bool hit;
    } cases[] = {
        {{120, 70}, true}, {{159, 89}, true}, {{160, 70}, false}, {{120, 90}, false}, {{119, 80}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(region.contains(c.point), c.hit) << c.point.x << "," << c.point.y;
    }
}

TEST_F(GaugeRegions, NegativeSizeSpansTheOtherWay) {
    GaugeButton region;
    region.x = 50;
    region.y = 50;
    // From x 50 a width of -10 covers 40 to 50, so 45 lies inside and 55 does not.
    region.w = -10;
    region.h = -10;
    EXPECT_TRUE(region.contains({45, 45}));
    EXPECT_FALSE(region.contains({55, 55}));
}

TEST_F(GaugeRegions, HeldRegionFiresFirstFrameThenEveryNineteenthAtSixtyHertz) {
    setLayout(placed(""));
    PanelGauge gauge("PANEL");
    ASSERT_TRUE(gauge.load());
    input.pointer = {130, 75};
    std::vector<int> firingFrames;
    for (int frame = 0; frame <= 45; ++frame) {
        // Eighteen frames make 300.006 ms and still do not fire; the nineteenth, at 316.673 ms,
        // does. That fits a wait counted in whole milliseconds, where 300 is not more than 300. A
        // finer unit or another comparison would shift the expected frames.
        input.now = sf::microseconds(frame * 16667);
        // Comparing the count before and after tells on which frame a command went out, without
        // clearing the list.
        const std::size_t before = input.sent.size();
        gauge.handleButtons();
        if (input.sent.size() > before) {
            firingFrames.push_back(frame);
        }
    }
    // the first frame on which more than 300 ms have passed since the last firing
    EXPECT_EQ(firingFrames, (std::vector<int>{0, 19, 38}));
    EXPECT_EQ(input.sent.front(), "SimPanelA");
}

// Two gauges of two regions each on one window, tested as the client's frames test them: every new press,
// one-frame click or touch, fires on its frame, however soon after a press on another region or the same;
// only a press held on one region waits for its own 300 ms.
TEST_F(GaugeRegions, EveryNewPressFiresAtOnceAndOnlyAHeldOneWaitsItsOwnPace) {
    for (const char* gauge : {"PAIRA", "PAIRB"}) {
        // The fifth letter of the gauge name, A or B, becomes the prefix of its region names,
        // giving A0, A1, B0 and B1.
        const std::string key(1, gauge[4]);
        folder.write(std::string("gauges/") + gauge + ".xml",
                     "<Gauge><type name=\"default\"><buttons><button name=\"" + key +
                         "0\">0,0,40,40</button>"
                         "<button name=\"" +
                         key + "1\">50,0,40,40</button></buttons></type></Gauge>");
    }
    const auto at = [](const char* name, int x) {
        // 100 by 50 is PanelGauge's design size, so the scale stays 1 and only x moves the
        // regions: those of PAIRB start at 200 and 250.
        return "<" + std::string(name) + "><window>KIVO</window><posx>" + std::to_string(x) +
               "</posx><posy>0</posy><width>100</width><height>50</height></" + name + ">";
    };
    setLayout(at("PAIRA", 0) + at("PAIRB", 200));
    PanelGauge a("PAIRA");
    PanelGauge b("PAIRB");
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    // Centres and names share an index, which is the region number used in the frame table.
    const sf::Vector2i centres[] = {{20, 20}, {70, 20}, {220, 20}, {270, 20}};
    const char* const names[] = {"A0", "A1", "B0", "B1"};

    const struct {
        int ms;
        bool touch;
        int region; // under the pointer, with the button held in mouse mode; -1: nothing hit
        bool sends;
    } frames[] = {
        {0, false, 0, true},    // a click
        {16, false, -1, false}, // released
        {100, false, 0, true},  // the same key clicked again soon after
        {116, false, -1, false},
        {150, false, 3, true}, // a key of the other gauge, 50 ms after a firing
        {166, false, 1, true}, // dragged onto another key: a new press there
        {182, false, -1, false},
        {200, false, 2, true}, // held from here on
        {216, false, 2, false},
        {480, false, 2, false}, // held 280 ms: too soon
        {501, false, 2, true},  // held more than 300 ms: repeats
        {517, false, 2, false},
        {533, false, 0, true}, // still held, onto a key that fired 433 ms ago and
                               // not since
        {549, false, 2, true}, // and back: a new press, however soon after its last repeat
        {600, true, 0, true},  // touches, one hit frame each
        {616, true, 0, true},  // the same key touched on the next frame
        {632, true, 3, true},
        {648, true, 1, true},
        {664, true, -1, false},
        {680, true, 1, true},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.ms);
        useTouchScreen = f.touch;
        input.now = sf::milliseconds(f.ms);
        // Touch mode has to hit without the button, so it stays up there. In mouse mode a region
        // of -1 means released as well as off the keys.
        input.leftDown = !f.touch && f.region >= 0;
        // Set anew each frame, because a touch sends the pointer to the corner. The point (150,
        // 300) lies outside all four regions.
        input.pointer = input.desktop = f.region >= 0 ? centres[f.region] : sf::Vector2i(150, 300);
        input.sent.clear();
        {
            // Both gauges must be tested within one frame object, so that they judge the same
            // sample. Its scope ends before the next pass changes the input.
            const RegionInputFrame frame;
            a.handleButtons();
            b.handleButtons();
        }
        EXPECT_EQ(input.sent,
                  f.sends ? std::vector<std::string>{names[f.region]} : std::vector<std::string>{});
    }
}

TEST_F(GaugeRegions, OncePerPressSendsOnEveryNewPressAndNeverWhileHeld) {
    GaugeButton region;
    region.w = region.h = 10;
    input.pointer = {5, 5};
    // The button is held for a whole second after the first frame, well past the 300 ms repeat of
    // a normal region, and still sends nothing more. Only a release seen in between arms the
    // region again.
    const struct {
        int ms;
        bool down;
        bool sends;
    } frames[] = {{0, true, true},    {16, true, false},    {1000, true, false}, {1016, false, false},
                  {1032, true, true}, {1048, false, false}, {1064, true, true}};
    for (const auto& f : frames) {
        input.now = sf::milliseconds(f.ms);
        input.leftDown = f.down;
        input.sent.clear();
        // Made after the pass has set its input, so the region gets this pass's values and not
        // those of the one before.
        const RegionInputFrame frame;
        EXPECT_EQ(region.sendCommandOnPress(&kivo, 0, "T"), f.sends) << f.ms;
        EXPECT_EQ(input.sent.size(), f.sends ? 1u : 0u) << f.ms;
    }
}

TEST_F(GaugeRegions, NoButtonNoWindowOrDisabledNeverHits) {
    GaugeButton region;
    region.w = region.h = 10;
    input.pointer = {5, 5};
    // Without a window there is nothing to test against, so the answer is no hit even with the
    // button down and the pointer in place.
    EXPECT_FALSE(region.isClicked(nullptr, 0));
    input.leftDown = false;
    EXPECT_FALSE(region.isClicked(&kivo, 0));
    input.leftDown = true;
    // Shows that pointer and region do match, so the refusals around it come from the null window,
    // the button and the disabled state alone.
    EXPECT_TRUE(region.isClicked(&kivo, 0));
    region.enabled = false;
    EXPECT_FALSE(region.isClicked(&kivo, 0));
}

TEST_F(GaugeRegions, NewPressIsEdgeTriggeredAndDisabledKeepsTheLatch) {
    GaugeButton region;
    region.w = region.h = 10;
    input.pointer = {5, 5};
    EXPECT_TRUE(region.isNewPress(&kivo, 0));
    EXPECT_FALSE(region.isNewPress(&kivo, 0));
    region.enabled = false;
    input.leftDown = false;
    EXPECT_FALSE(region.isNewPress(&kivo, 0));
    // A disabled region returns before it updates the latch, so a release during that time goes
    // unnoticed. After enabling, one call with the button up has to clear the latch before the
    // next press counts as new.
    EXPECT_TRUE(region.pressed);
    region.enabled = true;
    EXPECT_FALSE(region.isNewPress(&kivo, 0));
    EXPECT_FALSE(region.pressed);
    input.leftDown = true;
    EXPECT_TRUE(region.isNewPress(&kivo, 0));
}

TEST_F(GaugeRegions, FrameReadsButtonOnceAndEachPointerOnceOutsideItLive) {
    std::vector<GaugeButton> regions(12);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // Regions lie at x 0, 20, up to 220, each 10 wide. Even ones are tested on one window and
        // odd ones on the other; the last is turned by 90 degrees and so uses the desktop pointer.
        regions[i].x = static_cast<int>(i) * 20;
        regions[i].w = regions[i].h = 10;
    }
    regions.back().pivot = {regions.back().x, 0};
    const auto hits = [&] {
        std::vector<bool> result;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            KIVOWindow* window = i % 2 == 0 ? &kivo : &left;
            result.push_back(regions[i].isClicked(window, i == regions.size() - 1 ? 90.0f : 0.0f));
        }
        return result;
    };
    // x 25 lies in region 1, which covers 20 to 30.
    input.pointer = {25, 5};
    // the rotated region turns about its corner (220, 0) in the window, which sits at (3, 20) on the desktop
    input.desktop = {218, 25};
    std::vector<bool> expected(regions.size(), false);
    expected[1] = true;
    expected[11] = true;
    {
        const RegionInputFrame frame;
        EXPECT_EQ(hits(), expected);
        // what changes within the frame is seen on the next one
        input.leftDown = false;
        input.pointer = {5, 5};
        EXPECT_EQ(hits(), expected);
        {
            // A nested frame shares the outer sample. Its end must not discard that sample, which
            // the next check confirms.
            const RegionInputFrame inner;
            EXPECT_EQ(hits(), expected);
        }
        EXPECT_EQ(hits(), expected);
        // Four rounds of twelve regions cost one button read, one pointer read for each of the two
        // windows and one desktop read.
        EXPECT_EQ(input.buttonReads, 1);
        EXPECT_EQ(input.windowPointerReads, 2);
        EXPECT_EQ(input.desktopReads, 1);
    }

    input.buttonReads = input.windowPointerReads = 0;
    input.leftDown = true;
    std::vector<bool> live(regions.size(), false);
    // Without a frame object the values changed above count at once: the pointer at (5, 5) hits
    // region 0. The desktop pointer never moved, so the rotated region is still hit.
    live[0] = true;
    live[11] = true;
    EXPECT_EQ(hits(), live);
    // Live reading asks for the button once per region. The window pointer is read eleven times,
    // because the rotated region does not use it.
    EXPECT_EQ(input.buttonReads, 12);
    EXPECT_EQ(input.windowPointerReads, 11);

    // new input ends the frame's sample: the regions read the new input live at once
    const RegionInputFrame frame;
    input.leftDown = false;
    // Installing input while a frame object is alive must cut off its sample; otherwise regions
    // would go on answering from the input just replaced.
    input.install();
    input.buttonReads = 0;
    EXPECT_EQ(hits(), std::vector<bool>(regions.size(), false));
    EXPECT_EQ(input.buttonReads, 12);
}

TEST_F(GaugeRegions, TouchWithinAFrameSeesThePointerWhereItWasMoved) {
    useTouchScreen = true;
    GaugeButton first;
    // Starting at 2 keeps the corner (0, 0) outside the region. Both regions cover the same spot,
    // so the second one fails only because the first touch moved the pointer away.
    first.x = first.y = 2;
    first.w = first.h = 10;
    GaugeButton second = first;
    input.pointer = {5, 5};
    const RegionInputFrame frame;
    EXPECT_TRUE(first.touchHit(&kivo, 0));
    EXPECT_FALSE(second.touchHit(&kivo, 0));
    // The sample follows the regions' own pointer moves, though not changes from outside. One
    // touch therefore reaches one region per frame, and the pointer is sent home once.
    EXPECT_EQ(input.moves, (std::vector<sf::Vector2i>{{0, 0}}));
}

TEST_F(GaugeRegions, TouchModeHitsWithoutButtonSendsEveryTouchAndSendsPointerHome) {
    useTouchScreen = true;
    input.leftDown = false;
    GaugeButton region;
    region.w = region.h = 10;
    region.name = "T";
    // Touches 10 ms and 100 ms apart all send, so the 300 ms wait does not apply in touch mode.
    const struct {
        int ms;
        bool inside;
        bool sends;
    } touches[] = {
        {0, true, true}, {100, true, true}, {500, true, true}, {510, true, true}, {900, false, false}};
    for (const auto& t : touches) {
        input.now = sf::milliseconds(t.ms);
        // The corner (0, 0) lies inside this region, so the pointer is placed again for every
        // touch instead of being left where the last one sent it.
        input.pointer = t.inside ? sf::Vector2i(5, 5) : sf::Vector2i(50, 50);
        input.sent.clear();
        input.moves.clear();
        region.sendOnClick(&kivo, 0);
        EXPECT_EQ(input.sent.size(), t.sends ? 1u : 0u) << t.ms;
        // Only a hit sends the pointer home; a miss must leave it where it is.
        const std::vector<sf::Vector2i> home =
            t.inside ? std::vector<sf::Vector2i>{{0, 0}} : std::vector<sf::Vector2i>{};
        EXPECT_EQ(input.moves, home) << t.ms;
    }
}

TEST_F(GaugeRegions, RotatedRegionTurnsAboutItsGaugesCornerOnTheDesktop) {
    ASSERT_TRUE(ensureDisplay());
    KIVOWindow shown;
    shown.create(sf::VideoMode(300, 200), "rotated", sf::Style::None);
    shown.borderOffsetX = 3;
    shown.borderOffsetY = 20;
    GaugeButton region;
    region.x = 100;
    region.y = 50;
    region.w = 40;
    region.h = 20;
    // the gauge's corner lies 20 left of and 10 above the region's; a quarter turn clockwise puts the region
    // 10 to 30 left of it and 20 to 60 below it
    region.pivot = {80, 40};
    // Desktop position of the pivot: its place in the window plus the window's own position and
    // border offsets. Asking the window for its position keeps the test independent of where it
    // was placed.
    const sf::Vector2i corner = sf::Vector2i(80, 40) + shown.getPosition() + sf::Vector2i(3, 20);
    // The region's centre lies 40 right of and 20 below the pivot. Turned a quarter clockwise it
    // comes to 20 left and 40 below, the first case.
    const struct {
        sf::Vector2i offset;
        bool hit;
    } cases[] = {
        {{-20, 40}, true},  {{-29, 59}, true}, {{-11, 21}, true}, {{-9, 30}, false},
        {{-20, 61}, false}, {{10, 30}, false}, // where it would lie turned about its own corner
    };
    for (const auto& c : cases) {
        input.desktop = corner + c.offset;
        EXPECT_EQ(region.isClicked(&shown, 90), c.hit) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(GaugeRegions, TouchMovesTheRealPointerToTheScreenCorner) {
    KIVOWindow shown;
    shown.create(sf::VideoMode(200, 200), "touch", sf::Style::None);
    // Empty input brings back the real mouse in place of the fixture's fake, which is why this
    // test needs a display of its own.
    setRegionInput({});
    useTouchScreen = true;
    GaugeButton region;
    region.x = 20;
    region.y = 20;
    region.w = 50;
    region.h = 50;
    sf::Mouse::setPosition({40, 40}, shown);
    // Stops here if the pointer did not arrive, since the touch checks below would then say
    // nothing about the region.
    ASSERT_EQ(sf::Mouse::getPosition(shown), sf::Vector2i(40, 40));
    EXPECT_TRUE(region.touchHit(&shown, 0));
    EXPECT_EQ(sf::Mouse::getPosition(), sf::Vector2i(0, 0));
    // The first touch took the pointer out of the region, so one touch cannot count twice.
    EXPECT_FALSE(region.touchHit(&shown, 0));
}

TEST_F(GaugeRegions, LoadReadsVisibilityWindowAndZIndex) {
    // An empty visible element shows the gauge, while a missing one or True with a capital hides
    // it. Without a window name load() fails and leaves the gauge hidden, at z-index 0 and without
    // a window. A name that nobody knows falls back to KIVO instead.
    const struct {
        std::string section;
        bool loads;
        bool visible;
        // A missing or empty attribute gives 9999, text that is no number gives 0, and a number
        // too large for an int is held at INT_MAX.
        int zIndex;
        KIVOWindow* window;
    } cases[] = {
        {placed(""), true, false, 9999, &left}, // no visible element: hidden
        {"<PANEL><visible></visible><window>LEFT</window></PANEL>", true, true, 9999, &left},
        {"<PANEL zindex=\"5\"><visible>true</visible><window>NOWHERE</window></PANEL>", true, true, 5, &kivo},
        {"<PANEL zindex=\"\"><visible>True</visible><window>KIVO</window></PANEL>", true, false, 9999, &kivo},
        {"<PANEL zindex=\"abc\"><visible>true</visible><window>KIVO</window></PANEL>", true, true, 0, &kivo},
        {"<PANEL zindex=\"99999999999\"><window>KIVO</window></PANEL>", true, false, INT_MAX, &kivo},
        {"<PANEL><visible>true</visible><window></window></PANEL>", false, false, 0, nullptr},
        {"<PANEL><visible>true</visible></PANEL>", false, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        setLayout(c.section);
        PanelGauge gauge("PANEL");
        EXPECT_EQ(gauge.load(), c.loads) << c.section;
        EXPECT_EQ(gauge.isVisible(), c.visible) << c.section;
        EXPECT_EQ(gauge.getZIndex(), c.zIndex) << c.section;
        EXPECT_EQ(gauge.getWindow(), c.window) << c.section;
    }
}

TEST_F(GaugeRegions, MissingDefinitionIsLoggedAndLeavesPlacementAlone) {
    setLayout("<NODEF><visible>true</visible><window>KIVO</window><posx>10</posx><width>50</width></NODEF>");
    PanelGauge gauge("NODEF");
    EXPECT_FALSE(gauge.load());
    // The section asks for a width of 50, but the size stays 0 by 0: without a definition load()
    // gives up before it applies the placement.
    EXPECT_EQ(gauge.getSize(), sf::Vector2f(0, 0));
    EXPECT_TRUE(gauge.getButtons().empty());
    EXPECT_NE(folder.read("logs/log.txt").find("Unable to load NODEF xml file."), std::string::npos);
}

TEST_F(GaugeRegions, ShortDefinitionIsPaddedWithRegionsThatNeverReact) {
    setLayout(placed(""));
    PanelGauge gauge("PANEL");
    ASSERT_TRUE(gauge.load());
    // Raises the list from the file's 2 regions to 24, so that code can use a fixed region index
    // even with a short file. The shortfall is logged with both numbers.
    gauge.ensureButtons(24);
    ASSERT_EQ(gauge.getButtons().size(), 24u);
    EXPECT_TRUE(gauge.getButtons()[0].enabled);
    // The button is down and the pointer is at the origin, where a region without a place of its
    // own would lie. A padded region must still refuse the press.
    input.pointer = {0, 0};
    for (std::size_t i = 2; i < 24; ++i) {
        EXPECT_FALSE(gauge.regions()[i].isClicked(&kivo, 0)) << i;
    }
    EXPECT_NE(folder.read("logs/log.txt").find("PANEL xml file holds 2 of the 24"), std::string::npos);
}

TEST_F(GaugeRegions, DrawsOnlyIntoItsOwnWindowWhileVisible) {
    setLayout("<PANEL><visible>true</visible><window>KIVO</window></PANEL>");
    ASSERT_TRUE(ensureDisplay());
    KIVOWindow shown;
    shown.create(sf::VideoMode(100, 100), "draw", sf::Style::None);
    // Must happen before load(), which fetches the gauge's window by name and keeps it.
    windows["KIVO"] = &shown;
    Gauge gauge("PANEL");
    gauge.load();
    gauge.setSize(40, 40);
    gauge.setPosition(10, 10);
    gauge.setFillColor(sf::Color::Red);

    // Clears to black, asks the gauge to draw into the given target and reads a pixel of the shown
    // window. The gauge covers 10 to 50 both ways, so (30, 30) is its centre.
    const auto centre = [&](KIVOWindow* target) {
        shown.clear(sf::Color::Black);
        gauge.draw(target);
        sf::Texture capture;
        capture.create(100, 100);
        capture.update(shown);
        return capture.copyToImage().getPixel(30, 30);
    };
    EXPECT_EQ(centre(&shown), sf::Color::Red);
    // The gauge compares the target with its own window, so a draw call for another window paints
    // nothing. The same gauge can therefore be offered to every window in turn.
    EXPECT_EQ(centre(&left), sf::Color::Black);
    gauge.setVisible(false);
    EXPECT_EQ(centre(&shown), sf::Color::Black);
}

} // namespace
