#pragma once

#include "panels/ThreatWarningPanel.h"

#include <string>

// The threat warning aux panel (layout section "TWA"): search, activity, low altitude and system power lit
// by lightBits2, with the search light blinking by blinkBits and lit by the RWR self test. Type "mlu" shows
// the carapace with six lights; split "true" makes the lights "TWA" and "TWA1" onwards.
class TWA : public ThreatWarningPanel {
public:
    // The whole panel, or the first light of a split one.
    explicit TWA(std::string name);
    // Light index of the split panel section: the gauge is named section followed by index.
    TWA(const std::string& section, int index);

    // Draws the panel or the light with its lit cells and handles its regions.
    void draw(KIVOWindow* target) override;

    // The search light's blink accumulator.
    float getBlinkCounter() const { return blinkCounter; }

private:
    void drawWhole(KIVOWindow& target);
    void drawWholeMlu(KIVOWindow& target);
    void drawLight(KIVOWindow& target);
    void drawLightMlu(KIVOWindow& target);
    // Whether the lit search light shows in this frame, counting its blinking.
    bool searchShown();

    float blinkCounter = 0;
};
