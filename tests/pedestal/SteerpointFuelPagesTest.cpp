/*
 * Checks the row and line texts of two pedestal pages as plain strings, then draws those pages in
 * a CenterPedestal60 and reads pixels back. A fixture test writes its values into flightData and
 * the client's data cartridge, calls loadDisplay to build the display and pick a page, then show
 * to draw and grab it. The cartridge belongs to a singleton that outlives each test, so the
 * fixture resets it before and after.
 */
#include "pedestal/FuelPage.h"
#include "pedestal/SteerpointPage.h"

#include "foundation/TextRenderer.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "pedestal/Pedestal.h"
#include "runtime/KIVO_client.h"
#include "tests/pedestal/PedestalFixture.h"

#include <cstring>
#include <filesystem>

namespace {

// Sampled points are design coordinates times scale plus left and top, so the 528 by 760 panel
// covers 396 by 570 window pixels from (20, 10).
constexpr float scale = 0.75f;
constexpr float left = 20;
constexpr float top = 10;

DtcSteerpoint listed(std::int8_t index, std::int8_t action, float altitude, float speed, const char* time) {
    DtcSteerpoint steerpoint;
    steerpoint.index = index;
    steerpoint.action = action;
    steerpoint.altitude = altitude;
    steerpoint.briefingValue = speed;
    // strncpy fills the rest of the field with zeros after a short text, but adds no terminator to
    // one that takes up the whole field.
    std::strncpy(steerpoint.time, time, sizeof steerpoint.time);
    return steerpoint;
}

TEST(SteerpointFuelTexts, SteerpointRowsAsTheListPrintsThem) {
    DtcSteerpoint unterminated = listed(4, 0, 100, 350, "");
    std::memset(unterminated.time, '9', sizeof unterminated.time);
    struct Case {
        DtcSteerpoint steerpoint;
        std::size_t slot;
        std::string expected;
    };
    // Slots count from 0 and print from 1, so slot 23 gives "24". Altitude and speed lose their
    // fraction rather than round: 1500.7 prints 1500 and 320.9 prints 320.
    const Case cases[] = {
        {DtcSteerpoint{}, 0, "01 -"},
        {DtcSteerpoint{}, 23, "24 -"},
        {listed(2, 7, 1500.7f, 320.9f, "12:30:05"), 2, "03 - Land    -  1500ft - 320kts    - 12:30:05"},
        {listed(0, 1, 0, 0, "--:--:--"), 0, "01 - TakeOff -     0ft -   0kts    - --:--:--"},
        // a time from the network without its terminator stops at its nine bytes
        {unterminated, 4, "05 - NAV     -   100ft - 350kts    - 999999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(steerpointRowText(c.steerpoint, c.slot), c.expected);
    }
}

TEST(SteerpointFuelTexts, FuelLines) {
    FlightDataRecord data;
    data.totalFuel = 7123.9f;
    data.internalFuel = 6500;
    data.fwdFuel = 3200;
    data.aftFuel = 3300;
    data.externalFuel = 623;
    data.fuelFlow = 12345;
    const auto lines = fuelPageTexts(data, 1500);
    // Total fuel drops its fraction, the forward and aft figures print a tenth of their value
    // (3200 as 320), and the flow is cut down to whole tens (12345 as 12340).
    const std::array<std::string, 7> expected = {"   TOTAL:  7123", "INTERNAL: 6500", "     FWD:  320",
                                                 "     AFT:  330",  "EXTERNAL:  623", "   FFLOW: 12340",
                                                 "   BINGO: 1500"};
    EXPECT_EQ(lines, expected);
}

class SteerpointFuelPagesTest : public PedestalFixture {
protected:
    void SetUp() override {
        PedestalFixture::SetUp();
        flightData.currentSteerpoint = -1;
        resetDataCartridge(KIVO_client::instance().dtc);
        // An index of -1 marks a slot as not listed, so a test sees filled rows only where it
        // places steerpoints itself.
        for (DtcSteerpoint& steerpoint : KIVO_client::instance().dtc.steerpoints) {
            steerpoint.index = -1;
        }
    }
    void TearDown() override {
        resetDataCartridge(KIVO_client::instance().dtc);
        PedestalFixture::TearDown();
    }

    void loadDisplay(int shownPage) {
        loadLayoutFile(section("CP60", placed(left, top, 528 * scale, 760 * scale)));
        display = std::make_unique<CenterPedestal60>("CP60");
        // A failed assertion here leaves only this helper, not the calling test, which goes on
        // without the page selected.
        ASSERT_TRUE(display->load());
        frame(*display);
        display->selectPage(shownPage, false);
    }
    // Draws two frames and returns the second, so a change that reaches the picture one frame late
    // is still seen.
    sf::Image show() {
        frame(*display);
        return frame(*display);
    }
    // A point inside row n, right of its text.
    static sf::Color rowPixel(const sf::Image& image, int row) {
        return image.getPixel(static_cast<unsigned>(left + 500 * scale),
                              static_cast<unsigned>(top + (135 + 21 * row + 10) * scale));
    }
    // A point on the inside frame of row n, 1 pixel in from its top edge.
    static sf::Color frameEdge(const sf::Image& image, int row) {
        return image.getPixel(static_cast<unsigned>(left + 500 * scale),
                              static_cast<unsigned>(top + (135 + 21 * row) * scale + 1));
    }

    std::unique_ptr<CenterPedestal60> display;
};

TEST_F(SteerpointFuelPagesTest, RowsAreFilledByActionAndTheCurrentOneFramed) {
    DataCartridge& dtc = KIVO_client::instance().dtc;
    dtc.steerpoints[0] = listed(0, 1, 0, 0, "--:--:--");
    dtc.steerpoints[1] = listed(1, 17, 0, 0, "--:--:--");
    dtc.steerpoints[2] = listed(2, 7, 0, 0, "--:--:--");
    dtc.steerpoints[3] = listed(3, 0, 0, 0, "--:--:--");
    loadDisplay(3);
    ASSERT_NE(dynamic_cast<SteerpointPage*>(display->getCurrentPage()), nullptr);
    const sf::Image image = show();
    EXPECT_TRUE(near(rowPixel(image, 0), sf::Color::Green, 16));
    EXPECT_TRUE(near(rowPixel(image, 1), sf::Color::Red, 16));
    EXPECT_TRUE(near(rowPixel(image, 2), sf::Color::Yellow, 16));
    EXPECT_TRUE(near(rowPixel(image, 3), sf::Color::White, 16));
    EXPECT_TRUE(near(rowPixel(image, 4), sf::Color(70, 70, 70), 16));
    EXPECT_TRUE(near(rowPixel(image, 23), sf::Color(70, 70, 70), 16));

    const sf::Color orange(255, 128, 0);
    EXPECT_FALSE(near(frameEdge(image, 23), orange, 30));
    struct Case {
        std::int32_t steerpoint;
        int framedRow; // -1: none
    };
    // Row 23 is framed although its slot is not listed, while -1, 24 (one past the last slot) and
    // 1000 must frame nothing.
    for (const Case& c : {Case{23, 23}, Case{-1, -1}, Case{24, -1}, Case{1000, -1}}) {
        SCOPED_TRACE(c.steerpoint);
        flightData.currentSteerpoint = c.steerpoint;
        const sf::Image framed = show();
        for (const int row : {0, 5, 23}) {
            EXPECT_EQ(near(frameEdge(framed, row), orange, 30), row == c.framedRow) << row;
        }
    }
}

TEST_F(SteerpointFuelPagesTest, DedAlowIsCopiedIntoTheCartridge) {
    KIVO_client::instance().dtc.alowAgl = 700;
    loadDisplay(3);
    // A floor of zero must leave the cartridge alone, so 700 stays. Drawing with 300 and 5000
    // copies them, and the zeros that follow must not erase them.
    flightData.alowFloor = 0;
    show();
    EXPECT_EQ(KIVO_client::instance().dtc.alowAgl, 700);
    flightData.alowFloor = 300;
    flightData.mslFloor = 5000;
    show();
    flightData.alowFloor = 0;
    flightData.mslFloor = 0;
    show();
    EXPECT_EQ(KIVO_client::instance().dtc.alowAgl, 300);
    EXPECT_EQ(KIVO_client::instance().dtc.alowMsl, 5000);
}

TEST_F(SteerpointFuelPagesTest, FuelPageDrawsGreenBoxesAndText) {
    flightData.totalFuel = 8888;
    loadDisplay(4);
    ASSERT_NE(dynamic_cast<FuelPage*>(display->getCurrentPage()), nullptr);
    const sf::Image image = show();
    // the first box's left edge at design x 20 from y 30 to 80, and its total's digits
    EXPECT_GT(countNear(image,
                        {static_cast<int>(left + 19 * scale), static_cast<int>(top + 40 * scale), 3, 20},
                        sf::Color::Green, 40),
              10);
    EXPECT_GT(countNear(image,
                        {static_cast<int>(left + 30 * scale), static_cast<int>(top + 30 * scale),
                         static_cast<int>(460 * scale), static_cast<int>(48 * scale)},
                        sf::Color::Green, 60),
              100);
    // With no power bits the same strip must hold no green at all, so the page's boxes go dark
    // with the display.
    flightData.powerBits = 0;
    const sf::Image dark = show();
    EXPECT_EQ(countNear(dark,
                        {static_cast<int>(left + 19 * scale), static_cast<int>(top + 40 * scale), 3, 20},
                        sf::Color::Green, 40),
              0);
}

} // namespace
