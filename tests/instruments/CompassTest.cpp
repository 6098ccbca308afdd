/*
 * Checks the compass card in two ways: as numbers from stripLeftAt() and stripCorners(), and as
 * pixels of drawn frames. Two of the frame comparisons are cut down to the card window, so the
 * housing around it has no part in them. Frames follow flightData.yaw on a gauge that is already
 * loaded, while layouts are written, and a picture removed, before the gauge is constructed.
 */
#include "instruments/Compass.h"

#include "InstrumentTestSupport.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using CompassTest = InstrumentFixture;

// The card window of a gauge at (0, 0) in its design size.
const sf::IntRect cardWindow(121, 157, 428, 274);

sf::Image part(const sf::Image& image, sf::IntRect area) {
    sf::Image cut;
    cut.create(area.width, area.height);
    cut.copy(image, 0, 0, area);
    return cut;
}

// Takes the byte count from a alone, four bytes to a pixel, so b must be at least as large; the
// images compared here are cuts of the same window.
bool samePixels(const sf::Image& a, const sf::Image& b) {
    return std::equal(a.getPixelsPtr(), a.getPixelsPtr() + a.getSize().x * a.getSize().y * 4,
                      b.getPixelsPtr());
}

TEST_F(CompassTest, StripMovesFourAndAHalfPixelsADegreeAndWrapsEachTurn) {
    const float pi = std::numbers::pi_v<float>;
    // headings in the record's own radians per degree
    const auto yaw = [](float degrees) { return degrees / 57.29578f; };
    // The left edge is 1288 less 4.5 times the heading in degrees: 90 gives 1288 - 405 = 883 and
    // -90 gives 1693. 450 counts as 90, and a heading that is not a number counts as 0.
    const struct {
        float yaw;
        float left;
    } cases[] = {{0, 1288}, {yaw(90), 883}, {yaw(-90), 1693}, {yaw(450), 883}, {yaw(10), 1243}, {NAN, 1288}};
    for (const auto& c : cases) {
        EXPECT_EQ(Compass::stripLeftAt(c.yaw), c.left) << c.yaw;
    }

    setLayout(section("COMPASS", placed(0, 0, 670, 520)));
    Compass gauge("COMPASS");
    ASSERT_TRUE(gauge.load());
    const sf::Image north = part(frame(gauge), cardWindow);
    flightData.yaw = pi / 2;
    const sf::Image east = part(frame(gauge), cardWindow);
    flightData.yaw = 2 * pi;
    const sf::Image turned = part(frame(gauge), cardWindow);
    EXPECT_FALSE(samePixels(north, east));
    EXPECT_TRUE(samePixels(north, turned)) << "a whole turn shows the same card";
    EXPECT_GT(countNear(north, {0, 0, 428, 274}, sf::Color::White, 60), 200) << "the card's marks show";
}

TEST_F(CompassTest, StripTopIsPulledInLikeADrumAndNeverCrossesOver) {
    setLayout(section("COMPASS", placed(0, 0, 335, 260)));
    Compass half("COMPASS");
    ASSERT_TRUE(half.load());
    auto corners = half.stripCorners();
    // The window's corner (121, 157) at half size. Corners 0 and 3 are the top ends, 1 and 2 the
    // bottom ones: the bottom spans all 214 pixels of the halved window, while the top is drawn in
    // by 75 on each side, leaving 139 - 75 = 64.
    const sf::Vector2f s(60.5f, 78.5f);
    EXPECT_FLOAT_EQ(corners[0].x - s.x, 75);
    EXPECT_FLOAT_EQ(corners[3].x - s.x, 139);
    EXPECT_FLOAT_EQ(corners[1].x - s.x, 0);
    EXPECT_FLOAT_EQ(corners[2].x - s.x, 214);

    setLayout(section("COMPASS", placed(0, 0, 670, 520)));
    Compass full("COMPASS");
    ASSERT_TRUE(full.load());
    corners = full.stripCorners();
    EXPECT_LT(corners[0].x, corners[3].x) << "the top edge keeps its left end left";
}

TEST_F(CompassTest, MissingHousingKeepsTheShippedDesignAndShowsTheCard) {
    MessageRecorder boxes;
    std::filesystem::remove(folder.file("gauges/compass.png"));
    setLayout(section("COMPASS", placed(0, 0, 670, 520)));
    Compass gauge("COMPASS");
    ASSERT_TRUE(gauge.load());
    EXPECT_FALSE(boxes.boxes().empty()) << "the registry reports the missing picture";
    EXPECT_EQ(gauge.designSize(), sf::Vector2f(670, 520)) << "never the empty picture's zero size";
    for (const sf::Vector2f corner : gauge.stripCorners()) {
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
    }
    const sf::Image shown = frame(gauge);
    const int white = countNear(shown, cardWindow, sf::Color::White, 60);
    EXPECT_GT(white, 200) << "the card's marks show";
    // A quarter of the window is 29318 pixels, room for the marks but not for a white sheet.
    EXPECT_LT(white, 428 * 274 / 4) << "no white housing over the card";
}

} // namespace
