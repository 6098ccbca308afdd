/*
 * Draws a warning and countermeasures panel and keeps its clickable regions lined up with it.
 * designRegions holds the regions unscaled; each move or resize rebuilds buttons from that copy.
 * draw() takes its lamps, legends and counts from flightData, and reaches the regions only when
 * cmdsMode is not 0.
 */
#include "panels/EPAFTWP.h"

#include "foundation/TextureRegistry.h"
#include "panels/CounterDigits.h"
#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <utility>

namespace {

const sf::Vector2f shippedDesign(256, 300);
const sf::Color priorityYellow(255, 255, 85, 255);
const sf::Color openGreen(59, 222, 29, 255);
const sf::Color launchRed(255, 20, 19, 255);

} // namespace

EPAFTWP::EPAFTWP(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool EPAFTWP::load() {
    const sf::Texture& panel = loadGaugePicture("EPAFTWP", "gauges/EPAF-TWP.png");
    loadGaugePicture("CMDS_NUM", "gauges/cmdsnum.png");
    // the regions Gauge::load reads are the definition's own, taken at the first placement
    buttons.clear();
    designRegions.clear();
    regionsTaken = false;
    const bool loaded = Gauge::load();
    // Covers a Gauge::load that placed nothing and so never reached placeRegions().
    if (!regionsTaken) {
        designRegions = buttons;
        regionsTaken = true;
    }
    if (!loaded) {
        return false;
    }
    shape.setTexture(&panel, true);
    // Repeated now that the texture is set, so that the scale is measured on this picture and not
    // on what designSize() gave before.
    setSize(shape.getSize().x, shape.getSize().y);
    blinkAccumulator = 0;
    return true;
}

sf::Vector2f EPAFTWP::designSize() const {
    const sf::Texture* panel = shape.getTexture();
    const bool measured = panel && panel->getSize().x > 0 && panel->getSize().y > 0;
    return measured ? sf::Vector2f(panel->getSize()) : shippedDesign;
}

void EPAFTWP::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designSize().x;
    scaleY = height / designSize().y;
    placeRegions();
}

void EPAFTWP::setPosition(float x, float y) {
    shape.setPosition(x, y);
    placeRegions();
}

void EPAFTWP::placeRegions() {
    if (!regionsTaken) {
        designRegions = buttons;
        regionsTaken = true;
    }
    // Starting from the copy stops scales from compounding: two resizes to half size give 0.5, not
    // 0.25.
    buttons = designRegions;
    scaleButtons();
    offsetButtons();
}

sf::Vector2f EPAFTWP::place(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

void EPAFTWP::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    if (flightData.cmdsMode == 0) {
        return;
    }
    // The radius follows the vertical scale alone, so the lamp stays round on a stretched panel.
    sf::CircleShape lamp(6 * scaleY, 30);
    const std::uint32_t bits = flightData.lightBits2;
    const bool priority = bits & 0x4;
    // One shape serves both states, so the yellow and the green lamp never show together.
    lamp.setPosition(priority ? place(68, 270) : place(19, 226));
    lamp.setFillColor(priority ? priorityYellow : openGreen);
    target->draw(lamp);
    if ((bits & 0x2) && (!(flightData.blinkBits & 0x10) || ::blinkAccumulator(blinkAccumulator))) {
        lamp.setPosition(place(218, 226));
        lamp.setFillColor(launchRed);
        target->draw(lamp);
    }

    const sf::Texture& numbers = getTexture("CMDS_NUM");
    sf::RectangleShape legend({120 * scaleX, 14 * scaleY});
    legend.setTexture(&numbers);
    legend.setPosition(place(61, 183));
    // Both legends share one place; with both bits set, the second covers the first.
    if (bits & 0x200) {
        legend.setTextureRect({25, 64, 200, 28});
        target->draw(legend);
    }
    if (bits & 0x100) {
        legend.setTextureRect({25, 93, 200, 28});
        target->draw(legend);
    }
    // The legend rectangle becomes the digit: its width is also the step between digits, so chaff
    // digits start at 145, 131 and 117.
    legend.setSize({14 * scaleX, 22 * scaleY});
    drawCounter(*target, legend, flightData.chaffCount, place(145, 126));
    drawCounter(*target, legend, flightData.flareCount, place(210, 126));
    handleButtons();
}
