/*
 * Puts eight ring gauges through shared checks by way of their common type, EngineGauge. In most
 * tests loaded() writes a layout, builds the gauge for a section name and loads it; the test then
 * sets the gauge's field in flightData and reads pixels of a frame at a dial angle and a part of
 * the radius. Tables pair readings with the colour or angle they must give. Because loaded() puts
 * every gauge in the same place, the same probes serve them all.
 */
#include "instruments/CabinPressure.h"
#include "instruments/EPUFuel.h"
#include "instruments/FTIT.h"
#include "instruments/HydPressureA.h"
#include "instruments/HydPressureB.h"
#include "instruments/NozzlePos.h"
#include "instruments/OilPressure.h"
#include "instruments/RPM.h"
#include "instruments/RingDial.h"

#include "foundation/TextRenderer.h"

#include "InstrumentTestSupport.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Every gauge here sits at (100, 100), 250 pixels square: centre (225, 225), radius 125.
const sf::Vector2f centre(225, 225);
constexpr float radius = 125;
const sf::Color dialGreen(0, 40, 0);

// The pixel at fraction of the radius along dial position degrees (clockwise from twelve o'clock).
sf::Color at(const sf::Image& image, float degrees, float part) {
    // Angles beyond 360 need no wrapping, since sine and cosine repeat: 423 lands where 63 does.
    // Part 0.4 is 50 pixels from the centre, so 90 degrees gives about (275, 225).
    const float a = degrees * 3.14159265f / 180;
    return image.getPixel(static_cast<unsigned>(centre.x + part * radius * std::sin(a)),
                          static_cast<unsigned>(centre.y - part * radius * std::cos(a)));
}

// Red pixels within two pixels of the point at degrees and part of the radius: a limit mark is one pixel
// wide.
int redAround(const sf::Image& image, float degrees, float part) {
    const float a = degrees * 3.14159265f / 180;
    const int x = static_cast<int>(centre.x + part * radius * std::sin(a));
    const int y = static_cast<int>(centre.y - part * radius * std::cos(a));
    return countNear(image, {x - 2, y - 2, 5, 5}, sf::Color::Red, 60);
}

// The caller owns the gauge. Any name without a branch, not just EPUFUEL, gives an EPUFuel, so a
// new gauge needs its own branch here.
std::unique_ptr<EngineGauge> makeGauge(const std::string& section) {
    if (section == "OILPRESS") {
        return std::make_unique<OilPressure>(section);
    }
    if (section == "NOZZLE") {
        return std::make_unique<NozzlePos>(section);
    }
    if (section == "RPM") {
        return std::make_unique<RPM>(section);
    }
    if (section == "FTIT") {
        return std::make_unique<FTIT>(section);
    }
    if (section == "HYDPRESSA") {
        return std::make_unique<HydPressureA>(section);
    }
    if (section == "HYDPRESSB") {
        return std::make_unique<HydPressureB>(section);
    }
    if (section == "CABINPRESS") {
        return std::make_unique<CabinPressure>(section);
    }
    return std::make_unique<EPUFuel>(section);
}

class EngineDialsTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
        // Power is on from the start, because the digital marks, pointer bar and number are drawn
        // only with it; a test of the dark state clears it itself.
        flightData.powerBits = 0x1;
    }
    // An empty type leaves the element out of the layout altogether. The layout has to be written
    // before the gauge is made and loaded.
    std::unique_ptr<EngineGauge> loaded(const std::string& name, const std::string& type = "") {
        const std::string typeText = type.empty() ? "" : "<type>" + type + "</type>";
        setLayout(section(name, placed(100, 100, 250, 250), typeText));
        std::unique_ptr<EngineGauge> gauge = makeGauge(name);
        // The fatal ASSERT macros return without a value, so they cannot be used in a function
        // that returns one.
        EXPECT_TRUE(gauge->load());
        return gauge;
    }
};

TEST_F(EngineDialsTest, RingDialNumberIsTheScaledFractionInWholeUnits) {
    // The label decides a further multiplier: HYD gives 0.75 * 4 * 1000 = 3000, FTIT gives 0.98 *
    // 100 * 10 = 980, and the rest have none. 9.8 / 10 must not slip to 979 through float error, a
    // value that is not a number becomes 0, and huge ones stop at a thousand million either way,
    // which a 32-bit int can hold.
    const struct {
        float fraction, factor;
        const char* label;
        int shown;
    } cases[] = {{3000.f / 4000, 4, "HYD A", 3000},   {2849.f / 4000, 4, "HYD B", 2849},
                 {9.8f / 10, 100, "FTIT", 980},       {9.79f / 10, 100, "FTIT", 979},
                 {40 * 0.01f, 100, "EPU FUEL", 40},   {50 * 0.01f, 100, "EPU FUEL", 50},
                 {-0.05f, 100, "OIL PRES", -5},       {65.05f / 100, 100, "RPM", 65},
                 {std::nanf(""), 100, "RPM", 0},      {1e30f, 100, "RPM", 1000000000},
                 {-1e30f, 100, "NOZZLE", -1000000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.fraction));
        EXPECT_EQ(ringDialNumber(c.fraction, c.factor, c.label), c.shown);
    }
}

TEST_F(EngineDialsTest, DigitalDialFillsItsArcToTheValueAndShowsMarksOnlyWithPower) {
    auto gauge = loaded("HYDPRESSA", "digital");
    flightData.hydPressureA = 3000;
    sf::Image shown = frame(*gauge);
    // 3000 of 4000 psi fills 0.75 of the arc, which starts at 234 degrees and spans 252.
    EXPECT_TRUE(near(at(shown, 234 + 252 * 0.05f, 0.9f), sf::Color::Green));
    EXPECT_TRUE(near(at(shown, 234 + 252 * 0.7f, 0.9f), sf::Color::Green));
    EXPECT_TRUE(near(at(shown, 234 + 252 * 0.78f, 0.86f), dialGreen)) << "past the value";
    // the bar lies on the anticlockwise side of its angle, outside the value box further out
    EXPECT_TRUE(near(at(shown, 234 + 252 * 0.75f - 2, 0.7f), sf::Color::Green)) << "pointer bar";
    // 0.8125 of the arc is 3250 of the 4000 psi, just below the 3251 at which the other hydraulic
    // gauge must show red.
    EXPECT_GT(redAround(shown, 234 + 252 * 0.8125f, 0.9f), 0) << "upper limit mark";
    const sf::IntRect valueBox(165, 202, 120, 46);
    EXPECT_GT(countNear(shown, valueBox, sf::Color::Green, 40), 100) << "the number";

    flightData.powerBits = 0;
    shown = frame(*gauge);
    EXPECT_TRUE(near(at(shown, 234 + 252 * 0.7f, 0.9f), sf::Color::Green)) << "the arc stays";
    EXPECT_EQ(redAround(shown, 234 + 252 * 0.8125f, 0.9f), 0) << "no limit mark";
    EXPECT_FALSE(near(at(shown, 234 + 252 * 0.75f - 2, 0.7f), sf::Color::Green)) << "no pointer bar";
    EXPECT_EQ(countNear(shown, valueBox, sf::Color::Green, 40), 0) << "no number";
}

TEST_F(EngineDialsTest, DigitalColoursFollowEachGaugesLimits) {
    // Rows sit close to the limits: hydraulic pressure is yellow at 2849, green from 2850 and red
    // at 3251, while oil turns red at 80 itself, RPM at 106 and FTIT at 9.8. Nozzle and EPU fuel
    // have one green row each.
    const struct {
        const char* section;
        float* value;
        float reading;
        sf::Color colour;
    } cases[] = {{"HYDPRESSB", &flightData.hydPressureB, 2849, sf::Color::Yellow},
                 {"HYDPRESSB", &flightData.hydPressureB, 2850, sf::Color::Green},
                 {"HYDPRESSB", &flightData.hydPressureB, 3251, sf::Color::Red},
                 {"OILPRESS", &flightData.oilPressure, 15, sf::Color::Yellow},
                 {"OILPRESS", &flightData.oilPressure, 79.9f, sf::Color::Green},
                 {"OILPRESS", &flightData.oilPressure, 80, sf::Color::Red},
                 {"RPM", &flightData.rpm, 59.9f, sf::Color::Yellow},
                 {"RPM", &flightData.rpm, 105.9f, sf::Color::Green},
                 {"RPM", &flightData.rpm, 106, sf::Color::Red},
                 {"FTIT", &flightData.ftit, 9.79f, sf::Color::Green},
                 {"FTIT", &flightData.ftit, 9.8f, sf::Color::Red},
                 {"NOZZLE", &flightData.nozzlePos, 0.5f, sf::Color::Green},
                 {"EPUFUEL", &flightData.epuFuel, 50, sf::Color::Green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.reading));
        // A fresh gauge is loaded for each row. The probe at 236 is 2 degrees into the arc, under
        // one percent of its span, so even the oil gauge's 15 reaches it.
        auto gauge = loaded(c.section, "digital");
        *c.value = c.reading;
        // the start of the value arc, filled for every reading here
        EXPECT_TRUE(near(at(frame(*gauge), 236, 0.9f), c.colour));
    }
}

TEST_F(EngineDialsTest, RpmAndFtitNeedlesFollowTheirScales) {
    RPM rpm("RPM");
    // At 65 the needle has turned 1.8 degrees a percent, which makes 117. Just past it another
    // stretch of the scale takes over, starting slightly lower, which is why 65.05 gives 116.785.
    // No layout or load() is needed to ask for the angle.
    const struct {
        float value, degrees;
    } rpmScale[] = {{0, 0}, {65, 117}, {65.05f, 116.785f}, {100, 280.5f}, {105.05f, 308.74f}};
    for (const auto& c : rpmScale) {
        flightData.rpm = c.value;
        EXPECT_NEAR(rpm.needleDegrees(), c.degrees, 0.01f) << c.value;
    }
    // The second table changes the angle of the same reading: 100 moves from 280.5 to 324.8.
    rpm.setMluTable();
    flightData.rpm = 100;
    EXPECT_NEAR(rpm.needleDegrees(), 324.8f, 0.01f);
    FTIT ftit("FTIT");
    // The two FTIT points lie on a line of 60 degrees a unit: 122.3 + 2.9 * 60 = 296.3.
    flightData.ftit = 7;
    EXPECT_NEAR(ftit.needleDegrees(), 122.3f, 0.01f);
    flightData.ftit = 9.9f;
    EXPECT_NEAR(ftit.needleDegrees(), 296.3f, 0.01f);

    // On the screen: the needle lies along its angle and not where a reading a quarter turn away would put
    // it.
    const struct {
        const char* section;
        const char* type;
        float* value;
        float reading, degrees, other;
    } drawn[] = {{"RPM", "", &flightData.rpm, 100, 280.5f, 60},
                 {"RPM", "mlu", &flightData.rpm, 100, 324.8f, 80},
                 {"FTIT", "", &flightData.ftit, 9, 242.3f, 7.5f},
                 {"FTIT", "mlu", &flightData.ftit, 9, 242.3f, 7.5f}};
    for (const auto& c : drawn) {
        SCOPED_TRACE(std::string(c.section) + " " + c.type);
        auto gauge = loaded(c.section, c.type);
        // The first character of an empty type is the terminator, so isMlu() is expected false
        // there and true for mlu.
        EXPECT_EQ(gauge->isMlu(), *c.type != 0);
        *c.value = c.reading;
        EXPECT_GT(brightness(at(frame(*gauge), c.degrees, 0.42f)), 150);
        *c.value = c.other;
        EXPECT_LT(brightness(at(frame(*gauge), c.degrees, 0.42f)), 90);
    }
}

TEST_F(EngineDialsTest, PictureNeedlesOfTheOtherGaugesPointAtTheirReadings) {
    // dial positions: the generic needle hangs down at no turn, the nozzle needle points up
    const struct {
        const char* section;
        float* value;
        float reading, degrees, other;
    } cases[] = {{"HYDPRESSA", &flightData.hydPressureA, 3000, 79, 1000},
                 {"HYDPRESSB", &flightData.hydPressureB, 500, 244, 2500},
                 {"CABINPRESS", &flightData.cabinAltitude, 0, 270, 15000},
                 {"EPUFUEL", &flightData.epuFuel, 100, 210, 50},
                 {"OILPRESS", &flightData.oilPressure, 50, 0, 20},
                 {"NOZZLE", &flightData.nozzlePos, 0.5f, 180, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // "mlu" picks the second hydraulic and oil faces; the others have none and ignore it
        auto gauge = loaded(c.section, "mlu");
        *c.value = c.reading;
        // The needle must be bright 50 pixels from the centre. The second reading moves it off
        // that same spot, which shows that the brightness came from the needle and not the face.
        EXPECT_GT(brightness(at(frame(*gauge), c.degrees, 0.4f)), 150);
        *c.value = c.other;
        EXPECT_LT(brightness(at(frame(*gauge), c.degrees, 0.4f)), 90);
    }
}

TEST_F(EngineDialsTest, EngineAtlasesKeepTheirOwnKeysWhateverLoadsFirst) {
    // FTIT's default face lies in gauges/engine.png, the oil gauge's in gauges/engine_def.png: loaded in
    // this order under one key, the oil gauge would cut its face from an empty part of the FTIT's atlas.
    setLayout(section("FTIT", placed(100, 100, 250, 250)) + section("OILPRESS", placed(400, 100, 250, 250)));
    FTIT ftit("FTIT");
    OilPressure oil("OILPRESS");
    // FTIT has to load first, for only then could its atlas be taken for the oil gauge's.
    ASSERT_TRUE(ftit.load());
    ASSERT_TRUE(oil.load());
    const sf::Image shown = frame(oil);
    // The oil gauge's centre is (525, 225); 40 right and 40 down is about 57 pixels out, within
    // its radius of 125.
    const sf::Color face = shown.getPixel(525 + 40, 225 + 40);
    EXPECT_LT(brightness(face), 40) << "the oil gauge's black face";
    EXPECT_FALSE(near(face, sf::Color(255, 0, 255), 40));
}

TEST_F(EngineDialsTest, MissingAtlasIsReportedAndDrawsNothingOfIt) {
    // The recorder is in place before the load, during which the missing picture is reported.
    MessageRecorder boxes;
    std::filesystem::remove(folder.file("gauges/engine.png"));
    flightData.nozzlePos = 0.5f;
    auto gauge = loaded("NOZZLE");
    EXPECT_FALSE(boxes.boxes().empty());
    const sf::Color clear(255, 0, 255);
    // All 62500 pixels must keep the clear colour, so the needle is ruled out as well as the face
    // and its shadow.
    EXPECT_EQ(countNear(frame(*gauge, clear), {100, 100, 250, 250}, clear, 2), 250 * 250)
        << "no white sheet for the face, no dark one for the shadow";
}

} // namespace
