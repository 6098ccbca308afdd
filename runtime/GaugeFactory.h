#pragma once

#include "runtime/Gauge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The display client's gauges, in drawing order once built.
using GaugeList = std::vector<std::unique_ptr<Gauge>>;

// Which connections and extractions a layout's gauges call for.
struct GaugeNeeds {
    bool flightData = false;     // some gauge reads flight data
    bool cockpitTexture = false; // some gauge shows a part of the shared cockpit texture
};

// Turns the gauge sections of the layout document into gauges. The gauge classes live above this folder,
// so each registers its creator here at start-up; a section without a creator makes no gauge.
class GaugeFactory {
public:
    // Makes the gauge of a section, named name.
    using Creator = std::function<std::unique_ptr<Gauge>(const std::string& name)>;
    // Makes split part number part (1, 2 ...) of a section's panel.
    using PartCreator = std::function<std::unique_ptr<Gauge>(const std::string& section, int part)>;

    // The program's factory, which the gauge classes register with.
    static GaugeFactory& instance();

    // Every layout section that makes a gauge, in the order the layout is searched for them.
    static std::vector<std::string> sections();
    // Registers the creator of a section, or of an extra gauge ("EPULIGHTHA"); false for any other name.
    bool registerCreator(const std::string& name, Creator creator);
    // Registers the creator of the split parts of "ELEC", "TWA" or "TWP"; false for any other section.
    bool registerPartCreator(const std::string& section, PartCreator creator);
    // Whether a creator is registered for a section or extra gauge.
    bool hasCreator(const std::string& name) const;

    // Appends one gauge per section the layout holds, with its extra and split gauges, in table order, and
    // tells what they need. Sections without a creator are logged to the client log and skipped.
    GaugeNeeds createGauges(GaugeList& gauges, bool exportCP60Textures) const;
    // The whole build: replaces gauges with the layout's, empties the texture registry, loads every gauge
    // behind the loading window with windows to find their display windows, and sorts them for drawing.
    GaugeNeeds build(GaugeList& gauges, std::function<KIVOWindow*(const std::string& name)> windows,
                     bool exportCP60Textures) const;
    // Lets the gauges find each other by name in gauges (findGauge); gauges must outlive its use.
    static void lookUpGaugesIn(const GaugeList& gauges);
    // Calls load of every gauge in list order, showing each gauge's name in a small "Loading..." window.
    static void loadGauges(GaugeList& gauges);
    // Orders gauges for drawing: larger zIndex first, creation order kept among equals.
    static void sortByZIndex(GaugeList& gauges);

private:
    std::unique_ptr<Gauge> create(const std::string& name) const;

    std::map<std::string, Creator> creators;
    std::map<std::string, PartCreator> partCreators;
};

// Registers the gauge class T, made from the gauge's name, as the creator of a section.
template <typename T> bool registerGaugeClass(const std::string& section) {
    return GaugeFactory::instance().registerCreator(
        section, [](const std::string& name) { return std::make_unique<T>(name); });
}
