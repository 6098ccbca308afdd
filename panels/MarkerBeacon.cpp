/*
 * Draws the dark cell and, while an outer or middle marker bit of hsiBits is set, the lit cell
 * over it. One shape serves both, so each texture rectangle must be set before its draw. The atlas
 * comes from load or from loadForCP60, which leaves size, position and window to the owner.
 */
#include "panels/MarkerBeacon.h"

#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const sf::IntRect darkCell(0, 0, 100, 102);
const sf::IntRect litCell(0, 102, 100, 102);
constexpr std::uint32_t outerMarker = 0x4000;
constexpr std::uint32_t middleMarker = 0x8000;

} // namespace

MarkerBeacon::MarkerBeacon(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool MarkerBeacon::load() {
    const sf::Texture& atlas = loadGaugePicture("MARKER_BEACON", "gauges/markerbeacon.png");
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    return true;
}

bool MarkerBeacon::loadForCP60() {
    // its own key, so that a layout with both lamps shows each its own picture
    setTexture(&loadGaugePicture("MARKER_BEACON_CP60", "gauges/cp60/markerbeacon.png"));
    // Gauge::load is not called on this path, so the flag draw tests is set here.
    visible = true;
    setFillColor(sf::Color::White);
    return true;
}

void MarkerBeacon::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    setTextureRect(darkCell);
    target->draw(shape);
    if (!(flightData.hsiBits & (outerMarker | middleMarker))) {
        return;
    }
    setTextureRect(litCell);
    if (markerBeaconBlink(blinkCounter, flightData.blinkBits)) {
        target->draw(shape);
    }
}
