/*
 * Draws the digital engine dial from plain shapes, and its limit marks separately. A reading
 * arrives as a fraction of the scale, which sets the arc and the pointer directly, while the
 * printed number goes through ringDialNumber and wholeReading. Both drawing functions place the
 * scale on the same 0.7 turn, so a mark lines up with the dial when size and position match.
 */
#include "instruments/RingDial.h"

#include "foundation/Drawing.h"
#include "foundation/Ring.h"
#include "foundation/TextRenderer.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cmath>
#include <cstdio>

namespace {

const sf::Color dialGreen(0, 40, 0, 255);
const sf::Color boxOutline(100, 100, 100, 255);
constexpr float arcStart = 0.65f;
constexpr float arcSize = 0.7f;
// Beyond this the three places are long gone; it keeps the conversion to int defined.
constexpr double numberLimit = 1e9;
// Single-precision products such as 40 x 0.01 x 100 land a hair below the whole number they stand for;
// this much is taken as that whole number.
constexpr double productSlack = 1e-3;

bool powered() {
    return flightData.powerBits & 0x1;
}

void drawBox(sf::RenderTarget& target, sf::Vector2f position, sf::Vector2f size) {
    sf::RectangleShape box(size);
    box.setPosition(position);
    box.setFillColor(dialGreen);
    box.setOutlineThickness(2);
    box.setOutlineColor(boxOutline);
    target.draw(box);
}

} // namespace

// The slack is added away from zero before truncation: 39.99999 prints as 40, but 39.9 stays 39,
// and negative products mirror this.
int wholeReading(float product) {
    if (std::isnan(product)) {
        return 0;
    }
    const double away = std::signbit(product) ? -productSlack : productSlack;
    return static_cast<int>(std::fmax(-numberLimit, std::fmin(numberLimit, double(product) + away)));
}

// The label selects the extra multiplier, so its exact spelling matters: 0.8 with factor 100 gives
// 80, but 800 under "FTIT".
int ringDialNumber(float fraction, float factor, const std::string& label) {
    const float k = label == "FTIT" ? 10.f : (label == "HYD A" || label == "HYD B") ? 1000.f : 1.f;
    return wholeReading(fraction * k * factor);
}

void drawRingDial(sf::RenderTarget& target, float size, sf::Vector2f position, float fraction, float factor,
                  std::string label, sf::Color colour) {
    const float r = size / 2;
    sf::Ring ring(r, 0.8f);
    ring.setPosition(position);
    ring.setSectorOffset(arcStart);
    ring.setSectorSize(arcSize);
    ring.setColor(dialGreen);
    target.draw(ring);
    // The same ring is drawn again over the dark one, shortened to the fraction: 0.5 covers 0.35
    // of a turn. This happens with or without power.
    ring.setSectorSize(fraction * arcSize);
    ring.setColor(colour);
    target.draw(ring);

    const sf::Vector2f centre = position + sf::Vector2f(r, r);
    if (powered()) {
        sf::RectangleShape pointer({0.05f * r, r});
        pointer.setFillColor(colour);
        pointer.setPosition(centre);
        // Unrotated, the rectangle hangs downwards from the centre, half a turn from the top,
        // hence the 180 taken off. Fraction 0.5 gives (0.65 + 0.35) x 360 - 180 = 180, which
        // points straight up.
        pointer.setRotation((arcStart + arcSize * fraction) * 360 - 180);
        target.draw(pointer);
    }

    const sf::Vector2f valueSize(r, 0.4f * r);
    const sf::Vector2f valuePosition = centre - valueSize / 2.f;
    drawBox(target, valuePosition, valueSize);
    TextRenderer& text = TextRenderer::instance();
    if (powered()) {
        char number[16];
        // The limit in wholeReading keeps this to eleven characters at most, which fits the
        // buffer.
        std::snprintf(number, sizeof number, "%03d", ringDialNumber(fraction, factor, label));
        text.setStyle(3, 0.85f * valueSize.y, colour);
        text.drawInBox(target, number, valuePosition, valueSize);
    }

    const sf::Vector2f labelSize(r, 0.3f * r);
    const sf::Vector2f labelPosition(centre.x - r / 2, position.y + 1.4f * r);
    drawBox(target, labelPosition, labelSize);
    if (powered()) {
        const bool longLabel = label == "OIL PRES" || label == "EPU FUEL";
        text.setStyle(3, (longLabel ? 0.7f : 0.85f) * labelSize.y, sf::Color::Green);
        text.drawInBox(target, label, labelPosition, labelSize);
    }
}

void drawRingDialPointer(sf::RenderTarget& target, float size, sf::Vector2f position, float fraction,
                         float width, sf::Color colour) {
    if (!powered()) {
        return;
    }
    const float r = size / 2;
    // 54 is the arc's start of 234 degrees less 180, because the mark's offset below points down
    // from the centre. Fraction 0.5 gives 180, the top of the dial.
    const float angle = fraction * arcSize * 360 + 54;
    sf::RectangleShape mark({width, 0.1f * size});
    mark.setOrigin(width / 2, 0.05f * size);
    mark.setFillColor(colour);
    mark.setRotation(angle);
    mark.setPosition(position + rotatePoint({0, r - 0.05f * size}, {r, r}, angle));
    target.draw(mark);
}
