/*
 * Draws the fuel page afresh from the current flight data on each call, boxes first and text over
 * them, and draws nothing while the display is unpowered.
 */
#include "pedestal/FuelPage.h"

#include "foundation/TextRenderer.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cmath>
#include <utility>

void FuelPage::drawFuelPage(CenterPedestal60& display, KIVOWindow& target) {
    if (!display.isPowered()) {
        return;
    }
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Color green(0, 255, 0);
    sf::RectangleShape box;
    box.setFillColor(sf::Color::Black);
    box.setOutlineColor(green);
    box.setOutlineThickness(2);
    const float boxWidth = display.getHalfSize().x * 2 - 40 * sx;
    // Each pair is a top edge and a height in design units. The 130-high box holds the three lines
    // at 110, 150 and 190; the others hold one each.
    for (const auto& [y, height] :
         {std::pair{30.0f, 50.0f}, {110.0f, 130.0f}, {270.0f, 50.0f}, {350.0f, 50.0f}, {430.0f, 50.0f}}) {
        box.setSize({boxWidth, height * sy});
        box.setPosition(display.designPoint(20, y));
        target.draw(box);
    }

    TextRenderer& text = TextRenderer::instance();
    text.setStyle(2, std::trunc(40 * display.getUniformScale()), green);
    const auto lines = fuelPageTexts(flightData, KIVO_client::instance().dtc.bingo);
    // One height for each string of fuelPageTexts, in the same order; the loop runs over lines, so
    // a string added there needs an entry here.
    const float lineY[] = {30, 110, 150, 190, 270, 350, 430};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text.drawAt(target, lines[i], display.designPoint(30, lineY[i]));
    }
}
