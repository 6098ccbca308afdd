/*
 * Checks the airspeed and Mach gauge in its plain and f18 looks, from the bare needle table to the
 * drawn picture. Flight data is set first, then a frame is drawn, and the result is read either
 * from the gauge or from single pixels at a given radius and angle about the pivot. The reference
 * mark is followed from its regions through the gauge to the layout file, where it has to arrive
 * once the gauge is gone. Tests that compare the file therefore end the gauge's life in an inner
 * block before reading.
 */
#include "instruments/Mach.h"
#include "instruments/Instruments.h"
#include "runtime/GaugeFactory.h"

#include "tests/runtime/DisplayTestSupport.h"

#include <cmath>

namespace {

using MachMeter = DisplayFixture;

const sf::Color white(255, 255, 255);

// The pixel at radius r and angle degrees (clockwise from the top) about centre.
sf::Color at(const sf::Image& picture, sf::Vector2f centre, float r, float degrees) {
    // Picture rows count downward, so the cosine is subtracted to make angle 0 point up. About
    // (229, 229), radius 180 at 90 degrees gives the pixel (409, 229).
    const float a = degrees * 3.14159265f / 180;
    return picture.getPixel(static_cast<unsigned>(centre.x + r * std::sin(a)),
                            static_cast<unsigned>(centre.y - r * std::cos(a)));
}

// All three channels have to be bright, so the green reference mark does not pass for the needle.
bool whitish(sf::Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// The plain dial rests at 0 up to 90 kt and jumps to 25 degrees just above it. Beyond the last
// mark at 850 the angle holds, infinity included, while NaN and minus infinity give 0.
TEST_F(MachMeter, NeedleTablesOfBothLooks) {
    const struct {
        const char* type;
        float kias;
        float angle;
    } cases[] = {{"", 0, 0},
                 {"", 90, 0},
                 {"", 90.1f, 25},
                 {"", 150, 92.088f},
                 {"", 400, 229.368f},
                 {"", 850, 343.769f},
                 {"", 2000, 343.769f},
                 {"", INFINITY, 343.769f},
                 {"", NAN, 0},
                 {"f18", 150, 119.342f},
                 {"f18", 300, 240.920f},
                 {"f18", 850, 353.859f},
                 {"f18", 1000, 353.859f},
                 {"f18", -INFINITY, 0},
                 {"f18", NAN, 0}};
    // The gauges are never loaded here, so the needle table has to be ready once the constructor
    // returns. A row without a type writes an empty type element, which has to mean the plain
    // look.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.kias));
        setLayout(section("MACH", placed(0, 0, 458, 458), std::string("<type>") + c.type + "</type>"));
        Mach mach("MACH");
        EXPECT_NEAR(mach.needleAngleAt(c.kias), c.angle, 2e-3) << "the needle rests at the dial's last mark";
    }
    // The table itself runs on as built.
    setLayout(section("MACH", placed(0, 0, 458, 458)));
    // The last slope of about 0.17 degrees per knot simply continues: 343.769 + 1150 * 0.17 is
    // about 539.27. Only needleAngleAt applies the limits.
    EXPECT_NEAR(Mach("MACH").needleValueToAngle(2000), 539.268f, 2e-3);
}

// The needle is looked for at radius 156, and a point 25 degrees further on has to be dark, so a
// ring that is white all round would fail.
TEST_F(MachMeter, F16NeedleAndWheelFollowAirspeedAndMach) {
    setLayout(section("MACH", placed(0, 0, 458, 458)));
    Mach mach("MACH");
    ASSERT_TRUE(mach.load());
    const sf::Vector2f centre(229, 229);
    for (float kias : {150.f, 400.f}) {
        SCOPED_TRACE(kias);
        flightData.kias = kias;
        const float needle = mach.needleValueToAngle(kias);
        const sf::Image shown = frame(mach);
        EXPECT_TRUE(whitish(at(shown, centre, 156, needle))) << "the needle crosses the bare ring";
        EXPECT_FALSE(whitish(at(shown, centre, 156, needle + 25)));
    }

    // The wheel angle is the needle angle plus an offset that depends on Mach. At 0.6 it is 92.088
    // + 67 - 14.5 = 144.588 degrees, and from 1.5 up to infinity it rests at 92.088 - 74 = 18.088.
    const struct {
        float mach;
        float wheel; // beyond the needle angle 92.088 of 150 kt; nan: unchanged
    } wheels[] = {{0.45f, NAN}, {0.5f, 67 + 12}, {0.6f, 67 - 14.5f}, {0.95f, 67 - 82.5f},
                  {1.5f, -74},  {NAN, NAN},      {INFINITY, -74}};
    flightData.kias = 150;
    for (const auto& w : wheels) {
        SCOPED_TRACE(w.mach);
        // The angle is kept from before the frame because a Mach number of 0.45 or NaN has to
        // leave the wheel where the previous row put it.
        const float before = mach.getMachWheelAngle();
        flightData.mach = w.mach;
        frame(mach);
        EXPECT_NEAR(mach.getMachWheelAngle(), std::isnan(w.wheel) ? before : 92.088f + w.wheel, 1e-3);
    }
}

// The first region lowers the angle and the second raises it. 30 frames held on the first take the
// mark from 238 to 208, and one frame on the second gives 209.
TEST_F(MachMeter, ReferenceMarkIsGreenAndItsRegionsTurnItOneDegreePerFrame) {
    setLayout(section("MACH", placed(0, 0, 458, 458)));
    Mach mach("MACH");
    ASSERT_TRUE(mach.load());
    ASSERT_EQ(mach.getButtons().size(), 2u);
    EXPECT_EQ(mach.getRef(), 238);
    const sf::Vector2f centre(229, 229);
    EXPECT_TRUE(near(at(frame(mach), centre, 180, 238), sf::Color(0, 255, 0), 40));

    // The pointer goes 2 pixels inside the region's corner, taken from the gauge itself, so the
    // test does not depend on where the regions lie.
    const GaugeButton& up = mach.getButtons()[0];
    pointer = {up.x + 2, up.y + 2};
    leftDown = true;
    for (int i = 0; i < 30; ++i) {
        frame(mach);
    }
    EXPECT_EQ(mach.getRef(), 208) << "held, it moves every frame";
    const GaugeButton& down = mach.getButtons()[1];
    pointer = {down.x + 2, down.y + 2};
    frame(mach);
    leftDown = false;
    // This frame is drawn with the button up and the pointer still on the region, so the mark has
    // to stay at 209.
    const sf::Image shown = frame(mach);
    EXPECT_EQ(mach.getRef(), 209);
    EXPECT_TRUE(near(at(shown, centre, 180, 209), sf::Color(0, 255, 0), 40));
    EXPECT_TRUE(sent.empty()) << "the mark is the gauge's own, no simulator callback";
    // The mark is not wrapped into a full turn either: -400 less one step is -401.
    mach.setRef(-400);
    mach.stepRef(-1);
    EXPECT_EQ(mach.getRef(), -401) << "no stop";
}

TEST_F(MachMeter, F18NeedleTurnsAboutItsPivot) {
    setLayout(section("MACH", placed(0, 0, 512, 512), "<type>f18</type>"));
    Mach mach("MACH");
    ASSERT_TRUE(mach.load());
    EXPECT_EQ(mach.getRef(), 0);
    EXPECT_TRUE(mach.getButtons().empty());
    flightData.kias = 150;
    const sf::Image shown = frame(mach);
    // The f18 needle turns about (253, 256), not the middle (256, 256) of its 512 x 512 face, so
    // pixels have to be measured from there.
    const sf::Vector2f pivot(253, 256);
    EXPECT_TRUE(whitish(at(shown, pivot, 120, 119.342f)));
    EXPECT_FALSE(whitish(at(shown, pivot, 120, 119.342f + 180))) << "the tail is short";
    EXPECT_FALSE(whitish(at(shown, pivot, 120, 60)));
}

// The mark is saved as a whole number cut toward zero, so 237.6 becomes "237" and -3.7 becomes
// "-3". A missing or empty ref element loads as 238.
TEST_F(MachMeter, StoresItsMarkOnlyIntoALoadedLayout) {
    const struct {
        const char* stored; // the section's ref element, "" for none
        float loaded;
        float set;
        const char* saved;
    } cases[] = {
        {"", 238, 237.6f, "237"}, {"<ref>12.5</ref>", 12.5f, -3.7f, "-3"}, {"<ref></ref>", 238, 1, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        folder.write("layouts/mach.xml", section("MACH", placed(0, 0, 458, 458), c.stored));
        layoutFileName = "mach.xml";
        ASSERT_TRUE(layoutDocument.load(folder.file("layouts/mach.xml")));
        {
            Mach mach("MACH");
            ASSERT_TRUE(mach.load());
            EXPECT_FLOAT_EQ(mach.getRef(), c.loaded);
            mach.setRef(c.set);
        }
        // A second document reads the file afresh, so the value is known to be on the disk and not
        // just in the layout held in memory.
        ConfigDocument saved(folder.file("layouts/mach.xml"));
        EXPECT_EQ(saved.getValue("MACH", "ref"), c.saved);
    }

    folder.write("layouts/mach.xml", section("MACH", placed(0, 0, 458, 458)));
    ASSERT_TRUE(layoutDocument.load(folder.file("layouts/mach.xml")));
    {
        Mach mach("MACH");
        ASSERT_TRUE(mach.load());
        // Clearing happens while the gauge is still alive, so whatever it does on destruction
        // meets a layout that no longer holds its section.
        layoutDocument.clear();
    }
    EXPECT_EQ(folder.read("layouts/mach.xml"), section("MACH", placed(0, 0, 458, 458)))
        << "a cleared layout is never written";
    // This test set the name itself on the plain display fixture, which is not the one whose
    // TearDown here resets it, so it is put back by hand.
    layoutFileName.clear();
}

// The gauges come in the order of the layout's sections, which is why the first one is taken to be
// the Mach gauge, with the up region ahead of the down region.
TEST_F(MachMeter, FactoryBuildsBothInstrumentsFromTheirDefinitions) {
    registerInstruments();
    setLayout(section("MACH", placed(0, 0, 458, 458)) + section("ALT", placed(0, 0, 412, 412)));
    GaugeList gauges;
    GaugeFactory::instance().createGauges(gauges, false);
    ASSERT_EQ(gauges.size(), 2u);
    for (const auto& gauge : gauges) {
        SCOPED_TRACE(gauge->getName());
        ASSERT_TRUE(gauge->load());
        EXPECT_EQ(gauge->getButtons().size(), 2u);
    }
    EXPECT_NE(dynamic_cast<Mach*>(gauges[0].get()), nullptr);
    EXPECT_EQ(gauges[0]->getButtons()[0].name, "Mach_RefUp");
    EXPECT_EQ(gauges[0]->getButtons()[1].name, "Mach_RefDown");
}

} // namespace
