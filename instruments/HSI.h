#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdint>
#include <string>

// A course deviation as the deviation bar shows it: beyond 90 degrees either way the aircraft flies the
// reverse course, so the deviation folds back by 180 degrees and the bar moves to the other side (side -1).
struct FoldedDeviation {
    float degrees;
    float side;
};
FoldedDeviation foldCourseDeviation(float deviation);

// The horizontal situation indicator: the mechanical instrument with drum counters, compass card, course
// arrow, deviation bar, bearing pointer, heading marker and a swinging OFF flag, or with the layout type
// "electronic" the EHSI, a flat display with digital readouts, navigation-mode labels and an optional bezel
// whose regions send simulator callbacks.
class HSI : public Gauge {
public:
    // Reads whether the layout shows the EHSI bezel.
    explicit HSI(std::string name);

    // Sizes every part for the look.
    void setSize(float width, float height) override;
    // Places every part for the look, then the regions.
    void setPosition(float x, float y) override;
    // The look's pictures; false when the base load fails.
    bool load() override;
    // The look from the flight data.
    void draw(KIVOWindow* target) override;

    // Whether the EHSI look is shown.
    bool isElectronic() const { return type == 1; }
    // The mechanical OFF flag's angle: 24 parked, -5 in view.
    float getOffFlagAngle() const { return offFlagAngle; }
    // The EHSI bearing pointer's bearing drawn last frame.
    float getShownBearing() const { return shownBearing; }
    // How far the deviation bar sits left of the course line in window pixels, for full the shift at
    // full deflection in design units.
    float deviationShift(float full) const;

private:
    void drawMechanical(KIVOWindow& target);
    void drawElectronic(KIVOWindow& target);
    // The range or course drum: the three lowest decimal digits of value, units at start.
    void drawCounter(KIVOWindow& target, sf::RectangleShape& digit, long value, sf::Vector2f start,
                     float step);
    // The to and from triangles and the course warning box; true when the box was drawn.
    bool drawCourseMarks(KIVOWindow& target, float courseAngle, float triangleSize, sf::Vector2f boxSize);
    void drawDeviationBar(KIVOWindow& target, float courseAngle, float full);
    void advanceOffFlag();
    void advanceBearing();
    sf::Vector2f centre() const;

    sf::RectangleShape backdrop;
    sf::RectangleShape rangeDigit;
    sf::RectangleShape courseDigit;
    sf::RectangleShape compassCard;
    sf::RectangleShape courseArrow;
    sf::RectangleShape headingMarker;
    sf::RectangleShape deviationBar;
    sf::RectangleShape bearingPointer;
    sf::RectangleShape flagOrSymbol;
    sf::RectangleShape upperOverlay;
    sf::RectangleShape sideOverlay;
    sf::RectangleShape headingKnob;
    sf::RectangleShape courseKnob;
    sf::Sprite bezel;
    bool bezelShown = false;
    sf::Vector2f centreOffset;
    sf::Vector2f toOffset;
    sf::Vector2f fromOffset;
    sf::Vector2f warningOffset;
    sf::Vector2f rangeStart;
    sf::Vector2f courseStart;
    sf::Vector2f rangeTextAt;
    sf::Vector2f tenthsTextAt;
    sf::Vector2f courseTextAt;
    float labelLeftX = 0;
    float labelRightX = 0;
    float labelY = 0;
    float labelSize = 0;
    float numberSize = 0;
    float offFlagProgress = 0;
    float offFlagAngle = 0;
    std::uint8_t lastNavMode = 0;
    float bearingProgress = 0;
    float bearingStart = 0;
    float bearingStep = 0;
    float shownBearing = 0;
};
