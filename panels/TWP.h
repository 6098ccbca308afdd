#pragma once

#include "panels/ThreatWarningPanel.h"

#include <string>

// The threat warning prime panel (layout section "TWP"): handoff, launch, priority or open, unknown,
// system test and target separation lit by lightBits2 and lightBits3 while its power bit is on, blinking
// by blinkBits, with the system test lighting unknown and launch for a while. Type "mlu" shows the
// carapace; split "true" makes the lights "TWP" and "TWP1" to "TWP5".
class TWP : public ThreatWarningPanel {
public:
    // The whole panel, or the first light of a split one.
    explicit TWP(std::string name);
    // Light index of the split panel section: the gauge is named section followed by index.
    TWP(const std::string& section, int index);

    // Draws the panel or the light with its lit cells and handles its regions.
    void draw(KIVOWindow* target) override;

    // The priority light's blink accumulator.
    float getPriorityBlink() const { return priorityBlink; }
    // The launch light's blink accumulator.
    float getLaunchBlink() const { return launchBlink; }
    // The unknown light's blink accumulator.
    float getUnknownBlink() const { return unknownBlink; }
    // How far the system test has come: frames of the launch light, or blink rounds of a split unknown.
    int getTestCounter() const { return testCounter; }

private:
    void resetCounters() override;
    // Each returns whether the regions are handled in this frame.
    bool drawWhole(KIVOWindow& target);
    bool drawWholeMlu(KIVOWindow& target);
    bool drawLight(KIVOWindow& target);
    void drawLightMlu(KIVOWindow& target);
    // Whether the launch light shows in this frame: blinking by blinkBits 0x10, else steady, counting
    // the system test's frames.
    bool launchShown();

    float priorityBlink = 0;
    float launchBlink = 0;
    float unknownBlink = 0;
    int testCounter = 0;
};
