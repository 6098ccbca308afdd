#pragma once

#include "panels/SingleCellLamp.h"

#include <SFML/System/Vector2.hpp>

#include <string>

// The master caution lamp (layout section "MASTERCAUTION"), turned by its layout angle about its top-left
// corner; its first clickable region always covers the whole lamp.
class MasterCaution : public SingleCellLamp {
public:
    explicit MasterCaution(std::string name);

    // Reads the angle, then loads as every single-cell lamp.
    bool load() override;
    // Draws the turned lamp and sends the callbacks of its clicked regions.
    void draw(KIVOWindow* target) override;
    // Sizes the lamp and makes the first region cover it.
    void setSize(float width, float height) override;
    // Moves the lamp and its regions onto it; placing it again moves them from where they were.
    void setPosition(float x, float y) override;

    // The layout angle in degrees.
    float getAngle() const { return angle; }

private:
    // The whole-pixel offset the regions carry now.
    sf::Vector2i regionOffset;
};
