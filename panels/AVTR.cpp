/*
 * Fills the lamp with one of two colours by bit 0x2000 of hsiBits, then handles its buttons; a
 * hidden lamp or another window skips both.
 */
#include "panels/AVTR.h"

#include "foundation/Drawing.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

AVTR::AVTR(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

void AVTR::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const sf::Color fill =
        (flightData.hsiBits & 0x2000) ? sf::Color(75, 228, 77, 255) : sf::Color(41, 41, 41, 255);
    drawFilledRect(*target, shape.getPosition(), shape.getSize(), fill);
    handleButtons();
}
