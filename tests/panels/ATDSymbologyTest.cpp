/*
 * Renders the ATD gauge with chosen flight data and checks the pixels, the colours and the
 * commands it sends. A test writes the global flightData and its info text, calls step to move the
 * clock and draw one frame, and then looks for colours at scope or design coordinates. Lookups
 * that need no drawing, such as contactLook, symbolLook and launchLabel, are checked from tables
 * of cases. Flight data stays as written until a test changes it, so later frames build on the
 * flags set for earlier ones. Button tests use hold, which presses a region over several frames
 * and returns what was sent.
 */
#include "foundation/TextRenderer.h"
#include "panels/ATD.h"

#include "CellProbe.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using Marker = AtdSymbology::Marker;
using Outline = AtdSymbology::Outline;

constexpr float pi = 3.14159265f;
// The display at (100, 100), 400 pixels square, leaving room for the bezel round it in the 1000 x 600 window.
constexpr float origin = 100;
// One scope unit is 200 pixels, and one pixel is 5.12 of the 2048 design units.
constexpr float side = 400;

class ATDSymbologyTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
        flightData.powerBits = 0x8;
    }
    void TearDown() override {
        // The texture rectangles sit in a shared instance that outlives the test, so they are
        // emptied before the base fixture goes.
        SharedMemoryExtractor::instance().setTextureRects({});
        PanelFixture::TearDown();
    }
    // A loaded display on the test's clock, its type latched by a first frame of info.
    std::unique_ptr<ATD> make(const std::string& firstInfo, const std::string& extra = "") {
        setLayout(section("ATD", placed(origin, origin, side, side), extra));
        auto atd = std::make_unique<ATD>("ATD");
        EXPECT_TRUE(atd->load());
        // The lambda reads the fixture's clock through this, so the gauge must not outlive the
        // fixture; the tests keep it in local pointers.
        atd->setTimeSource([this] { return clock; });
        info(firstInfo);
        // A step of 0 ms draws the first frame without moving the clock. Apart from the info text,
        // flight data is left alone here, so values set before the call apply to that frame as
        // well.
        step(*atd, 0);
        return atd;
    }
    static void info(const std::string& text) {
        // Clearing the buffer first removes the tags of an earlier text, so a call replaces the
        // whole text: info(own) drops the tags not in own. A text longer than the buffer is cut.
        std::memset(flightData.rwrInfo, 0, sizeof flightData.rwrInfo);
        std::memcpy(flightData.rwrInfo, text.data(), std::min(text.size(), sizeof flightData.rwrInfo));
    }
    sf::Image step(ATD& atd, int ms = 16) {
        clock += sf::milliseconds(ms);
        now = clock;
        return frame(atd);
    }
    static void contact(int index, float bearing, float lethality, int symbol = 4) {
        // The count grows and does not shrink: contact(1, ...) after contact(0, ...) gives 2, and
        // writing slot 0 again keeps it at 2. The flags of the slot are not touched. Bearings are
        // in radians, and a lethality of 0.5 puts the contact half way out.
        flightData.rwrObjectCount = std::max(flightData.rwrObjectCount, index + 1);
        flightData.rwrSymbol[index] = symbol;
        flightData.rwrBearing[index] = bearing;
        flightData.rwrLethality[index] = lethality;
    }
    // Window pixels of a scope point and of a design point.
    static sf::Vector2i scope(float u, float v) {
        // u runs to the right and v upwards, both from -1 to 1 with 0 in the middle, while window
        // y runs down: scope(0, 0.5) is (300, 200).
        return {static_cast<int>(origin + side / 2 + u * side / 2),
                static_cast<int>(origin + side / 2 - v * side / 2)};
    }
    static sf::Vector2i design(float x, float y) {
        // Design units start at the display's top left corner with y downwards, and may lie
        // outside it: design(-250, 2050) is (51, 500), left of the display.
        return {static_cast<int>(origin + x * side / 2048), static_cast<int>(origin + y * side / 2048)};
    }
    // The pixels of the window rectangle from corner a to corner b (design units) near colour.
    static int count(const sf::Image& shown, sf::Vector2i a, sf::Vector2i b, sf::Color colour,
                     int tolerance = 40) {
        int found = 0;
        for (int y = a.y; y < b.y; ++y) {
            for (int x = a.x; x < b.x; ++x) {
                found += near(shown.getPixel(x, y), colour, tolerance) ? 1 : 0;
            }
        }
        return found;
    }
    // Whether colour shows within two pixels of the scope point.
    static bool shownAt(const sf::Image& shown, float u, float v, sf::Color colour) {
        const sf::Vector2i p = scope(u, v);
        // The far corner is excluded by count, so +3 gives the same reach as -2: a block of 5 by 5
        // pixels.
        return count(shown, p - sf::Vector2i(2, 2), p + sf::Vector2i(3, 3), colour, 50) > 0;
    }
    // Holds the left button over the region of index for frames frames of ms each; returns what was sent.
    std::vector<std::string> hold(ATD& atd, std::size_t index, int frames, int ms = 16) {
        const GaugeButton& region = atd.getButtons().at(index);
        pointer = {region.x + region.w / 2, region.y + region.h / 2};
        leftDown = true;
        sent.clear();
        for (int i = 0; i < frames; ++i) {
            step(atd, ms);
        }
        leftDown = false;
        // One more frame with the button up lets the gauge see the release; without it two calls
        // in a row would look like one long press.
        step(atd, ms);
        return sent;
    }

    sf::Time clock = sf::seconds(10);
};

// Type 6 makes the gauge draw its own symbols and onpwr switches it on; type 3, used further down,
// shows the simulator's picture instead.
const std::string own = "<type>6<onpwr>";

TEST_F(ATDSymbologyTest, ContactMarkersAndColourFollowTheFlagsAndThePriorityColouring) {
    const sf::Color green = ATD::green, red = ATD::red, yellow = ATD::yellow;
    // With a known type, activity wins over tracking and tracking over launch: activity with
    // tracking is red and blinking, launch with tracking a steady yellow octagon. Priority
    // colouring turns a tracked contact green and a selected one red, and takes the selected one's
    // square away. In the cases of unknown type the symbol comes first and the colour stays green.
    const struct {
        const char* name;
        AtdSymbology::Contact contact;
        bool ownSymbology;
        bool priority;
        sf::Color colour;
        std::vector<Marker> markers;
        bool symbolFirst;
    } cases[] = {
        {"plain", {}, true, false, green, {Marker::diamond}, false},
        {"new and selected",
         {true, true, false, true, true},
         true,
         false,
         green,
         {Marker::diamond, Marker::cornerDots},
         false},
        {"tracked", {.tracked = true}, true, false, yellow, {Marker::octagon}, false},
        {"tracked under priority", {.tracked = true}, true, true, green, {Marker::octagon}, false},
        {"activity before tracking",
         {.missileActivity = true, .tracked = true},
         true,
         false,
         red,
         {Marker::blinkingOctagon},
         false},
        {"launch", {.missileLaunch = true}, true, false, red, {Marker::blinkingOctagon}, false},
        {"tracking before launch",
         {.missileLaunch = true, .tracked = true},
         true,
         false,
         yellow,
         {Marker::octagon},
         false},
        {"selected", {.selected = true}, true, false, green, {Marker::diamond, Marker::square}, false},
        {"selected under priority", {.selected = true}, true, true, red, {Marker::diamond}, false},
        {"selected tracked under priority",
         {.selected = true, .tracked = true},
         true,
         true,
         red,
         {Marker::octagon},
         false},
        {"type unknown", {.newDetection = true, .tracked = true}, false, true, green, {}, true},
        {"type unknown selected, launching",
         {.missileActivity = true, .missileLaunch = true, .selected = true},
         false,
         false,
         green,
         {Marker::diamond, Marker::octagon},
         true},
        {"type unknown activity",
         {.missileActivity = true},
         false,
         false,
         green,
         {Marker::blinkingOctagon},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtdSymbology::ContactLook look =
            AtdSymbology::contactLook(c.contact, c.ownSymbology, c.priority);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.markers, c.markers);
        EXPECT_EQ(look.symbolFirst, c.symbolFirst);
    }
}

TEST_F(ATDSymbologyTest, SymbolTableSpotChecks) {
    // The list mark, the slow phase and the cycle step choose between looks of one id: 16 is A in
    // the slow phase and S outside it, 20 is M at cycle 0 and 15 at cycle 2, and 70 gets a hat
    // with mark 1 but not with mark 0. Ids 100 and 105 show the id less 100. Ids without a look of
    // their own, such as 0 and -7, give U.
    const struct {
        int id;
        char list;
        bool slow;
        int cycle;
        bool hat;
        Outline outline;
        const char* text;
    } cases[] = {
        {2, 0, false, 1, false, Outline::aircraft, ""},   {3, 0, false, 1, false, Outline::arrowhead, ""},
        {4, 0, false, 1, false, Outline::none, "M"},      {15, 0, false, 1, false, Outline::none, "13"},
        {16, 0, true, 1, false, Outline::none, "A"},      {16, 0, false, 1, false, Outline::none, "S"},
        {18, 0, false, 1, false, Outline::ship, ""},      {20, 0, false, 0, false, Outline::none, "M"},
        {20, 0, false, 2, false, Outline::none, "15"},    {30, 0, false, 1, false, Outline::none, "C"},
        {32, 0, false, 1, true, Outline::none, "4"},      {48, 0, false, 1, true, Outline::none, "31"},
        {50, 0, false, 1, true, Outline::none, "PD"},     {56, 0, false, 1, false, Outline::none, "A3"},
        {61, 0, false, 0, false, Outline::arrowhead, ""}, {61, 0, false, 3, false, Outline::none, "F"},
        {66, '1', false, 0, false, Outline::none, "A"},   {66, '1', false, 1, false, Outline::none, "F"},
        {65, '1', false, 1, true, Outline::none, "65"},   {70, '1', false, 1, true, Outline::none, "70"},
        {70, '0', false, 1, false, Outline::none, "70"},  {105, 0, false, 1, false, Outline::none, "5"},
        {100, '1', false, 1, true, Outline::none, "0"},   {0, 0, false, 1, false, Outline::none, "U"},
        {31, '1', false, 1, false, Outline::none, "U"},   {-7, 0, false, 1, false, Outline::none, "U"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " cycle " + std::to_string(c.cycle));
        const AtdSymbology::SymbolLook look = AtdSymbology::symbolLook(c.id, c.list, c.slow, c.cycle);
        EXPECT_EQ(look.hat, c.hat);
        EXPECT_EQ(look.outline, c.outline);
        EXPECT_EQ(look.text, c.text);
    }
}

TEST_F(ATDSymbologyTest, ContactSymbolSitsInItsMarkersAtItsPlace) {
    std::unique_ptr<ATD> atd = make(own);
    contact(0, 0, 0.5f);
    sf::Image shown = step(*atd);
    // "M" centred half way up, inside the diamond, and no square
    const sf::Vector2i m = scope(0, 0.5f);
    EXPECT_GT(count(shown, m - sf::Vector2i(8, 8), m + sf::Vector2i(8, 8), ATD::green), 10);
    // This is about 15 pixels right of and 15 above the middle, while the square is looked for 30
    // right and 20 above, where the diamond does not reach.
    EXPECT_TRUE(shownAt(shown, 0.075f, 0.575f, ATD::green)) << "the diamond";
    EXPECT_FALSE(shownAt(shown, 0.15f, 0.6f, ATD::green)) << "no square";

    flightData.rwrSelected[0] = 1;
    shown = step(*atd);
    EXPECT_TRUE(shownAt(shown, 0.15f, 0.6f, ATD::green)) << "the square of a selected contact";

    // The contact is still selected from the step before, so this also shows a new detection
    // winning over the square.
    flightData.rwrNewDetection[0] = 1;
    shown = step(*atd);
    EXPECT_TRUE(shownAt(shown, 0.13755f, 0.63755f, ATD::green)) << "a corner dot";
    EXPECT_FALSE(shownAt(shown, 0.15f, 0.6f, ATD::green)) << "a new detection has no square";

    // the tracked list marks slot 1 alone, a yellow octagon; slot 0 keeps its diamond
    flightData.rwrSelected[0] = 0;
    flightData.rwrNewDetection[0] = 0;
    contact(1, pi / 2, 0.5f);
    // The list has one digit per slot, so 0100 marks the second slot and leaves slot 0 untracked.
    info(own + "<trklst>0100");
    shown = step(*atd);
    EXPECT_TRUE(shownAt(shown, 0.6f, 0, ATD::yellow)) << "the octagon's side";
    EXPECT_TRUE(shownAt(shown, 0.075f, 0.575f, ATD::green));
    EXPECT_EQ(atd->contactLook(1).markers, std::vector<Marker>{Marker::octagon});

    // Replacing the info text drops the tracked list, and the one digit here marks slot 0;
    // together with symbol 70 that gives the hat.
    info(own + "<cslst>1");
    flightData.rwrSymbol[0] = 70;
    shown = step(*atd);
    EXPECT_TRUE(shownAt(shown, 0, 0.586f, ATD::green)) << "the hat's tip above a numbered symbol";
}

TEST_F(ATDSymbologyTest, BlinkingOctagonAndAlternatingSymbolsFollowTheClock) {
    std::unique_ptr<ATD> atd = make(own);
    contact(0, pi / 2, 0.5f, 16);
    flightData.rwrMissileActivity[0] = 1;
    // the octagon's left side, clear of the symbol text, shows in every other 256 ms phase
    std::vector<bool> octagon;
    std::vector<bool> slow;
    std::vector<sf::Image> frames;
    for (int i = 0; i < 6; ++i) {
        // A step as long as one phase puts each frame into the next phase, so neighbouring frames
        // must differ in the octagon.
        const sf::Image shown = step(*atd, 256);
        octagon.push_back(shownAt(shown, 0.4f, 0, ATD::red));
        EXPECT_EQ(octagon.back(), atd->getFastBlink()) << i;
        slow.push_back(atd->getSlowBlink());
        frames.push_back(shown);
    }
    EXPECT_NE(octagon[0], octagon[1]);
    EXPECT_NE(octagon[1], octagon[2]);
    // symbol 16 changes its letter with the slow phase and looks alike in equal phases
    const sf::Vector2i at = scope(0.5f, 0);
    // The 24 by 24 box reaches 12 pixels from the middle and the octagon's side is 20 away, so its
    // blinking does not disturb the comparison.
    const sf::IntRect box(at.x - 12, at.y - 12, 24, 24);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(sameArea(frames[i], frames[i - 1], box), slow[i] == slow[i - 1]) << i;
    }
    // Both phases must occur in the six frames; with a single one the comparison above would pass
    // without a change of letter.
    EXPECT_NE(std::count(slow.begin(), slow.end(), true), 0);
    EXPECT_NE(std::count(slow.begin(), slow.end(), false), 0);
}

TEST_F(ATDSymbologyTest, PriorityBoxesOrLineByTheStyle) {
    // carapace: both boxes, the bearing in the first, nothing in the second while the number is 0
    std::unique_ptr<ATD> boxes = make(own + "<onpri><prih>45<prir>0");
    sf::Image shown = step(*boxes);
    // the boxes' top edges: one green row across both
    const auto edges = [this](const sf::Image& image) {
        // The strip is 84 pixels wide, x from 256 to 339, and two rows high, so that an edge
        // rounded to either row is counted.
        return count(image, design(800, 1900) + sf::Vector2i(0, -1), design(1230, 1900) + sf::Vector2i(0, 1),
                     ATD::green);
    };
    EXPECT_GT(edges(shown), 70);
    EXPECT_GT(count(shown, design(810, 1910), design(1050, 2000), ATD::green), 20) << "045";
    EXPECT_EQ(count(shown, design(1070, 1915), design(1220, 2000), ATD::green), 0) << "no number";
    info(own);
    shown = step(*boxes);
    EXPECT_LT(edges(shown), 20) << "no priority display";

    // atd: a red line along the priority bearing while the number is not 0
    std::unique_ptr<ATD> line = make(own + "<onpri><prih>90<prir>1", "<priomode>atd</priomode>");
    shown = step(*line);
    // Bearing 90 points right, so the line is sampled at u = 0.4 and 0.8 with v = 0; with onflip
    // the same bearing comes out at u = -0.4.
    EXPECT_TRUE(shownAt(shown, 0.4f, 0, ATD::red));
    EXPECT_TRUE(shownAt(shown, 0.8f, 0, ATD::red));
    EXPECT_FALSE(shownAt(shown, 0.1f, 0, ATD::red)) << "the line starts at 0.13";
    info(own + "<onpri><prih>90<prir>1<onflip>");
    shown = step(*line);
    EXPECT_TRUE(shownAt(shown, -0.4f, 0, ATD::red)) << "mirrored";
    info(own + "<onpri><prih>90<prir>0");
    shown = step(*line);
    EXPECT_FALSE(shownAt(shown, 0.4f, 0, ATD::red));
    EXPECT_FALSE(shownAt(shown, -0.4f, 0, ATD::red));
}

TEST_F(ATDSymbologyTest, LaunchLinesOverTheSimulatorPictureCarryTheLaunchBearing) {
    std::unique_ptr<ATD> atd = make("<type>3<onpwr>");
    ASSERT_NE(atd->getEmbeddedPicture(), nullptr);
    // Three slots separate the conditions: slot 0 has a launch and lies right, slot 1 has no
    // missile flag and lies below, slot 2 has activity but symbol -1 and lies left.
    contact(0, pi / 2, 0.5f);
    contact(1, pi, 0.5f);
    contact(2, 3 * pi / 2, 0.5f, -1);
    flightData.rwrMissileLaunch[0] = 1;
    flightData.rwrMissileActivity[2] = 1;
    flightData.yaw = 0;
    const sf::Image shown = step(*atd);
    EXPECT_TRUE(shownAt(shown, 0.75f, 0, ATD::red)) << "beside the picture, which covers 0.66 of the gauge";
    EXPECT_FALSE(shownAt(shown, 0, -0.75f, ATD::red)) << "no missile";
    EXPECT_FALSE(shownAt(shown, -0.75f, 0, ATD::red)) << "an empty slot";

    // Radians become whole degrees from 0 to 359: 2 pi - 0.001 is about 359.94, which rounds to
    // 360 and wraps to 0, and 7 pi is 1260, which less three turns is 180. A bearing that is not a
    // number gives an empty label.
    const struct {
        float bearing;
        const char* label;
    } labels[] = {{0, "0"},        {pi / 2, "90"}, {-pi / 2, "270"}, {2 * pi - 0.001f, "0"},
                  {7 * pi, "180"}, {NAN, ""}};
    for (const auto& l : labels) {
        EXPECT_EQ(ATD::launchLabel(l.bearing), l.label) << l.bearing;
    }
}

TEST_F(ATDSymbologyTest, CountsTakeTheirColourFromTheirLampsAndTheirValue) {
    // The value comes before the lamp: at 0 or below the count is red even with bit 0x400 set, and
    // above 0 that bit makes it yellow. FLAR stays green in each case, so the bit acts on chaff
    // alone.
    const struct {
        int chaff;
        std::uint32_t lightBits2;
        sf::Color colour;
    } cases[] = {{12, 0, ATD::green}, {12, 0x400, ATD::yellow}, {0, 0x400, ATD::red}, {-3, 0, ATD::red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chaff) + " " + std::to_string(c.lightBits2));
        std::unique_ptr<ATD> atd = make(own);
        flightData.chaffCount = c.chaff;
        flightData.flareCount = 30;
        flightData.lightBits2 = c.lightBits2;
        const sf::Image shown = step(*atd);
        EXPECT_GT(count(shown, design(270, -30), design(520, 80), c.colour, 30), 10) << "CHAF";
        EXPECT_GT(count(shown, design(400, 60), design(530, 170), c.colour, 30), 10) << "the count";
        EXPECT_GT(count(shown, design(660, -30), design(910, 80), ATD::green, 30), 10) << "FLAR";
    }
    EXPECT_EQ(flightData.chaffCount, -3) << "the record keeps its value";
}

TEST_F(ATDSymbologyTest, WarningLampsStatusTextsAndHighlightedLabels) {
    // Each row but the first sets a single bit, so it shows whether that lamp alone counts as a
    // warning; 0x80000 in the first word and 0x800 in the third do not.
    const struct {
        std::uint32_t bits1, bits2, bits3;
        bool warning;
    } lamps[] = {{0, 0, 0, false},       {0x40000, 0, 0, true},    {0x20000000, 0, 0, true},
                 {0x80000, 0, 0, false}, {0, 0x10000000, 0, true}, {0, 0x100000, 0, false},
                 {0, 0, 0x400000, true}, {0, 0, 0x800, false}};
    for (const auto& l : lamps) {
        flightData.lightBits = l.bits1;
        flightData.lightBits2 = l.bits2;
        flightData.lightBits3 = l.bits3;
        EXPECT_EQ(ATD::anyWarningLamp(), l.warning) << l.bits1 << " " << l.bits2 << " " << l.bits3;
    }
    flightData.lightBits = 0x40000;
    flightData.lightBits2 = 0x1000 | 0x200 | 0x100;
    flightData.lightBits3 = 0;
    flightData.cmdsMode = 5;
    std::unique_ptr<ATD> atd = make(own);
    sf::Image shown = step(*atd);
    // The area is 37 by 21 pixels, 777 in all, so more than 300 yellow ones mean a filled box and
    // not just letters.
    EXPECT_GT(count(shown, design(180, 210), design(370, 320), ATD::yellow, 20), 300) << "the PFL box";
    EXPECT_GT(count(shown, design(1630, 200), design(1830, 310), ATD::green), 10) << "BYP";
    EXPECT_EQ(count(shown, design(1900, 1700), design(1940, 1920), ATD::green), 0) << "OPR over RDY, no AUTO";
    EXPECT_GT(count(shown, design(1700, 1700), design(1900, 1920), ATD::green), 20);
    // SRCH black on a label-white bar from 30 units left of the text, 4 characters and 50 units high
    const sf::Color white = ATD::labelWhite;
    // shown is captured by reference, so the lambda samples whatever image it holds at the call;
    // these checks have to come before it is drawn anew for the other labels.
    const auto whiteAt = [&shown, white](float x, float y) {
        return near(shown.getPixel(design(x, y).x, design(x, y).y), white);
    };
    EXPECT_TRUE(whiteAt(1930, 545));
    EXPECT_TRUE(whiteAt(1930, 1045));
    EXPECT_FALSE(whiteAt(1930, 1075));
    EXPECT_FALSE(whiteAt(1930, 85)) << "NVL not lit";

    std::unique_ptr<ATD> carapace = make(own, "<labels>carapace</labels>");
    shown = step(*carapace);
    EXPECT_EQ(count(shown, design(1630, 200), design(1830, 310), ATD::green), 0) << "no bypass mode";
    EXPECT_EQ(count(shown, design(1950, 80), design(2040, 440), white), 0) << "no NVL";
    EXPECT_GT(count(shown, design(30, 520), design(120, 1000), white, 30), 20) << "CODE";
}

TEST_F(ATDSymbologyTest, CmdsModeTextForEveryModeButBypassWithCarapaceLabels) {
    // Modes 0 to 5 have a text and the values on either side, -1 and 6, have none; the two styles
    // part at 5.
    const struct {
        std::int32_t mode;
        bool atdShows;
        bool carapaceShows;
    } modes[] = {{-1, false, false}, {0, true, true}, {1, true, true},  {2, true, true},
                 {3, true, true},    {4, true, true}, {5, true, false}, {6, false, false}};
    std::unique_ptr<ATD> atd = make(own);
    std::unique_ptr<ATD> carapace = make(own, "<labels>carapace</labels>");
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        flightData.cmdsMode = m.mode;
        EXPECT_EQ(count(step(*atd), design(1630, 200), design(1900, 310), ATD::green) > 10, m.atdShows);
        EXPECT_EQ(count(step(*carapace), design(1630, 200), design(1900, 310), ATD::green) > 10,
                  m.carapaceShows);
    }
}

TEST_F(ATDSymbologyTest, BitPageOnlyWithItsTagAndTheOwnSymbology) {
    const sf::Vector2i from = design(565, 700);
    const sf::Vector2i to = design(1300, 1210);
    // The first text fixes the type before the second is set. The last case has the page's tag but
    // was started without a type, so the page must stay away.
    const struct {
        const char* first;
        const char* info;
        bool page;
    } cases[] = {{"<type>6<onpwr>", "<type>6<onpwr><on1bit>", true},
                 {"<type>6<onpwr>", "<type>6<onpwr>", false},
                 {"<onpwr>", "<onpwr><on1bit>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        std::unique_ptr<ATD> atd = make(c.first);
        flightData.chaffCount = -1;
        info(c.info);
        const sf::Image shown = step(*atd);
        EXPECT_EQ(count(shown, from, to, ATD::green, 30) > 500, c.page);
    }
}

TEST_F(ATDSymbologyTest, BezelButtonsToggleOncePerPressAndStepTheBrightnessWhileHeld) {
    std::unique_ptr<ATD> atd = make(own, "<bezel>true</bezel>");
    ASSERT_EQ(atd->getButtons().size(), 11u);
    const sf::Image shown = step(*atd);
    EXPECT_FALSE(near(shown.getPixel(design(-250, 2050).x, design(-250, 2050).y), sf::Color(255, 0, 255)))
        << "the bezel beside the scope";

    // a toggling key sends once however long it is held; every tap sends, however quick
    EXPECT_EQ(hold(*atd, 0, 40), std::vector<std::string>{"SimRwrPower"});
    EXPECT_EQ(hold(*atd, 3, 1), std::vector<std::string>{"SimRWRSysTest"});
    EXPECT_EQ(hold(*atd, 3, 1), std::vector<std::string>{"SimRWRSysTest"});
    // a brightness key steps at once and, held on, about every 300 ms
    EXPECT_EQ(hold(*atd, 2, 12), std::vector<std::string>{"SimRWRBrightnessDown"});
    EXPECT_EQ(atd->getBrightness(), 230);
    EXPECT_EQ(hold(*atd, 2, 40), std::vector<std::string>(3, "SimRWRBrightnessDown"));
    EXPECT_EQ(atd->getBrightness(), 155);
    std::vector<std::string> taps;
    for (int tap = 0; tap < 4; ++tap) {
        const std::vector<std::string> one = hold(*atd, 2, 1);
        taps.insert(taps.end(), one.begin(), one.end());
    }
    EXPECT_EQ(taps, std::vector<std::string>(4, "SimRWRBrightnessDown")) << "four quick taps, four steps";
    EXPECT_EQ(atd->getBrightness(), 55);
    atd->setBrightness(240);
    // A step of 25 from 240 would be 265, past the upper limit.
    hold(*atd, 1, 2);
    EXPECT_EQ(atd->getBrightness(), 255) << "held to 255";

    // the style picks the callback of the shared regions and which regions react
    step(*atd, 400);
    EXPECT_EQ(hold(*atd, 9, 2), std::vector<std::string>{"SimRWRSetSearch"});
    std::unique_ptr<ATD> carapace = make(own, "<bezel>true</bezel><labels>carapace</labels>");
    step(*carapace, 400);
    EXPECT_EQ(hold(*carapace, 9, 2), std::vector<std::string>{"SimRWRSetPriority"});
    step(*carapace, 400);
    EXPECT_EQ(hold(*carapace, 10, 2), std::vector<std::string>{"SimRWRSetSearch"});
    step(*carapace, 400);
    EXPECT_TRUE(hold(*carapace, 4, 2).empty()) << "no unknowns key with these labels";

    // a dark display answers its power key alone
    info("<type>6");
    step(*atd, 400);
    EXPECT_TRUE(hold(*atd, 1, 2).empty());
    step(*atd, 400);
    EXPECT_EQ(hold(*atd, 0, 2), std::vector<std::string>{"SimRwrPower"});
}

TEST_F(ATDSymbologyTest, BezelOpeningFramesTheScopeExactly) {
    // the picture's opening must land on the gauge rectangle: the scope shows unchanged just inside its
    // edges and the frame covers the window just outside them
    const sf::Image bare = step(*make(own));
    const sf::Image framed = step(*make(own, "<bezel>true</bezel>"));
    // The edges are at 100 and 500. The strips are 4 pixels thick and keep a gap of 3 pixels on
    // both sides of the edge, so pixels blended at the edge itself are not compared: at the left,
    // columns 103 to 106 inside and 93 to 96 outside.
    const int low = static_cast<int>(origin), high = static_cast<int>(origin + side);
    const struct {
        const char* edge;
        sf::IntRect inside, outside;
    } edges[] = {
        {"left", {low + 3, low, 4, high - low}, {low - 7, low, 4, high - low}},
        {"right", {high - 7, low, 4, high - low}, {high + 3, low, 4, high - low}},
        {"top", {low, low + 3, high - low, 4}, {low, low - 7, high - low, 4}},
        {"bottom", {low, high - 7, high - low, 4}, {low, high + 3, high - low, 4}},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.edge);
        EXPECT_TRUE(sameArea(framed, bare, e.inside));
        EXPECT_GT(cellDifference(framed, e.outside, bare, e.outside), 30);
    }
}

TEST_F(ATDSymbologyTest, ShortDefinitionOrNoBezelLeavesTheOtherKeysDead) {
    // The temporary stream is closed at the end of the statement, so the definition is complete on
    // disk before the gauge is loaded. It has one button where the definition used above gives 11.
    std::ofstream(folder.file("gauges/ATD.xml"))
        << "<Gauge><type name=\"default\"><buttons><button name=\"P\">60,2130,300,250</button></buttons>"
           "</type></Gauge>";
    std::unique_ptr<ATD> shortList = make(own, "<bezel>true</bezel>");
    ASSERT_EQ(shortList->getButtons().size(), 1u);
    step(*shortList, 400);
    EXPECT_EQ(hold(*shortList, 0, 2), std::vector<std::string>{"SimRwrPower"});

    std::unique_ptr<ATD> bare = make(own);
    EXPECT_FALSE(bare->hasBezel());
    step(*bare, 400);
    EXPECT_TRUE(hold(*bare, 0, 2).empty()) << "without the bezel the display cannot be switched";
    const sf::Image shown = step(*bare);
    EXPECT_TRUE(near(shown.getPixel(design(-250, 2050).x, design(-250, 2050).y), sf::Color(255, 0, 255)));
}

} // namespace
