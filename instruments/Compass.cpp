#include "instruments/Compass.h"

#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// The shipped housing picture's size, which the window's place is given in.
const sf::Vector2f shippedDesign(670, 520);
const sf::Vector2f stripWindow(428, 274);
constexpr float stripLeftAtNorth = 1288;
constexpr float stripPixelsPerDegree = 4.5f;
// How far each end of the strip's top edge is pulled in, so that it reads as the near side of a drum. The
// pull grows with the gauge's scale; past half scale it would cross the two ends over each other and fold
// the strip into a bow tie, so it stops growing there.
constexpr float drumInset = 300;
constexpr float drumInsetLargestScale = 0.5f;

} // namespace

Compass::Compass(const std::string& gaugeName)
    : Gauge(gaugeName), leftShade(sf::TriangleStrip, 4), rightShade(sf::TriangleStrip, 4) {}

sf::Vector2f Compass::designSize() const {
    const bool measured = housing && housing->getSize().x > 0 && housing->getSize().y > 0;
    return measured ? sf::Vector2f(housing->getSize()) : shippedDesign;
}

float Compass::stripLeftAt(float yaw) {
    const float degrees = std::isfinite(yaw) ? std::fmod(yaw * 57.29578f, 360.f) : 0;
    return std::trunc(stripLeftAtNorth - degrees * stripPixelsPerDegree);
}

void Compass::setSize(float width, float height) {
    shape.setSize({width, height});
    const sf::Vector2f design = designSize();
    scaleX = width / design.x;
    scaleY = height / design.y;
    strip.setScale(scaleX, scaleY);
    const float inset = drumInset * std::min(scaleX, drumInsetLargestScale);
    strip.setVertexOffset(0, {inset, 0});
    strip.setVertexOffset(3, {-inset, 0});
    stripBackground.setFillColor(sf::Color::Black);
    stripBackground.setSize({stripWindow.x * scaleX, stripWindow.y * scaleY});
}

void Compass::setPosition(float x, float y) {
    shape.setPosition(x, y);
    const sf::Vector2f s(x + 121 * scaleX, y + 157 * scaleY);
    strip.setPosition(s);
    stripBackground.setPosition(s);
    const float w = stripWindow.x * scaleX, h = stripWindow.y * scaleY;
    const sf::Color opaque(0, 0, 0, 255), clear(0, 0, 0, 0);
    leftShade[0] = sf::Vertex({s.x, s.y + h}, opaque);
    leftShade[1] = sf::Vertex(s, opaque);
    leftShade[2] = sf::Vertex({s.x + 200 * scaleX, s.y + h}, clear);
    leftShade[3] = sf::Vertex({s.x + 200 * scaleX, s.y}, clear);
    rightShade[0] = sf::Vertex({s.x + 228 * scaleX, s.y + h}, clear);
    rightShade[1] = sf::Vertex({s.x + 228 * scaleX, s.y}, clear);
    rightShade[2] = sf::Vertex({s.x + w, s.y + h}, opaque);
    rightShade[3] = sf::Vertex({s.x + w, s.y}, opaque);
}

bool Compass::load() {
    card = &loadGaugePicture("COMPASS_STRIP", "gauges/compass_strip.png", true);
    housing = &loadGaugePicture("COMPASS", "gauges/compass.png");
    if (!Gauge::load()) {
        return false;
    }
    setTexture(housing);
    setTextureRect({{0, 0}, sf::Vector2i(housing->getSize())});
    strip.setTexture(card);
    strip.setTextureRect({0, 0, stripWindow.x, stripWindow.y});
    return true;
}

void Compass::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(stripBackground);
    // the sprite maps the card by its size, which a card that did not load lacks: the window stays black
    if (card && card->getSize().x > 0 && card->getSize().y > 0) {
        strip.setTextureRect({stripLeftAt(flightData.yaw), 0, stripWindow.x, stripWindow.y});
        target->draw(strip);
    }
    target->draw(leftShade);
    target->draw(rightShade);
    // an empty housing texture would paint the whole gauge white over the card
    if (housing && housing->getSize().x > 0) {
        target->draw(shape);
    }
}
