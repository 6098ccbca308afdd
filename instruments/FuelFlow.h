#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// The fuel flow indicator (layout section FUELFLOW): digit drums behind a face (default; child bezel "false"
// leaves the bezel off), a plain five-digit number ("digital") or a round dial with a rolling counter and a
// needle ("A-type").
class FuelFlow : public Gauge {
public:
    enum Look { drumLook = 0, digitalLook = 1, dialLook = 2 };

    explicit FuelFlow(const std::string& name);

    // Sizes the face and the drums for the look.
    void setSize(float width, float height) override;
    // Places the face and the counter; without the bezel the face moves in so the counter stays put.
    void setPosition(float x, float y) override;
    // Chooses the look and registers its pictures.
    bool load() override;
    // Draws the drums and the face, the number, or the dial with its counter and needle.
    void draw(KIVOWindow* target) override;

    // The look chosen at load.
    Look getLook() const { return static_cast<Look>(type); }
    // Whether the default look shows its bezel.
    bool hasBezel() const { return showBezel; }
    // Top-left of the rightmost drum window in window pixels.
    sf::Vector2f getCounterOrigin() const { return counterOrigin; }

private:
    void drawDrums(KIVOWindow& target);
    void drawNumber(KIVOWindow& target);
    void drawDial(KIVOWindow& target);

    sf::RectangleShape needle;
    sf::RectangleShape counterDigit;
    float textSize = 0;
    sf::Vector2f textPosition;
    sf::Vector2f counterOrigin;
    bool showBezel = true;
};
