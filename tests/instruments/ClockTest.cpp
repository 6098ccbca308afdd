/*
 * Draws the clock into an image and judges it by counting coloured pixels where a hand or digit
 * should stand. Each test keeps one order: write the layout, construct the gauge, load it, set
 * flightData, then take a frame, so later readings are picked up without loading again. The two
 * hand tests probe points on a dial 300 pixels wide, while the digital test compares whole areas
 * of digits between frames.
 */
#include "instruments/Clock.h"

#include "InstrumentTestSupport.h"

#include "foundation/TextRenderer.h"

#include <filesystem>

#include <cmath>

namespace {

class ClockTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        // The copy comes between the base set-up and loadFonts(), so the fonts are in the test's
        // folder when they are loaded.
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
    }
};

// White pixels on the dial (centre (150, 150)) in a small box about the point at distance r and the
// clock position hours (0 to 12) from the centre.
int whiteAt(const sf::Image& shown, float hoursPosition, float r) {
    // Twelve hours make a full turn of two pi. Sine goes with x and cosine is taken off y because
    // 0 points up and y grows downwards: position 3 at r 45 gives about (195, 150).
    const float a = hoursPosition / 6 * 3.14159265f;
    const int x = static_cast<int>(150 + std::sin(a) * r), y = static_cast<int>(150 - std::cos(a) * r);
    return countNear(shown, {x - 3, y - 3, 7, 7}, sf::Color::White, 40);
}

// Compares exactly, with no tolerance. The area must lie inside both images, as getPixel() does
// not check its coordinates.
bool samePixels(const sf::Image& a, const sf::Image& b, sf::IntRect area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(ClockTest, HandsPointAtTheSimulatorsTime) {
    setLayout(section("CLOCK", placed(0, 0, 300, 300)));
    Clock gauge("CLOCK");
    ASSERT_TRUE(gauge.load());
    EXPECT_EQ(gauge.getCentre(), sf::Vector2f(150, 150));

    flightData.currentTime = 0;
    sf::Image shown = frame(gauge);
    EXPECT_GT(whiteAt(shown, 0, 90), 0) << "second hand up, beyond the minute hand";
    EXPECT_GT(whiteAt(shown, 0, 45), 4) << "hour hand up";
    EXPECT_EQ(whiteAt(shown, 3, 45), 0);

    // 3:00:00 puts only the hour hand at three o'clock; 6:45:15 every hand at its own place.
    flightData.currentTime = 3 * 3600;
    shown = frame(gauge);
    EXPECT_GT(whiteAt(shown, 3, 45), 4);
    EXPECT_GT(whiteAt(shown, 0, 75), 0) << "minute hand still up";
    // Minutes and seconds divided by five give the dial position: 45 minutes stand at 9, 15
    // seconds at 3. An hour hand creeping with the minutes would stand at 6.75 and miss the box at
    // 6.
    flightData.currentTime = 6 * 3600 + 45 * 60 + 15;
    shown = frame(gauge);
    EXPECT_GT(whiteAt(shown, 6, 45), 4) << "the hour hand steps whole hours";
    EXPECT_GT(whiteAt(shown, 9, 75), 0) << "minute hand at 45";
    EXPECT_GT(whiteAt(shown, 3, 92), 0) << "second hand at 15";
    EXPECT_EQ(whiteAt(shown, 0, 45), 0);
}

TEST_F(ClockTest, MissingPictureDrawsNoFaceButTheHands) {
    std::filesystem::remove(folder.file("gauges/clock.png"));
    setLayout(section("CLOCK", placed(0, 0, 300, 300)));
    Clock gauge("CLOCK");
    ASSERT_TRUE(gauge.load());
    flightData.currentTime = 3 * 3600;
    const sf::Image shown = frame(gauge, sf::Color::Black);
    EXPECT_GT(whiteAt(shown, 3, 45), 4) << "the hour hand shows";
    EXPECT_EQ(whiteAt(shown, 6, 100), 0) << "no white face";
    // The hands may take fewer than 600 of the 90000 pixels.
    EXPECT_GT(countNear(shown, {0, 0, 300, 300}, sf::Color::Black, 10), 300 * 300 - 600);
}

TEST_F(ClockTest, DigitalDigitsShowOnlyWithPowerAndHoursAreNotWrapped) {
    setLayout(section("CLOCK", placed(0, 0, 250, 50), "<type>digital</type>"));
    Clock gauge("CLOCK");
    ASSERT_TRUE(gauge.load());
    ASSERT_TRUE(gauge.isDigital());
    const sf::IntRect box(0, 0, 250, 50);
    const sf::Color lit(0, 255, 0);

    flightData.currentTime = 12 * 3600 + 34 * 60 + 56;
    flightData.powerBits = 0;
    sf::Image shown = frame(gauge);
    EXPECT_EQ(countNear(shown, box, lit, 60), 0);
    EXPECT_GT(countNear(shown, {10, 10, 230, 30}, sf::Color(0, 30, 0), 4), 6000) << "the empty box";

    flightData.powerBits = 0x1;
    const sf::Image noon = frame(gauge);
    EXPECT_GT(countNear(noon, box, lit, 60), 300);
    flightData.currentTime = 1 * 3600 + 34 * 60 + 56;
    const sf::Image one = frame(gauge);
    flightData.currentTime = 25 * 3600 + 34 * 60 + 56;
    const sf::Image past = frame(gauge);
    // The three times share 34:56, so only the part left of x = 80 may differ.
    const sf::IntRect hours(0, 0, 80, 50), rest(80, 0, 170, 50);
    EXPECT_FALSE(samePixels(past, noon, hours)) << "25, not 12";
    EXPECT_FALSE(samePixels(past, one, hours)) << "25, not 01";
    EXPECT_TRUE(samePixels(past, noon, rest));
}

} // namespace
