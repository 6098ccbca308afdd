/*
 * Tests the speed brake indicator in both looks, the sliding picture window and the digital bar.
 * Flight data and power bits are set, frames are drawn, and then the window's position or the
 * coloured pixels are compared. The sliding look depends on how many frames have been drawn, so
 * its steps have to run in the order given, each starting where the last one ended.
 */
#include "instruments/SpeedBrake.h"

#include "InstrumentTestSupport.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

class SpeedBrakeTest : public InstrumentFixture {
protected:
    // Every test starts with the brake closed, no lights and both power bits set, so a test only
    // changes what it is about. The base fixture is set up first.
    void SetUp() override {
        InstrumentFixture::SetUp();
        flightData.speedBrake = 0;
        flightData.lightBits3 = 0;
        flightData.powerBits = 0x3;
    }
    // The position is read after each frame because drawing is what moves the window.
    std::vector<int> frameTops(SpeedBrake& gauge, int frames) {
        std::vector<int> tops;
        for (int i = 0; i < frames; ++i) {
            frame(gauge);
            tops.push_back(gauge.getFrameTop());
        }
        return tops;
    }
};

TEST_F(SpeedBrakeTest, WindowSlidesWithPowerAndJumpsToOpen) {
    setLayout(section("SPEEDBRAKE", placed(10, 10, 74, 92)));
    SpeedBrake gauge("SPEEDBRAKE");
    ASSERT_TRUE(gauge.load());
    // The window covers 58 rows in five frames, 11.6 a frame with the fraction dropped: 11, 23,
    // 34, 46, 58. The sixth frame shows that it stops there.
    EXPECT_EQ(frameTops(gauge, 6), (std::vector<int>{11, 23, 34, 46, 58, 58}));
    const sf::Image closed = frame(gauge);

    flightData.speedBrake = 0.3f;
    flightData.powerBits = 0;
    EXPECT_EQ(frameTops(gauge, 1), std::vector<int>{117}) << "open whatever the power";
    const sf::Image open = frame(gauge);
    const sf::IntRect window(17, 19, 60, 58);
    // The counts only have to differ, which proves that the other part of the picture is really
    // drawn and not just reported by getFrameTop.
    EXPECT_NE(countNear(closed, window, sf::Color::White, 60), countNear(open, window, sf::Color::White, 60));

    flightData.speedBrake = 0;
    // Closing without power starts from the closed position 58, not from 117, and runs back by the
    // same steps: 58 - 11 = 47, then 58 - 23 = 35, down to 0.
    EXPECT_EQ(frameTops(gauge, 6), (std::vector<int>{47, 35, 24, 12, 0, 0}));
    flightData.powerBits = 0x3;
    flightData.lightBits3 = 0x200000;
    EXPECT_EQ(frameTops(gauge, 1), std::vector<int>{0}) << "a failed indicator stays unpowered";
}

// At 0.5 the lower 50 of 100 rows are bright green and the rest dark green. With power bits 0x2
// the whole bar is dark although the value is unchanged.
TEST_F(SpeedBrakeTest, DigitalBarGrowsFromTheBottomWhilePowered) {
    setLayout(section("SPEEDBRAKE", placed(100, 100, 40, 100), "<type>digital</type>"));
    SpeedBrake gauge("SPEEDBRAKE");
    ASSERT_TRUE(gauge.load());
    EXPECT_FALSE(TextureRegistry::contains("SPEEDBRAKE"));
    flightData.speedBrake = 0.5f;
    sf::Image shown = frame(gauge);
    EXPECT_EQ(countNear(shown, {100, 150, 40, 50}, sf::Color::Green, 8), 40 * 50);
    EXPECT_EQ(countNear(shown, {100, 100, 40, 50}, sf::Color(0, 30, 0), 8), 40 * 50);
    flightData.powerBits = 0x2;
    shown = frame(gauge);
    EXPECT_EQ(countNear(shown, {100, 100, 40, 100}, sf::Color(0, 30, 0), 8), 40 * 100);
}

// The value is held between 0 and 1, so 3 fills all 100 rows and -2 none. The areas above and
// below have to keep the background colour.
TEST_F(SpeedBrakeTest, DigitalBarStaysOnTheGaugeForValuesOutOfRange) {
    setLayout(section("SPEEDBRAKE", placed(100, 100, 40, 100), "<type>digital</type>"));
    SpeedBrake gauge("SPEEDBRAKE");
    ASSERT_TRUE(gauge.load());
    const sf::Color clear(255, 0, 255);
    const struct {
        float value;
        int green;
    } cases[] = {{3, 40 * 100}, {1, 40 * 100}, {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        flightData.speedBrake = c.value;
        const sf::Image shown = frame(gauge, clear);
        EXPECT_EQ(countNear(shown, {100, 100, 40, 100}, sf::Color::Green, 8), c.green);
        EXPECT_EQ(countNear(shown, {100, 0, 40, 100}, clear, 8), 40 * 100) << "nothing above the gauge";
        EXPECT_EQ(countNear(shown, {100, 200, 40, 100}, clear, 8), 40 * 100) << "nothing below it";
    }
}

TEST_F(SpeedBrakeTest, MissingFacePictureKeepsTheGaugeMeasurable) {
    MessageRecorder boxes;
    // The picture is removed before the gauge is built, so no earlier load can supply it. The
    // placement is twice the design size of 74 x 92.
    std::filesystem::remove(folder.file("gauges/speedbrake1.png"));
    setLayout(section("SPEEDBRAKE", placed(0, 0, 148, 184)));
    SpeedBrake gauge("SPEEDBRAKE");
    ASSERT_TRUE(gauge.load());
    EXPECT_FALSE(boxes.boxes().empty()) << "the registry reports the missing picture";
    EXPECT_EQ(gauge.designSize(), sf::Vector2f(74, 92)) << "never the empty picture's zero size";
    EXPECT_NE(frame(gauge).getPixel(74, 76), sf::Color(255, 0, 255)) << "and it still draws";
}

} // namespace
