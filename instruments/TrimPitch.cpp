/*
 * Turns the pitch trim into a needle rotation in the picture look and into the height of a
 * horizontal bar in the digital one.
 */
#include "instruments/TrimPitch.h"

#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <utility>

TrimPitch::TrimPitch(std::string gaugeName) : TrimGauge(std::move(gaugeName), {0, 0, 223, 203}, 0.005f) {}

float TrimPitch::trimValue() const {
    return flightData.trimPitch;
}

void TrimPitch::drawMovingPart(KIVOWindow& target) {
    sf::RectangleShape needle({7 * scaleX, 70 * scaleY});
    needle.setOrigin(3.5f * scaleX, 0);
    // A trim of 0.25 turns the needle 45 degrees clockwise from hanging straight down, before the
    // layout's angle is added.
    needle.setRotation(flightData.trimPitch * 180 + angle);
    needle.setPosition(sf::Vector2f(3.5f * scaleX, 0) + turned({111.5f * scaleX, 53 * scaleY}));
    target.draw(needle);
}

void TrimPitch::drawBar(KIVOWindow& target, sf::Color colour) {
    const sf::Vector2f size = shape.getSize();
    sf::RectangleShape bar({size.x, 2 * scaleY});
    bar.setFillColor(colour);
    bar.setRotation(angle);
    // the bar stops at the gauge's edge, whatever the record holds
    const float top = std::clamp(size.y / 2 - flightData.trimPitch * size.y, 0.f, size.y - bar.getSize().y);
    // On a gauge 200 high, a trim of 0.1 gives 100 - 20, so the bar's top lies at 80.
    bar.setPosition(turned({0, top}));
    target.draw(bar);
}
