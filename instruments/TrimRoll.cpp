/*
 * Turns the roll trim into a rotation, of a needle about its right-hand pivot or of a bar about
 * the gauge's middle.
 */
#include "instruments/TrimRoll.h"

#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <utility>

namespace {

// The trim's full travel either way; the bar turns no further, so that it stays on the gauge.
constexpr float fullTrim = 0.5f;

} // namespace

TrimRoll::TrimRoll(std::string gaugeName) : TrimGauge(std::move(gaugeName), {256, 0, 211, 164}, 0.005f) {}

float TrimRoll::trimValue() const {
    return flightData.trimRoll;
}

void TrimRoll::drawMovingPart(KIVOWindow& target) {
    sf::RectangleShape needle({70 * scaleX, 7 * scaleY});
    needle.setOrigin(0, 3.5f * scaleY);
    // The needle is built pointing right, so 180 makes it point left at zero trim; a trim of 0.25
    // gives 135.
    needle.setRotation(180 - flightData.trimRoll * 180 + angle);
    needle.setPosition(sf::Vector2f(0, 3.5f * scaleY) + turned({200 * scaleX, shape.getSize().y / 2}));
    target.draw(needle);
}

void TrimRoll::drawBar(KIVOWindow& target, sf::Color colour) {
    const sf::Vector2f size = shape.getSize();
    sf::RectangleShape bar({size.x, 2 * scaleY});
    bar.setOrigin(bar.getSize() / 2.f);
    bar.setFillColor(colour);
    // Trim beyond 0.5 stays at 45 degrees. The origin at the bar's middle makes both ends swing
    // equally.
    bar.setRotation(std::clamp(flightData.trimRoll, -fullTrim, fullTrim) * 90 + angle);
    bar.setPosition(turned(size / 2.f));
    target.draw(bar);
}
