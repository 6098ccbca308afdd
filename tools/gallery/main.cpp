// kivo-gallery: draws every instrument once per case of the gallery's case table into
// <out>/<SECTION>_<case>.png, without the simulator, so that a person can look at them.
//   kivo-gallery --out DIR [--layout FILE] [--shard K/N] [--only PREFIX]
// Without --layout each gauge section that has a class and a case is drawn at its design size; with it, the
// sections, their sizes and settings come from the layout file. It draws on the X display in DISPLAY (run it
// under Xvfb, e.g. xvfb-run -a). --shard K/N draws every N-th shot from the K-th (counted from 0), so that N
// processes together draw the whole set. --only PREFIX draws only the pictures whose file name starts with
// PREFIX (such as CP60_map_).

#include "GalleryCase.h"
#include "GalleryMission.h"

#include "foundation/ConfigDocument.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/Pedestal.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"
#include "runtime/KIVOWindow.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out;
    std::string layout;
    // draw only the shots whose number leaves this remainder when divided by shards
    unsigned shard = 0;
    unsigned shards = 1;
    std::string only;
};

// "K/N" with 0 <= K < N.
bool parseShard(const std::string& text, Options& options) {
    unsigned shard = 0;
    unsigned shards = 0;
    char slash = 0;
    std::istringstream in(text);
    if (!(in >> shard >> slash >> shards) || slash != '/' || !in.eof() || shards == 0 || shard >= shards) {
        return false;
    }
    options.shard = shard;
    options.shards = shards;
    return true;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        if (option == "--out") {
            options.out = argv[++i];
        } else if (option == "--layout") {
            options.layout = argv[++i];
        } else if (option == "--only") {
            options.only = argv[++i];
        } else if (option == "--shard") {
            if (!parseShard(argv[++i], options)) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (options.out.empty()) {
        return std::nullopt;
    }
    return options;
}

// One picture to draw: the case, and the layout section the gauge is built from.
struct Shot {
    GalleryCase galleryCase;
    std::string sectionXml; // the section as the source layout has it; empty for a fresh one
};

// The layout's type of a section as a case names it: "" for the default look.
std::string layoutType(const tinyxml2::XMLElement* section) {
    const std::string type = getChildText(section, "type");
    return type == missingText || type == "default" || type == "analog" ? "" : type;
}

std::string elementXml(const tinyxml2::XMLElement* element) {
    tinyxml2::XMLPrinter printer(nullptr, true);
    element->Accept(&printer);
    return printer.CStr();
}

std::vector<const GalleryCase*> casesOf(const std::string& section) {
    std::vector<const GalleryCase*> found;
    for (const GalleryCase& galleryCase : galleryCases()) {
        if (galleryCase.section == section) {
            found.push_back(&galleryCase);
        }
    }
    return found;
}

// Every case of every section that has a class, in the factory's section order.
std::vector<Shot> defaultShots() {
    std::vector<Shot> shots;
    for (const std::string& section : GaugeFactory::sections()) {
        if (!GaugeFactory::instance().hasCreator(section)) {
            continue;
        }
        for (const GalleryCase* galleryCase : casesOf(section)) {
            shots.push_back({*galleryCase, ""});
        }
    }
    return shots;
}

// The cases of the layout's sections that show the look the layout chose; a look without cases of its own
// is shown with the flight data of the default look's cases.
std::optional<std::vector<Shot>> layoutShots(const std::string& path) {
    ConfigDocument source;
    if (!source.load(path)) {
        std::cerr << "kivo-gallery: cannot read the layout " << path << "\n";
        return std::nullopt;
    }
    std::vector<Shot> shots;
    for (const std::string& section : GaugeFactory::sections()) {
        const tinyxml2::XMLElement* element = firstChildElement(&source, section);
        if (!element || !GaugeFactory::instance().hasCreator(section)) {
            continue;
        }
        const std::string type = layoutType(element);
        std::vector<const GalleryCase*> chosen;
        for (const std::string& wanted : {type, std::string()}) {
            for (const GalleryCase* galleryCase : casesOf(section)) {
                if (galleryCase->type == wanted) {
                    chosen.push_back(galleryCase);
                }
            }
            if (!chosen.empty()) {
                break;
            }
        }
        for (const GalleryCase* galleryCase : chosen) {
            Shot shot{*galleryCase, elementXml(element)};
            shot.galleryCase.type = type;
            shots.push_back(shot);
        }
    }
    return shots;
}

// Makes the layout document hold the shot's section alone, drawn on the window "KIVO" at (0, 0) or inside its
// case's margin; false with a message when it cannot. size is the gauge's size in pixels.
bool prepareLayout(const Shot& shot, sf::Vector2u& size) {
    const GalleryCase& galleryCase = shot.galleryCase;
    const std::string& section = galleryCase.section;
    layoutDocument.clear();
    const std::string text = shot.sectionXml.empty() ? "<" + section + "/>" : shot.sectionXml;
    if (layoutDocument.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) {
        std::cerr << "kivo-gallery: " << section << " is no XML element\n";
        return false;
    }
    setLayoutValue(section, "window", "KIVO");
    setLayoutValue(section, "visible", "true");
    setLayoutValue(section, "posx", std::to_string(galleryCase.margin));
    setLayoutValue(section, "posy", std::to_string(galleryCase.margin));
    if (shot.sectionXml.empty() && !galleryCase.type.empty()) {
        setLayoutValue(section, "type", galleryCase.type);
    }
    if (!galleryCase.extra.empty()) {
        tinyxml2::XMLDocument extra;
        if (extra.Parse(galleryCase.extra.c_str()) != tinyxml2::XML_SUCCESS) {
            std::cerr << "kivo-gallery: the extra settings of " << section << "_" << galleryCase.name
                      << " are no XML\n";
            return false;
        }
        for (const tinyxml2::XMLNode* node = extra.FirstChild(); node; node = node->NextSibling()) {
            appendToLayoutSection(section, node->DeepClone(&layoutDocument));
        }
    }

    float width = getLayoutFloat(section, "width");
    float height = getLayoutFloat(section, "height");
    if (shot.sectionXml.empty() || !(width >= 1 && height >= 1)) {
        GaugeDefinition definition;
        const tinyxml2::XMLElement* type = definition.load(section) ? definition.findType() : nullptr;
        // the lights of a split panel each take the size of one light, placed inside the case's margin
        const bool split = layoutDocument.getValue(section, "split") == "true";
        const std::optional<sf::Vector2i> design = definition.readDefaultSize(
            split && type && type->FirstChildElement("split") ? type->FirstChildElement("split") : type);
        if (!design) {
            std::cerr << "kivo-gallery: gauges/" << section << ".xml gives no defaultsize for this look\n";
            return false;
        }
        width = static_cast<float>(design->x);
        height = static_cast<float>(design->y);
    }
    if (!(width >= 1 && height >= 1 && width <= maxWindowSize && height <= maxWindowSize)) {
        std::cerr << "kivo-gallery: " << section << " has no drawable size\n";
        return false;
    }
    size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
    setLayoutValue(section, "width", std::to_string(size.x));
    setLayoutValue(section, "height", std::to_string(size.y));
    return true;
}

// Builds the shot's gauges, flies its case and draws its frames; the last frame is read back.
std::optional<sf::Image> render(const Shot& shot, sf::Vector2u gaugeSize) {
    const sf::Vector2u size = gaugeSize + sf::Vector2u(2, 2) * shot.galleryCase.margin;
    const std::unique_ptr<KIVOWindow> window =
        createWindow("KIVO", size.x, size.y, false, false, true, false, false);
    // every look registers its pictures under the shared keys, so no look may find another's
    TextureRegistry::clear();
    // before the gauges load, since a map picks its theater's picture and threats as it loads; a gauge may
    // also keep what a picture's flight data showed it (the DED's ALOW, for one) in the cartridge
    loadGalleryMission();
    GaugeList gauges;
    GaugeFactory::instance().createGauges(gauges, false);
    setGaugeWindowLookup(
        [&window](const std::string& name) { return name == "KIVO" ? window.get() : nullptr; });
    GaugeFactory::lookUpGaugesIn(gauges);
    for (const std::unique_ptr<Gauge>& gauge : gauges) {
        gauge->load();
    }
    GaugeFactory::sortByZIndex(gauges);

    resetFlightData(flightData);
    flightData.dataValid = true;
    if (shot.galleryCase.fly) {
        shot.galleryCase.fly(flightData);
    }
    sf::Texture grabbed;
    if (!grabbed.create(size.x, size.y)) {
        return std::nullopt;
    }
    for (int frame = 0; frame < std::max(1, shot.galleryCase.frames); ++frame) {
        for (sf::Event event; window->pollEvent(event);) {
        }
        window->clear(sf::Color::Black);
        for (const std::unique_ptr<Gauge>& gauge : gauges) {
            if (shot.galleryCase.act) {
                shot.galleryCase.act(*gauge);
            }
            gauge->draw(window.get());
        }
        grabbed.update(*window);
        window->display();
    }
    // a gauge that keeps settings stores them under the layout's lock as it goes, and a map's end waits for
    // its picture thread, so no lock is held around them; the gallery's layout is never saved
    gauges.clear();
    setGaugeWindowLookup({});
    setGaugeLookup({});
    return grabbed.copyToImage();
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: kivo-gallery --out DIR [--layout FILE] [--shard K/N] [--only PREFIX]\n";
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::cerr << "kivo-gallery draws on an X display: set DISPLAY or run it under Xvfb (xvfb-run -a)\n";
        return 1;
    }
    programFolder = getProgramFolder();
    // the gauges' lettering, as the program loads it at start-up
    TextRenderer::instance().loadFonts();
    registerDisplayGauges();
    registerInstruments();
    registerPanels();
    registerPedestal();

    const std::optional<std::vector<Shot>> shots =
        options->layout.empty() ? std::optional(defaultShots()) : layoutShots(options->layout);
    if (!shots) {
        return 1;
    }
    std::error_code failed;
    std::filesystem::create_directories(options->out, failed);
    if (failed) {
        std::cerr << "kivo-gallery: cannot make the folder " << options->out << ": " << failed.message()
                  << "\n";
        return 1;
    }

    int exitCode = 0;
    for (std::size_t number = 0; number < shots->size(); ++number) {
        if (number % options->shards != options->shard) {
            continue;
        }
        const Shot& shot = (*shots)[number];
        const GalleryCase& galleryCase = shot.galleryCase;
        const std::string fileName = galleryCase.section + "_" + galleryCase.name + ".png";
        if (fileName.rfind(options->only, 0) != 0) {
            continue;
        }
        const std::string file = (std::filesystem::path(options->out) / fileName).string();
        sf::Vector2u size;
        std::optional<sf::Image> picture;
        if (prepareLayout(shot, size)) {
            picture = render(shot, size);
        }
        if (!picture || !picture->saveToFile(file)) {
            std::cerr << "kivo-gallery: " << file << " was not written\n";
            exitCode = 1;
            continue;
        }
        std::cout << file << " " << galleryCase.section << " "
                  << (galleryCase.type.empty() ? "default" : galleryCase.type) << " " << size.x << "x"
                  << size.y;
        if (galleryCase.margin > 0) {
            std::cout << " margin " << galleryCase.margin;
        }
        if (layoutDocument.getValue(galleryCase.section, "split") == "true") {
            std::cout << " split";
        }
        std::cout << std::endl;
    }
    layoutDocument.clear();
    return exitCode;
}
