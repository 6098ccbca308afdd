/*
 * Draws the ALOW settings and the steerpoint list afresh each frame, straight from the flight data
 * and the data cartridge, and keeps no state of its own. Its one lasting effect is on the
 * cartridge: an ALOW value from the flight data is written there, so the last one seen still shows
 * when the flight data has none. The frame of the current steerpoint goes over the finished rows.
 */
#include "pedestal/SteerpointPage.h"

#include "foundation/TextRenderer.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "pedestal/TACMAP.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cmath>
#include <string>

void SteerpointPage::drawSteerpointPage(CenterPedestal60& display, KIVOWindow& target) {
    if (!display.isPowered()) {
        return;
    }
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, std::trunc(14 * display.getUniformScale()), sf::Color::White);

    DataCartridge& dtc = KIVO_client::instance().dtc;
    const std::int32_t alow = flightData.alowFloor;
    const std::int32_t msl = flightData.mslFloor;
    // The ALOW value decides for both: while it is 0 the cartridge keeps its pair, and the texts
    // below fall back on that.
    if (alow != 0) {
        dtc.alowAgl = alow;
        dtc.alowMsl = msl;
    }
    text.drawAt(target, "ALOW: " + std::to_string(alow != 0 ? alow : dtc.alowAgl), display.designPoint(7, 6));
    text.drawAt(target, "MSL: " + std::to_string(msl != 0 ? msl : dtc.alowMsl), display.designPoint(190, 6));
    const sf::Vector2i bullseye = KIVO_client::instance().getBullseye();
    text.drawAt(target, "Bullseye: " + std::to_string(bullseye.x) + ", " + std::to_string(bullseye.y),
                display.designPoint(7, 46));
    text.drawAt(target, "Waypoints:", display.designPoint(5, 85));
    text.drawAt(target, "n\xB0 - Action  - Alt     - IAS       - TOS", display.designPoint(5, 115));

    const sf::Vector2f rowSize(display.getHalfSize().x * 2 - 10 * sx, 20 * sy);
    sf::RectangleShape box(rowSize);
    box.setOutlineThickness(1);
    const sf::Color grey(160, 160, 160);
    // Counting down this way, the unsigned index never passes below 0 inside the loop. Rows lie 21
    // units apart: slot 0 at 135, slot 23 at 618.
    for (std::size_t slot = dtc.steerpoints.size(); slot-- > 0;) {
        const DtcSteerpoint& steerpoint = dtc.steerpoints[slot];
        const bool listed = steerpointListed(steerpoint);
        box.setFillColor(listed ? actionColour(steerpoint.action) : sf::Color(70, 70, 70));
        box.setOutlineColor(listed ? sf::Color::Black : grey);
        box.setPosition(display.designPoint(5, 135 + 21 * static_cast<float>(slot)));
        target.draw(box);
        text.setColor(listed ? sf::Color::Black : grey);
        text.drawAt(target, steerpointRowText(steerpoint, slot),
                    box.getPosition() + sf::Vector2f(2 * sx, 1 * sy));
    }

    // a steerpoint beyond the cartridge's 24 slots has no row to frame
    const std::int32_t current = flightData.currentSteerpoint;
    if (current >= 0 && current < static_cast<std::int32_t>(dtc.steerpoints.size())) {
        box.setFillColor(sf::Color::Transparent);
        box.setOutlineColor(sf::Color(255, 128, 0));
        // A negative thickness draws the frame inside the box, so it does not spill onto the
        // neighbouring rows.
        box.setOutlineThickness(-2);
        box.setPosition(display.designPoint(5, 135 + 21 * static_cast<float>(current)));
        target.draw(box);
    }
}
