/*
 * Lays two translucent text boxes over the display's tactical map. build turns design units into
 * window positions once, and draw reuses them each frame: the map first, then the boxes and their
 * texts through one queue. The texts come from two static functions that format the flight data
 * and, for a valid slot number, the data cartridge's steerpoint.
 */
#include "pedestal/MapPage.h"

#include "foundation/TextRenderer.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "pedestal/TACMAP.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <cstdio>
#include <cstring>

namespace {

const sf::Color boxFill(90, 90, 90, 220);

sf::RectangleShape box(sf::Vector2f at, sf::Vector2f size) {
    sf::RectangleShape shape(size);
    shape.setPosition(at);
    shape.setFillColor(boxFill);
    shape.setOutlineColor(sf::Color::White);
    shape.setOutlineThickness(1);
    return shape;
}

} // namespace

void MapPage::build(CenterPedestal60& display) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    textSize = 12 * display.getUniformScale();
    anchors[0] = display.designPoint(32, 7);
    anchors[1] = display.designPoint(32, 25);
    // Measured from the display's right edge, the 130 unit box at right - 135 keeps 5 units clear
    // of it; its texts start 2 units inside the box.
    const float right = display.origin().x + 2 * display.getHalfSize().x;
    for (std::size_t i = 0; i < 7; ++i) {
        // Only the y of this design point is used; the rows run from 7 to 115 in steps of 18.
        anchors[2 + i] = {right - 133 * sx, display.designPoint(0, 7 + 18 * static_cast<float>(i)).y};
    }
    leftBox = box(display.designPoint(30, 5), {118 * sx, 37 * sy});
    rightBox = box({right - 135 * sx, display.designPoint(0, 5).y}, {130 * sx, 127 * sy});
}

std::array<std::string, 2> MapPage::ownshipTexts(float kias, float altitude) {
    return {format("Speed: %03i knots", truncatedValue(kias)),
            format("Alt: %05i feets", truncatedValue(altitude))};
}

std::array<std::string, 7> MapPage::steerpointTexts(int steerpoint) {
    // Distance and bearing come from the flight data whatever slot is asked for; only the last
    // four lines take data from the slot.
    std::array<std::string, 7> lines = {
        format("    STPT: %i", steerpoint + 1),
        format("Distance: %.2f", static_cast<double>(flightData.distanceToBeacon)),
        format(" Bearing: %03i\xB0", truncatedValue(flightData.bearingToBeacon)),
        "  Action: ",
        "     TOS: ",
        "     IAS: ",
        "     Alt: ",
    };
    const auto& slots = KIVO_client::instance().dtc.steerpoints;
    // the simulator numbers points beyond the cartridge's slots as well; those have no data of their own
    if (steerpoint < 0 || static_cast<std::size_t>(steerpoint) >= slots.size()) {
        return lines;
    }
    const DtcSteerpoint& slot = slots[static_cast<std::size_t>(steerpoint)];
    lines[3] += actionName(slot.action);
    // The time field is not relied on to end in a zero; strnlen stops at its size.
    lines[4] += std::string(slot.time, strnlen(slot.time, sizeof slot.time));
    lines[5] += format("%d", truncatedValue(slot.briefingValue));
    lines[6] += format("%d", truncatedValue(slot.altitude));
    return lines;
}

void MapPage::draw(CenterPedestal60& display, KIVOWindow& target) {
    TACMAP* map = display.getMap();
    if (!map) {
        return;
    }
    map->draw(target);
    if (map->navOverlay) {
        return;
    }
    // Both early returns come before begin, so a begun queue reaches flush.
    readouts.begin(target);
    readouts.add(leftBox);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, textSize, sf::Color::White);
    const std::array<std::string, 2> ownship = ownshipTexts(flightData.kias, flightData.baroAltitude);
    text.drawAt(readouts, ownship[0], anchors[0]);
    text.drawAt(readouts, ownship[1], anchors[1]);
    // A negative steerpoint leaves out the right box and its lines.
    if (flightData.currentSteerpoint >= 0) {
        readouts.add(rightBox);
        const std::array<std::string, 7> lines = steerpointTexts(flightData.currentSteerpoint);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text.drawAt(readouts, lines[i], anchors[2 + i]);
        }
    }
    readouts.flush();
}
