/*
 * Shows two lamps, one for each of two lightBits3 bits, over a dark picture. The variant decides
 * the atlas and how the gauge is divided: side by side for "mlu", one above the other otherwise.
 * Either lamp can be lit without the other.
 */
#include "panels/FLCSBit.h"

#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

constexpr std::uint32_t runBit = 0x2000;
constexpr std::uint32_t failBit = 0x4000;

} // namespace

FLCSBit::FLCSBit(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool FLCSBit::load() {
    type = isLayoutVariant(name, "mlu") ? 1 : 0;
    // each look has a key of its own, so that neither shows the other's picture
    const sf::Texture& atlas = type == 1 ? loadGaugePicture("FLCSBIT_MLU", "gauges/flcsbit_mlu.png")
                                         : loadGaugePicture("FLCSBIT", "gauges/flcsbit.png");
    // The dark picture lies below the lit cells in both atlases: rows 96 to 191 by default, under
    // lit rows 0 to 95.
    setTextureRect(type == 1 ? sf::IntRect(0, 44, 69, 43) : sf::IntRect(0, 96, 80, 96));
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    return true;
}

void FLCSBit::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    const sf::Texture* atlas = shape.getTexture();
    if (!atlas) {
        return;
    }
    const sf::Vector2f position = shape.getPosition();
    const sf::Vector2f size = shape.getSize();
    if (type == 1) {
        // Splits the width: on a gauge 80 wide the second lamp starts 40 from the left, at full
        // height.
        const sf::Vector2f half(size.x / 2, size.y);
        if (flightData.lightBits3 & runBit) {
            drawLampCell(*target, *atlas, {0, 0, 34, 43}, position, half);
        }
        if (flightData.lightBits3 & failBit) {
            drawLampCell(*target, *atlas, {34, 0, 34, 43}, position + sf::Vector2f(half.x, 0), half);
        }
        return;
    }
    // Splits the height instead, so the second lamp is moved down by half.
    const sf::Vector2f half(size.x, size.y / 2);
    if (flightData.lightBits3 & runBit) {
        drawLampCell(*target, *atlas, {0, 0, 80, 48}, position, half);
    }
    if (flightData.lightBits3 & failBit) {
        drawLampCell(*target, *atlas, {0, 48, 80, 48}, position + sf::Vector2f(0, half.y), half);
    }
}
