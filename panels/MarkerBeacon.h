#pragma once

#include "runtime/Gauge.h"

#include <string>

// The marker-beacon lamp (layout section "MARKERBEACON"), lit over the outer and middle markers and
// blinking as the simulator's blink word asks; the centre pedestal display embeds one too.
class MarkerBeacon : public Gauge {
public:
    explicit MarkerBeacon(std::string name);

    // Registers the atlas, reads the placement and gives the shape the atlas.
    bool load() override;
    // The embedded lamp's load in place of load: its own atlas, no layout section, visible and white.
    bool loadForCP60();
    // The window the embedded lamp draws into.
    void setWindow(KIVOWindow* target) { window = target; }
    // Draws the dark lamp and, while a marker is passed, the lit cell in its blink pattern.
    void draw(KIVOWindow* target) override;

    // The blink pattern's frame count, kept while the lamp is steady or dark.
    int getBlinkCounter() const { return blinkCounter; }

private:
    int blinkCounter = 0;
};
