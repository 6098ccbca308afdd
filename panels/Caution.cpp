/*
 * Shows a grid of caution legends over a dark panel picture, lit by bits of the shared flightData
 * words. load() picks the atlas for the variant and derives from it the scale and the origin of
 * every tile. draw() lays the dark lower half down first and then has drawTile() put lit pieces
 * over it. One origin serves both as the cut in the atlas and, scaled, as the place on the panel,
 * so the two cannot drift apart.
 */
#include "panels/Caution.h"

#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <cstdint>
#include <utility>

namespace {

const sf::Vector2f shippedAtlas(740, 1142);
constexpr int tileWidth = 185;
constexpr int tileHeight = 76;
// Smaller than the tile height, so rows overlap by 76 - 71 = 5 pixels and drawing order decides
// what shows there.
constexpr int tileRowStep = 71;
constexpr int blinkingTile = 8;

struct Tile {
    int tile;
    // A pointer to member, so each row names the flightData word its mask applies to.
    std::uint32_t FlightDataRecord::*word;
    std::uint32_t mask;
};

// The tiles in drawing order, so that a later one covers the overlap of the one above it. The tiles whose
// place depends on the variant are drawn apart.
const Tile tiles[] = {
    {0, &FlightDataRecord::lightBits, 0x40000},    {1, &FlightDataRecord::lightBits, 0x100000},
    {2, &FlightDataRecord::lightBits, 0x800000},   {3, &FlightDataRecord::lightBits2, 0x2000000},
    {4, &FlightDataRecord::lightBits3, 0x400},     {5, &FlightDataRecord::lightBits2, 0x400000},
    {6, &FlightDataRecord::lightBits, 0x8},        {7, &FlightDataRecord::lightBits, 0x10000000},
    {8, &FlightDataRecord::lightBits2, 0x1000000}, {9, &FlightDataRecord::lightBits2, 0x8000000},
    {10, &FlightDataRecord::lightBits, 0x1000000}, {11, &FlightDataRecord::lightBits2, 0x10000000},
    {12, &FlightDataRecord::lightBits3, 0x400000}, {14, &FlightDataRecord::lightBits, 0x2000000},
    {15, &FlightDataRecord::lightBits, 0x8000000},
};

bool isSet(const Tile& tile) {
    return (flightData.*tile.word & tile.mask) != 0;
}

} // namespace

Caution::Caution(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    tileShape.setSize({0, 0});
}

bool Caution::load() {
    type = isLayoutVariant(name, "mlu") ? 1 : 0;
    // each look's file under its own key, so neither hides the other in the registry
    const sf::Texture& atlas = isMlu() ? loadGaugePicture("CAUTION_MLU", "gauges/caution_mlu.png")
                                       : loadGaugePicture("CAUTION", "gauges/caution.jpg");
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    tileShape.setTexture(&atlas);
    const sf::Vector2f size = atlasSize();
    const int half = static_cast<int>(size.y) / 2;
    setTextureRect({0, half, static_cast<int>(size.x), half});
    // Window pixels per atlas pixel, so the shape must have its size by now: a panel 370 wide on a
    // 740 wide atlas gives 0.5.
    scaleX = shape.getSize().x / size.x;
    scaleY = shape.getSize().y / static_cast<float>(half);
    tileShape.setSize({tileWidth * scaleX, tileHeight * scaleY});
    // Four tiles to a row: tile 9 is column 1, row 2, which puts its origin at (185, 142).
    for (int k = 0; k < static_cast<int>(tileOrigins.size()); ++k) {
        tileOrigins[k] = {tileWidth * (k % 4), tileRowStep * (k / 4)};
    }
    return true;
}

void Caution::setSize(float width, float height) {
    shape.setSize({width, height});
}

sf::Vector2f Caution::atlasSize() const {
    const sf::Texture* atlas = shape.getTexture();
    // an atlas smaller than two rows has no halves to measure by
    const bool measured = atlas && atlas->getSize().x > 0 && atlas->getSize().y > 1;
    return measured ? sf::Vector2f(atlas->getSize()) : shippedAtlas;
}

void Caution::drawTile(int k) {
    if (!window || k < 0 || k >= static_cast<int>(tileOrigins.size())) {
        return;
    }
    const sf::Vector2i origin = tileOrigins[k];
    tileShape.setTextureRect({origin.x, origin.y, tileWidth, tileHeight});
    tileShape.setPosition(shape.getPosition() + sf::Vector2f(static_cast<float>(origin.x) * scaleX,
                                                             static_cast<float>(origin.y) * scaleY));
    window->draw(tileShape);
}

void Caution::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const sf::Vector2f size = atlasSize();
    const int half = static_cast<int>(size.y) / 2;
    // The lamp test ignores the light words. It leaves the shape on the lit half, which is why the
    // dark rectangle is set again on each normal draw.
    if (isLampTest()) {
        setTextureRect({0, 0, static_cast<int>(size.x), half});
        target->draw(shape);
        return;
    }
    setTextureRect({0, half, static_cast<int>(size.x), half});
    target->draw(shape);
    if (flightData.lightBits == 0 && flightData.lightBits2 == 0 && flightData.lightBits3 == 0) {
        return;
    }
    for (const Tile& tile : tiles) {
        if (!isSet(tile)) {
            continue;
        }
        // Without blinkBits 0x4 the tile is steady. The leading :: reaches the global function,
        // which the member of the same name would otherwise hide.
        if (tile.tile == blinkingTile && (flightData.blinkBits & 0x4) &&
            !::blinkAccumulator(blinkAccumulator)) {
            continue;
        }
        drawTile(tile.tile);
    }
    const std::uint32_t bits = flightData.lightBits;
    // The MLU panel shows this bit at tile 29, because its tile 16 belongs to bit 0x80000, tested
    // last.
    if (bits & 0x40) {
        drawTile(isMlu() ? 29 : 16);
    }
    if (bits & 0x200000) {
        drawTile(17);
    }
    // On the MLU panel either of two bits lights this tile; on the default one bit 0x4 has no
    // effect here.
    if ((flightData.lightBits2 & 0x800000) || (isMlu() && (bits & 0x4))) {
        drawTile(19);
    }
    if (bits & 0x20000000) {
        drawTile(23);
    }
    if (flightData.lightBits2 & 0x40000) {
        drawTile(24);
    }
    if (flightData.lightBits2 & 0x80000) {
        drawTile(28);
    }
    if (isMlu() && (bits & 0x80000)) {
        drawTile(16);
    }
}
