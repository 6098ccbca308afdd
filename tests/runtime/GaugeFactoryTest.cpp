/*
 * Checks how a layout becomes a list of gauges, and whether those gauges need flight data or the
 * cockpit texture. Plain Gauge objects, made by registered creators, stand in for the real
 * classes, which leaves the factory's own table, splitting and order under test. createGauges()
 * makes the gauges in table order, whatever the order in the layout; build() also drops the old
 * list, loads the gauges and sorts them with the highest z-index first. Layout and lookups are
 * global, so the fixture clears them after each test.
 */
#include "runtime/GaugeFactory.h"
#include "foundation/ConfigDocument.h"

#include "RenderBench.h"
#include "TempFolder.h"

#include "runtime/KIVOWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names(const GaugeList& gauges) {
    std::vector<std::string> result;
    for (const auto& gauge : gauges) {
        result.push_back(gauge->getName());
    }
    return result;
}

// A factory with a plain gauge registered for every section, extra gauge and split panel.
GaugeFactory everyClassRegistered() {
    GaugeFactory factory;
    const auto plain = [](const std::string& name) { return std::make_unique<Gauge>(name); };
    for (const std::string& section : GaugeFactory::sections()) {
        // The check names the section if the factory refuses one of its own names.
        EXPECT_TRUE(factory.registerCreator(section, plain)) << section;
    }
    // EPULIGHTHA comes out of the EPULIGHT section as a second gauge, so it gets a creator
    // separately from the loop.
    EXPECT_TRUE(factory.registerCreator("EPULIGHTHA", plain));
    for (const char* section : {"ELEC", "TWA", "TWP"}) {
        // A part creator receives the parent's name and a part number counted from 1, so part 3 of
        // TWA is named TWA3.
        EXPECT_TRUE(factory.registerPartCreator(section, [](const std::string& parent, int part) {
            return std::make_unique<Gauge>(parent + std::to_string(part));
        }));
    }
    return factory;
}

class GaugeFactoryLayout : public ::testing::Test {
protected:
    void TearDown() override {
        layoutDocument.clear();
        // The lookup used by the build test refers to windows local to that test, so it must not
        // stay set once they are gone.
        setGaugeWindowLookup({});
        setGaugeLookup({});
    }
    void setLayout(const std::string& text) {
        layoutDocument.clear();
        ASSERT_EQ(layoutDocument.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    }
    TempProgramFolder folder;
    GaugeFactory factory = everyClassRegistered();
};

TEST(GaugeFactoryTable, ListsEverySectionOnceAndRefusesOtherNames) {
    const std::vector<std::string> sections = GaugeFactory::sections();
    // A section added to or taken from the table changes this count. The first and last names pin
    // both ends of the order in which gauges are made.
    EXPECT_EQ(sections.size(), 58u);
    EXPECT_EQ(std::set<std::string>(sections.begin(), sections.end()).size(), sections.size());
    EXPECT_EQ(sections.front(), "SPEEDBRAKE");
    EXPECT_EQ(sections.back(), "ClientStatus");

    GaugeFactory factory;
    const auto plain = [](const std::string& name) { return std::make_unique<Gauge>(name); };
    // WINDOWS is a layout section that makes no gauge, names are case-sensitive, an empty creator
    // is refused, and HSI cannot be split into parts.
    EXPECT_FALSE(factory.registerCreator("WINDOWS", plain));
    EXPECT_FALSE(factory.registerCreator("hsi", plain));
    EXPECT_FALSE(factory.registerCreator("HSI", nullptr));
    EXPECT_FALSE(factory.registerPartCreator("HSI", [](const std::string&, int) { return nullptr; }));
    EXPECT_TRUE(factory.registerCreator("HSI", plain));
    EXPECT_TRUE(factory.hasCreator("HSI"));
    EXPECT_FALSE(factory.hasCreator("ADI"));
}

TEST_F(GaugeFactoryLayout, SectionsMakeTheirGaugesAndNeeds) {
    // Splitting needs the exact text true; ELEC with True stays whole. TWA splits into three
    // parts, or five with type mlu, while TWP gives five without any type.
    const struct {
        const char* layout;
        // Matters for CP60, which asks for the cockpit texture only when this is set.
        bool exportCP60;
        std::vector<std::string> gauges;
        bool flightData;
        // For UFC the type decides, with exact case: F18C needs the texture and f18c does not.
        bool cockpitTexture;
    } cases[] = {
        {"<LEFT_MFD/>", false, {"LEFT_MFD"}, false, true},
        {"<RWR/>", false, {"RWR"}, true, true},
        {"<ATD/>", false, {"ATD"}, true, true},
        {"<THIRD_MFD/>", false, {"THIRD_MFD"}, true, false},
        {"<WINDOWS/><CALLBACKS/><MISC/><hsi/>", false, {}, false, false},
        {"<TWA/>", false, {"TWA"}, true, false},
        {"<TWA><split>true</split><type>mlu</type></TWA>",
         false,
         {"TWA", "TWA1", "TWA2", "TWA3", "TWA4", "TWA5"},
         true,
         false},
        {"<TWA><split>true</split></TWA>", false, {"TWA", "TWA1", "TWA2", "TWA3"}, true, false},
        {"<TWP><split>true</split></TWP>",
         false,
         {"TWP", "TWP1", "TWP2", "TWP3", "TWP4", "TWP5"},
         true,
         false},
        {"<ELEC><split>True</split></ELEC>", false, {"ELEC"}, true, false},
        {"<EPULIGHT/>", false, {"EPULIGHT", "EPULIGHTHA"}, true, false},
        {"<UFC><type>Block60</type></UFC>", false, {"UFC"}, true, true},
        {"<UFC><type>F18C</type></UFC>", false, {"UFC"}, true, true},
        {"<UFC><type>f18c</type></UFC>", false, {"UFC"}, true, false},
        {"<CP60/>", false, {"CP60"}, true, false},
        {"<CP60/>", true, {"CP60"}, true, true},
        {"<HUD/><ALT/><SPEEDBRAKE/>", false, {"SPEEDBRAKE", "ALT", "HUD"}, true, true},
    };
    for (const auto& c : cases) {
        setLayout(c.layout);
        GaugeList gauges;
        const GaugeNeeds needs = factory.createGauges(gauges, c.exportCP60);
        EXPECT_EQ(names(gauges), c.gauges) << c.layout;
        EXPECT_EQ(needs.flightData, c.flightData) << c.layout;
        EXPECT_EQ(needs.cockpitTexture, c.cockpitTexture) << c.layout;
    }
}

TEST_F(GaugeFactoryLayout, SectionWithoutClassMakesNothingAndSaysSo) {
    setLayout("<HSI/><LEFT_MFD/><ELEC><split>true</split></ELEC>");
    // ELEC has a creator here but its parts have none, so the panel itself is made and only the
    // parts are missing. One gap must not stop the sections after it.
    GaugeFactory partial;
    partial.registerCreator("HSI", [](const std::string& name) { return std::make_unique<Gauge>(name); });
    partial.registerCreator("ELEC", [](const std::string& name) { return std::make_unique<Gauge>(name); });
    GaugeList gauges;
    const GaugeNeeds needs = partial.createGauges(gauges, false);
    EXPECT_EQ(names(gauges), (std::vector<std::string>{"HSI", "ELEC"}));
    // LEFT_MFD still asks for the cockpit texture: what a section needs does not hang on its class
    EXPECT_TRUE(needs.flightData);
    EXPECT_TRUE(needs.cockpitTexture);
    const std::string log = folder.read("logs/client_log.txt");
    EXPECT_NE(log.find("No gauge class is registered for LEFT_MFD"), std::string::npos) << log;
    EXPECT_NE(log.find("No gauge class is registered for ELEC parts"), std::string::npos) << log;
}

TEST_F(GaugeFactoryLayout, BuildLoadsAndSortsTheLayoutFixture) {
    ASSERT_TRUE(ensureDisplay());
    ASSERT_TRUE(layoutDocument.load(KIVO_TEST_FIXTURES "/layouts/factory.xml"));
    KIVOWindow kivo;
    KIVOWindow left;
    // Two separate windows show that each gauge gets the one its section names; an unknown name
    // gives null.
    const auto windows = [&](const std::string& name) -> KIVOWindow* {
        if (name == "KIVO") {
            return &kivo;
        }
        return name == "LEFT" ? &left : nullptr;
    };
    GaugeList gauges;
    // This gauge must not survive: build() starts from an empty list, so a rebuild does not pile
    // up old gauges.
    gauges.push_back(std::make_unique<Gauge>("LEFTOVER"));
    const GaugeNeeds needs = factory.build(gauges, windows, false);
    EXPECT_TRUE(needs.flightData);
    EXPECT_FALSE(needs.cockpitTexture);

    // Made in table order MACH ALT ADI HSI EPULIGHT EPULIGHTHA ELEC ELEC1..4; the gauges without a window of
    // their own (MACH, and the plain stand-ins for the extra and split gauges) keep zIndex 0.
    EXPECT_EQ(names(gauges), (std::vector<std::string>{"ALT", "HSI", "ELEC", "ADI", "EPULIGHT", "MACH",
                                                       "EPULIGHTHA", "ELEC1", "ELEC2", "ELEC3", "ELEC4"}));
    const auto find = [&](const std::string& name) -> const Gauge& {
        // The first star yields the owning pointer, the second the gauge. The name must be in the
        // list.
        return **std::find_if(gauges.begin(), gauges.end(),
                              [&](const auto& g) { return g->getName() == name; });
    };
    // A section without a zindex loads with 9999, so such gauges come before ADI with its 5.
    EXPECT_EQ(find("ALT").getZIndex(), 9999);
    EXPECT_EQ(find("ALT").getWindow(), &kivo);
    EXPECT_EQ(find("HSI").getWindow(), &left);
    EXPECT_EQ(find("ADI").getZIndex(), 5);
    // A gauge that gets no window stays in the list, hidden and with a null window, so users of
    // the list must expect both.
    EXPECT_FALSE(find("MACH").isVisible());
    EXPECT_EQ(find("MACH").getWindow(), nullptr);
}

} // namespace
