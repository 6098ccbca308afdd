#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <string>

// The barometric altimeter (layout section ALT): a needle turning once per 1000 ft, counter drums for the
// altitude and the altimeter setting and, in the F-16 look, the PNEU flag; "f18" is the F/A-18 look.
class Altimeter : public Gauge {
public:
    explicit Altimeter(const std::string& name);

    // Sizes the needle and the drums; scales the regions.
    void setSize(float width, float height) override;
    // Places the needle; moves the regions.
    void setPosition(float x, float y) override;
    // Registers the pictures of the look.
    bool load() override;
    // Draws drums, flag, face and needle, and sends the callbacks of the regions that are held.
    void draw(KIVOWindow* target) override;

private:
    void drawF16(KIVOWindow& target);
    void drawF18(KIVOWindow& target);
    // Draws one drum at (x, y) design units showing part of "ALT" or "ALT_NUMS" from top row top.
    void drawDrum(KIVOWindow& target, sf::RectangleShape& drum, float x, float y, int stripX, int top,
                  int rows);

    sf::RectangleShape needle;
    sf::RectangleShape needleShadow;
    sf::RectangleShape altitudeDrum;
    sf::RectangleShape baroDrum;
    sf::RectangleShape pneuFlag;
};
