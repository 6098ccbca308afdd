#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <string>

// The vertical velocity indicator in three looks: a tape (default), a needle dial whose needle swings in and
// out with power ("mlu") and the F/A-18 needle dial ("f18").
class VVI : public Gauge {
public:
    // Reads the look from the layout and fills its needle table.
    explicit VVI(std::string name);

    // The face, and the tape or the needle, at the look's design proportions.
    void setSize(float width, float height) override;
    // The face at (x, y), the tape or needle at its design place.
    void setPosition(float x, float y) override;
    // The look's pictures; the base load's result.
    bool load() override;
    // The look's face, tape or needle and flag.
    void draw(KIVOWindow* target) override;

    // 0 tape, 1 "mlu", 2 "f18".
    int getVariant() const { return type; }
    // The part of the tape picture shown last frame (tape look).
    sf::IntRect getTapeWindow() const { return strip.getTextureRect(); }
    // Where the "mlu" needle turns, in window pixels.
    sf::Vector2f getNeedlePivot() const { return strip.getPosition(); }
    // The needle angle drawn last frame (needle looks).
    float getNeedleAngle() const { return needleAngle; }

private:
    // The needle angle of the vertical speed by the climb or descent half of the table.
    float tableAngle() const;

    sf::RectangleShape strip;
    float animation = 0;
    // The F/A-18 needle.
    sf::RectangleShape needle;
    // The needle's turn; the base's angle is the gauge's own turn, which its regions' hit tests use.
    float needleAngle = 0;
};
