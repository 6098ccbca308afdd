/*
 * Draws the HSI in its mechanical and electronic looks and checks its pixels, its readable state
 * and the callbacks it sends. The fixture sets the flight data to neutral values; a test then gets
 * a gauge from loaded, changes the few values it is about and calls frame. That call draws the
 * picture, handles the mouse and moves the animated parts on by one step, so the number of calls
 * matters for the flag and the bearing. EHSIGauge builds on the same fixture and adds the
 * conversion from the 1024-unit design to the screen.
 */
#include "instruments/HSI.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"

#include "tests/runtime/DisplayTestSupport.h"

#include <cmath>

namespace {

// This colour stands where the gauge has drawn nothing; the bezel check looks for its absence.
const sf::Color magenta(255, 0, 255);

// How many lit pixels a square of side 2 half around point holds.
int brightness(const sf::Image& image, sf::Vector2f point, int half = 8) {
    // Offsets run from -half to half - 1, so the default of 8 covers 16 by 16 pixels and returns
    // at most 256. The point has to lie at least half pixels inside the picture, because the
    // coordinates are cast to unsigned.
    int lit = 0;
    for (int dy = -half; dy < half; ++dy) {
        for (int dx = -half; dx < half; ++dx) {
            const sf::Color c =
                image.getPixel(static_cast<unsigned>(point.x + dx), static_cast<unsigned>(point.y + dy));
            // A pixel is lit when its channels add up to more than 300. White is, and so is the
            // magenta above with 510, but pure red with 255 is not.
            lit += c.r + c.g + c.b > 300 ? 1 : 0;
        }
    }
    return lit;
}

// The match is exact, without a tolerance, and rect has to lie inside both pictures.
bool sameRegion(const sf::Image& a, const sf::Image& b, sf::IntRect rect) {
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        for (int x = rect.left; x < rect.left + rect.width; ++x) {
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

class HSIGauge : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
        flightData.currentHeading = 0;
        flightData.desiredCourse = 0;
        flightData.desiredHeading = 0;
        flightData.courseDeviation = 0;
        // Not 0, because a zero limit holds the deviation bar in the middle whatever the deviation
        // is.
        flightData.deviationLimit = 10;
        flightData.bearingToBeacon = 0;
        flightData.distanceToBeacon = 0;
        flightData.hsiBits = 0;
        flightData.navMode = 0;
        flightData.lightBits3 = 0;
        // With this cleared the electronic look goes black, so tests start with power on.
        flightData.powerBits = 0x2;
    }
    std::unique_ptr<HSI> loaded(const std::string& placement, const std::string& extra = "") {
        // The layout is written first, since the gauge takes its place and its look from it.
        setLayout(section("HSI", placement, extra));
        auto gauge = std::make_unique<HSI>("HSI");
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // here and the gauge is handed back all the same.
        EXPECT_TRUE(gauge->load());
        return gauge;
    }
    // The mechanical HSI at its design size; its centre is (256, 256).
    std::unique_ptr<HSI> mechanical() { return loaded(placed(0, 0, 512, 512)); }
};

TEST_F(HSIGauge, CardTurnsAgainstTheHeading) {
    auto hsi = mechanical();
    // The card's turning point lies 4 pixels below the centre of the gauge.
    const sf::Vector2f centre(256, 260);
    for (float heading : {0.0f, 90.0f, 225.0f}) {
        SCOPED_TRACE(heading);
        flightData.currentHeading = heading;
        flightData.desiredCourse = heading + 90; // arrow and bar out of the way of the north mark
        const sf::Image shown = frame(*hsi);
        // The card turns opposite to the heading: at heading 90 the N stands a quarter turn left
        // of the top. The second point is 45 degrees further on, half-way between two of the
        // card's main directions.
        const sf::Vector2f north = rotatePoint({0, -117}, centre, -heading);
        const sf::Vector2f between = rotatePoint({0, -117}, centre, -heading + 45);
        // The added 10 makes an empty card fail too, where both counts would be 0.
        EXPECT_GT(brightness(shown, north), 3 * brightness(shown, between) + 10) << "the N of the card";
    }
}

TEST_F(HSIGauge, DeviationShiftClampsFoldsAndSurvivesAZeroLimit) {
    // At half the design size, the 82 design units passed below come back as 41 screen pixels at
    // full deflection, and a deviation of 5 against a limit of 10 gives 20.5.
    auto hsi = loaded(placed(0, 0, 256, 256));
    // Past the limit the shift stays at 41 and keeps its sign, so -170 gives -41. A limit of zero
    // or below, or NaN in either value, gives 0.
    const struct {
        float deviation;
        float limit;
        float shift;
    } cases[] = {{5, 10, 20.5f}, {10, 10, 41},    {25, 10, 41},  {-25, 10, -41},
                 {100, 10, 41},  {-100, 10, -41}, {170, 10, 41}, {-170, 10, -41},
                 {5, 0, 0},      {5, -3, 0},      {NAN, 10, 0},  {5, NAN, 0}};
    for (const auto& c : cases) {
        flightData.courseDeviation = c.deviation;
        flightData.deviationLimit = c.limit;
        EXPECT_FLOAT_EQ(hsi->deviationShift(82), c.shift) << c.deviation << " / " << c.limit;
    }
}

TEST_F(HSIGauge, DeviationBarDrawsOnTheShiftedSide) {
    auto hsi = mechanical();
    // The gauge is at its design size here, so full deviation is 82 pixels, and a positive one
    // moves the bar to the left.
    const sf::Vector2u leftOfCourse(256 - 82, 256 + 40);
    const sf::Vector2u onCourse(256, 256 + 40);
    flightData.courseDeviation = 10;
    sf::Image shown = frame(*hsi);
    EXPECT_TRUE(near(shown.getPixel(leftOfCourse.x, leftOfCourse.y), sf::Color::White));
    EXPECT_FALSE(near(shown.getPixel(onCourse.x, onCourse.y), sf::Color::White, 60));
    // The deviation is still 10; the zero limit alone brings the bar back to the middle.
    flightData.deviationLimit = 0;
    shown = frame(*hsi);
    EXPECT_FALSE(near(shown.getPixel(leftOfCourse.x, leftOfCourse.y), sf::Color::White, 60));
    EXPECT_TRUE(near(shown.getPixel(onCourse.x, onCourse.y), sf::Color::White));
}

TEST_F(HSIGauge, MarksAndFlagsShowByTheirBits) {
    auto hsi = mechanical();
    const sf::Vector2u to(256 + 35, 256 - 30);
    const sf::Vector2u from(256 + 35, 256 + 30);
    const sf::Vector2u warning(256 - 45, 256 - 42);
    // The marks have bits of their own: 0x1 for to, 0x10000 for from and 0x2 for the warning. With
    // the first two set together both show, as neither hides the other.
    const struct {
        std::uint32_t bits;
        bool to, from, warning;
    } cases[] = {{0, false, false, false},
                 {0x1, true, false, false},
                 {0x10000, false, true, false},
                 {0x10001, true, true, false},
                 {0x2, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        flightData.hsiBits = c.bits;
        const sf::Image shown = frame(*hsi);
        EXPECT_EQ(near(shown.getPixel(to.x, to.y), sf::Color::White), c.to);
        EXPECT_EQ(near(shown.getPixel(from.x, from.y), sf::Color::White), c.from);
        EXPECT_EQ(near(shown.getPixel(warning.x, warning.y), sf::Color(240, 44, 48)), c.warning);
    }
}

TEST_F(HSIGauge, OffFlagSwingsIntoViewInTwoFramesAndBack) {
    auto hsi = mechanical();
    const sf::Vector2u plate(367, 234);
    const auto red = [](sf::Color c) { return c.r > 150 && c.g < 90 && c.b < 90; };
    EXPECT_FALSE(red(frame(*hsi).getPixel(plate.x, plate.y))) << "parked behind the face";
    flightData.hsiBits = 0x200;
    // The picture is not needed, only the step: the flag moves 14.5 degrees a frame, from 24 where
    // it is parked to 9.5 and then to -5.
    frame(*hsi);
    EXPECT_FLOAT_EQ(hsi->getOffFlagAngle(), 9.5f);
    const sf::Image shown = frame(*hsi);
    EXPECT_FLOAT_EQ(hsi->getOffFlagAngle(), -5);
    EXPECT_TRUE(red(shown.getPixel(plate.x, plate.y)));
    flightData.hsiBits = 0;
    // The way back takes the same two steps, from -5 over 9.5 to 24.
    frame(*hsi);
    frame(*hsi);
    EXPECT_FLOAT_EQ(hsi->getOffFlagAngle(), 24);
}

TEST_F(HSIGauge, CountersShowTheThreeLowestDigits) {
    auto hsi = mechanical();
    const sf::IntRect rangeWindow(69, 56, 66, 32);
    const sf::IntRect courseWindow(361, 56, 72, 32);
    const auto at = [&](float distance, float course) {
        flightData.distanceToBeacon = distance;
        flightData.desiredCourse = course;
        // The heading goes along with the course, so the difference between them stays zero and
        // the course arrow keeps its angle in each picture.
        flightData.currentHeading = course;
        return frame(*hsi);
    };
    // The distance is rounded but the course is cut: 1234.6 becomes 1235 and 275.9 becomes 275.
    // Their last three digits then match those of 235 and 1275.
    const sf::Image reference = at(1234.6f, 275.9f);
    EXPECT_TRUE(sameRegion(reference, at(235, 1275), rangeWindow)) << "1235: 5, 3, 2 shown, 1 not";
    EXPECT_TRUE(sameRegion(reference, at(235, 1275), courseWindow)) << "course truncated to 275";
    // One more in the lowest digit has to show, which proves that the two windows really cover the
    // counters.
    EXPECT_FALSE(sameRegion(reference, at(236, 276), rangeWindow));
    EXPECT_FALSE(sameRegion(reference, at(236, 276), courseWindow));
}

TEST_F(HSIGauge, KnobRegionsSendTheirCallbacks) {
    auto hsi = loaded(placed(10, 20, 256, 256));
    ASSERT_EQ(hsi->getButtons().size(), 4u);
    EXPECT_EQ(hsi->getButtons()[0].x, 15);
    EXPECT_EQ(hsi->getButtons()[0].y, 213);
    // The design point is halved for the 256-pixel gauge; integer division gives 223 and 219, so
    // the pointer lands at (243, 239).
    pointer = {10 + 447 / 2 + 10, 20 + 438 / 2};
    leftDown = true;
    frame(*hsi);
    EXPECT_EQ(sent, std::vector<std::string>{"SimHsiCourseInc"});
}

// The EHSI at 400 pixels: scale 400 / 1024, centre (300, 280), its bezel around it.
class EHSIGauge : public HSIGauge {
protected:
    std::unique_ptr<HSI> electronic(bool bezel = true) {
        return loaded(placed(100, 80, 400, 400),
                      std::string("<type>electronic</type>") + (bezel ? "<bezel>true</bezel>" : ""));
    }
    static constexpr float scale = 400.0f / 1024;
    // Design point (512, 200) becomes about (300, 158): 100 + 200 across and 80 + 78.1 down.
    static sf::Vector2f design(float x, float y) { return {100 + x * scale, 80 + y * scale}; }
};

TEST_F(EHSIGauge, WithoutDataShowsOnlyBackdropAndBezelWhoseRegionsStillWork) {
    auto hsi = electronic();
    EXPECT_TRUE(hsi->isElectronic());
    ASSERT_EQ(hsi->getButtons().size(), 5u);
    flightData.dataValid = false;
    // The fifth region is the one the mechanical look lacks. The reference holds as long as the
    // gauge and its list of buttons stay unchanged.
    const GaugeButton& mode = hsi->getButtons()[4];
    pointer = {mode.x + mode.w / 2, mode.y + mode.h / 2};
    leftDown = true;
    const sf::Image shown = frame(*hsi);
    EXPECT_EQ(sent, std::vector<std::string>{"SimStepHSIMode"});
    EXPECT_EQ(brightness(shown, design(512, 200), 20), 0) << "no course arrow";
    EXPECT_FALSE(near(shown.getPixel(mode.x + 2, mode.y + 2), magenta)) << "the bezel";
    EXPECT_TRUE(near(shown.getPixel(100 + 5, 80 + 5), sf::Color::Black));
}

TEST_F(EHSIGauge, PoweredShowsCourseAndNoDataReplacesIt) {
    auto hsi = electronic(false);
    sf::Image shown = frame(*hsi);
    EXPECT_GT(brightness(shown, design(512, 200), 6), 0) << "course arrow";
    // The same bit swings in the off flag of the mechanical look; here it swaps the course display
    // for the red text.
    flightData.hsiBits = 0x200;
    shown = frame(*hsi);
    EXPECT_EQ(brightness(shown, design(512, 200), 6), 0);
    int red = 0;
    // The whole middle row of the gauge is counted, so the check does not depend on where exactly
    // the letters stand.
    for (unsigned x = 100; x < 500; ++x) {
        const sf::Color c = shown.getPixel(x, 280);
        red += c.r > 150 && c.g < 60 ? 1 : 0;
    }
    EXPECT_GT(red, 20) << "NO  DATA across the middle";
    // The no-data bit is still set, so this also shows that missing power takes precedence over
    // it.
    flightData.powerBits = 0;
    EXPECT_TRUE(near(frame(*hsi).getPixel(300, 280), sf::Color::Black));
}

TEST_F(EHSIGauge, RangeReadoutShowsWholeMilesAndTruncatedTenths) {
    auto hsi = electronic(false);
    // Corner and size are cut to whole pixels: the 112 units of the miles become 43 pixels.
    const auto area = [&](float x, float w) {
        const sf::Vector2f corner = design(x, 9);
        return sf::IntRect(static_cast<int>(corner.x), static_cast<int>(corner.y),
                           static_cast<int>(w * scale), static_cast<int>(66 * scale));
    };
    const sf::IntRect miles = area(13, 112);
    const sf::IntRect hundreds = area(13, 37); // the leading zero
    const sf::IntRect tenths = area(129, 40);
    const auto at = [&](float distance) {
        flightData.distanceToBeacon = distance;
        return frame(*hsi);
    };
    const sf::Image reference = at(12.37f); // "012" and "3"
    // Nothing is rounded up: 12.99 still reads 012 and 12.39 still shows 3, while 12.45 moves on
    // to 4. Each case looks at one part only, so 5.31 matches by its tenth and 7.0 by its leading
    // zero.
    const struct {
        float distance;
        const sf::IntRect* readout;
        bool same;
    } cases[] = {{12.0f, &miles, true},       {12.99f, &miles, true},  {13.0f, &miles, false},
                 {112.37f, &miles, false},    {5.31f, &tenths, true},  {7.0f, &hundreds, true},
                 {112.37f, &hundreds, false}, {12.39f, &tenths, true}, {12.45f, &tenths, false},
                 {12.2f, &tenths, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(sameRegion(reference, at(c.distance), *c.readout), c.same);
    }
    EXPECT_GT(brightness(reference, design(60, 40), 12), 0) << "the miles are drawn";
}

TEST_F(EHSIGauge, NavigationModeChoosesLabels) {
    auto hsi = electronic(false);
    // Modes 0 and 3 show both labels, 1 and 2 only the right one, and 4 neither.
    const struct {
        std::uint8_t mode;
        bool left, right;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, true}, {3, true, true}, {4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        flightData.navMode = c.mode;
        const sf::Image shown = frame(*hsi);
        EXPECT_EQ(brightness(shown, design(263 + 50, 965 + 25), 8) > 0, c.left);
        EXPECT_EQ(brightness(shown, design(667 + 50, 965 + 25), 8) > 0, c.right);
    }
}

TEST_F(EHSIGauge, BearingSwingsAfterANavigationChange) {
    auto hsi = electronic(false);
    flightData.bearingToBeacon = 90;
    int frames = 0;
    // The cap of 40 ends the loop if the bearing never arrives. The exact comparison works because
    // the last step stops on the target: 16 steps reach 86.4 and the 17th covers only the 3.6
    // left.
    while (frames < 40 && hsi->getShownBearing() != 90) {
        frame(*hsi);
        ++frames;
    }
    EXPECT_EQ(frames, 17) << "5.4 degrees a frame from 0";
    flightData.bearingToBeacon = 120;
    frame(*hsi);
    EXPECT_EQ(hsi->getShownBearing(), 120) << "without a change of source it follows at once";
    // The source changes while the shown bearing already equals the new one, so the needle has to
    // stay and not start again from elsewhere.
    flightData.navMode = 2;
    frame(*hsi);
    EXPECT_EQ(hsi->getShownBearing(), 120) << "nothing to swing";
}

} // namespace
