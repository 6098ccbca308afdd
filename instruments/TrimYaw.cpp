/*
 * Turns the yaw trim into the rotation of a textured pointer or the sideways place of a vertical
 * bar.
 */
#include "instruments/TrimYaw.h"

#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <utility>

TrimYaw::TrimYaw(std::string gaugeName) : TrimGauge(std::move(gaugeName), {0, 256, 229, 256}, 0.007f) {}

void TrimYaw::setSize(float width, float height) {
    // The base goes first, because the pointer is sized with the scale factors it sets.
    TrimGauge::setSize(width, height);
    pointer.setSize({110 * scaleX, 110 * scaleY});
    pointer.setOrigin(pointer.getSize() / 2.f);
}

float TrimYaw::trimValue() const {
    return flightData.trimYaw;
}

void TrimYaw::pictureLoaded() {
    // The pointer shares the face's picture, which the base has already given to shape.
    pointer.setTexture(shape.getTexture());
    pointer.setTextureRect({256, 256, 72, 73});
}

void TrimYaw::drawMovingPart(KIVOWindow& target) {
    pointer.setRotation(angle - 180 * flightData.trimYaw);
    pointer.setPosition(turned({80 * scaleX, 170 * scaleY}));
    target.draw(pointer);
}

void TrimYaw::drawBar(KIVOWindow& target, sf::Color colour) {
    const sf::Vector2f size = shape.getSize();
    sf::RectangleShape bar({2 * scaleX, size.y});
    bar.setFillColor(colour);
    bar.setRotation(angle);
    // the bar stops at the gauge's edge, whatever the record holds
    const float left = std::clamp(size.x / 2 - flightData.trimYaw * size.x, 0.f, size.x - bar.getSize().x);
    // On a gauge 200 wide, a trim of 0.1 gives 100 - 20, so the bar's left edge lies at 80.
    bar.setPosition(turned({left, 0}));
    target.draw(bar);
}
