#pragma once

#include "foundation/DrawQueue.h"
#include "pedestal/PedestalPage.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <string>

// Page 2 of the centre pedestal display: the display's tactical map over the whole display, with a box of
// speed and altitude on the left of its top edge and one of the current steerpoint's data on the right.
// The navigation overlay brings texts of its own, so with it the page draws the map alone.
class MapPage : public PedestalPage {
public:
    // Places the boxes and the text anchors; the right ones follow the display's right edge.
    void build(CenterPedestal60& display) override;
    // The map, then the boxes and their texts from the flight data and the data cartridge.
    void draw(CenterPedestal60& display, KIVOWindow& target) override;

    // The left box of speed and altitude, and the right box of the steerpoint.
    const sf::RectangleShape& getLeftBox() const { return leftBox; }
    const sf::RectangleShape& getRightBox() const { return rightBox; }
    // Top-left corners of the texts: speed, altitude, then the steerpoint's seven lines.
    const std::array<sf::Vector2f, 9>& getAnchors() const { return anchors; }

    // The texts of the left box: speed and altitude.
    static std::array<std::string, 2> ownshipTexts(float kias, float altitude);
    // The seven lines of the right box for a steerpoint slot number (0-based); the slot's own data only
    // when the number names one of the cartridge's slots.
    static std::array<std::string, 7> steerpointTexts(int steerpoint);

private:
    float textSize = 0;
    std::array<sf::Vector2f, 9> anchors{};
    sf::RectangleShape leftBox;
    sf::RectangleShape rightBox;
    // the boxes and their texts of a frame, issued with the texts' font page
    DrawQueue readouts;
};
