/*
 * Picks atlas cells by look and lamp bits. The default look draws one full-size cell, lit or dark;
 * the other draws the dark panel first and lays the lit cells over it, so that order matters.
 */
#include "panels/LeftEyebrow.h"

#include "panels/LampConventions.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

LeftEyebrow::LeftEyebrow(std::string gaugeName)
    : Eyebrow(std::move(gaugeName), "LEFT_EYEBROW", "gauges/lefteyebrow.png", "gauges/lefteyebrow_mlu.png") {}

void LeftEyebrow::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const int w = static_cast<int>(designSize.x);
    const int h = static_cast<int>(designSize.y);
    if (type == 0) {
        drawPanel(*target, (flightData.lightBits & 0x2) ? sf::IntRect(0, 0, w, h) : sf::IntRect(0, h, w, h));
        return;
    }
    drawPanel(*target, {0, 169, 343, 169});
    // Integer halves: a design size of 343 by 169 gives lamps of 171 by 84, leaving the last pixel
    // column and row to the dark panel.
    const int lw = w / 2;
    const int lh = h / 2;
    const sf::Vector2f lamp(static_cast<float>(lw), static_cast<float>(lh));
    if (flightData.lightBits & 0x2) {
        drawLamp(*target, {0, 0}, {0, 0, lw, lh}, lamp);
    }
    if (flightData.lightBits2 & 0x10000) {
        drawLamp(*target, {lamp.x, 0}, {lw, 0, lw, lh}, lamp);
    }
    if (isLampTest()) {
        drawLamp(*target, {0, lamp.y}, {0, lh, 2 * lw, lh}, {2 * lamp.x, lamp.y});
    }
}
