/*
 * Runs the shared-memory extractor against a double of the simulator, which creates the same named
 * areas and a window inside the test process. A test starts the double, publishes a scenario frame
 * or paints a texture, lets the extractor map the areas with open(), and then checks the converted
 * record or the picture read back from the shared texture. The extractor is a single instance and
 * writes global state, so each fixture resets it before a test and closes it afterwards. The last
 * tests cut areas short while they are mapped.
 */
#include "RenderBench.h"
#include "SimDoubleFixture.h"
#include "SimFixture.h"
#include "TempFolder.h"

#include "Cockpit.h"
#include "Prefix.h"
#include "Scenario.h"
#include "SimAreas.h"
#include "SimWindow.h"

#include "platform/SharedMemory.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Graphics/Image.hpp>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using simdouble::Scenario;

// Holds both sides as double, so that fields of float, integer and flag types fit in one table.
struct Row {
    const char* name;
    double actual;
    double expected;
};

template <typename T> Row row(const char* name, T actual, double expected) {
    // The cast is needed because braces refuse a narrowing conversion, such as from a 32-bit
    // integer variable to a type that might not be accepted implicitly; a double holds every
    // 32-bit integer exactly.
    return {name, static_cast<double>(actual), expected};
}
using simdouble::SimFrame;

// Fixture for the flight-data tests, with texture extraction off. Its members are built in the
// order of declaration and destroyed in reverse, so the lock is taken before any area exists and
// is released after the double is gone.
class Extractor : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // display.
        ASSERT_TRUE(displayReady);
        extractor.resetForRun(false, false);
    }
    void TearDown() override {
        // Runs after a failed assertion too. Without it the single extractor would carry its
        // mappings into the next test.
        extractor.close();
        areas.close();
    }

    // Creates the areas and then the window, which together are what open() needs to return 1. A
    // failed ASSERT here leaves only this helper: the test records the failure but its body
    // continues.
    void startDouble(int textureSize = 256, bool hook = false) {
        std::string error;
        ASSERT_TRUE(areas.create(textureSize, hook, error)) << error;
        ASSERT_TRUE(window.open("", 320, 200, error)) << error;
    }

    SimFrame frameOf(const std::string& scenarioText, double seconds = 0) {
        Scenario scenario;
        std::string error;
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(scenario.parse(scenarioText, error)) << error;
        return scenario.frameAt(seconds);
    }

    SimulatorAreasLock lock;
    // Evaluated while the fixture is built, ahead of the window member; SetUp then checks the
    // result.
    bool displayReady = ensureDisplay();
    TempProgramFolder programFolderScope;
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    simdouble::SimAreas areas;
    simdouble::SimWindow window;
};

TEST_F(Extractor, OpenNeedsTheWindowAndEveryArea) {
    // The states seen here are 3 before the first attempt, 0 with no window, 2 with a window but
    // an area missing, and 1 with everything mapped. openState() repeats the latest result of
    // open().
    EXPECT_EQ(extractor.openState(), 3);
    EXPECT_EQ(extractor.open(), 0);
    EXPECT_EQ(simulatorWindow.load(), 0u);

    std::string error;
    ASSERT_TRUE(window.open("", 320, 200, error)) << error;
    // The window is found and its id stored even though no flight data can be mapped yet.
    EXPECT_EQ(extractor.open(), 2);
    EXPECT_EQ(extractor.openState(), 2);
    EXPECT_EQ(simulatorWindow.load(), window.windowId());
    EXPECT_EQ(extractor.area1View(), nullptr);

    ASSERT_TRUE(areas.create(128, false, error)) << error;
    EXPECT_EQ(extractor.open(), 1);
    EXPECT_NE(extractor.area1View(), nullptr);
    EXPECT_NE(extractor.area2View(), nullptr);
    EXPECT_NE(extractor.intellivibeView(), nullptr);
    // Without texture extraction the texture area is not touched.
    EXPECT_EQ(extractor.textureView(), nullptr);
}

TEST_F(Extractor, MissingOrShortAreaIsNotOpen) {
    startDouble();
    // Only the second area loses its name, so the result drops to 2 while the first area stays
    // readable.
    platform::SharedMemory::remove(simFlightData2Name);
    EXPECT_EQ(extractor.open(), 2);
    EXPECT_EQ(extractor.area2View(), nullptr);
    EXPECT_NE(extractor.area1View(), nullptr);

    // A flight-data area shorter than its layout would fault when its far fields are read.
    platform::SharedMemory shortArea;
    // Four bytes short is enough to be refused, which shows that the size is compared with the
    // whole layout and not just with zero.
    ASSERT_TRUE(shortArea.create(simFlightData2Name, sizeof(SimFlightData2) - 4));
    EXPECT_EQ(extractor.open(), 2);
    EXPECT_EQ(extractor.area2View(), nullptr);

    // The same name at full size is accepted by the next open(), with no reset in between.
    ASSERT_TRUE(shortArea.create(simFlightData2Name, sizeof(SimFlightData2)));
    EXPECT_EQ(extractor.open(), 1);
    EXPECT_NE(extractor.area2View(), nullptr);
}

TEST_F(Extractor, EveryFieldConvertedFromTheDouble) {
    startDouble();
    // Inputs are chosen so that a conversion changes them visibly. The speeds 300 north and 400
    // east combine to 500, which times 0.5924 gives a ground speed of 296.2. The beacon bearing
    // 725.5 loses two full turns and becomes 5.5. Chaff 12.9 and flare -0.5 are cut towards zero,
    // to 12 and 0.
    const SimFrame frame = frameOf(R"(at 0
north 1500
east -2500
altitude 12000
vnorth 300
veast 400
climb 1800
alpha 5.5
beta -1.25
pitch 10
roll -45
yaw 90
mach 0.85
kias 420
tas 500
gload 3.5
nozzle 0.3
fuelinternal 6000
fuelexternal 2000
fuelflow 9500
rpm 98.5
ftit 760
speedbrake 30
epufuel 88
oilpressure 42
chaff 12.9
flare -0.5
ilshorizontal 0.25
ilsvertical -0.75
coursedeviation 3.5
desiredcourse 270
beacondistance 25.5
beaconbearing 725.5
heading 123.5
desiredheading 135
deviationlimit 10
halfdeviationlimit 5
trimpitch 0.1
trimroll -0.2
trimyaw 0.3
fuelfwd 3100
fuelaft 2900
fueltotal 8000
lightbits 0x80000001
lightbits2 0x00001000
lightbits3 0x00400000
hsibits 0x00010001
tacanchannel 109
rwrcount 2
rwrsymbol.0 100
rwrbearing.0 45
rwractivity.0 1
rwrlaunch.0 1
rwrselected.0 0
rwrlethality.0 0.75
rwrnew.0 1
rwrsymbol.39 7
rwrbearing.39 350
nozzle2 0.4
rpm2 77
ftit2 650
oilpressure2 33
fuelflow2 4500
baroaltitude 11950
cabinaltitude 8000
hydpressurea 2950
hydpressureb 3050
time 43210
surface.0 10
surface.1 20
surface.2 30
navmode 3
tacaninfo 0x2
altcal 2992
altbits 0x2
powerbits 0x5
blinkbits 0x8
cmdsmode 4
aircraft 6
rwrinfo "SA-6 TRACK"
cockpit 1
ded.1 "        STPT  7  AUTO"
)");
    // Published before open(), so the areas already hold this frame when the extractor maps them.
    areas.publish(frame);
    ASSERT_EQ(extractor.open(), 1);
    ASSERT_TRUE(extractor.isIn3dCockpit());
    FlightDataRecord record;
    DedScrapeState state;
    // Reads both areas through the mapped views, as a running program would, and not from the
    // frame itself.
    convertFlightData(record, *extractor.area1View(), *extractor.area2View(), state);

    // Altitude and climb change sign, because the record counts downwards. Yaw alone becomes
    // radians, 90 degrees giving pi/2, while pitch and roll stay in degrees. The display text
    // shows steerpoint 7 and the record holds 6, counted from zero. Radar warning entry 39 is
    // carried over although the count is 2, so the copy does not stop at the count.
    const Row values[] = {
        row("posNorth", record.posNorth, 1500),
        row("posEast", record.posEast, -2500),
        row("posDown", record.posDown, -12000),
        row("verticalSpeed", record.verticalSpeed, -1800),
        row("pitch", record.pitch, 10),
        row("roll", record.roll, -45),
        row("yaw", record.yaw, std::numbers::pi / 2),
        row("alpha", record.alpha, 5.5),
        row("beta", record.beta, -1.25),
        row("mach", record.mach, 0.85),
        row("kias", record.kias, 420),
        row("gLoad", record.gLoad, 3.5),
        row("nozzlePos", record.nozzlePos, 0.3),
        row("fwdFuel", record.fwdFuel, 3100),
        row("aftFuel", record.aftFuel, 2900),
        row("totalFuel", record.totalFuel, 8000),
        row("fuelFlow", record.fuelFlow, 9500),
        row("internalFuel", record.internalFuel, 6000),
        row("externalFuel", record.externalFuel, 2000),
        row("rpm", record.rpm, 98.5),
        row("ftit", record.ftit, 760),
        row("speedBrake", record.speedBrake, 30),
        row("oilPressure", record.oilPressure, 42),
        row("epuFuel", record.epuFuel, 88),
        row("currentHeading", record.currentHeading, 123.5),
        row("distanceToBeacon", record.distanceToBeacon, 25.5),
        row("desiredCourse", record.desiredCourse, 270),
        row("desiredHeading", record.desiredHeading, 135),
        row("courseDeviation", record.courseDeviation, 3.5),
        row("deviationLimit", record.deviationLimit, 10),
        row("halfDeviationLimit", record.halfDeviationLimit, 5),
        row("bearingToBeacon", record.bearingToBeacon, 5.5),
        row("hsiToFlag", record.hsiToFlag, 1),
        row("hsiFromFlag", record.hsiFromFlag, 1),
        row("ilsHorizontalBar", record.ilsHorizontalBar, 0.25),
        row("ilsVerticalBar", record.ilsVerticalBar, -0.75),
        row("baroAltitude", record.baroAltitude, 11950),
        row("chaffCount", record.chaffCount, 12),
        row("flareCount", record.flareCount, 0),
        row("lightBits", record.lightBits, 0x80000001u),
        row("lightBits2", record.lightBits2, 0x00001000u),
        row("lightBits3", record.lightBits3, 0x00400000u),
        row("hsiBits", record.hsiBits, 0x00010001u),
        row("navMode", record.navMode, 3),
        row("currentSteerpoint", record.currentSteerpoint, 6),
        row("altCalReading", record.altCalReading, 2992),
        row("altimeterInHg", record.altimeterInHg, 0),
        row("altimeterPneu", record.altimeterPneu, 1),
        row("cabinAltitude", record.cabinAltitude, 8000),
        row("hydPressureA", record.hydPressureA, 2950),
        row("hydPressureB", record.hydPressureB, 3050),
        row("currentTime", record.currentTime, 43210),
        row("cmdsMode", record.cmdsMode, 4),
        row("rwrObjectCount", record.rwrObjectCount, 2),
        row("rwrSymbol[0]", record.rwrSymbol[0], 100),
        row("rwrSymbol[39]", record.rwrSymbol[39], 7),
        row("rwrBearing[0]", record.rwrBearing[0], 45),
        row("rwrBearing[39]", record.rwrBearing[39], 350),
        row("rwrMissileActivity[0]", record.rwrMissileActivity[0], 1),
        row("rwrMissileLaunch[0]", record.rwrMissileLaunch[0], 1),
        row("rwrSelected[0]", record.rwrSelected[0], 0),
        row("rwrLethality[0]", record.rwrLethality[0], 0.75),
        row("rwrNewDetection[0]", record.rwrNewDetection[0], 1),
        row("trimPitch", record.trimPitch, 0.1),
        row("trimRoll", record.trimRoll, -0.2),
        row("trimYaw", record.trimYaw, 0.3),
        row("powerBits", record.powerBits, 5),
        row("blinkBits", record.blinkBits, 8),
        row("nozzlePos2", record.nozzlePos2, 0.4),
        row("rpm2", record.rpm2, 77),
        row("ftit2", record.ftit2, 650),
        row("oilPressure2", record.oilPressure2, 33),
        row("fuelFlow2", record.fuelFlow2, 4500),
        row("surfacePositions[0]", record.surfacePositions[0], 10),
        row("surfacePositions[2]", record.surfacePositions[2], 30),
        row("groundSpeed", record.groundSpeed, 500 * 0.5924),
        row("trueAirspeed", record.trueAirspeed, 500),
        row("tacanChannel", record.tacanChannel, 109),
        row("tacanAirToAir", record.tacanAirToAir, 1),
        row("tacanBandX", record.tacanBandX, 0),
    };
    for (const auto& v : values) {
        // The tolerance is 0.001 for expected values up to 1 and a thousandth of the value above
        // that, for example 12 for an altitude of 12000. It leaves room for float rounding of
        // inputs such as 0.85.
        EXPECT_NEAR(v.actual, v.expected, 1e-3 * std::max(1.0, std::fabs(v.expected))) << v.name;
    }
    EXPECT_STREQ(record.rwrInfo, "SA-6 TRACK");
    EXPECT_FALSE(record.dataValid) << "the conversion leaves the flag to its owners";
}

// Follows values that the extractor has to read out of display text, page by page. The steerpoint
// number stands on several pages, the fuel and altitude floors on one page each.
TEST_F(Extractor, DedPagesReadThroughTheDouble) {
    startDouble();
    Scenario scenario;
    std::string error;
    // Lines keep their text until a later block changes them, which is why the inverse mark and
    // the old lines are cleared explicitly. In the second block the mark is at column 11, directly
    // left of the digits that begin at column 12.
    ASSERT_TRUE(scenario.parse(R"(at 0
cockpit 1
ded.1 "        STPT  3  AUTO"
at 1
ded.1 "          BINGO     5"
ded.3 "            2000"
dedinverse.3 "           #"
at 2
ded.1 "            ALOW    6"
ded.3 "                  500"
ded.4 "                 1200"
dedinverse.3 ""
at 3
ded.1 "       "
ded.3 ""
ded.4 ""
at 4
)",
                               error))
        << error;
    ASSERT_EQ(extractor.open(), 1);
    // Sample times lie in the middle of each one-second block, away from the changes. Steerpoints
    // are one lower than the text: 3, 5 and 6 on the display give 2, 4 and 5.
    const struct {
        double time;
        std::int32_t steerpoint;
        float bingo;
        std::int32_t agl;
        std::int32_t msl;
    } steps[] = {
        {0.5, 2, 0, 0, 0},         // steerpoint page
        {1.5, 4, 2000, 0, 0},      // BINGO page with the inverse mark
        {2.5, 5, 2000, 500, 1200}, // first frame off the BINGO page gives the remembered value
        {3.5, 5, 0, 0, 0},         // then 0; an unknown page keeps the steerpoint
    };
    // Lives outside the loop because it carries the remembered values from one frame to the next;
    // a fresh state for each step would lose the steerpoint on the unknown page.
    DedScrapeState state;
    FlightDataRecord record;
    for (const auto& step : steps) {
        areas.publish(scenario.frameAt(step.time));
        // One conversion per step matters: the fuel value outlives its page by exactly one
        // conversion, so an extra call would turn the 2000 expected at 2.5 into 0.
        convertFlightData(record, *extractor.area1View(), *extractor.area2View(), state);
        EXPECT_EQ(record.currentSteerpoint, step.steerpoint) << step.time;
        EXPECT_FLOAT_EQ(record.bingoFuel, step.bingo) << step.time;
        EXPECT_EQ(record.alowFloor, step.agl) << step.time;
        EXPECT_EQ(record.mslFloor, step.msl) << step.time;
    }
}

// Walks in, out, in again and then through an ejection. The block at 30 sets only the ejecting
// flag and leaves cockpit at 1, so the flag alone must end the cockpit state.
TEST_F(Extractor, LeavingAndReenteringTheCockpit) {
    startDouble();
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.parse(
        "at 0\ncockpit 1\nat 10\ncockpit 0\nat 20\ncockpit 1\nat 30\nejecting 1\nat 40\n", error))
        << error;
    EXPECT_FALSE(extractor.isIn3dCockpit()) << "nothing mapped yet";
    ASSERT_EQ(extractor.open(), 1);
    const struct {
        double time;
        bool inCockpit;
    } steps[] = {{5, true}, {15, false}, {25, true}, {35, false}};
    for (const auto& step : steps) {
        // New frames show through the existing mapping; open() is not called again between steps.
        areas.publish(scenario.frameAt(step.time));
        EXPECT_EQ(extractor.isIn3dCockpit(), step.inCockpit) << step.time;
    }
}

TEST_F(Extractor, CloseUnmapsAndResetsTheRecord) {
    startDouble();
    ASSERT_EQ(extractor.open(), 1);
    // The global record is filled by hand, so that the values checked below can only come from the
    // reset in close().
    flightData.dataValid = true;
    flightData.kias = 300;
    extractor.close();
    EXPECT_EQ(extractor.area1View(), nullptr);
    EXPECT_EQ(extractor.intellivibeView(), nullptr);
    EXPECT_FALSE(flightData.dataValid);
    EXPECT_EQ(flightData.kias, 0.0f);
    // The reset record is not all zeros: hsiBits has a starting value of its own, so clearing the
    // memory would not be enough.
    EXPECT_EQ(flightData.hsiBits, 0x1FE0u);
}

// The local path: rectangles and size from the double's cockpit files, the picture from its texture area.
class ExtractorTexture : public Extractor {
protected:
    void SetUp() override {
        // The base part comes first, since it resets the extractor before the folders are pointed
        // at the double's files.
        Extractor::SetUp();
        std::string error;
        ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), 256, error)) << error;
        // Set only here because the path depends on the files just laid out; the optional lets the
        // variable be scoped to the fixture without a value at construction. It is declared after
        // the folder and so is restored before the folder goes.
        registry.emplace("KIVO_REGISTRY", prefix.file("system.reg"));
        previousFolder = falconFolder();
        setFalconFolder(simdouble::installFolderOf(prefix.path()));
    }
    void TearDown() override {
        Extractor::TearDown();
        // The install folder is global, so the earlier one is put back for the tests that follow.
        setFalconFolder(previousFolder);
    }

    // Enters the cockpit: maps everything, reads the rectangles and creates the texture.
    void enterCockpit(bool hook) {
        // The order counts. The areas must exist and hold a picture before open(), and resetForRun
        // must switch texture extraction on before it, or the texture area is left unmapped. The
        // rectangles are loaded before the texture is created because loading them also sets the
        // size the texture takes.
        startDouble(256, hook);
        areas.publish(
            frameOf("at 0\ncockpit 1\naircraft " + std::to_string(simdouble::aircraftNumber) + "\n"));
        areas.paintTexture(1, SimFlightData{});
        extractor.resetForRun(true, hook);
        ASSERT_EQ(extractor.open(), 1);
        extractor.loadTextureRects();
        extractor.createLocalTexture(false);
    }

    // True when the shared texture shows exactly the bytes of pixels.
    bool textureShows(const unsigned char* pixels) {
        const sf::Image image = extractor.sharedTexture().copyToImage();
        const auto size = image.getSize();
        // Compares four bytes per pixel over the texture's own size, 262144 bytes at 256 by 256.
        // The buffer passed in must be at least that long.
        return std::memcmp(image.getPixelsPtr(), pixels, std::size_t{size.x} * size.y * 4) == 0;
    }

    TempFolder prefix;
    std::optional<ScopedEnv> registry;
    std::string previousFolder;
};

TEST_F(ExtractorTexture, RectanglesAndPictureComeFromTheDouble) {
    enterCockpit(false);
    // Without the hook the picture starts 128 bytes into the area, after a header; reading from 0
    // would shift every pixel.
    EXPECT_EQ(extractor.pixelOffset(), 128);
    EXPECT_EQ(extractor.textureSize(), 256);
    // Both sides start from size 256, so the rectangles read from the cockpit files can be
    // compared directly with the ones the double computes.
    const auto expected = simdouble::displayRects(256);
    for (int i = 0; i < rttDisplayCount; ++i) {
        EXPECT_EQ(extractor.rects()[i],
                  sf::IntRect(expected[i].left, expected[i].top, expected[i].width, expected[i].height))
            << i;
    }
    ASSERT_EQ(extractor.sharedTexture().getSize(), sf::Vector2u(256, 256));
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));

    // The next frame's moving marks reach the texture too.
    areas.paintTexture(2, SimFlightData{});
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}

TEST_F(ExtractorTexture, HookMappingHasNoHeader) {
    enterCockpit(true);
    // The hook's area begins with the first pixel, so the same copy must start at offset 0.
    EXPECT_EQ(extractor.pixelOffset(), 0);
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}

TEST_F(ExtractorTexture, TextureAreaRecreatedAtAnotherSize) {
    enterCockpit(false);
    ASSERT_TRUE(extractor.updateLocalTexture());
    std::string error;

    // Too small for the 256-pixel texture: the frame is skipped, nothing read past its end.
    ASSERT_TRUE(areas.recreateTexture(128, error)) << error;
    EXPECT_FALSE(extractor.updateLocalTexture());
    // The smaller area is mapped although its frame is refused: 128 header bytes and 65536 pixel
    // bytes make 65664, where the texture would need 262272.
    EXPECT_EQ(extractor.textureViewBytes(), 128u + 128 * 128 * 4);

    // Removed altogether: no picture until it is back.
    areas.close();
    EXPECT_FALSE(extractor.updateLocalTexture());

    // Back at the texture's size: the new area is mapped and its picture shown.
    ASSERT_TRUE(areas.create(256, false, error)) << error;
    areas.paintTexture(7, SimFlightData{});
    // No open() is needed here; updating the texture finds the new area by itself.
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}

// A texture of another size, left by a remote run or by the cockpit of another aircraft, would show a
// sheared picture or none.
TEST_F(ExtractorTexture, LocalTextureFollowsTheCockpitSize) {
    // Leaves a 512-pixel texture behind before the local run begins, which entering the cockpit
    // must replace with one of 256.
    extractor.createTexture(512, false);
    extractor.freePixelBuffer();
    enterCockpit(false);
    ASSERT_EQ(extractor.sharedTexture().getSize(), sf::Vector2u(256, 256));
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));

    std::string error;
    // Both sources have to change together: the size comes from the cockpit files and the picture
    // from the area.
    ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), 128, error)) << error;
    ASSERT_TRUE(areas.recreateTexture(128, error)) << error;
    areas.paintTexture(3, SimFlightData{});
    extractor.loadTextureRects();
    ASSERT_EQ(extractor.textureSize(), 128);
    // Called a second time in the same run, it must notice the new size and not keep the 256-pixel
    // texture.
    extractor.createLocalTexture(false);
    EXPECT_EQ(extractor.sharedTexture().getSize(), sf::Vector2u(128, 128));
    ASSERT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}

TEST_F(Extractor, RemoteTextureFollowsTheAnnouncedSizeAndSizeChecked) {
    // Zero, a negative size and 1048576 are all refused before memory is reserved for them.
    extractor.createTexture(0, false);
    EXPECT_EQ(extractor.pixelBufferBytes(), 0);
    extractor.createTexture(-4, false);
    extractor.createTexture(1 << 20, false);
    EXPECT_EQ(extractor.pixelBufferBytes(), 0) << "nothing is allocated from an out-of-range size";

    extractor.createTexture(1024, true);
    // The second size replaces the first: 512 by 512 pixels of four bytes make 1048576 bytes, and
    // the 1024 buffer is not kept.
    extractor.createTexture(512, true);
    EXPECT_EQ(extractor.sharedTexture().getSize(), sf::Vector2u(512, 512));
    EXPECT_EQ(extractor.pixelBufferBytes(), 1048576);
    EXPECT_TRUE(extractor.sharedTexture().isSmooth());
    // A marker byte; if the next call reallocated or cleared the buffer, it would be lost.
    extractor.pixelBuffer()[0] = 0x11;
    extractor.createTexture(512, true);
    EXPECT_EQ(extractor.pixelBuffer()[0], 0x11) << "the same size again keeps the buffer";

    std::memset(extractor.pixelBuffer(), 0x5A, extractor.pixelBufferBytes());
    extractor.uploadPixelBuffer();
    const sf::Image image = extractor.sharedTexture().copyToImage();
    // The last pixel is read to show that the upload reaches the end of the buffer. All four
    // channels have the same byte, so channel order plays no part.
    EXPECT_EQ(image.getPixel(511, 511), sf::Color(0x5A, 0x5A, 0x5A, 0x5A));

    std::array<int, 4 * rttDisplayCount> values{};
    for (int i = 0; i < 4 * rttDisplayCount; ++i) {
        // Consecutive numbers make a swapped or shifted field visible. Rectangle 7 starts at index
        // 28 and therefore holds 29, 30, 31 and 32.
        values[i] = i + 1;
    }
    extractor.setTextureRects(values);
    EXPECT_EQ(extractor.rects()[7], sf::IntRect(29, 30, 31, 32));
    EXPECT_EQ(extractor.textureRectValues(), values);
    EXPECT_EQ(extractor.textureSize(), 0) << "the rectangles leave the size alone";
    // The single extractor outlives the test, so the buffer is given back here.
    extractor.freePixelBuffer();
}

} // namespace

// An area cut short under its mapping (another program, a simulator that restarts) loses the pages a reader
// would fault on: it is read as not open, and mapped again once it is whole.
TEST_F(ExtractorTexture, AreasTruncatedUnderTheExtractorAreNotOpen) {
    enterCockpit(false);
    ASSERT_TRUE(extractor.updateLocalTexture());
    ASSERT_NE(extractor.area1View(), nullptr);
    for (const char* name : {simFlightDataName, simTextureName}) {
        // POSIX names for shared memory start with a slash, and ftruncate needs a descriptor open
        // for writing.
        const int fd = ::shm_open(("/" + std::string(name)).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0) << name;
        // The extractor's mapping keeps its address range, but no page stands behind it any more.
        ASSERT_EQ(::ftruncate(fd, 0), 0) << name;
        ::close(fd);
    }
    // The view is checked again when asked for, so the cut shows without another open().
    EXPECT_EQ(extractor.area1View(), nullptr);
    EXPECT_FALSE(extractor.updateLocalTexture());
    EXPECT_EQ(extractor.open(), 2);

    // The double makes whole areas again under the same names.
    std::string error;
    areas.close();
    // These are new objects under the old names, so the extractor has to map again; its old
    // mappings still belong to the cut ones.
    ASSERT_TRUE(areas.create(256, false, error)) << error;
    areas.paintTexture(3, SimFlightData{});
    EXPECT_EQ(extractor.open(), 1);
    EXPECT_NE(extractor.area1View(), nullptr);
    EXPECT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}

// Cut and grown again while the extractor reads them, between its size checks and its copies: the reads
// see zeros, never a bus error, and the areas are mapped afresh once whole.
TEST_F(ExtractorTexture, AreasCutWhileTheExtractorReadsThemDoNotEndIt) {
    enterCockpit(false);
    ASSERT_TRUE(extractor.updateLocalTexture());
    std::vector<std::pair<int, off_t>> cut;
    for (const char* name : {simFlightDataName, simTextureName}) {
        const int fd = ::shm_open(("/" + std::string(name)).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0) << name;
        // The full size is recorded so that the thread can restore exactly the length the
        // extractor expects.
        struct stat info {};
        ASSERT_EQ(::fstat(fd, &info), 0);
        cut.emplace_back(fd, info.st_size);
    }
    // Atomic because the cutter thread writes it while this thread reads it in the loop below.
    std::atomic<bool> cutting{true};
    std::thread cutter([&] {
        // Every round ends with the areas at full size, so they are whole when the thread
        // finishes. Their contents are gone, since bytes added by growing a file read as zero.
        for (int round = 0; round < 200; ++round) {
            for (const auto& [fd, size] : cut) {
                ::ftruncate(fd, 0);
                ::ftruncate(fd, size);
            }
        }
        cutting = false;
    });
    FlightDataRecord record;
    while (cutting) {
        // The views are fetched anew on each pass and may be null when the check meets a cut area.
        // A cut can still arrive after the check, during the conversion, and that is the case
        // under test.
        const SimFlightData* view = extractor.area1View();
        const SimFlightData2* view2 = extractor.area2View();
        if (view != nullptr && view2 != nullptr) {
            convertFlightData(record, *view, *view2);
        }
        // The result is ignored because both outcomes are right while the sizes change; only
        // surviving the copy counts.
        extractor.updateLocalTexture();
    }
    // Joined before the descriptors are closed, since the thread works on them through a reference
    // to the list.
    cutter.join();
    for (const auto& [fd, size] : cut) {
        ::close(fd);
    }

    extractor.open();
    ASSERT_NE(extractor.area1View(), nullptr);
    // The cuts wiped the picture, so a new one is painted before the texture is compared.
    areas.paintTexture(3, SimFlightData{});
    EXPECT_TRUE(extractor.updateLocalTexture());
    EXPECT_TRUE(textureShows(areas.texturePixels()));
}
