#pragma once

#include "runtime/Gauge.h"

#include <SFML/System/Vector2.hpp>

#include <string>
#include <vector>

// The threat warning prime panel of the EPAF cockpit (layout section "EPAFTWP"): the priority and launch
// lamps, the dispenser's status legend and the chaff and flare counters, shown while the CMDS is on; its
// clickable regions, given in panel picture pixels, send their callbacks.
class EPAFTWP : public Gauge {
public:
    explicit EPAFTWP(std::string name);

    // Registers the panel picture and the digit atlas, reads the placement and the regions.
    bool load() override;
    // Draws the panel, its lamps, legend and counters, and handles its regions, while the CMDS is on.
    void draw(KIVOWindow* target) override;
    // Sizes the panel and scales the regions onto it, from the definition's values each time.
    void setSize(float width, float height) override;
    // Moves the panel and its regions onto it, from the definition's values each time.
    void setPosition(float x, float y) override;

    // The launch lamp's blink accumulator.
    float getBlinkAccumulator() const { return blinkAccumulator; }

private:
    // The size the panel is measured on: the picture's, or the shipped one's while it is missing.
    sf::Vector2f designSize() const;
    // A design point of the panel in window pixels.
    sf::Vector2f place(float x, float y) const;
    // The definition's regions scaled and moved onto the panel as it is now.
    void placeRegions();

    float blinkAccumulator = 0;
    // The regions as the definition gives them, relative to the unscaled panel.
    std::vector<GaugeButton> designRegions;
    // Whether designRegions holds the regions of the last load.
    bool regionsTaken = false;
};
