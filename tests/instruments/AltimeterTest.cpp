/*
 * Compares rendered pictures of the altimeter in its two looks. The needle is found by probing for
 * white pixels where it should point, and the digit drums by comparing the same area at two
 * altitudes, so no test has to know what a digit looks like. Altitude and pressure setting go
 * through the shared flightData and take effect with the next frame. For the F-16 look a fixture
 * holds one gauge drawn at half size; the F-18 tests load their own.
 */
#include "instruments/Altimeter.h"

#include "tests/runtime/DisplayTestSupport.h"

#include <cmath>

namespace {

using AltimeterGauge = DisplayFixture;

bool whitish(sf::Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// The pixels of rect, to compare two renders of one part of the gauge.
std::vector<sf::Color> area(const sf::Image& picture, sf::IntRect rect) {
    std::vector<sf::Color> pixels;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        for (int x = rect.left; x < rect.left + rect.width; ++x) {
            pixels.push_back(picture.getPixel(x, y));
        }
    }
    return pixels;
}

// The mean difference of the channels of two equally sized areas.
double difference(const sf::Image& a, sf::IntRect inA, const sf::Image& b, sf::IntRect inB) {
    double sum = 0;
    for (int y = 0; y < inA.height; ++y) {
        for (int x = 0; x < inA.width; ++x) {
            const sf::Color p = a.getPixel(inA.left + x, inA.top + y);
            const sf::Color q = b.getPixel(inB.left + x, inB.top + y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return sum / (3.0 * inA.width * inA.height);
}

// The F-16 look drawn at half its design size: design unit u is window pixel u / 2.
class F16Altimeter : public AltimeterGauge {
protected:
    void SetUp() override {
        AltimeterGauge::SetUp();
        // The design is 825 units wide, and 412.5 halves it.
        setLayout(section("ALT", placed(0, 0, 412.5f, 412.5f)));
        gauge = std::make_unique<Altimeter>("ALT");
        ASSERT_TRUE(gauge->load());
    }
    // Sets all three inputs every time, so a call does not depend on the values of the one before.
    sf::Image at(float feet, int setting = 2992, bool pneu = false) {
        flightData.baroAltitude = feet;
        flightData.altCalReading = setting;
        flightData.altimeterPneu = pneu;
        return frame(*gauge);
    }
    // Halves design units to window pixels by whole-number division, so an odd value loses its
    // half: 481 becomes 240.
    static sf::IntRect design(int x, int y, int w, int h) { return {x / 2, y / 2, w / 2, h / 2}; }
    std::unique_ptr<Altimeter> gauge;
};

TEST_F(F16Altimeter, NeedleTurnsOncePerThousandFeet) {
    const sf::Vector2u up(205, 75);     // (410, 150) design: above the pivot
    const sf::Vector2u down(205, 325);  // (410, 650) design
    const sf::Vector2u right(330, 200); // (660, 401) design
    // A quarter of a turn is 250 feet. 12250 leaves 250 after whole turns, and -750 is three
    // quarters backwards, so both point right; 999.9 is a hair short of up.
    const struct {
        float feet;
        const sf::Vector2u* lit;
    } cases[] = {{0, &up}, {500, &down}, {12250, &right}, {-750, &right}, {999.9f, &up}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feet);
        const sf::Image shown = at(c.feet);
        for (const sf::Vector2u* probe : {&up, &down, &right}) {
            // The table stores addresses of the probes, so comparing pointers tells whether this
            // probe is the one that should be lit. The other two must be dark.
            EXPECT_EQ(whitish(shown.getPixel(probe->x, probe->y)), probe == c.lit)
                << probe->x << "," << probe->y;
        }
    }
}

TEST_F(F16Altimeter, DrumsShowTheirDigits) {
    const sf::IntRect hundreds = design(316, 356, 54, 90);
    const sf::IntRect thousands = design(250, 356, 54, 90);
    const sf::IntRect tenThousands = design(184, 356, 54, 90);
    const sf::IntRect setting = design(481, 482, 148, 53);
    // Each pair keeps or changes the digit of one drum. 32999 against 12345 shows that the
    // thousands drum holds its 2 until the next thousand is reached, and 105000 against 5000 that
    // the hundred thousands are dropped.
    const struct {
        float a;
        float b;
        const sf::IntRect* drum;
        bool same;
    } cases[] = {{12345, 2345, &hundreds, true},      {12345, 12445, &hundreds, false},
                 {12345, 32999, &thousands, true},    {12345, 13345, &thousands, false},
                 {12345, 18000, &tenThousands, true}, {12345, 22345, &tenThousands, false},
                 {5000, 105000, &tenThousands, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " against " + std::to_string(c.b));
        EXPECT_EQ(area(at(c.a), *c.drum) == area(at(c.b), *c.drum), c.same);
    }
    // The setting shows four digits, so 12992 looks like 2992.
    EXPECT_EQ(area(at(0, 12992), setting), area(at(0, 2992), setting)) << "a fifth digit is lost";
    EXPECT_NE(area(at(0, 2992), setting), area(at(0, 2993), setting));
}

TEST_F(F16Altimeter, PneuFlagShownByItsBitElseCoveredBlack) {
    const sf::Vector2u flag(136, 142); // (272, 285) design
    EXPECT_TRUE(near(at(0, 2992, true).getPixel(flag.x, flag.y), sf::Color(255, 110, 20), 40));
    EXPECT_TRUE(near(at(0, 2992, false).getPixel(flag.x, flag.y), sf::Color::Black, 8));
}

TEST_F(F16Altimeter, KnobRegionsSendTheirCallbacks) {
    ASSERT_EQ(gauge->getButtons().size(), 2u);
    const GaugeButton& first = gauge->getButtons()[0];
    EXPECT_EQ(first.w, 29) << "scaled to half";
    // One pixel inside the corner is enough to hit the first region, and the frame drawn by at is
    // what notices the press.
    pointer = {first.x + 1, first.y + 1};
    leftDown = true;
    at(0);
    EXPECT_EQ(sent, std::vector<std::string>{"SimBaroSetDown"});
}

TEST_F(AltimeterGauge, F18NeedleAndRollingDrum) {
    setLayout(section("ALT", placed(0, 0, 512, 512), "<type>f18</type>"));
    Altimeter gauge("ALT");
    ASSERT_TRUE(gauge.load());
    // This look has no knobs, so it offers no regions to click.
    EXPECT_TRUE(gauge.getButtons().empty());
    const auto at = [&](float feet) {
        flightData.baroAltitude = feet;
        flightData.altCalReading = 2992;
        return frame(gauge);
    };
    EXPECT_TRUE(whitish(at(250).getPixel(255 + 150, 256)));
    EXPECT_FALSE(whitish(at(0).getPixel(255 + 150, 256)));
    EXPECT_TRUE(whitish(at(0).getPixel(255, 256 - 150)));

    const sf::IntRect hundreds(196, 156, 46, 67);
    // Below zero the digits continue the cycle of 1000 feet: -650 is 350 above -1000, so both
    // needle and hundreds match 1350.
    EXPECT_EQ(area(at(1350), hundreds), area(at(-650), hundreds));
    EXPECT_NE(area(at(1350), hundreds), area(at(1450), hundreds));
    const sf::IntRect tenThousands(102, 156, 46, 67);
    // Both altitudes have the needle pointing up, so the difference comes from the drum alone.
    EXPECT_NE(area(at(5000), tenThousands), area(at(15000), tenThousands)) << "a zero shows its flag";
}

TEST_F(AltimeterGauge, F18HundredsRollFromNineIntoZero) {
    // The needle crosses the hundreds' window from 900 to 1000 ft: a clear needle leaves the drum in view.
    sf::Image clear;
    // The picture must be replaced before the gauge loads it.
    clear.create(223, 35, sf::Color::Transparent);
    ASSERT_TRUE(clear.saveToFile(folder.file("gauges/f18/f18altneedle.png")));
    setLayout(section("ALT", placed(0, 0, 512, 512), "<type>f18</type>"));
    Altimeter gauge("ALT");
    ASSERT_TRUE(gauge.load());
    const auto at = [&](float feet) {
        flightData.baroAltitude = feet;
        flightData.altCalReading = 2992;
        return frame(gauge);
    };
    // Half way from 900 to 1000 ft the drum has turned half a row (34.5 pixels here): the 9 going out at the
    // top is the lower part of 900's 9, and what comes in below is the upper part of 1000's 0, not the
    // zero flag that follows the 9 of the digit rows.
    const sf::Image nine = at(900);
    const sf::Image rolling = at(950);
    const sf::Image zero = at(1000);
    // The upper half while rolling is matched with the nine's lower half 34 rows further down, and
    // the next line matches the lower half with the zero's upper half 35 rows higher, the two
    // whole numbers around 34.5. Areas of 32 rows stay clear of the seam between the digits.
    EXPECT_LT(difference(rolling, {196, 156, 46, 32}, nine, {196, 190, 46, 32}), 12) << "9 going out";
    EXPECT_LT(difference(rolling, {196, 191, 46, 32}, zero, {196, 156, 46, 32}), 12) << "0 coming in";
    // Without this check the two above could pass merely because nine and zero look alike to the
    // measure.
    EXPECT_GT(difference(nine, {196, 156, 46, 67}, zero, {196, 156, 46, 67}), 12) << "the digits differ";
}

} // namespace
