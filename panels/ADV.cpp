/*
 * Draws a dark lamp cell and lays a lit half over it for each of two lamp bits. load gives the
 * shape its atlas only after the base load succeeds, and draw takes the atlas back from the shape
 * to cut the lit cells.
 */
#include "panels/ADV.h"

#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

ADV::ADV(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool ADV::load() {
    const sf::Texture& atlas = loadGaugePicture("ADV", "gauges/ADV.png");
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    return true;
}

void ADV::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    setTextureRect({115, 0, 115, 115});
    target->draw(shape);
    const sf::Texture* atlas = shape.getTexture();
    if (!atlas) {
        return;
    }
    // Each lit cell covers the full width and half the height, so both can be lit at once without
    // overlapping.
    const sf::Vector2f half(shape.getSize().x, shape.getSize().y / 2);
    if (flightData.lightBits2 & 0x20000000) {
        drawLampCell(*target, *atlas, {0, 0, 115, 57}, shape.getPosition(), half);
    }
    if (flightData.lightBits & 0x80000000) {
        drawLampCell(*target, *atlas, {0, 57, 115, 57}, shape.getPosition() + sf::Vector2f(0, half.y), half);
    }
}
