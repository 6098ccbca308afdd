#pragma once

#include "runtime/Gauge.h"

#include <SFML/System/Vector2.hpp>

#include <string>

// The CMDS control panel (layout section "CMDS"): the chaff and flare counters with their low markers and
// the dispenser's status legends, shown while the panel has power and data.
class CMDS : public Gauge {
public:
    explicit CMDS(std::string name);

    // Registers the panel picture and the digit atlas and reads the placement.
    bool load() override;
    // Draws the panel, then its counters and legends as the lamp words say.
    void draw(KIVOWindow* target) override;
    // Sizes the panel and scales its design units on the panel picture.
    void setSize(float width, float height) override;

    // Whether the panel has power and data, so that its display shows anything.
    static bool isPowered();

private:
    // The size the panel is measured on: the picture's, or the shipped one's while it is missing.
    sf::Vector2f designSize() const;
    // A design point of the panel in window pixels.
    sf::Vector2f place(float x, float y) const;
};
