#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cstdint>
#include <string>

// The airspeed indicator (layout section MACH). The F-16 look turns a Mach wheel under a needle disc and
// carries a reference mark that the pilot sets; the F/A-18 look ("f18") is a dial and a needle.
class Mach : public Gauge {
public:
    explicit Mach(const std::string& name);
    // Stores the reference mark in the layout.
    ~Mach() override;

    // Sizes the needle and the wheel to the gauge; scales the regions.
    void setSize(float width, float height) override;
    // Centres the needle and the wheel on the dial; moves the regions.
    void setPosition(float x, float y) override;
    // Reads the reference mark and registers the pictures of the look.
    bool load() override;
    // Draws the dial, wheel, needle, reference mark and knob, and turns the mark while a region is held.
    void draw(KIVOWindow* target) override;

    // The reference mark's angle round the dial, degrees clockwise from the top.
    float getRef() const { return ref; }
    // Sets the reference mark; there is no stop.
    void setRef(float degrees) { ref = degrees; }
    // Turns the reference mark by degrees.
    void stepRef(float degrees) { ref += degrees; }
    // The needle's angle at airspeed kias: held at the dial's last mark above it, 0 for no number.
    float needleAngleAt(float kias) const;
    // The Mach wheel's turn as last drawn.
    float getMachWheelAngle() const { return machWheelAngle; }

private:
    // The wheel's turn for needle angle needleDegrees at Mach mach; unchanged below Mach 0.5.
    void updateMachWheel(float needleDegrees, float mach);
    void drawF16(KIVOWindow& target);
    void drawF18(KIVOWindow& target);

    sf::RectangleShape needle;
    sf::RectangleShape needleShadow;
    sf::RectangleShape wheel;
    sf::RectangleShape knob;
    float machWheelAngle = -80;
    float ref = 0;
    // The layout document's generation when the gauge read its section.
    std::uint64_t layoutGeneration = 0;
};
