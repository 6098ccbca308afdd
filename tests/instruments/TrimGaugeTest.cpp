/*
 * Sets trim values in the shared flight data, draws the three trim gauges and judges the result by
 * the pixels of the picture. Two table-driven tests cover the digital look, with its neutral band
 * and its bar limits, and two more follow the needles and the pointer of the default look. Each
 * gauge takes its layout section when load() runs, so setLayout comes before it, while trim and
 * power can change between frames. Expected positions are worked out from the placement plus a
 * fixed point on the face.
 */
#include "instruments/TrimPitch.h"
#include "instruments/TrimRoll.h"
#include "instruments/TrimYaw.h"

#include "foundation/TextRenderer.h"

#include "InstrumentTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

class TrimGaugeTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
        // Power is on and the trims are centred at the start, so a test only sets what it wants to
        // differ.
        flightData.powerBits = 0x1;
        flightData.trimPitch = 0;
        flightData.trimRoll = 0;
        flightData.trimYaw = 0;
    }
};

const sf::Color green(0, 255, 0);
const sf::Color red(255, 0, 0);

// Gives the three constructors one signature, so a table can hold them as plain function pointers
// and build a fresh gauge for each case.
template <typename Trim> std::unique_ptr<Gauge> make(const std::string& name) {
    return std::make_unique<Trim>(name);
}

TEST_F(TrimGaugeTest, DigitalBarIsGreenWithNeutralOnlyWhileCentred) {
    // The neutral band is not the same for each axis: 0.006 is already off centre for pitch but
    // still neutral for yaw, which leaves neutral by -0.008.
    const struct {
        const char* section;
        std::unique_ptr<Gauge> (*create)(const std::string&);
        float* trim;
        float value;
        bool neutral;
    } cases[] = {{"TRIMPITCH", make<TrimPitch>, &flightData.trimPitch, 0.004f, true},
                 {"TRIMPITCH", make<TrimPitch>, &flightData.trimPitch, 0.006f, false},
                 {"TRIMROLL", make<TrimRoll>, &flightData.trimRoll, -0.005f, true},
                 {"TRIMROLL", make<TrimRoll>, &flightData.trimRoll, 0.2f, false},
                 {"TRIMYAW", make<TrimYaw>, &flightData.trimYaw, 0.006f, true},
                 {"TRIMYAW", make<TrimYaw>, &flightData.trimYaw, -0.008f, false}};
    const sf::IntRect area(100, 100, 140, 140);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.value));
        setLayout(section(c.section, placed(100, 100, 140, 140), "<type>digital</type>"));
        std::unique_ptr<Gauge> gauge = c.create(c.section);
        ASSERT_TRUE(gauge->load());
        *c.trim = c.value;
        const sf::Image shown = frame(*gauge);
        // Red and green exclude each other: a bar off centre is red without green, and a centred
        // one is green without red.
        EXPECT_EQ(countNear(shown, area, red, 8) > 100, !c.neutral);
        EXPECT_EQ(countNear(shown, area, green, 8) > 100, c.neutral);
        // "NEUTRAL" reaches above and below the middle, beside the middle column, where no centred bar lies.
        int text = 0;
        // The gauge's middle is (170, 170). The bands leave out columns 160 to 179 and rows 166 to
        // 173, where a centred upright or level bar may lie, so green found in them can only come
        // from the lettering.
        for (const sf::IntRect band : {sf::IntRect(100, 158, 60, 8), sf::IntRect(180, 158, 60, 8),
                                       sf::IntRect(100, 174, 60, 8), sf::IntRect(180, 174, 60, 8)}) {
            text += countNear(shown, band, green, 8);
        }
        EXPECT_EQ(text > 20, c.neutral);
        *c.trim = 0;
        // Without power the whole square of 19600 pixels must be plain background, with neither
        // bar nor text left over.
        flightData.powerBits = 0;
        EXPECT_EQ(countNear(frame(*gauge), area, sf::Color(0, 30, 0), 8), 140 * 140)
            << "unpowered: background";
        // The next case needs power again, as SetUp runs once per test and not once per row.
        flightData.powerBits = 0x1;
    }
}

// A trim at or beyond its full travel either way: the bar stops where full trim puts it, on the gauge.
TEST_F(TrimGaugeTest, DigitalBarStopsAtFullTrimOnTheGauge) {
    const struct {
        const char* section;
        std::unique_ptr<Gauge> (*create)(const std::string&);
        float* trim;
    } trims[] = {{"TRIMPITCH", make<TrimPitch>, &flightData.trimPitch},
                 {"TRIMROLL", make<TrimRoll>, &flightData.trimRoll},
                 {"TRIMYAW", make<TrimYaw>, &flightData.trimYaw}};
    // A colour the gauge does not use, so that a pixel still holding it was not drawn on.
    const sf::Color clear(255, 0, 255);
    const sf::IntRect area(100, 100, 140, 140);
    for (const auto& t : trims) {
        setLayout(section(t.section, placed(100, 100, 140, 140), "<type>digital</type>"));
        std::unique_ptr<Gauge> gauge = t.create(t.section);
        ASSERT_TRUE(gauge->load());
        // Both directions are tried, since a limit could hold at one end and fail at the other.
        for (float full : {0.5f, -0.5f}) {
            SCOPED_TRACE(std::string(t.section) + " " + std::to_string(full));
            *t.trim = full;
            const sf::Image atFull = frame(*gauge, clear);
            EXPECT_GT(countNear(atFull, area, red, 8), 100) << "the bar shows on the gauge";
            // Of 600000 pixels, 19600 belong to the gauge, so 580400 must keep the clear colour
            // exactly. A bar reaching outside lowers that count and makes the result positive; a
            // hole in the gauge's own square would make it negative.
            const int beside = 1000 * 600 - 140 * 140 - countNear(atFull, {0, 0, 1000, 600}, clear, 0);
            EXPECT_EQ(beside, 0) << "nothing drawn beside the gauge";
            *t.trim = full * 6;
            // Six times full travel gives 3.0 or -3.0, far enough out to show whether the bar is
            // limited.
            const sf::Image beyond = frame(*gauge, clear);
            // Compares the two pictures byte by byte, four bytes to a pixel, so even a shift of
            // one pixel fails.
            EXPECT_TRUE(std::equal(atFull.getPixelsPtr(), atFull.getPixelsPtr() + 1000 * 600 * 4,
                                   beyond.getPixelsPtr()))
                << "no further than full trim";
        }
        *t.trim = 0;
    }
}

TEST_F(TrimGaugeTest, PitchNeedleTurnsWithTrimAndLayoutAngle) {
    // The pivot lies at (115, 53) of the face: the needle hangs down at 0 and points left at 0.5.
    const sf::Vector2i pivot(215, 153);
    setLayout(section("TRIMPITCH", placed(100, 100, 223, 203)));
    TrimPitch level("TRIMPITCH");
    ASSERT_TRUE(level.load());
    sf::Image shown = frame(level);
    EXPECT_TRUE(near(shown.getPixel(pivot.x, pivot.y + 50), sf::Color::White, 20));
    // Checking the other direction as well rules out a white face, which would pass the first
    // probe whatever the needle did.
    EXPECT_FALSE(near(shown.getPixel(pivot.x - 50, pivot.y), sf::Color::White, 20));
    flightData.trimPitch = 0.5f;
    shown = frame(level);
    EXPECT_TRUE(near(shown.getPixel(pivot.x - 50, pivot.y), sf::Color::White, 20));
    EXPECT_FALSE(near(shown.getPixel(pivot.x, pivot.y + 50), sf::Color::White, 20));

    // At 90 degrees the face and the pivot turn about the top-left corner (400, 100).
    flightData.trimPitch = 0;
    setLayout(section("TRIMPITCH", placed(400, 100, 223, 203), "<angle>90</angle>"));
    TrimPitch turned("TRIMPITCH");
    ASSERT_TRUE(turned.load());
    shown = frame(turned);
    // A quarter turn clockwise about the corner moves a face point (x, y) to (400 - y, 100 + x).
    // The result (350.5, 211.5) therefore stands for the face point (111.5, 49.5), which is 3.5
    // less than (115, 53) on both axes. The needle that hung down now points left, so the probe is
    // pixel (300, 211).
    const sf::Vector2f turnedPivot(400 + 3.5f - 53, 100 + 111.5f);
    EXPECT_TRUE(
        near(shown.getPixel(static_cast<unsigned>(turnedPivot.x - 50), static_cast<unsigned>(turnedPivot.y)),
             sf::Color::White, 20));
    EXPECT_NE(shown.getPixel(380, 110), sf::Color(255, 0, 255)) << "the face lies left of the corner";
    // An unturned face would cover this pixel to the right of the corner; it must keep the clear
    // colour.
    EXPECT_EQ(shown.getPixel(420, 110), sf::Color(255, 0, 255));
}

TEST_F(TrimGaugeTest, RollNeedleAndYawPointerTurnWithTheirTrims) {
    setLayout(section("TRIMROLL", placed(0, 0, 211, 164)));
    TrimRoll roll("TRIMROLL");
    ASSERT_TRUE(roll.load());
    // The gauge sits at (0, 0), so face and picture coordinates agree. The needle is probed at
    // (150, 88) for no trim and at (197, 135) for 0.5.
    const sf::Vector2i rollPivot(200, 85);
    EXPECT_TRUE(near(frame(roll).getPixel(rollPivot.x - 50, rollPivot.y + 3), sf::Color::White, 20));
    flightData.trimRoll = 0.5f;
    EXPECT_TRUE(near(frame(roll).getPixel(rollPivot.x - 3, rollPivot.y + 50), sf::Color::White, 30))
        << "down";

    // The pointer's own white line points up at 0 and turns left with positive yaw trim.
    setLayout(section("TRIMYAW", placed(300, 0, 229, 256)));
    TrimYaw yaw("TRIMYAW");
    ASSERT_TRUE(yaw.load());
    // The face point (80, 170) with the gauge's left edge at 300. The line is probed 35 pixels
    // out, at (380, 135) for no trim and at (345, 170) once it has turned left.
    const sf::Vector2i yawCentre(380, 170);
    EXPECT_GT(brightness(frame(yaw).getPixel(yawCentre.x, yawCentre.y - 35)), 180);
    flightData.trimYaw = 0.5f;
    const sf::Image shown = frame(yaw);
    EXPECT_GT(brightness(shown.getPixel(yawCentre.x - 35, yawCentre.y)), 180);
    // The spot above the centre has to go darker, which shows that the line moved and was not
    // merely drawn twice.
    EXPECT_LT(brightness(shown.getPixel(yawCentre.x, yawCentre.y - 35)), 150);
}

} // namespace
