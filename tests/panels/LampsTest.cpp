/*
 * Runs the single-lamp and eyebrow panels through the factory and checks their pixels, regions,
 * sizes and blinking. A test builds a layout, sets bits in the shared flight data, draws the
 * gauges with frameAll() and compares the window with atlas cells read back from TextureRegistry.
 * A table drives the main test with one row per lamp, and further tests cover variants, turned
 * lamps, hidden windows, missing pictures and gauges that depend on each other. Building has to
 * come before reading an atlas, because loading a gauge is what registers its texture.
 */
#include "panels/EPULight.h"
#include "panels/EPULightHydAir.h"
#include "panels/FLCSBit.h"
#include "panels/LandingGear.h"
#include "panels/LeftEyebrow.h"
#include "panels/MarkerBeacon.h"
#include "panels/MasterCaution.h"
#include "panels/Panels.h"
#include "panels/RightEyebrow.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class LampsTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        // The factory can create a section's gauge only after its panel is registered, so this
        // runs ahead of any build().
        registerPanels();
    }
    void TearDown() override {
        // The gauges go first and then the lookup made over them, so that no lookup to destroyed
        // gauges is left for the next test.
        gauges.clear();
        setGaugeLookup({});
        InstrumentFixture::TearDown();
    }
    // Builds the layout's gauges through the factory, as the client does, and loads them.
    void build(const std::string& layout) {
        setLayout(layout);
        // Some tests build several times. Emptying the list keeps its size and first entry those
        // of the latest layout.
        gauges.clear();
        GaugeFactory::instance().createGauges(gauges, false);
        // Comes before loading, because a gauge may look up another one while it loads: the
        // EPULIGHTHA lamp fails to load when it cannot find EPULIGHT.
        GaugeFactory::lookUpGaugesIn(gauges);
        for (const std::unique_ptr<Gauge>& gauge : gauges) {
            gauge->load();
        }
        // Puts the list in drawing order, so an index no longer has to match the order of
        // creation. Tests with more than one gauge therefore use findGauge().
        GaugeFactory::sortByZIndex(gauges);
    }
    // A section at (0, 0) in its design size, with its type and more children.
    void buildAtDesignSize(const std::string& name, const std::string& type, const std::string& extra = "") {
        // Takes the size from the shipped definition of the given type, so that one atlas pixel
        // covers one window pixel and cellShown() can compare without scaling. A failed assertion
        // here leaves this helper but not the calling test.
        GaugeDefinition definition;
        ASSERT_TRUE(definition.loadFile(folder.file("gauges/" + name + ".xml"), name));
        const std::optional<sf::Vector2i> size = definition.readDefaultSize(definition.findType(type));
        ASSERT_TRUE(size);
        const std::string typeXml = type.empty() ? "" : "<type>" + type + "</type>";
        build(section(name, placed(0, 0, static_cast<float>(size->x), static_cast<float>(size->y)),
                      typeXml + extra));
        ASSERT_FALSE(gauges.empty());
    }
    sf::Image frameAll() {
        // Several tests look for exactly this colour to tell that nothing was drawn at a point.
        window->clear(sf::Color(255, 0, 255));
        for (const std::unique_ptr<Gauge>& gauge : gauges) {
            gauge->draw(window.get());
        }
        sf::Texture grabbed;
        grabbed.create(window->getSize().x, window->getSize().y);
        // The frame is copied before display(), as the back buffer is undefined after the swap.
        grabbed.update(*window);
        window->display();
        return grabbed.copyToImage();
    }
    // Whether the marker beacon showed its lit cell in each of frames frames.
    std::vector<bool> beaconFrames(int frames, const sf::Image& atlas);
    GaugeList gauges;
};

// Of the pixels where the atlas cells cell and other differ, the share at which the window shows cell at
// place (drawn at the cell's size), so that a small lamp on a large cell still tells which is shown.
double cellShown(const sf::Image& shown, sf::IntRect place, const sf::Image& atlas, sf::IntRect cell,
                 sf::IntRect other) {
    int differing = 0;
    int same = 0;
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width; ++x) {
            const sf::Color texel = atlas.getPixel(cell.left + x, cell.top + y);
            // Skips texels that are not fully opaque, since those mix with what lies beneath, and
            // texels that look alike in both cells, since they cannot tell which one is shown.
            if (texel.a != 255 || near(texel, atlas.getPixel(other.left + x, other.top + y), 40)) {
                continue;
            }
            ++differing;
            same += near(shown.getPixel(place.left + x, place.top + y), texel, 16) ? 1 : 0;
        }
    }
    // Cells without any telling pixel give 0 instead of dividing by zero, so a check for more than
    // 0.9 fails rather than passing on nothing.
    return differing == 0 ? 0 : static_cast<double>(same) / differing;
}

std::vector<bool> LampsTest::beaconFrames(int frames, const sf::Image& atlas) {
    std::vector<bool> shown;
    for (int i = 0; i < frames; ++i) {
        // Each entry draws a whole frame, which also moves the blink on by one, so the length of a
        // run matters for the runs after it.
        shown.push_back(cellShown(frameAll(), {0, 0, 100, 102}, atlas, {0, 102, 100, 102}, {0, 0, 100, 102}) >
                        0.9);
    }
    return shown;
}

using Word = std::uint32_t FlightDataRecord::*;

// One lamp of a gauge drawn at its design size: its bit (no word: the lamp test), where it lies in the
// window, its lit cell and the cell of the dark picture under it.
struct LampCase {
    const char* section;
    // Empty means that the layout gets no type element, which selects the default look.
    const char* type;
    // The name under which the loaded gauge registers its atlas. The looks of a panel have
    // different keys.
    const char* key;
    // A pointer to a member, applied to the fixture's flight data, so that one table can cover
    // lamps from different words.
    Word word;
    std::uint32_t mask;
    // Usually equals the lit or dark cell in size and often in position, but it is kept apart
    // because window and atlas positions can differ, as with the ECM lamp, whose dark cell lies 71
    // rows lower.
    sf::IntRect place;
    sf::IntRect lit;
    sf::IntRect dark;
    // Further children for the section, needed by the rows of the paired EPU lamps.
    const char* extra = "";
};

constexpr Word lb = &FlightDataRecord::lightBits;
constexpr Word lb2 = &FlightDataRecord::lightBits2;
constexpr Word lb3 = &FlightDataRecord::lightBits3;
constexpr Word hsi = &FlightDataRecord::hsiBits;
// Moves the second lamp to x 200, clear of the first one's 96 pixels. Without this child it sits
// at the window's origin and would be drawn over the first lamp.
const char* const hydAirAside = "<hydair posx=\"200\" posy=\"0\"/>";

// Rows without a word describe lamps that light in the lamp test, both of them in the mlu looks of
// the eyebrows. Places and cells are in atlas pixels, which equal window pixels at design size.
const LampCase lampCases[] = {
    {"MASTERCAUTION", "", "MASTER_CAUTION", lb, 0x1, {0, 0, 512, 256}, {0, 256, 512, 256}, {0, 0, 512, 256}},
    {"EPULIGHT",
     "",
     "EPU_LIGHT",
     lb2,
     0x100000,
     {0, 0, 96, 96},
     {0, 96, 96, 96},
     {96, 96, 96, 96},
     hydAirAside},
    {"EPULIGHT", "", "EPU_LIGHT", lb3, 0x100, {200, 0, 96, 48}, {0, 0, 96, 48}, {96, 0, 96, 48}, hydAirAside},
    {"EPULIGHT",
     "",
     "EPU_LIGHT",
     lb3,
     0x200,
     {200, 48, 96, 48},
     {0, 48, 96, 48},
     {96, 48, 96, 48},
     hydAirAside},
    {"ECM", "", "ECM", lb2, 0x10000, {0, 0, 72, 71}, {0, 0, 72, 71}, {0, 71, 72, 71}},
    {"FLCSPWRTEST", "", "CADB", lb, 0x100, {0, 0, 90, 90}, {0, 0, 90, 90}, {0, 90, 90, 90}},
    {"JFS", "", "JFS", lb2, 0x200000, {0, 0, 155, 155}, {0, 155, 155, 155}, {0, 0, 155, 155}},
    {"LANDING_GEAR", "", "GEAR", lb3, 0x20000, {0, 0, 80, 150}, {256, 0, 80, 150}, {0, 0, 80, 150}},
    {"LANDING_GEAR", "", "GEAR", lb3, 0x40000, {125, 0, 80, 150}, {381, 0, 80, 150}, {125, 0, 80, 150}},
    {"LANDING_GEAR", "", "GEAR", lb3, 0x10000, {83, 0, 80, 80}, {339, 0, 80, 80}, {83, 0, 80, 80}},
    {"LANDING_GEAR", "f18", "GEAR_F18", lb3, 0x20000, {0, 80, 128, 80}, {256, 80, 128, 80}, {0, 80, 128, 80}},
    {"LANDING_GEAR",
     "f18",
     "GEAR_F18",
     lb3,
     0x40000,
     {128, 80, 128, 80},
     {384, 80, 128, 80},
     {128, 80, 128, 80}},
    {"LANDING_GEAR", "f18", "GEAR_F18", lb3, 0x10000, {64, 0, 128, 80}, {319, 0, 128, 80}, {64, 0, 128, 80}},
    {"MARKERBEACON",
     "",
     "MARKER_BEACON",
     hsi,
     0x4000,
     {0, 0, 100, 102},
     {0, 102, 100, 102},
     {0, 0, 100, 102}},
    {"MARKERBEACON",
     "",
     "MARKER_BEACON",
     hsi,
     0x8000,
     {0, 0, 100, 102},
     {0, 102, 100, 102},
     {0, 0, 100, 102}},
    {"LEFTINDEXER", "", "L_INDEXER", lb, 0x1000, {0, 0, 100, 100}, {100, 0, 100, 100}, {0, 0, 100, 100}},
    {"LEFTINDEXER",
     "",
     "L_INDEXER",
     lb,
     0x2000,
     {0, 100, 100, 100},
     {100, 100, 100, 100},
     {0, 100, 100, 100}},
    {"LEFTINDEXER",
     "",
     "L_INDEXER",
     lb,
     0x4000,
     {0, 200, 100, 100},
     {100, 200, 100, 100},
     {0, 200, 100, 100}},
    {"RIGHTINDEXER", "", "R_INDEXER", lb, 0x8000, {0, 0, 100, 100}, {100, 0, 100, 100}, {0, 0, 100, 100}},
    {"RIGHTINDEXER",
     "",
     "R_INDEXER",
     lb,
     0x10000,
     {0, 100, 100, 100},
     {100, 100, 100, 100},
     {0, 100, 100, 100}},
    {"RIGHTINDEXER",
     "",
     "R_INDEXER",
     lb,
     0x20000,
     {0, 200, 100, 100},
     {100, 200, 100, 100},
     {0, 200, 100, 100}},
    {"FLCSBIT", "", "FLCSBIT", lb3, 0x2000, {0, 0, 80, 48}, {0, 0, 80, 48}, {0, 96, 80, 48}},
    {"FLCSBIT", "", "FLCSBIT", lb3, 0x4000, {0, 48, 80, 48}, {0, 48, 80, 48}, {0, 144, 80, 48}},
    // the MLU halves are 34.5 pixels wide: the probes keep clear of the column where they meet
    {"FLCSBIT", "mlu", "FLCSBIT_MLU", lb3, 0x2000, {0, 0, 33, 43}, {0, 0, 33, 43}, {0, 44, 33, 43}},
    {"FLCSBIT", "mlu", "FLCSBIT_MLU", lb3, 0x4000, {36, 0, 33, 43}, {35, 0, 33, 43}, {36, 44, 33, 43}},
    {"ADV", "", "ADV", lb2, 0x20000000, {0, 0, 115, 57}, {0, 0, 115, 57}, {115, 0, 115, 57}},
    {"ADV", "", "ADV", lb, 0x80000000, {0, 58, 115, 56}, {0, 57, 115, 56}, {115, 58, 115, 56}},
    {"RIGHTEYEBROW", "", "RIGHTEYEBROW", lb, 0x20, {0, 0, 100, 50}, {0, 0, 100, 50}, {0, 100, 100, 50}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb,
     0x80,
     {100, 0, 100, 100},
     {100, 0, 100, 100},
     {100, 100, 100, 100}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb,
     0x200,
     {200, 0, 100, 50},
     {200, 0, 100, 50},
     {200, 100, 100, 50}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb,
     0x800,
     {300, 0, 100, 100},
     {300, 0, 100, 100},
     {300, 100, 100, 100}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb,
     0x400,
     {400, 0, 100, 50},
     {400, 0, 100, 50},
     {400, 100, 100, 50}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb2,
     0x80000000,
     {0, 50, 100, 50},
     {0, 50, 100, 50},
     {0, 150, 100, 50}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb3,
     0x8000,
     {200, 50, 100, 50},
     {200, 50, 100, 50},
     {200, 150, 100, 50}},
    {"RIGHTEYEBROW",
     "",
     "RIGHTEYEBROW",
     lb,
     0x4,
     {400, 50, 100, 50},
     {400, 50, 100, 50},
     {400, 150, 100, 50}},
    {"RIGHTEYEBROW",
     "mlu",
     "RIGHTEYEBROW_MLU",
     lb,
     0x400,
     {200, 50, 100, 50},
     {200, 50, 100, 50},
     {200, 150, 100, 50}},
    {"RIGHTEYEBROW",
     "mlu",
     "RIGHTEYEBROW_MLU",
     lb3,
     0x8000,
     {200, 0, 100, 50},
     {200, 0, 100, 50},
     {200, 100, 100, 50}},
    {"RIGHTEYEBROW",
     "mlu",
     "RIGHTEYEBROW_MLU",
     nullptr,
     0,
     {400, 0, 100, 100},
     {400, 0, 100, 100},
     {400, 100, 100, 100}},
    {"LEFTEYEBROW", "", "LEFT_EYEBROW", lb, 0x2, {0, 0, 160, 100}, {0, 0, 160, 100}, {0, 100, 160, 100}},
    {"LEFTEYEBROW", "mlu", "LEFT_EYEBROW_MLU", lb, 0x2, {0, 0, 171, 84}, {0, 0, 171, 84}, {0, 169, 171, 84}},
    {"LEFTEYEBROW",
     "mlu",
     "LEFT_EYEBROW_MLU",
     lb2,
     0x10000,
     {171, 0, 171, 84},
     {171, 0, 171, 84},
     {171, 169, 171, 84}},
    {"LEFTEYEBROW",
     "mlu",
     "LEFT_EYEBROW_MLU",
     nullptr,
     0,
     {0, 84, 342, 84},
     {0, 84, 342, 84},
     {0, 253, 342, 84}},
};

TEST_F(LampsTest, EachBitShowsItsLitCellOverTheDarkPicture) {
    for (const LampCase& lamp : lampCases) {
        SCOPED_TRACE(std::string(lamp.section) + " " + lamp.type + " " +
                     (lamp.word ? std::to_string(lamp.mask) : "lamp test"));
        resetFlightData(flightData);
        // The marker beacon rows light from this word, so it has to be zero for their dark frame.
        flightData.hsiBits = 0;
        // Makes sure that the atlas read below was loaded by this row's gauge and is not left over
        // from an earlier row.
        TextureRegistry::clear();
        buildAtDesignSize(lamp.section, lamp.type, lamp.extra);
        const sf::Image atlas = TextureRegistry::get(lamp.key).copyToImage();
        // Reading pixels of an empty image is not allowed, so a picture that did not load ends the
        // test here.
        ASSERT_GT(atlas.getSize().x, 0u);

        // The dark frame is checked first. Without it, a lamp that is always lit would pass.
        const sf::Image dark = frameAll();
        EXPECT_GT(cellShown(dark, lamp.place, atlas, lamp.dark, lamp.lit), 0.9);
        if (lamp.word) {
            // Overwrites the whole word, so the row's lamp has to answer to this bit alone.
            flightData.*lamp.word = lamp.mask;
        } else {
            // One of the simulator's lamp test patterns, given as a whole word because
            // isLampTest() compares for equality.
            flightData.lightBits3 = 0x1047EFFF;
        }
        const sf::Image lit = frameAll();
        EXPECT_GT(cellShown(lit, lamp.place, atlas, lamp.lit, lamp.dark), 0.9);
    }
}

TEST_F(LampsTest, MluRightEyebrowNeverLightsTheDefaultOnlyLampsAndTheDefaultHasNoTestLamp) {
    buildAtDesignSize("RIGHTEYEBROW", "mlu");
    const sf::Image atlas = TextureRegistry::get("RIGHTEYEBROW_MLU").copyToImage();
    // In the default look these bits light the lamps at 200, 0 and 400, 50. The mlu look has other
    // lamps at those places, and they must stay dark.
    flightData.lightBits = 0x200 | 0x4;
    const sf::Image shown = frameAll();
    EXPECT_LT(cellShown(shown, {200, 0, 100, 50}, atlas, {200, 0, 100, 50}, {200, 100, 100, 50}), 0.1);
    EXPECT_LT(cellShown(shown, {400, 50, 100, 50}, atlas, {400, 50, 100, 50}, {400, 150, 100, 50}), 0.1);
    // The count belongs to the frame just drawn. It also catches a lamp that lit somewhere the two
    // pixel checks do not look.
    EXPECT_EQ(static_cast<RightEyebrow&>(*gauges[0]).getLitCount(), 0);

    TextureRegistry::clear();
    buildAtDesignSize("RIGHTEYEBROW", "");
    flightData.lightBits = 0;
    // The pattern contains 0x8000, the bit of the default look's lamp at 200, 50, so exactly one
    // lamp lights through its ordinary bit. A lamp test that lit lamps by itself would give a
    // higher count.
    flightData.lightBits3 = 0x1147EFFF;
    frameAll();
    EXPECT_EQ(static_cast<RightEyebrow&>(*gauges[0]).getLitCount(), 1)
        << "only the lamp whose bit the test sets";
}

TEST_F(LampsTest, VariantNamesAreCaseSensitive) {
    const struct {
        const char* section;
        const char* type;
        int variant;
    } cases[] = {{"LANDING_GEAR", "f18", 1}, {"LANDING_GEAR", "F18", 0}, {"FLCSBIT", "mlu", 1},
                 {"FLCSBIT", "MLU", 0},      {"RIGHTEYEBROW", "mlu", 1}, {"RIGHTEYEBROW", "Mlu", 0},
                 {"LEFTEYEBROW", "mlu", 1},  {"LEFTEYEBROW", "MLU", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.type);
        build(section(c.section, placed(0, 0, 100, 100), std::string("<type>") + c.type + "</type>"));
        ASSERT_EQ(gauges.size(), 1u);
        // Stays -1 when none of the casts below fits, which matches no expected variant and so
        // fails the case.
        int variant = -1;
        if (auto* gear = dynamic_cast<LandingGear*>(gauges[0].get())) {
            variant = gear->getVariant();
        } else if (auto* bit = dynamic_cast<FLCSBit*>(gauges[0].get())) {
            // Both eyebrows are reached through their common base class, so one branch serves four
            // of the cases.
            variant = bit->getVariant();
        } else if (auto* eyebrow = dynamic_cast<Eyebrow*>(gauges[0].get())) {
            variant = eyebrow->getVariant();
        }
        EXPECT_EQ(variant, c.variant);
    }
    EXPECT_TRUE(TextureRegistry::contains("GEAR_F18") && TextureRegistry::contains("GEAR"))
        << "each gear look keeps its own picture";
    // the default left eyebrow, built after the MLU one, measures its own picture, not the MLU's
    EXPECT_EQ(static_cast<const Eyebrow&>(*gauges[0]).getDesignSize(), sf::Vector2f(160, 100));
}

TEST_F(LampsTest, MarkerBeaconBlinksSteadiesAndResumes) {
    buildAtDesignSize("MARKERBEACON", "");
    const sf::Image atlas = TextureRegistry::get("MARKER_BEACON").copyToImage();
    const auto& beacon = static_cast<const MarkerBeacon&>(*gauges[0]);

    // With both blink bits set the fast pattern wins, and ten frames are one full period, which
    // leaves the counter at its start for the slow pattern.
    flightData.hsiBits = 0x4000 | 0x8000;
    flightData.blinkBits = 0x1 | 0x2;
    EXPECT_EQ(beaconFrames(10, atlas),
              (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
    flightData.blinkBits = 0x2;
    // Stops four frames into the slow pattern, at counter 4, so that the steady and dark stretches
    // that follow have something to preserve.
    EXPECT_EQ(beaconFrames(4, atlas), (std::vector<bool>{true, true, false, false}));
    flightData.blinkBits = 0;
    EXPECT_EQ(beaconFrames(2, atlas), (std::vector<bool>{true, true}));
    // The blink bit is set again while the lamp is dark, to show that frames without a beacon
    // signal do not advance the counter.
    flightData.hsiBits = 0;
    flightData.blinkBits = 0x2;
    EXPECT_EQ(beaconFrames(2, atlas), (std::vector<bool>{false, false}));
    EXPECT_EQ(beacon.getBlinkCounter(), 4) << "a dark or steady lamp keeps its count";
    // Either of the two signal bits is enough to light the lamp, so the blink resumes with just
    // this one.
    flightData.hsiBits = 0x8000;
    EXPECT_EQ(beaconFrames(3, atlas), (std::vector<bool>{false, true, true}))
        << "the slow pattern goes on from its fifth frame";
}

TEST_F(LampsTest, PedestalMarkerBeaconKeepsItsOwnPictureBesideTheStandAloneLamp) {
    buildAtDesignSize("MARKERBEACON", "");
    MarkerBeacon embedded("MARKER_BEACON");
    // Loads the picture for use inside another panel and registers it under a key of its own,
    // leaving the stand-alone lamp's texture in place.
    ASSERT_TRUE(embedded.loadForCP60());
    EXPECT_TRUE(embedded.isVisible());
    const sf::Image standAlone = TextureRegistry::get("MARKER_BEACON").copyToImage();
    const sf::Image pedestal = TextureRegistry::get("MARKER_BEACON_CP60").copyToImage();
    // Guards the byte comparison, which reads 100 * 204 pixels of four bytes each through a raw
    // pointer.
    ASSERT_EQ(pedestal.getSize(), sf::Vector2u(100, 204));
    // The bytes are copied into vectors, because comparing the pointers themselves would compare
    // addresses and not pictures.
    EXPECT_NE(std::vector<std::uint8_t>(standAlone.getPixelsPtr(), standAlone.getPixelsPtr() + 100 * 204 * 4),
              std::vector<std::uint8_t>(pedestal.getPixelsPtr(), pedestal.getPixelsPtr() + 100 * 204 * 4));
}

TEST_F(LampsTest, MasterCautionTurnedAQuarterTurnTurnsItsRegionWithIt) {
    // Replaces the definition in the test's own folder with three regions: one smaller than the
    // lamp, one inside it and one to its right. It has to be written before the build that reads
    // it.
    folder.write("gauges/MASTERCAUTION.xml",
                 "<Gauge><type name=\"default\"><buttons><button name=\"SimMasterCaution\">2,2,10,10</button>"
                 "<button name=\"Second\">5,6,20,20</button><button name=\"Beside\">210,10,20,20</button>"
                 "</buttons></type></Gauge>");
    build(section("MASTERCAUTION", placed(300, 50, 200, 100), "<angle>90</angle>"));
    auto& lamp = static_cast<MasterCaution&>(*gauges[0]);
    EXPECT_EQ(lamp.getAngle(), 90);
    ASSERT_EQ(lamp.getButtons().size(), 3u);
    const GaugeButton& whole = lamp.getButtons()[0];
    EXPECT_EQ(sf::IntRect(whole.x, whole.y, whole.w, whole.h), sf::IntRect(300, 50, 200, 100))
        << "a first region smaller than the lamp still covers it";
    // The region's 5 is added to the lamp's 300. Only the first region is stretched over the lamp,
    // the others keep their own rectangle.
    EXPECT_EQ(lamp.getButtons()[1].x, 305);

    const sf::Image shown = frameAll();
    // A clockwise quarter turn about 300, 50 sends a point to 300 - (y - 50), 50 + (x - 300). The
    // lamp's centre 400, 100 lands on 250, 150, and the lamp now covers x 200 to 300 and y 50 to
    // 250.
    EXPECT_NE(shown.getPixel(250, 150), sf::Color(255, 0, 255)) << "turned clockwise about its corner";
    EXPECT_EQ(shown.getPixel(450, 80), sf::Color(255, 0, 255)) << "nothing where it lay unturned";

    leftDown = true;
    // turned regions are hit-tested on the desktop
    const sf::Vector2i desktop =
        window->getPosition() + sf::Vector2i(window->borderOffsetX, window->borderOffsetY);
    // Lies within the lamp's unturned rectangle, where a click must no longer count.
    pointer = desktop + sf::Vector2i(450, 80);
    frameAll();
    EXPECT_TRUE(sent.empty());
    pointer = desktop + sf::Vector2i(250, 150);
    frameAll();
    EXPECT_EQ(sent, std::vector<std::string>{"SimMasterCaution"});
    // a region beside the lamp turns with it about the lamp's corner, not about its own
    leftDown = false;
    frameAll();
    leftDown = true;
    sent.clear();
    // The Beside region starts at 510, 60. Turned about its own corner it would have its centre
    // here, so a click at this point must send nothing.
    pointer = desktop + sf::Vector2i(500, 70);
    frameAll();
    EXPECT_TRUE(sent.empty());
    // The region's centre 520, 70 turned about the lamp's corner gives 300 - 20 = 280 and 50 + 220
    // = 270.
    pointer = desktop + sf::Vector2i(280, 270);
    frameAll();
    EXPECT_EQ(sent, std::vector<std::string>{"Beside"});

    lamp.setPosition(10, 10);
    lamp.setPosition(10, 10);
    EXPECT_EQ(lamp.getButtons()[0].x, 10);
    EXPECT_EQ(lamp.getButtons()[1].x, 15) << "placing again moves the regions from where they were";
    EXPECT_EQ(lamp.getButtons()[1].y, 16);
}

TEST_F(LampsTest, MasterCautionWithoutRegionsHasNothingToClick) {
    folder.write("gauges/MASTERCAUTION.xml", "<Gauge><type name=\"default\"/></Gauge>");
    // Stretching the first region over the lamp needs a region to stretch. With none defined, a
    // click in the middle of the lamp does nothing.
    build(section("MASTERCAUTION", placed(0, 0, 200, 100)));
    EXPECT_TRUE(gauges[0]->getButtons().empty());
    leftDown = true;
    pointer = {50, 50};
    frameAll();
    EXPECT_TRUE(sent.empty());
}

TEST_F(LampsTest, RightEyebrowShowsItsHiddenWindowWhenALampLightsAndTheLeftNever) {
    for (const char* name : {"RIGHTEYEBROW", "LEFTEYEBROW"}) {
        SCOPED_TRACE(name);
        build(section(name, placed(0, 0, 250, 50)));
        window->visible = false;
        // The flag and the real window are changed together, here and when they are restored, so
        // the panel starts from a consistent state.
        window->setVisible(false);
        frameAll();
        EXPECT_FALSE(window->visible) << "stays hidden while every lamp is dark";
        // One bit for each eyebrow, 0x20 for the right and 0x2 for the left, so both have a lit
        // lamp and only their handling of the window differs.
        flightData.lightBits = 0x20 | 0x2;
        frameAll();
        EXPECT_EQ(window->visible, std::string(name) == "RIGHTEYEBROW");
        flightData.lightBits = 0;
        // Shown again for the second pass of the loop and with the lamps off.
        window->visible = true;
        window->setVisible(true);
    }
}

TEST_F(LampsTest, EyebrowTurnedHalfATurnKeepsItsLampsOnTheirDarkPlaces) {
    // A half turn about 600, 300 moves the panel to x 100 to 600 and y 200 to 300, which keeps it
    // inside the window.
    build(section("RIGHTEYEBROW", placed(600, 300, 500, 100), "<angle>180</angle>"));
    const sf::Image atlas = TextureRegistry::get("RIGHTEYEBROW").copyToImage();
    flightData.lightBits = 0x20;
    const sf::Image shown = frameAll();
    // ENG FIRE at column 0, row 0 now lies left of and above the corner, upside down
    int same = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Both axes run backwards from the corner: atlas pixel 0, 0 is found at 599, 299 and
            // pixel 99, 49 at 500, 250.
            same += near(shown.getPixel(599 - x, 299 - y), atlas.getPixel(x, y), 16) ? 1 : 0;
        }
    }
    // Asks for 4500 of the 5000 pixels, which leaves room for smoothing at the edges.
    EXPECT_GT(same, 100 * 50 * 9 / 10);
    // This point lies in the unturned rectangle and must still show the background.
    EXPECT_EQ(shown.getPixel(650, 320), sf::Color(255, 0, 255));
}

TEST_F(LampsTest, EyebrowWhoseAtlasIsMissingDrawsNoLamps) {
    // Removed before the build, as the gauge reads its atlas while loading. The build does not
    // stop at a failed load, so the gauge can still be examined.
    std::filesystem::remove(folder.file("gauges/righteyebrow.png"));
    build(section("RIGHTEYEBROW", placed(0, 0, 250, 50)));
    auto& eyebrow = static_cast<RightEyebrow&>(*gauges[0]);
    EXPECT_EQ(eyebrow.getDesignSize(), sf::Vector2f(0, 0));
    EXPECT_EQ(eyebrow.getLampScale(), sf::Vector2f(0, 0)) << "no division by the missing picture's size";
    eyebrow.setSize(100, 20);
    EXPECT_EQ(eyebrow.getLampScale(), sf::Vector2f(0, 0));
    // Lights every lamp of this word to force the drawing path. There is no assertion after it;
    // the frame passes by completing without a picture.
    flightData.lightBits = 0xFFFFFFFF;
    frameAll();
}

TEST_F(LampsTest, EpuPairSharesOneSizeAndPlacesTheHydrazineLampByItsChild) {
    build(section("EPULIGHT", placed(40, 30, 96, 96)));
    // One section yields two gauges, the lamp itself and EPULIGHTHA.
    ASSERT_EQ(gauges.size(), 2u);
    Gauge* hydAir = findGauge("EPULIGHTHA");
    ASSERT_NE(hydAir, nullptr);
    EXPECT_EQ(hydAir->getPosition(), sf::Vector2f(0, 0)) << "no hydair child: the window's origin";
    EXPECT_EQ(hydAir->getSize(), sf::Vector2f(96, 96));
    EXPECT_EQ(hydAir->getZIndex(), 0) << "drawn after every other gauge";
    // The size is shared in both directions: resizing the first lamp changes the second, and the
    // other way round below.
    findGauge("EPULIGHT")->setSize(50, 40);
    EXPECT_EQ(hydAir->getSize(), sf::Vector2f(50, 40));
    hydAir->setSize(60, 60);
    EXPECT_EQ(findGauge("EPULIGHT")->getSize(), sf::Vector2f(60, 60));

    build(section("EPULIGHT", placed(40, 30, 96, 96), "<hydair posx=\"300\" posy=\"20\"/>"));
    EXPECT_EQ(findGauge("EPULIGHTHA")->getPosition(), sf::Vector2f(300, 20));

    EPULightHydAir alone("EPULIGHTHA");
    // The first lamp still exists in the list, but an empty lookup keeps the new gauge from
    // finding it.
    setGaugeLookup({});
    EXPECT_FALSE(alone.load()) << "without its lamp it has nothing to copy";
}

TEST_F(LampsTest, AvtrFillsGreenWhileRecordingAndSendsItsRegion) {
    build(section("AVTR", placed(10, 10, 60, 40)));
    flightData.hsiBits = 0;
    // The point lies well inside the lamp, which spans 10 to 70 and 10 to 50, so one pixel is
    // enough to read the fill colour. The same point serves for the click.
    EXPECT_EQ(frameAll().getPixel(30, 30), sf::Color(41, 41, 41));
    flightData.hsiBits = 0x2000;
    EXPECT_EQ(frameAll().getPixel(30, 30), sf::Color(75, 228, 77));
    leftDown = true;
    pointer = {30, 30};
    frameAll();
    EXPECT_EQ(sent, std::vector<std::string>{"SimAVTRToggle"});
}

TEST_F(LampsTest, LampWithoutWindowFailsToLoadAndDrawsNothing) {
    // Written by hand because the layout must name no window for the gauge.
    setLayout("<ECM><posx>0</posx><posy>0</posy><width>72</width><height>71</height></ECM>");
    GaugeList list;
    GaugeFactory::instance().createGauges(list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]->load());
    // Drawing after a failed load must be harmless. The test passes here by not crashing.
    list[0]->draw(window.get());
}

} // namespace
