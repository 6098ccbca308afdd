// The centre pedestal display's map page on the gallery's mission, by day and by night, and with each map
// option changed alone: heading up, every range, the navigation overlay on each source, the bullseye, route,
// lines or threats hidden, the white picture by day and by night, and the picture hidden.

#include "GalleryCase.h"
#include "GalleryMission.h"

#include "pedestal/CenterPedestal60.h"
#include "pedestal/TACMAP.h"

#include <cstdint>
#include <string>

namespace {

// The page's own presets; each case changes one of them.
struct MapOptions {
    int zoom = 0;
    bool northUp = true;
    bool threats = true;
    bool bullseye = true;
    bool colour = true;
    bool picture = true;
    bool lines = true;
    bool route = true;
};

// The display on its map page with options saved as the page keeps them; by night the map's invert
// follows from the display's day option.
std::string mapPage(MapOptions o, bool day = true) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return std::string("<lastpage>2</lastpage><day>") + flag(day) + "</day><savedConfig><mapZoom>" +
           std::to_string(o.zoom) + "</mapZoom><mapNorthUp>" + flag(o.northUp) + "</mapNorthUp><mapShowPPT>" +
           flag(o.threats) + "</mapShowPPT><mapInvert>false</mapInvert><mapColour>" + flag(o.colour) +
           "</mapColour><mapShow>" + flag(o.picture) + "</mapShow><mapShowBE>" + flag(o.bullseye) +
           "</mapShowBE><mapShowLines>" + flag(o.lines) + "</mapShowLines><mapShowStpt>" + flag(o.route) +
           "</mapShowStpt></savedConfig>";
}

// The navigation overlay, which the page never saves, on a source; the simulator's TACAN modes choose
// source 1 themselves.
auto overlay(std::int32_t source) {
    return [source](Gauge& gauge) {
        auto* display = dynamic_cast<CenterPedestal60*>(&gauge);
        if (TACMAP* map = display ? display->getMap() : nullptr) {
            map->navOverlay = true;
            map->navSource = source;
        }
    };
}

void tacanMode(FlightDataRecord& data) {
    flyGalleryMission(data);
    data.navMode = 1;
    data.bearingToBeacon = 32;
    data.distanceToBeacon = 41.6f;
}

// The power-up reload, the saved page, then a frame of it.
constexpr int settleFrames = 3;

GalleryCase mapCase(std::string name, MapOptions options, bool day = true) {
    return {.section = "CP60",
            .name = std::move(name),
            .fly = flyGalleryMission,
            .frames = settleFrames,
            .extra = mapPage(options, day)};
}

GalleryCase overlayCase(std::string name, std::int32_t source,
                        void (*fly)(FlightDataRecord&) = flyGalleryMission) {
    GalleryCase shot = mapCase(std::move(name), {});
    shot.fly = fly;
    shot.act = overlay(source);
    return shot;
}

} // namespace

static GalleryCases cases{
    mapCase("map_page_day", {}),
    mapCase("map_page_night", {}, false),
    mapCase("map_heading_up", {.northUp = false}),
    mapCase("map_range_80", {.zoom = 1}),
    mapCase("map_range_40", {.zoom = 2}),
    mapCase("map_range_20", {.zoom = 3}),
    mapCase("map_range_10", {.zoom = 4}),
    mapCase("map_range_5", {.zoom = 5}),
    overlayCase("map_nav_overlay_steerpoint", 0),
    overlayCase("map_nav_overlay_tacan", 1, tacanMode),
    overlayCase("map_nav_overlay_course_line", 2),
    mapCase("map_without_bullseye", {.bullseye = false}),
    mapCase("map_without_route", {.route = false}),
    mapCase("map_without_lines", {.lines = false}),
    mapCase("map_without_threats", {.threats = false}),
    mapCase("map_white_picture_day", {.colour = false}),
    mapCase("map_white_picture_night", {.colour = false}, false),
    mapCase("map_picture_hidden", {.picture = false}),
};
