/*
 * Checks the pedestal display's page 0 by the pixels it draws: the repeated MFD picture, the small
 * attitude ball, the HSI and the readouts. Tests load a CP60 at three quarters of its design size,
 * change the flight data or press a button, and then compare single points, areas or whole boxes
 * of the next picture. Positions are written in design units and turned into screen pixels by
 * shared helpers. Texture rectangles are shared state, so they are cleared after each test.
 */
#include "pedestal/RepeaterPage.h"

#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "pedestal/Pedestal.h"
#include "tests/pedestal/PedestalFixture.h"

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// A design point (x, y) lies at pixel (20 + 0.75x, 10 + 0.75y); the placement in loadDisplay and
// the probes below must use the same three numbers.
constexpr float scale = 0.75f;
constexpr float left = 20;
constexpr float top = 10;

class RepeaterPageTest : public PedestalFixture {
protected:
    void SetUp() override {
        PedestalFixture::SetUp();
        // Starts with no HSI flag set, so a test that wants one sets it itself.
        flightData.hsiBits = 0;
    }
    void TearDown() override {
        // The extractor is a single instance for the whole program, so rectangles left in it would
        // reach the next test.
        SharedMemoryExtractor::instance().setTextureRects({});
        PedestalFixture::TearDown();
    }

    // Puts the display on page 0 whatever page it opens on. The ASSERT ends only this helper and
    // not the calling test, which is why some tests check the page again.
    void loadDisplay() {
        loadLayoutFile(section("CP60", placed(left, top, 528 * scale, 760 * scale)));
        display = std::make_unique<CenterPedestal60>("CP60");
        ASSERT_TRUE(display->load());
        frame(*display);
        display->selectPage(0, false);
    }
    // Looked up at each call, because the current page changes with selectPage and load. It is
    // null when another kind of page is shown.
    RepeaterPage* page() { return dynamic_cast<RepeaterPage*>(display->getCurrentPage()); }
    // One frame with the left button down over region, then one with it up.
    void click(std::size_t region) {
        const GaugeButton& button = display->getButtons().at(region);
        pointer = {button.x + button.w / 2, button.y + button.h / 2};
        leftDown = true;
        frame(*display);
        leftDown = false;
        frame(*display);
        // Away from the display, so the frames that follow do not hover over a region.
        pointer = {-100, -100};
    }
    // Draws twice and returns the second picture, so a change that needs one frame to take effect
    // is already in it.
    sf::Image show() {
        frame(*display);
        return frame(*display);
    }
    // Fractions are cut off: area(65, 525, 180, 180) starts at 68.75 and 403.75, giving a square
    // of 135 pixels at (68, 403).
    static sf::IntRect area(float x, float y, float w, float h) {
        return {static_cast<int>(left + x * scale), static_cast<int>(top + y * scale),
                static_cast<int>(w * scale), static_cast<int>(h * scale)};
    }
    static sf::Color pixel(const sf::Image& image, float x, float y) {
        return image.getPixel(static_cast<unsigned>(left + x * scale),
                              static_cast<unsigned>(top + y * scale));
    }

    std::unique_ptr<CenterPedestal60> display;
};

TEST(RepeaterReadouts, FormatsOfThePageZeroReadouts) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    // Altitudes are cut to tens of feet and padded to five digits. The distance is split in two,
    // 12.345 into 012 and 34, and its hundredths are cut, since rounding would give 35. A NaN
    // reads as 00.
    const Case cases[] = {
        {tensOfFeetText(12345), "12340"},
        {tensOfFeetText(123), "00120"},
        {tensOfFeetText(0), "00000"},
        {dmeMilesText(12.345f), "012"},
        {dmeHundredthsText(12.345f), "34"},
        {dmeHundredthsText(7.0f), "00"},
        {dmeHundredthsText(std::numeric_limits<float>::quiet_NaN()), "00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST_F(RepeaterPageTest, SmallAttitudeFollowsPitchAndDayAndNight) {
    loadDisplay();
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(page()->isBuilt());
    struct Case {
        float pitch;
        bool day;
        sf::Color above; // 40 units above the ball's centre (373, 605)
        sf::Color below;
    };
    const sf::Color sky(54, 149, 255);
    const sf::Color ground(171, 123, 92);
    const Case cases[] = {
        {0, true, sky, ground},
        // nose down 30 degrees: the horizon rises 66 pixels, above the upper probe
        {-30, true, ground, ground},
        {30, true, sky, sky},
        {0, false, sf::Color::Black, sf::Color(0, 128, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " day " << c.day);
        flightData.pitch = c.pitch;
        // With no roll the horizon stays level, so pitch alone decides what the two probes see.
        flightData.roll = 0;
        // Button 11 switches between day and night, so it is pressed only when the display is not
        // yet in the state the case needs.
        if (display->isDay() != c.day) {
            display->pressOsb(11);
        }
        const sf::Image image = show();
        // Both probes lie 30 units right of the ball's centre and 40 above or below it, which is
        // pixel (322, 433) for the upper and (322, 493) for the lower.
        EXPECT_TRUE(near(pixel(image, 373 + 30, 605 - 40), c.above, 16));
        EXPECT_TRUE(near(pixel(image, 373 + 30, 605 + 40), c.below, 16));
    }
}

TEST_F(RepeaterPageTest, HsiOffShowsOnlyTheNoDataBoxes) {
    loadDisplay();
    // Nose up puts sky at the lower probe, where a level ball shows ground, so finding sky there
    // proves that the ball follows the data before it is turned off.
    flightData.pitch = 20;
    const sf::Image valid = show();
    EXPECT_TRUE(near(pixel(valid, 373 + 30, 605 + 40), sf::Color(54, 149, 255), 16));
    EXPECT_EQ(countNear(valid, area(65, 525, 180, 180), sf::Color::Red, 40), 0);
    // The pitch stays the same, so this bit alone makes the difference: red appears in both boxes
    // and the sky at the probe is gone.
    flightData.hsiBits = 0x200;
    const sf::Image off = show();
    EXPECT_GT(countNear(off, area(65, 525, 180, 180), sf::Color::Red, 40), 20);
    EXPECT_GT(countNear(off, area(283, 525, 180, 180), sf::Color::Red, 40), 20);
    EXPECT_FALSE(near(pixel(off, 373 + 30, 605 + 40), sf::Color(54, 149, 255), 16));
}

TEST_F(RepeaterPageTest, SmallBallsStayLoadedAcrossPageChanges) {
    loadDisplay();
    show();
    // The textures are held in the registry under the page's keys, for day and for night, and must
    // still be there after another page has replaced this one.
    ASSERT_TRUE(TextureRegistry::contains(RepeaterPage::smallAdiKey));
    display->selectPage(CenterPedestal60::flightPage, false);
    EXPECT_TRUE(TextureRegistry::contains(RepeaterPage::smallAdiKey));
    EXPECT_TRUE(TextureRegistry::contains(RepeaterPage::smallAdiNightKey));
    // the ball comes back from the registry without its file
    std::filesystem::remove(folder.file("gauges/cp60/cp60smalladi.png"));
    display->selectPage(0, false);
    flightData.pitch = 0;
    // Sky at the upper probe shows the day ball is drawn again, and the log check after it shows
    // that no load of the removed file was tried and failed.
    EXPECT_TRUE(near(pixel(show(), 373 + 30, 605 - 40), sf::Color(54, 149, 255), 16));
    EXPECT_EQ(clientLog().find("Unable to load"), std::string::npos);
}

TEST_F(RepeaterPageTest, OsbTwentyThreeSwitchesTheRepeaterBetweenTheMfds) {
    // the left MFD's rectangle over the red quadrant of the shared texture, the right one's over the blue
    std::array<int, 4 * rttDisplayCount> rects{};
    // Each display owns four numbers in a row, x, y, width and height, starting at four times its
    // enum value.
    const auto place = [&rects](RttDisplay shown, int x, int y) {
        const std::size_t at = 4 * static_cast<std::size_t>(shown);
        rects[at] = x;
        rects[at + 1] = y;
        rects[at + 2] = 128;
        rects[at + 3] = 128;
    };
    place(RttDisplay::mfdleft, 0, 0);
    place(RttDisplay::mfdright, 0, 128);
    SharedMemoryExtractor::instance().setTextureRects(rects);
    // Takes a new picture at each call and reads the point (264, 258) in design units, which lies
    // inside the repeated picture.
    const auto repeated = [this] { return pixel(show(), 46 + 218, 40 + 218); };

    loadDisplay();
    ASSERT_TRUE(page()->isBuilt());
    EXPECT_TRUE(display->repeatsLeftMfd());
    EXPECT_TRUE(near(repeated(), sf::Color::Red, 16));
    click(23);
    EXPECT_FALSE(display->repeatsLeftMfd());
    EXPECT_TRUE(near(repeated(), sf::Color::Blue, 16));
    click(23);
    EXPECT_TRUE(near(repeated(), sf::Color::Red, 16));

    // every load starts on the left MFD again
    click(23);
    ASSERT_FALSE(display->repeatsLeftMfd());
    // Loads the same object again while it repeats the right MFD, then goes back to page 0 in the
    // same steps as loadDisplay.
    ASSERT_TRUE(display->load());
    frame(*display);
    display->selectPage(0, false);
    EXPECT_TRUE(display->repeatsLeftMfd());
    EXPECT_TRUE(near(repeated(), sf::Color::Red, 16));
}

TEST_F(RepeaterPageTest, OsbTenTakesTheAltitudeFromThePosition) {
    loadDisplay();
    const sf::IntRect altitudeBox = area(414, 496, 68, 50);
    // Collects the box row by row, so two pictures of it can be compared exactly, without reading
    // the digits.
    const auto boxPixels = [&](const sf::Image& image) {
        std::vector<sf::Uint32> pixels;
        for (int y = altitudeBox.top; y < altitudeBox.top + altitudeBox.height; ++y) {
            for (int x = altitudeBox.left; x < altitudeBox.left + altitudeBox.width; ++x) {
                pixels.push_back(image.getPixel(x, y).toInteger());
            }
        }
        return pixels;
    };
    flightData.baroAltitude = 12345;
    flightData.posDown = 0;
    const auto barometric = boxPixels(show());
    flightData.baroAltitude = 0;
    // Down is positive, so -12345 is a height of 12345. Until button 10 is pressed the box still
    // follows the barometric altitude, now 0, and has to look different.
    flightData.posDown = -12345;
    EXPECT_NE(boxPixels(show()), barometric);
    click(10);
    EXPECT_TRUE(display->showsAltitudeFromPosition());
    // the height above the position's origin reads as the barometric altitude did
    EXPECT_EQ(boxPixels(show()), barometric);
}

TEST_F(RepeaterPageTest, DeviationBarMovesWithTheDeviationAndIsPinnedAtItsLimit) {
    loadDisplay();
    // With heading and course both 0 the bar moves straight sideways, so its place can be read
    // from pixel columns alone.
    flightData.currentHeading = 0;
    flightData.desiredCourse = 0;
    flightData.courseDeviation = 0;
    flightData.deviationLimit = 0;
    // A limit of 0 draws no bar, which makes this the background that each later picture is
    // compared with.
    const sf::Image without = show();
    const sf::IntRect around = area(155 - 60, 615 - 90, 120, 180);
    // the mean column of the pixels the bar changed, in design units from the HSI centre; none: no bar
    const auto barOffset = [&](const sf::Image& with) -> std::optional<float> {
        double sum = 0;
        int count = 0;
        for (int y = around.top; y < around.top + around.height; ++y) {
            for (int x = around.left; x < around.left + around.width; ++x) {
                if (!near(with.getPixel(x, y), without.getPixel(x, y), 8)) {
                    sum += x + 0.5;
                    ++count;
                }
            }
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Turns the mean column back into design units: a bar centred on column 125.75 gives
        // 105.75 / 0.75 - 155 = -14.
        return static_cast<float>(sum / count - left) / scale - 155;
    };
    struct Case {
        float deviation;
        float limit;
        std::optional<float> offset; // where the bar's centre lies, design units right of the centre
    };
    // The scale ends 28 units from the centre, and a positive deviation moves the bar left: 5 of
    // 10 gives -14. Past a right angle the deviation is folded, so 170 counts as 10 and gives -28,
    // while -100 counts as -80, is held at the limit and gives 28.
    const Case cases[] = {
        {5, 0, std::nullopt},                                // no limit: no bar
        {5, 10, -14},         {10, 10, -28},  {50, 10, -28}, // beyond the limit: pinned at the scale's end
        {-50, 10, 28},        {170, 10, -28}, // a reverse course folds the deviation and mirrors it
        {-100, 10, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deviation " << c.deviation << " limit " << c.limit);
        flightData.courseDeviation = c.deviation;
        flightData.deviationLimit = c.limit;
        const std::optional<float> seen = barOffset(show());
        // Stops the test on a mismatch, so the offset below is read only when a bar was found.
        ASSERT_EQ(seen.has_value(), c.offset.has_value());
        if (c.offset) {
            // Two design units are 1.5 pixels, room for the smoothed edges of the bar.
            EXPECT_NEAR(*seen, *c.offset, 2.0f);
        }
    }
}

TEST_F(RepeaterPageTest, MissingShaderLeavesThePageEmptyAndLogged) {
    // Has to go before the load, which builds the page. The page object still exists afterwards
    // but reports that it is not built.
    std::filesystem::remove(folder.file("shaders/mfd.frag"));
    loadDisplay();
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->isBuilt());
    EXPECT_NE(clientLog().find("Unable to create fragment shader: " + folder.file("shaders/mfd.frag")),
              std::string::npos);
    // Values that would give a built page something to show, so an empty picture is not just the
    // result of quiet data.
    flightData.pitch = 20;
    flightData.hsiBits = 0x1 | 0x2 | 0x40;
    flightData.altimeterPneu = true;
    // inside the frame of labels the page draws nothing at all: no repeater, outline, box or readout
    const sf::Image image = show();
    const sf::IntRect body = area(30, 30, 468, 700);
    // Every pixel must be exactly black, all 351 x 525 of them.
    EXPECT_EQ(countNear(image, body, sf::Color::Black, 0), body.width * body.height);
}

} // namespace
