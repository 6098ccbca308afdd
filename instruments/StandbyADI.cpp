/*
 * Draws a standby attitude indicator in layers cut from one picture: a ball moved by pitch and
 * turned by roll, a face, a roll ring, an aircraft symbol and a cage knob. The cage angle is the
 * lasting state: load reads it from the layout, two press regions step it, and the destructor
 * writes it back. The symbol's height is derived from it through travelOf and must be refreshed
 * whenever it changes. Sizes are measured on a 220-unit square and scaled to the gauge.
 */
#include "instruments/StandbyADI.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "instruments/LayoutSettings.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr float design = 220;
const sf::IntRect facePart(0, 0, 490, 490);
const sf::IntRect ringPart(0, 490, 490, 490);
const sf::IntRect flagPart(754, 12, 145, 481);
const sf::IntRect symbolPart(755, 532, 269, 51);
const sf::IntRect knobPart(784, 625, 68, 106);

// The symbol's rise in design units: a cage of -42 gives 0, and 0 gives 14.28.
float travelOf(float cage) {
    return (cage + 42) * 0.34f;
}

} // namespace

StandbyADI::StandbyADI(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

StandbyADI::~StandbyADI() {
    // A gauge whose load did not get as far as the cage has nothing to store, and saving would
    // replace the layout's value with a default.
    if (cageRead) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(std::clamp(cage, -1e6f, 1e6f)));
        saveLayoutSetting(layoutGeneration, name, "cage", text);
    }
}

// A gauge 440 wide has a scale of 2, so the ball is 200 wide and the sphere's radius 130 pixels.
// Origins sit at the middle so that the ball and ring turn about the centre.
void StandbyADI::setSize(float width, float height) {
    shape.setSize({width, height});
    rollRing.setSize({width, height});
    rollRing.setOrigin(width / 2, height / 2);
    scaleX = width / design;
    scaleY = height / design;
    ball.setSize({100 * scaleX, 512 * scaleY});
    ball.setOrigin(ball.getSize() / 2.f);
    offFlag.setSize({94.f / 3 * scaleX, 242.f / 3 * scaleY});
    sphereShader.setRadius(65 * scaleX);
}

void StandbyADI::setPosition(float x, float y) {
    // The shape moves first because centre() is worked out from its position.
    shape.setPosition(x, y);
    rollRing.setPosition(centre());
    ball.setPosition(centre());
    offFlag.setPosition(x + 60 * scaleX, y + 60 * scaleY);
    sphereShader.setCenter(ball.getPosition());
}

bool StandbyADI::load() {
    const sf::Texture& picture = loadGaugePicture("STD_ADI", "gauges/standbyadi.png");
    if (!Gauge::load()) {
        return false;
    }
    shape.setTexture(&picture);
    shape.setTextureRect(facePart);
    ball.setTexture(&picture);
    ball.setTextureRect({515, 0, 227, 1024});
    rollRing.setTexture(&picture);
    rollRing.setTextureRect(ringPart);
    offFlag.setTexture(&picture);
    offFlag.setTextureRect(flagPart);
    offFlag.setRotation(24);

    std::string stored;
    {
        // One lock covers both reads, so the generation belongs to the same document as the value.
        // The destructor passes it along when saving.
        const auto held = layoutDocument.lock();
        layoutGeneration = layoutDocument.generation();
        stored = layoutDocument.getValue(name, "cage");
    }
    if (stored == missingText) {
        cage = middleCage;
    } else {
        // Text that is not a number reads as 0; an infinite or NaN value falls back to the middle.
        const float value = std::strtof(stored.c_str(), nullptr);
        cage = std::isfinite(value) ? value : middleCage;
    }
    cageRead = true;
    symbolTravel = travelOf(cage);

    sphereShader.load();
    sphereShader.setExpand(0.4f);
    ball.setFillColor(sf::Color::Black);

    // Again, now that the shader exists to take the radius and the centre; the base load placed the shape
    // from the layout's checked numbers.
    const sf::Vector2f size = shape.getSize();
    const sf::Vector2f position = shape.getPosition();
    setSize(size.x, size.y);
    setPosition(position.x, position.y);
    scaleButtons();
    offsetButtons();
    return true;
}

void StandbyADI::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const sf::Vector2f c = centre();
    const sf::Texture* picture = shape.getTexture();

    // A black backing the size of the gauge, under everything else.
    sf::RectangleShape disc(shape.getSize());
    disc.setPosition(shape.getPosition());
    disc.setFillColor(sf::Color::Black);
    target->draw(disc);

    ball.setTextureRect(ballPicturePart());
    // Ball and ring turn against the roll, so the horizon tilts opposite to the aircraft.
    ball.setRotation(-flightData.roll);
    sphereShader.draw(*target, ball, {shape.getPosition(), shape.getSize()});

    target->draw(shape);
    rollRing.setRotation(-flightData.roll);
    target->draw(rollRing);

    sf::RectangleShape symbol({135 * scaleX, 26 * scaleY});
    symbol.setTexture(picture);
    symbol.setTextureRect(symbolPart);
    symbol.setFillColor(sf::Color::White);
    // Up is negative y: with a cage of 0 the symbol's top edge lies 19.28 design units above the
    // centre.
    symbol.setPosition(c.x - 46 * scaleX, c.y - (symbolTravel + 5) * scaleY);
    target->draw(symbol);

    sf::RectangleShape knob({34 * scaleX, 53 * scaleY});
    knob.setTexture(picture);
    knob.setTextureRect(knobPart);
    knob.setOrigin(17 * scaleX, 35 * scaleY);
    knob.setPosition(c.x + 85 * scaleX, c.y + 90 * scaleY);
    knob.setRotation(cage);
    target->draw(knob);

    if (flightData.hsiBits & 0x400) {
        target->draw(offFlag);
    }
    // Runs after the drawing, so a press shows from the next draw on.
    handleCageRegions();
}

// Pitch slides the cut along the picture: 10 gives -44.68, truncated to a top row of -44.
sf::IntRect StandbyADI::ballPicturePart() const {
    return {515, ballPictureOffset(flightData.pitch * -4.468043f), 227, 1024};
}

sf::Vector2f StandbyADI::centre() const {
    return shape.getPosition() + sf::Vector2f(110 * scaleX, 110 * scaleY);
}

// Region 0 steps the cage down and region 1 up, one step per new press, stopping at the limits. A
// step of 9 moves the symbol by 3.06 design units. Region 1 is not asked when region 0 has a new
// press, and missing regions are skipped.
void StandbyADI::handleCageRegions() {
    if (buttons.size() > 0 && buttons[0].isNewPress(window, 0)) {
        cage = std::max(cage - 9, minCage);
    } else if (buttons.size() > 1 && buttons[1].isNewPress(window, 0)) {
        cage = std::min(cage + 9, maxCage);
    } else {
        return;
    }
    symbolTravel = travelOf(cage);
}
