/*
 * Shows two lamps stacked in one gauge that follows the EPULIGHT gauge. load() copies that gauge's
 * size, window and visibility as they stand, so it must be placed before this one loads. draw()
 * puts the lit halves over the dark picture.
 */
#include "panels/EPULightHydAir.h"

#include "foundation/XmlHelpers.h"
#include "panels/LampConventions.h"
#include "panels/SplitLampCells.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const char* const parentName = "EPULIGHT";

} // namespace

EPULightHydAir::EPULightHydAir(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool EPULightHydAir::load() {
    const Gauge* parent = findGauge(parentName);
    if (!parent) {
        visible = false;
        return false;
    }
    setPosition(getLayoutAttributeFloat(parentName, "hydair", "posx"),
                getLayoutAttributeFloat(parentName, "hydair", "posy"));
    // The base method is named because this class's own setSize would write the size back to the
    // parent it came from.
    Gauge::setSize(parent->getSize().x, parent->getSize().y);
    window = parent->getWindow();
    visible = parent->isVisible();
    setTexture(&loadGaugePicture("EPU_LIGHT", "gauges/epulight.png"));
    setTextureRect(hydAirLampDark);
    setFillColor(sf::Color::White);
    return true;
}

void EPULightHydAir::setSize(float width, float height) {
    shape.setSize({width, height});
    if (Gauge* parent = findGauge(parentName)) {
        parent->Gauge::setSize(width, height);
    }
}

void EPULightHydAir::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    const sf::Texture* atlas = shape.getTexture();
    if (!atlas) {
        return;
    }
    // Each lamp takes half the height: in a gauge 40 high the second starts 20 below the top.
    const sf::Vector2f half(shape.getSize().x, shape.getSize().y / 2);
    if (flightData.lightBits3 & 0x100) {
        drawLampCell(*target, *atlas, {0, 0, 96, 48}, shape.getPosition(), half);
    }
    if (flightData.lightBits3 & 0x200) {
        drawLampCell(*target, *atlas, {0, 48, 96, 48}, shape.getPosition() + sf::Vector2f(0, half.y), half);
    }
}
