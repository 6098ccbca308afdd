/*
 * Draws a three-lamp column from one atlas: the dark column fills the left 100 pixels, the lit
 * cells are stacked in the next 100. Both shapes share that atlas, and draw moves a single lamp
 * shape from place to place.
 */
#include "panels/Indexer.h"

#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

Indexer::Indexer(std::string gaugeName, const char* atlasKey, const char* atlasPath,
                 std::array<std::uint32_t, 3> lampMasks)
    : Gauge(std::move(gaugeName)), key(atlasKey), path(atlasPath), masks(lampMasks) {}

bool Indexer::load() {
    const sf::Texture& atlas = loadGaugePicture(key, path);
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    lampShape.setTexture(&atlas);
    setTextureRect({0, 0, 100, 300});
    return true;
}

void Indexer::setSize(float width, float height) {
    shape.setSize({width, height});
    lampShape.setSize({width, height / 3});
}

void Indexer::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    for (int k = 0; k < 3; ++k) {
        if (flightData.lightBits & masks[k]) {
            // With a column 300 high at y 50, lamp 2 is drawn at y 250 from the cell at (100,
            // 200).
            lampShape.setPosition(shape.getPosition() + sf::Vector2f(0, k * lampShape.getSize().y));
            lampShape.setTextureRect({100, 100 * k, 100, 100});
            target->draw(lampShape);
        }
    }
}
