/*
 * Draws the panel picture and, while powered, lays the chaff and flare counts, low markers and lit
 * legends over it from a second picture. Places are given in design units and go through place,
 * which uses the scales that setSize derives from the panel picture's size. load binds that
 * picture first and then sets the size again to refresh the scales.
 */
#include "panels/CMDS.h"

#include "foundation/TextureRegistry.h"
#include "panels/CounterDigits.h"
#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cstdint>
#include <utility>

namespace {

// Stands in until a panel picture with a real size is bound, which also keeps setSize from
// dividing by zero.
const sf::Vector2f shippedDesign(320, 96);
const sf::IntRect lowMarker(27, 122, 32, 32);

// x and width are in design units, while cell is in pixels of the numbers picture; mask is tested
// against lightBits2.
struct Legend {
    std::uint32_t mask;
    float width;
    float x;
    sf::IntRect cell;
};

// In drawing order: AUTO DEGR covers DISPENSE RDY when both are lit.
const Legend legends[] = {
    {0x80, 40, 77, {27, 0, 87, 28}},
    {0x40, 20, 133, {27, 33, 46, 28}},
    {0x200, 106, 196, {25, 64, 200, 28}},
    {0x100, 106, 196, {25, 93, 200, 28}},
};
constexpr float legendRow = 12;
constexpr float legendHeight = 12;

} // namespace

CMDS::CMDS(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool CMDS::load() {
    const sf::Texture& panel = loadGaugePicture("CMDS", "gauges/cmds.png");
    loadGaugePicture("CMDS_NUM", "gauges/cmdsnum.png");
    if (!Gauge::load()) {
        return false;
    }
    shape.setTexture(&panel, true);
    // The size stays the same, but the scales must be recomputed now that designSize can measure
    // the picture: a 640 wide picture on a 320 wide gauge gives scaleX 0.5.
    setSize(shape.getSize().x, shape.getSize().y);
    return true;
}

sf::Vector2f CMDS::designSize() const {
    const sf::Texture* panel = shape.getTexture();
    const bool measured = panel && panel->getSize().x > 0 && panel->getSize().y > 0;
    return measured ? sf::Vector2f(panel->getSize()) : shippedDesign;
}

void CMDS::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designSize().x;
    scaleY = height / designSize().y;
}

sf::Vector2f CMDS::place(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

bool CMDS::isPowered() {
    // Bit 0x200000 counts against power, so it must be clear while 0x4 of powerBits is set.
    return flightData.dataValid && !(flightData.lightBits3 & 0x200000) && (flightData.powerBits & 0x4);
}

void CMDS::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    if (!isPowered()) {
        return;
    }
    const sf::Texture& numbers = getTexture("CMDS_NUM");
    sf::RectangleShape digit({10 * scaleX, 16 * scaleY});
    digit.setTexture(&numbers);
    const std::uint32_t bits = flightData.lightBits2;
    // Mode 0 hides the counts and low markers only; the legends below are still drawn.
    if (flightData.cmdsMode != 0) {
        const bool chaffLow = bits & 0x400;
        const bool flareLow = bits & 0x800;
        // A low count moves 13 design units right, from 212 to 225 for chaff and from 270 to 283
        // for flares.
        drawCounter(*target, digit, flightData.chaffCount, place(chaffLow ? 225 : 212, 48));
        drawCounter(*target, digit, flightData.flareCount, place(flareLow ? 283 : 270, 48));
        const sf::Vector2f marker(20 * scaleX, 20 * scaleY);
        if (chaffLow) {
            drawLampCell(*target, numbers, lowMarker, place(190, 46), marker);
        }
        if (flareLow) {
            drawLampCell(*target, numbers, lowMarker, place(248, 46), marker);
        }
    }
    for (const Legend& legend : legends) {
        if (bits & legend.mask) {
            drawLampCell(*target, numbers, legend.cell, place(legend.x, legendRow),
                         {legend.width * scaleX, legendHeight * scaleY});
        }
    }
}
