#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Clock.hpp>

#include <string>

// The fuel quantity indicator (layout section FUEL): a face with the aft and forward tank pointers and a
// totaliser; type "digital" draws a bar per tank, boxed numbers, the total, the bingo and low-fuel colours
// and the imbalance warning.
class Fuel : public Gauge {
public:
    explicit Fuel(const std::string& name);

    // Sizes the face, the pointers and the totaliser cells, or the digital look's total box.
    void setSize(float width, float height) override;
    // Places the pointers on the face's centre, or the total box along the bottom edge.
    void setPosition(float x, float y) override;
    // Registers the face atlas, or colours the digital look.
    bool load() override;
    // Draws the face, the totaliser and both pointers, or the digital bars and numbers.
    void draw(KIVOWindow* target) override;

    // Whether the digital look was chosen at load.
    bool isDigital() const { return digital; }

private:
    void drawPicture(KIVOWindow& target);
    void drawDigital(KIVOWindow& target);
    // One pointer and its shadow at the angle of value.
    void drawPointer(KIVOWindow& target, float value, sf::IntRect part);

    sf::RectangleShape needle;
    sf::RectangleShape needleShadow;
    sf::RectangleShape counterDigit;
    bool digital = false;
    sf::Clock blinkClock;
};
