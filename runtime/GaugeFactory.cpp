/*
 * Turns the sections present in the layout into a list of loaded gauges. A constant table fixes
 * which sections count, their order and their needs, while two maps of registered creators do the
 * making, so the creators must be registered before a build. A build empties the list and the
 * texture registry, creates the gauges, installs the window and gauge lookups, loads, and sorts
 * for drawing. The needs gathered on the way go back to the caller, which starts data and texture
 * extraction by them.
 */
#include "runtime/GaugeFactory.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <utility>

namespace {

// What a section's gauges need beyond the row's flags.
enum class Needs { Data, Texture, DataAndTexture, DataAndUfcTexture, DataAndCp60Texture };

// The gauges a section makes besides its own.
enum class Extra { None, HydAirLight, ElecParts, TwaParts, TwpParts };

struct Row {
    const char* section;
    Needs needs;
    Extra extra = Extra::None;
};

// The order matters beyond the search: gauges are appended in it and the later sort keeps it among
// equal zIndex values, so moving a row can change which of two overlapping gauges is drawn on top.
const Row table[] = {
    {"SPEEDBRAKE", Needs::Data},
    {"LANDING_GEAR", Needs::Data},
    {"CMDS", Needs::Data},
    {"MASTERCAUTION", Needs::Data},
    {"MARKERBEACON", Needs::Data},
    {"LEFTINDEXER", Needs::Data},
    {"RIGHTINDEXER", Needs::Data},
    {"RIGHTEYEBROW", Needs::Data},
    {"LEFTEYEBROW", Needs::Data},
    {"STANDBYADI", Needs::Data},
    {"EPUFUEL", Needs::Data},
    {"CLOCK", Needs::Data},
    {"TRIMPITCH", Needs::Data},
    {"TRIMROLL", Needs::Data},
    {"TRIMYAW", Needs::Data},
    {"COMPASS", Needs::Data},
    {"EPAFTWP", Needs::Data},
    {"KNEEBOARD", Needs::Data},
    {"UFC", Needs::DataAndUfcTexture},
    {"CAUTION", Needs::Data},
    {"MACH", Needs::Data},
    {"ALT", Needs::Data},
    {"AOA", Needs::Data},
    {"ADI", Needs::Data},
    {"VVI", Needs::Data},
    {"HSI", Needs::Data},
    {"OILPRESS", Needs::Data},
    {"NOZZLE", Needs::Data},
    {"RPM", Needs::Data},
    {"FTIT", Needs::Data},
    {"FUEL", Needs::Data},
    {"FUELFLOW", Needs::Data},
    {"HYDPRESSA", Needs::Data},
    {"HYDPRESSB", Needs::Data},
    {"CABINPRESS", Needs::Data},
    {"ENGINE_BLOCK", Needs::Data},
    {"CP60", Needs::DataAndCp60Texture},
    {"LEFT_MFD", Needs::Texture},
    {"RIGHT_MFD", Needs::Texture},
    {"THIRD_MFD", Needs::Data},
    {"RWR", Needs::DataAndTexture},
    {"PFD", Needs::Texture},
    {"DED", Needs::Texture},
    {"HUD", Needs::Texture},
    {"ATD", Needs::DataAndTexture},
    {"ECM", Needs::Data},
    {"FLCSPWRTEST", Needs::Data},
    {"FLCSBIT", Needs::Data},
    {"JFS", Needs::Data},
    {"EPULIGHT", Needs::Data, Extra::HydAirLight},
    {"ELEC", Needs::Data, Extra::ElecParts},
    {"TWA", Needs::Data, Extra::TwaParts},
    {"TWP", Needs::Data, Extra::TwpParts},
    {"ADV", Needs::Data},
    {"AVTR", Needs::Data},
    {"MPCD", Needs::Data},
    {"ServerStatus", Needs::Data},
    {"ClientStatus", Needs::Data},
};

const char* const hydAirLightName = "EPULIGHTHA";

bool isSection(const std::string& name) {
    return std::any_of(std::begin(table), std::end(table),
                       [&](const Row& row) { return name == row.section; });
}

// These names must match the rows whose extra has a case in splitParts. A name accepted here
// without such a case would take a creator that createGauges never calls.
bool isSplitSection(const std::string& name) {
    return name == "ELEC" || name == "TWA" || name == "TWP";
}

// The number of split parts the layout asks of a row's section; 0 when it is not split.
int splitParts(const Row& row) {
    const std::string section = row.section;
    if (layoutDocument.getValue(section, "split") != "true") {
        return 0;
    }
    switch (row.extra) {
    case Extra::ElecParts:
        return 4;
    case Extra::TwaParts:
        // A split TWA of type "mlu" has its part creator called with parts 1 to 5, and one of
        // another type with parts 1 to 3.
        return layoutDocument.getValue(section, "type") == "mlu" ? 5 : 3;
    case Extra::TwpParts:
        return 5;
    default:
        return 0;
    }
}

// The UFC types that show a part of the cockpit texture.
bool ufcShowsCockpitTexture() {
    const std::string type = layoutDocument.getValue("UFC", "type");
    return type == "Block60" || type == "F18C";
}

// The flags are only ever raised, so the rows add up in any order. A layout with just HUD gives
// cockpitTexture alone; adding RWR raises flightData too. CP60 raises flightData in any case, but
// cockpitTexture only when its textures are exported.
void addNeeds(GaugeNeeds& needs, Needs row, bool exportCP60Textures) {
    needs.flightData = needs.flightData || row != Needs::Texture;
    needs.cockpitTexture = needs.cockpitTexture || row == Needs::Texture || row == Needs::DataAndTexture ||
                           (row == Needs::DataAndUfcTexture && ufcShowsCockpitTexture()) ||
                           (row == Needs::DataAndCp60Texture && exportCP60Textures);
}

void logMissingClass(const std::string& name) {
    writeLog(LogClient, "No gauge class is registered for " + name + "; it is not shown.");
}

} // namespace

GaugeFactory& GaugeFactory::instance() {
    static GaugeFactory factory;
    return factory;
}

std::vector<std::string> GaugeFactory::sections() {
    std::vector<std::string> names;
    for (const Row& row : table) {
        names.emplace_back(row.section);
    }
    return names;
}

// An empty function is refused because calling one would throw in create. The extra light has no
// row in the table, so its name is admitted separately. A second registration under the same name
// replaces the first.
bool GaugeFactory::registerCreator(const std::string& name, Creator creator) {
    if (!creator || (!isSection(name) && name != hydAirLightName)) {
        return false;
    }
    creators[name] = std::move(creator);
    return true;
}

bool GaugeFactory::registerPartCreator(const std::string& section, PartCreator creator) {
    if (!creator || !isSplitSection(section)) {
        return false;
    }
    partCreators[section] = std::move(creator);
    return true;
}

bool GaugeFactory::hasCreator(const std::string& name) const {
    return creators.count(name) != 0;
}

// A name without a creator and a creator that returns null end alike: one log line and a null
// result, which the caller has to test.
std::unique_ptr<Gauge> GaugeFactory::create(const std::string& name) const {
    const auto found = creators.find(name);
    std::unique_ptr<Gauge> gauge = found == creators.end() ? nullptr : found->second(name);
    if (!gauge) {
        logMissingClass(name);
    }
    return gauge;
}

GaugeNeeds GaugeFactory::createGauges(GaugeList& gauges, bool exportCP60Textures) const {
    GaugeNeeds needs;
    for (const Row& row : table) {
        const std::string section = row.section;
        if (!layoutHasSection(section)) {
            continue;
        }
        // the section asks for its data whether or not its class is built into this program
        addNeeds(needs, row.needs, exportCP60Textures);
        // A null gauge ends the work on this section, so its extra light and split parts are not
        // made either. The needs added above stay.
        std::unique_ptr<Gauge> gauge = create(section);
        if (!gauge) {
            continue;
        }
        gauges.push_back(std::move(gauge));
        if (row.extra == Extra::HydAirLight) {
            if (std::unique_ptr<Gauge> light = create(hydAirLightName)) {
                gauges.push_back(std::move(light));
            }
        }
        const int parts = splitParts(row);
        const auto partCreator = partCreators.find(section);
        // Logged once for the section rather than once per part; the loop below repeats the test
        // and then makes nothing.
        if (parts > 0 && partCreator == partCreators.end()) {
            logMissingClass(section + " parts");
        }
        // Part numbers start at 1. A creator may return null for one part; that part is left out
        // without a log line and the next is still tried.
        for (int part = 1; parts > 0 && partCreator != partCreators.end() && part <= parts; ++part) {
            if (std::unique_ptr<Gauge> partGauge = partCreator->second(section, part)) {
                gauges.push_back(std::move(partGauge));
            }
        }
    }
    return needs;
}

// The old gauges go before the registry is emptied, and both lookups are in place before the
// loading starts, so that a gauge can find its window and other gauges while it loads. Sorting
// comes last, so gauges load in table order, whatever their zIndex.
GaugeNeeds GaugeFactory::build(GaugeList& gauges, std::function<KIVOWindow*(const std::string& name)> windows,
                               bool exportCP60Textures) const {
    gauges.clear();
    TextureRegistry::clear();
    const GaugeNeeds needs = createGauges(gauges, exportCP60Textures);
    setGaugeWindowLookup(std::move(windows));
    lookUpGaugesIn(gauges);
    loadGauges(gauges);
    sortByZIndex(gauges);
    return needs;
}

// The lookup holds a reference to the list, not a copy, so it follows the later sorting and
// clearing of the same list. When two gauges share a name, the first in the current order is
// found.
void GaugeFactory::lookUpGaugesIn(const GaugeList& gauges) {
    setGaugeLookup([&gauges](const std::string& name) -> Gauge* {
        const auto found =
            std::find_if(gauges.begin(), gauges.end(),
                         [&name](const std::unique_ptr<Gauge>& gauge) { return gauge->getName() == name; });
        return found == gauges.end() ? nullptr : found->get();
    });
}

void GaugeFactory::loadGauges(GaugeList& gauges) {
    sf::RenderWindow loading(sf::VideoMode(320, 200, 32), programTitle, sf::Style::None);
    TextRenderer& text = TextRenderer::instance();
    for (const std::unique_ptr<Gauge>& gauge : gauges) {
        loading.clear(sf::Color(0, 0, 0, 255));
        text.setStyle(0, 40, sf::Color::White);
        text.drawCentredX(loading, "Loading...", 30);
        text.setStyle(1, 30, sf::Color::Cyan);
        text.drawCentredX(loading, gauge->getName(), 120);
        // The result is not used: a gauge whose load returns false stays in the list, and the
        // remaining gauges still load.
        gauge->load();
        loading.display();
    }
}

// Gauges are drawn in list order, so a smaller zIndex comes later and covers a larger one. Gauges
// A, B and C with zIndex 1, 3 and 1 end as B, A, C.
void GaugeFactory::sortByZIndex(GaugeList& gauges) {
    std::stable_sort(gauges.begin(), gauges.end(),
                     [](const std::unique_ptr<Gauge>& a, const std::unique_ptr<Gauge>& b) {
                         return a->getZIndex() > b->getZIndex();
                     });
}
