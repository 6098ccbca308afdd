/*
 * Draws the fuel quantity gauge and the fuel flow gauge into pictures and checks single pixels or
 * counted areas of them. The fixture brings fonts and power; a test then writes its layout, loads
 * a gauge from it, sets values in the shared flightData and calls frame for the picture. Tests of
 * the drums and pointers first call writeTestAtlas, because the atlas has to be in place before
 * load, and its flat colours let digitAt name a figure from one pixel. The bingo value lives in
 * the KIVO_client singleton instead, so the fixture clears it after each test.
 */
#include "instruments/Fuel.h"
#include "instruments/FuelFlow.h"

#include "foundation/TextRenderer.h"
#include "runtime/KIVO_client.h"

#include "InstrumentTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The colour a counter figure is painted in by the test atlas.
sf::Color digitColour(int d) {
    // Red climbs and green falls by 23 a digit, so 0 gives (20, 230, 90) and 9 gives (227, 23,
    // 90). Both stay within a byte, and neighbours lie much further apart than digitAt's tolerance
    // of 6.
    return sf::Color(static_cast<sf::Uint8>(20 + 23 * d), static_cast<sf::Uint8>(230 - 23 * d), 90);
}

const sf::Color faceGrey(60, 60, 60);
const sf::Color aftPointer(255, 255, 255);
const sf::Color forwardPointer(0, 0, 255);

class FuelTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
        // Without power the digital looks paint a plain dark field, as two tests below check by
        // clearing this, so each test starts with it set.
        flightData.powerBits = 0x1;
    }
    void TearDown() override {
        // The client outlives the test, so a bingo value left here could turn the next digital
        // gauge's green to orange.
        KIVO_client::instance().dtc.bingo = 0;
        InstrumentFixture::TearDown();
    }
    // An engine atlas that says what the gauges cut from it: each counter figure in a colour of its own on
    // the column the gauges roll, a grey fuel face, the pointers as bars pointing down from their cells'
    // centres, and clear fuel flow faces so the drums show.
    void writeTestAtlas() {
        sf::Image atlas;
        atlas.create(1024, 1024, sf::Color::Transparent);
        for (unsigned y = 0; y < 262; ++y) {
            // the figure whose cell (989, 217.2 - 21.8 d, 16, 21.8) holds this row
            const int d = static_cast<int>(std::floor((239.0f - static_cast<float>(y)) / 21.8f));
            for (unsigned x = 989; x < 1005; ++x) {
                // The remainder keeps its sign in C++, so 10 is added before the second one: d =
                // -1 becomes 9, and d = 10 in the top rows becomes 0. The strip thus goes on round
                // the wheel past both ends.
                atlas.setPixel(x, y, digitColour(((d % 10) + 10) % 10));
            }
        }
        for (unsigned y = 0; y < 202; ++y) {
            for (unsigned x = 382; x < 584; ++x) {
                atlas.setPixel(x, y, faceGrey);
            }
        }
        // The bars are 16 wide about x = 256 and x = 768 and start at y = 768, so each begins at
        // the point its pointer turns about.
        for (unsigned y = 768; y < 1000; ++y) {
            for (unsigned x = 248; x < 264; ++x) {
                atlas.setPixel(x, y, aftPointer);
                atlas.setPixel(x + 512, y, forwardPointer);
            }
        }
        ASSERT_TRUE(atlas.saveToFile(folder.file("gauges/engine.png")));
    }
};

// The sizes are compared before the bytes, because std::equal reads as many bytes from b as a has
// and would run past the end of a smaller picture.
bool samePicture(const sf::Image& a, const sf::Image& b) {
    const std::size_t bytes = 4u * a.getSize().x * a.getSize().y;
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + bytes, b.getPixelsPtr());
}

// The digit a counter cell of the test atlas shows at point, -1 for none.
int digitAt(const sf::Image& shown, int x, int y) {
    for (int d = 0; d < 10; ++d) {
        if (near(shown.getPixel(x, y), digitColour(d), 6)) {
            return d;
        }
    }
    return -1;
}

TEST_F(FuelTest, TotaliserShowsEveryDigitAndNoLeadingZero) {
    writeTestAtlas();
    // The gauge gets the same 202 by 202 pixels as the face in the atlas, so design units and
    // screen pixels are equal here.
    setLayout(section("FUEL", placed(0, 0, 202, 202)));
    Fuel gauge("FUEL");
    ASSERT_TRUE(gauge.load());
    // The total is cut to whole units, 7.9 reading 7. Only zeros left of the first figure are
    // dropped: 90210 keeps its inner 0, and a total of 0 still shows one 0.
    const struct {
        float total;
        std::vector<int> digits; // from the rightmost cell leftwards; -1 where the face shows
    } cases[] = {{0, {0, -1}}, {7.9f, {7, -1}}, {12345, {5, 4, 3, 2, 1, -1}}, {90210, {0, 1, 2, 0, 9, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        flightData.totalFuel = c.total;
        const sf::Image shown = frame(gauge);
        for (std::size_t i = 0; i < c.digits.size(); ++i) {
            // Cells are 16 wide and the rightmost begins at 124; the 8 reaches the middle of a
            // cell. Cell 0 is read at x = 132 and cell 4 at x = 68.
            const int x = 124 - 16 * static_cast<int>(i) + 8;
            EXPECT_EQ(digitAt(shown, x, 147), c.digits[i]) << "cell " << i;
        }
    }
}

TEST_F(FuelTest, PointersFollowTheirTanksOnTheQuantityScale) {
    writeTestAtlas();
    // Twice the design size and away from the origin, so scale and placement both take part: the
    // centre is at 100 + 202 and 50 + 202.
    setLayout(section("FUEL", placed(100, 50, 404, 404)));
    Fuel gauge("FUEL");
    ASSERT_TRUE(gauge.load());
    // The pointers point down before they turn: a reading shows at 180 degrees past its needle angle.
    const sf::Vector2f centre(302, 252);
    const auto pointerAt = [&](const sf::Image& shown, float degrees, sf::Color colour) {
        // Angles run clockwise from the top of the screen, where y grows downwards. A needle angle
        // of 55 becomes 235, which puts the point at about (204, 321), down and left of the
        // centre.
        const float a = (180 + degrees) * 3.14159265f / 180;
        const sf::Vector2f p = centre + 120.f * sf::Vector2f(std::sin(a), -std::cos(a));
        return near(shown.getPixel(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)), colour, 20);
    };
    const struct {
        float aft, fwd;
        float aftDegrees, fwdDegrees;
    } cases[] = {{0, 20000, 55, 175},
                 {25000, 35000, 205.9938f, 270.9808f - 0.0066f},
                 // above the scale a pointer rests on the scale's end stop
                 {60000, 50000, 366.9808f, 366.9808f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.aft) + " " + std::to_string(c.fwd));
        flightData.aftFuel = c.aft;
        flightData.fwdFuel = c.fwd;
        const sf::Image shown = frame(gauge);
        // At equal angles the forward pointer covers the aft one, so in the last case only the
        // forward colour can be asked for.
        if (c.aftDegrees != c.fwdDegrees) {
            EXPECT_TRUE(pointerAt(shown, c.aftDegrees, aftPointer));
        }
        EXPECT_TRUE(pointerAt(shown, c.fwdDegrees, forwardPointer));
        // The aft colour must be absent 40 degrees further on, which shows that the pointer is a
        // bar at its angle and not paint all round the dial.
        EXPECT_FALSE(pointerAt(shown, c.aftDegrees + 40, aftPointer));
    }
}

TEST_F(FuelTest, DigitalColoursFollowWarningsBingoAndImbalance) {
    setLayout(section("FUEL", placed(0, 0, 200, 300), "<type>digital</type>"));
    Fuel gauge("FUEL");
    ASSERT_TRUE(gauge.load());
    ASSERT_TRUE(gauge.isDigital());
    const sf::Color orange(255, 128, 0);
    // Bit 19 reddens the aft bar and bit 18 the forward one; the total is yellow with one of them
    // and red with both. The imbalance mark depends on the direction: aft ahead by 1000 shows it,
    // forward ahead by 5000 does not, and by 6000 does.
    const struct {
        std::uint32_t bits;
        float bingo;
        float aft, fwd; // tenths of a pound
        sf::Color aftBar, fwdBar, total;
        bool imbalance;
    } cases[] = {
        {0, 0, 30000, 30000, sf::Color::Green, sf::Color::Green, sf::Color::Green, false},
        {1u << 18 | 1u << 19, 0, 30000, 30000, sf::Color::Red, sf::Color::Red, sf::Color::Red, false},
        {1u << 19, 0, 30000, 30000, sf::Color::Red, sf::Color::Green, sf::Color::Yellow, false},
        // at the bingo value green turns orange; a warning still turns its column red
        {1u << 18, 6000, 30000, 30000, orange, sf::Color::Red, sf::Color::Yellow, false},
        {0, 0, 10000, 9000, sf::Color::Green, sf::Color::Green, sf::Color::Green, true},
        {0, 0, 9000, 14000, sf::Color::Green, sf::Color::Green, sf::Color::Green, false},
        {0, 0, 9000, 15000, sf::Color::Green, sf::Color::Green, sf::Color::Green, true},
    };
    // The total is the same in each case, so only the case's bingo value decides on orange: 6000
    // reaches the total, 0 does not.
    flightData.totalFuel = 6000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " " + std::to_string(c.aft) + " " + std::to_string(c.fwd));
        flightData.lightBits2 = c.bits;
        flightData.aftFuel = c.aft;
        flightData.fwdFuel = c.fwd;
        KIVO_client::instance().dtc.bingo = c.bingo;
        const sf::Image shown = frame(gauge);
        // the bars stand on the line at 0.85 of the height
        EXPECT_TRUE(near(shown.getPixel(10, 250), c.aftBar, 4));
        EXPECT_TRUE(near(shown.getPixel(110, 250), c.fwdBar, 4));
        EXPECT_GT(countNear(shown, {0, 256, 200, 44}, c.total, 4), 20) << "total";
        // One comparison covers both outcomes: of the strip's 200 pixels more than 50 must be red
        // when the mark is expected, and at most 50 when it is not.
        EXPECT_EQ(countNear(shown, {50, 29, 100, 2}, sf::Color::Red, 4) > 50, c.imbalance);
    }

    flightData.powerBits = 0;
    flightData.lightBits2 = 0;
    const sf::Image dark = frame(gauge);
    // The expected count is the whole area, so one leftover pixel of a bar or mark would fail the
    // check.
    EXPECT_EQ(countNear(dark, {0, 0, 200, 250}, sf::Color(0, 30, 0), 2), 200 * 250);
}

TEST_F(FuelTest, FlowDrumsRollTheLastWheelAndKeepThreeWindowsWithOrWithoutBezel) {
    writeTestAtlas();
    for (const char* bezel : {"true", "false"}) {
        SCOPED_TRACE(bezel);
        setLayout(section("FUELFLOW", placed(0, 0, 290, 252), std::string("<bezel>") + bezel + "</bezel>"));
        FuelFlow gauge("FUELFLOW");
        ASSERT_TRUE(gauge.load());
        // The bezel setting moves the gauge's position but not the counter, so the same sample
        // points serve both rounds of the loop.
        EXPECT_NEAR(gauge.getCounterOrigin().x, 122, 1e-3) << "the counter never moves";
        EXPECT_NEAR(gauge.getCounterOrigin().y, 54.4f, 1e-3);
        EXPECT_EQ(gauge.getPosition(),
                  std::string(bezel) == "true" ? sf::Vector2f(0, 0) : sf::Vector2f(36, 46));
        // a window's middle figure lies 21.8 to 43.6 design units below its top; windows are 16 wide
        const auto digitsAt = [&](const sf::Image& shown, int row) {
            std::vector<int> digits;
            for (int i = 0; i < 4; ++i) {
                // At twice the design size a window is 32 wide and its middle figure spans y =
                // 54.4 + 43.6 to 54.4 + 87.2, that is 98 to 141.6, with row 120 at its centre.
                // Window 0 is the rightmost, read at x = 138.
                digits.push_back(digitAt(shown, 122 - 32 * i + 16, row));
            }
            return digits;
        };
        flightData.fuelFlow = 0;
        // Zero flow still fills three windows with 0; only the fourth stays blank.
        EXPECT_EQ(digitsAt(frame(gauge), 120), (std::vector<int>{0, 0, 0, -1}));
        flightData.fuelFlow = 12350;
        const sf::Image rolling = frame(gauge);
        // 123.5 hundreds: the last wheel stands half-way, 4 above the middle and 3 below it
        EXPECT_EQ(digitsAt(rolling, 120 - 8), (std::vector<int>{4, 2, 1, -1}));
        EXPECT_EQ(digitsAt(rolling, 120 + 8), (std::vector<int>{3, 2, 1, -1}));
        flightData.fuelFlow = 456789;
        // This is 4567.89 hundreds: the last wheel has nearly reached 8, which already covers the
        // row above the centre, while the 6 beside it has not begun to turn.
        EXPECT_EQ(digitsAt(frame(gauge), 120 - 8), (std::vector<int>{8, 6, 5, 4}));
    }
}

TEST_F(FuelTest, FlowNumberShowsWholeTensOnlyWithPower) {
    setLayout(section("FUELFLOW", placed(0, 0, 300, 80), "<type>digital</type>"));
    FuelFlow gauge("FUELFLOW");
    ASSERT_TRUE(gauge.load());
    ASSERT_EQ(gauge.getLook(), FuelFlow::digitalLook);
    flightData.fuelFlow = 12340;
    const sf::Image tens = frame(gauge);
    // The reference has to hold a visible number, or two blank pictures would pass the comparisons
    // below.
    EXPECT_GT(countNear(tens, {0, 0, 300, 80}, sf::Color::Green, 4), 200);
    // The number is cut to tens, not rounded: both flows must give the very picture of 12340, and
    // only 12350 changes it.
    for (float flow : {12345.6f, 12349.9f}) {
        flightData.fuelFlow = flow;
        EXPECT_TRUE(samePicture(frame(gauge), tens)) << flow;
    }
    flightData.fuelFlow = 12350;
    EXPECT_FALSE(samePicture(frame(gauge), tens));
    flightData.powerBits = 0;
    EXPECT_EQ(countNear(frame(gauge), {0, 0, 300, 80}, sf::Color(0, 30, 0), 2), 300 * 80);
}

TEST_F(FuelTest, FlowDialTurnsItsNeedleAndPadsTheCounterWithZero) {
    setLayout(section("FUELFLOW", placed(0, 0, 512, 512), "<type>A-type</type><bezel>false</bezel>"));
    FuelFlow gauge("FUELFLOW");
    ASSERT_TRUE(gauge.load());
    const auto needleAt = [](const sf::Image& shown, float degrees) {
        // Here 0 degrees points right and angles grow clockwise, unlike in the quantity test, so
        // -30 lies up and to the right.
        const float a = degrees * 3.14159265f / 180;
        return brightness(shown.getPixel(static_cast<unsigned>(256 + 120 * std::cos(a)),
                                         static_cast<unsigned>(256 + 120 * std::sin(a)))) > 200;
    };
    flightData.fuelFlow = 1000;
    EXPECT_TRUE(needleAt(frame(gauge), 0));
    flightData.fuelFlow = 0;
    const sf::Image empty = frame(gauge);
    EXPECT_TRUE(needleAt(empty, -30));
    EXPECT_FALSE(needleAt(empty, 0));
    // under 1000 two cells: the rightmost (201..257) and a 0 left of it; the third stays empty
    const auto cell = [](const sf::Image& shown, int left) {
        sf::Image part;
        part.create(40, 40);
        // Cells are 56 wide, so this cut leaves 8 pixels off on either side and keeps the cell
        // edges out of the comparison.
        part.copy(shown, 0, 0, {left + 8, 69, 40, 40});
        return part;
    };
    EXPECT_TRUE(samePicture(cell(empty, 145), cell(empty, 201)));
    EXPECT_EQ(countNear(empty, {95, 69, 40, 40}, sf::Color(255, 0, 255), 2), 40 * 40);
    // 500 reads as 5 hundreds: the padding 0 stays as it was and only the rightmost cell changes.
    flightData.fuelFlow = 500;
    const sf::Image five = frame(gauge);
    EXPECT_TRUE(samePicture(cell(five, 145), cell(empty, 145)));
    EXPECT_FALSE(samePicture(cell(five, 201), cell(empty, 201)));
}

TEST_F(FuelTest, MissingAtlasIsReportedAndDrawsNothingOfIt) {
    // The recorder has to exist before the gauges load, since the report is expected by the time
    // both loads are done.
    MessageRecorder boxes;
    std::filesystem::remove(folder.file("gauges/engine.png"));
    flightData.totalFuel = 5000;
    flightData.fuelFlow = 3000;
    setLayout(section("FUEL", placed(0, 0, 202, 202)) + section("FUELFLOW", placed(300, 0, 145, 126)));
    Fuel fuel("FUEL");
    FuelFlow flow("FUELFLOW");
    // A lost picture is not a failed load: load still returns true, and the message box alone
    // tells of it.
    ASSERT_TRUE(fuel.load());
    ASSERT_TRUE(flow.load());
    EXPECT_FALSE(boxes.boxes().empty());
    const sf::Color clear(255, 0, 255);
    EXPECT_EQ(countNear(frame(fuel, clear), {0, 0, 202, 202}, clear, 2), 202 * 202);
    EXPECT_EQ(countNear(frame(flow, clear), {300, 0, 145, 126}, clear, 2), 145 * 126);
}

} // namespace
