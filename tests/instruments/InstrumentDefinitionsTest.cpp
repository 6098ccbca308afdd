/*
 * Builds every gauge section the factory knows in this table, one at a time, and checks it against
 * its definition. For each row a layout holding just that section is set, the definition is looked
 * up for its design size, and then the factory makes the gauge from the same layout, which is
 * loaded and asked for its click regions. The layout therefore has to be in place before either
 * the definition or the factory is used. The rows share the factory and the log, and the log is
 * examined once after the last of them.
 */
#include "foundation/XmlHelpers.h"
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/Pedestal.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "InstrumentTestSupport.h"

namespace {

using InstrumentDefinitions = InstrumentFixture;

// Each section's shipped definition gives the factory a gauge that loads, at its design size, with the
// regions its class reads.
TEST_F(InstrumentDefinitions, FactoryBuildsEachSectionFromItsShippedDefinition) {
    // The factory is one shared instance that makes gauges by section name, so the instruments,
    // the panels and the pedestal all have to be registered before the first row asks for a gauge.
    registerInstruments();
    registerPanels();
    registerPedestal();
    // One row is one section and type with the design size and the number of click regions
    // expected of it. The row HSI, electronic asks for the text "1024,1024" and five regions,
    // while plain HSI asks for "512,512" and four.
    const struct {
        const char* section;
        const char* type;
        sf::Vector2i size;
        std::size_t regions;
    } cases[] = {{"ADI", "", {512, 512}, 2},
                 {"ADI", "f18", {512, 512}, 0},
                 {"STANDBYADI", "", {220, 220}, 2},
                 {"SPEEDBRAKE", "", {74, 92}, 0},
                 {"SPEEDBRAKE", "digital", {30, 70}, 0},
                 {"TRIMPITCH", "", {223, 203}, 0},
                 {"TRIMPITCH", "digital", {70, 70}, 0},
                 {"TRIMROLL", "", {211, 164}, 0},
                 {"TRIMROLL", "digital", {70, 70}, 0},
                 {"TRIMYAW", "", {229, 256}, 0},
                 {"TRIMYAW", "digital", {70, 70}, 0},
                 {"MACH", "", {458, 458}, 2},
                 {"MACH", "f18", {512, 512}, 0},
                 {"ALT", "", {825, 825}, 2},
                 {"ALT", "f18", {512, 512}, 0},
                 {"AOA", "", {198, 448}, 0},
                 {"AOA", "mlu", {198, 448}, 0},
                 {"VVI", "", {198, 448}, 0},
                 {"VVI", "mlu", {342, 768}, 0},
                 {"VVI", "f18", {512, 512}, 0},
                 {"HSI", "", {512, 512}, 4},
                 {"HSI", "electronic", {1024, 1024}, 5},
                 {"COMPASS", "", {670, 520}, 0},
                 {"ServerStatus", "", {40, 40}, 0},
                 {"ClientStatus", "", {40, 40}, 0},
                 {"CLOCK", "", {300, 300}, 0},
                 {"CLOCK", "digital", {250, 50}, 0},
                 {"KNEEBOARD", "", {400, 600}, 0},
                 {"LANDING_GEAR", "", {205, 256}, 0},
                 {"LANDING_GEAR", "f18", {256, 160}, 0},
                 {"MASTERCAUTION", "", {512, 256}, 1},
                 {"MARKERBEACON", "", {100, 102}, 0},
                 {"LEFTINDEXER", "", {100, 300}, 0},
                 {"RIGHTINDEXER", "", {100, 300}, 0},
                 {"ECM", "", {72, 71}, 0},
                 {"FLCSPWRTEST", "", {90, 90}, 0},
                 {"JFS", "", {155, 155}, 0},
                 {"FLCSBIT", "", {80, 96}, 0},
                 {"FLCSBIT", "mlu", {69, 43}, 0},
                 {"ADV", "", {115, 115}, 0},
                 {"AVTR", "", {60, 40}, 1},
                 {"RIGHTEYEBROW", "", {500, 100}, 0},
                 {"RIGHTEYEBROW", "mlu", {500, 100}, 0},
                 {"LEFTEYEBROW", "", {160, 100}, 0},
                 {"LEFTEYEBROW", "mlu", {343, 169}, 0},
                 {"OILPRESS", "", {250, 250}, 0},
                 {"OILPRESS", "mlu", {250, 250}, 0},
                 {"OILPRESS", "digital", {250, 250}, 0},
                 {"NOZZLE", "", {250, 250}, 0},
                 {"NOZZLE", "digital", {250, 250}, 0},
                 {"RPM", "", {250, 250}, 0},
                 {"RPM", "mlu", {250, 250}, 0},
                 {"RPM", "digital", {250, 250}, 0},
                 {"FTIT", "", {250, 250}, 0},
                 {"FTIT", "mlu", {250, 250}, 0},
                 {"FTIT", "digital", {250, 250}, 0},
                 {"HYDPRESSA", "", {250, 250}, 0},
                 {"HYDPRESSA", "mlu", {250, 250}, 0},
                 {"HYDPRESSA", "digital", {250, 250}, 0},
                 {"HYDPRESSB", "", {250, 250}, 0},
                 {"HYDPRESSB", "mlu", {250, 250}, 0},
                 {"HYDPRESSB", "digital", {250, 250}, 0},
                 {"CABINPRESS", "", {250, 250}, 0},
                 {"EPUFUEL", "", {250, 250}, 0},
                 {"EPUFUEL", "digital", {250, 250}, 0},
                 {"FUEL", "", {202, 202}, 0},
                 {"FUEL", "digital", {150, 200}, 0},
                 {"FUELFLOW", "", {145, 126}, 0},
                 {"FUELFLOW", "digital", {150, 40}, 0},
                 {"FUELFLOW", "A-type", {512, 512}, 0},
                 {"ENGINE_BLOCK", "", {512, 372}, 0},
                 {"ENGINE_BLOCK", "F18C", {512, 372}, 0},
                 {"ENGINE_BLOCK", "F18E", {512, 395}, 0},
                 {"CAUTION", "", {740, 571}, 0},
                 {"CAUTION", "mlu", {740, 571}, 0},
                 {"ELEC", "", {208, 452}, 0},
                 {"ELEC", "pw", {208, 452}, 0},
                 {"CMDS", "", {320, 96}, 0},
                 {"EPAFTWP", "", {256, 300}, 3},
                 {"TWA", "", {424, 500}, 3},
                 {"TWA", "mlu", {256, 490}, 3},
                 {"TWP", "", {740, 700}, 6},
                 {"TWP", "mlu", {288, 337}, 5},
                 {"RWR", "", {300, 300}, 0},
                 {"ATD", "", {1024, 1024}, 11},
                 {"CP60", "", {528, 760}, 30},
                 {"MPCD", "", {436, 436}, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.type);
        // An empty type leaves the element out altogether, so that row tests what a section
        // without a type gets. With "f18" the section carries <type>f18</type>.
        const std::string type = *c.type ? std::string("<type>") + c.type + "</type>" : "";
        setLayout(section(c.section, placed(0, 0, 100, 100), type));
        // Neither the definition nor findType is handed the type, so the layout set just above is
        // what tells the rows of one section apart.
        GaugeDefinition definition;
        ASSERT_TRUE(definition.load(c.section));
        // The pointer is dereferenced next, so a missing type has to end the test here. The rows
        // after it are then not run.
        const tinyxml2::XMLElement* found = definition.findType();
        ASSERT_NE(found, nullptr);
        // The size is compared as text, so the definition has to spell it with a comma and no
        // space, as in "74,92".
        EXPECT_EQ(getChildText(found, "defaultsize"),
                  std::to_string(c.size.x) + "," + std::to_string(c.size.y));

        // The list is new for each row, so a size of one means that this layout gave exactly one
        // gauge.
        GaugeList gauges;
        EXPECT_TRUE(GaugeFactory::instance().createGauges(gauges, false).flightData);
        ASSERT_EQ(gauges.size(), 1u);
        EXPECT_TRUE(gauges[0]->load());
        // The regions are counted after load, and the number does not depend on the 100 x 100
        // placement, which is the same for every row.
        EXPECT_EQ(gauges[0]->getButtons().size(), c.regions);
    }
    // Looking once after the loop is enough, because a message about an xml file logged by any row
    // is still in the log. The check covers definitions that load with a complaint as well.
    EXPECT_EQ(generalLog().find("xml file"), std::string::npos);
}

} // namespace
