#pragma once

#include "runtime/Gauge.h"

#include <SFML/System/Vector2.hpp>

#include <string>

// The simulator's time of day (layout section "CLOCK"): a clock face with hour, minute and second hands, or
// with type "digital" green digits hh:mm:ss on a dark green box while the aircraft has power.
class Clock : public Gauge {
public:
    explicit Clock(const std::string& name);
    ~Clock() override = default;

    // Reads the look, then prepares the box and the digits' place or the face, and the hands' lengths.
    bool load() override;
    // Draws the box and the digits, or the face and the three hands.
    void draw(KIVOWindow* target) override;

    // Whether the gauge shows digits.
    bool isDigital() const { return digital; }
    // The point the hands turn about.
    sf::Vector2f getCentre() const { return centre; }

private:
    void drawDigital(KIVOWindow& target, int hours, int minutes, int seconds);
    void drawAnalogue(KIVOWindow& target, int hours, int minutes, int seconds);

    bool digital = false;
    float fontSize = 0;
    sf::Vector2f textPosition;
    sf::Vector2f centre;
    float secondHandLength = 0;
    float minuteHandLength = 0;
    float hourHandLength = 0;
};
