#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <string>

// What the three trim indicators share: a face cut from the "TRIM" picture with a moving part, or the
// "digital" look of a bar that is green with "NEUTRAL" while the trim is centred and red otherwise; both
// turned by the layout's angle about the gauge's top-left corner.
class TrimGauge : public Gauge {
public:
    // Reads the look and the angle, then registers the picture or colours the background.
    bool load() override;
    // Sizes the face on the look's design size.
    void setSize(float width, float height) override;
    // Draws the face or background, then the moving part or the bar.
    void draw(KIVOWindow* target) override;

    // Whether the digital look is drawn.
    bool isDigital() const { return digital; }
    // The layout's rotation in degrees.
    float getAngle() const { return angle; }

protected:
    // facePart is the face's cell of "TRIM", whose size is the picture look's design size; the trim counts
    // as centred while its magnitude is at most neutralLimit.
    TrimGauge(std::string name, sf::IntRect facePart, float neutralLimit);

    // The trim value this indicator shows.
    virtual float trimValue() const = 0;
    // Draws the needle or pointer of the picture look.
    virtual void drawMovingPart(KIVOWindow& target) = 0;
    // Draws the digital bar in colour.
    virtual void drawBar(KIVOWindow& target, sf::Color colour) = 0;
    // Gives the picture look's moving part its texture after the picture is registered.
    virtual void pictureLoaded() {}

    // Gauge's top-left corner plus offset turned by the angle.
    sf::Vector2f turned(sf::Vector2f offset) const;

    bool digital = false;

private:
    sf::IntRect facePart;
    float neutralLimit;
};
