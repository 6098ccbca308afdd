/*
 * Splits the simulator's seconds of the day into hours, minutes and seconds and shows them as
 * digits or hands. load() picks the look and works out the geometry from the box's size and
 * position, so both must be set before it runs; draw() only reads those results.
 */
#include "instruments/Clock.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "runtime/DisplayGauges.h"
#include "runtime/TexturedQuad.h"
#include "simlink/FlightDataRecord.h"

#include <cmath>

namespace {

// The hands' angle constant as the clock has always turned them by.
constexpr float halfTurn = 3.1415f;

// Angles are in radians and, as y grows downwards on screen, increase clockwise from the three
// o'clock direction.
sf::Vector2f handEnd(sf::Vector2f centre, float angle, float length) {
    return centre + sf::Vector2f(std::cos(angle) * length, std::sin(angle) * length);
}

} // namespace

Clock::Clock(const std::string& gaugeName) : Gauge(gaugeName) {}

bool Clock::load() {
    digital = layoutDocument.getValue(name, "type") == "digital";
    if (!Gauge::load()) {
        return false;
    }
    if (digital) {
        shape.setFillColor(sf::Color(0, 30, 0));
        shape.setOutlineColor(sf::Color(0, 10, 0));
        // A negative thickness draws the outline inwards, so the box keeps its outer size.
        shape.setOutlineThickness(-2);
        setTexture(nullptr);
        fontSize = 0.9f * shape.getSize().y;
        TextRenderer& renderer = TextRenderer::instance();
        renderer.setStyle(3, std::trunc(fontSize), sf::Color(0, 255, 0));
        sf::Text& text = renderer.textObject();
        // Measured once with a fixed sample of full width, so the digits keep their place while
        // the time changes.
        text.setString("88:88:88");
        const sf::FloatRect bounds = text.getLocalBounds();
        const sf::Vector2f origin(std::trunc(bounds.width * 0.5f + bounds.left),
                                  std::trunc(bounds.height * 0.5f + bounds.top));
        const sf::Vector2f position(std::trunc(shape.getSize().x * 0.5f + shape.getPosition().x),
                                    std::trunc(shape.getSize().y * 0.5f + shape.getPosition().y));
        // Subtracting the middle of the sample's bounds centres it in the box; whole pixels keep
        // the glyphs sharp.
        textPosition = position - origin;
    } else {
        const sf::Texture& face = loadGaugePicture("CLOCK", "gauges/clock.png");
        setQuadTexCoords(quad, {{0, 0}, sf::Vector2i(face.getSize())});
        states.texture = &face;
    }
    centre = shape.getPosition() + shape.getSize() * 0.5f;
    secondHandLength = 0.32f * shape.getSize().x;
    minuteHandLength = 0.28f * shape.getSize().x;
    hourHandLength = 0.2f * shape.getSize().x;
    return true;
}

void Clock::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const int t = flightData.currentTime;
    // For example, 45296 s gives 12 h, then 2096 s are left, which give 34 min and 56 s.
    const int hours = static_cast<int>(std::floor(t / 3600.0));
    const int minutes = static_cast<int>(std::floor(t % 3600 / 60.0));
    const int seconds = t % 3600 % 60;
    if (digital) {
        drawDigital(*target, hours, minutes, seconds);
    } else {
        drawAnalogue(*target, hours, minutes, seconds);
    }
}

void Clock::drawDigital(KIVOWindow& target, int hours, int minutes, int seconds) {
    target.draw(shape);
    // Without the lowest power bit the box stays but the digits go dark.
    if (flightData.powerBits & 0x1) {
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(3, fontSize, sf::Color(0, 255, 0));
        text.printAt(target, textPosition, "%02i:%02i:%02i", hours, minutes, seconds);
    }
}

void Clock::drawAnalogue(KIVOWindow& target, int hours, int minutes, int seconds) {
    // without its picture the face would show as a white square that hides the white hands
    if (states.texture && states.texture->getSize().x > 0 && states.texture->getSize().y > 0) {
        target.draw(quad, states);
    }
    const sf::Color white = sf::Color::White;
    // The 45 turns the zero mark to the top: 0 s gives 1.5 half turns, straight up, and 15 s gives
    // 2, to the right.
    drawThickLine(target, centre, handEnd(centre, (seconds + 45) / 30.f * halfTurn, secondHandLength), 1,
                  white);
    drawThickLine(target, centre, handEnd(centre, (minutes + 45) / 30.f * halfTurn, minuteHandLength), 2,
                  white);
    // Six hours make a half turn, so 15 h lands on the same spot as 3 h. The hour is whole, so
    // this hand jumps once an hour.
    drawThickLine(target, centre, handEnd(centre, (hours + 9) / 6.f * halfTurn, hourHandLength), 4, white);
}
