#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <string>

// The speed-brake indicator (layout section "SPEEDBRAKE"): a window showing power off, closed or open that
// slides as the indicator gains or loses power; type "digital" is a green bar as tall as the brake is open.
class SpeedBrake : public Gauge {
public:
    explicit SpeedBrake(std::string name);

    // Registers the pictures (picture look) or colours the background (digital look).
    bool load() override;
    // Draws the state window under the face, or the bar.
    void draw(KIVOWindow* target) override;
    // Sizes the face and the window on the face picture's pixel size.
    void setSize(float width, float height) override;
    // Places the face and the window inside it.
    void setPosition(float x, float y) override;

    // The size the face's layout is measured on: the face picture's pixel size, or the shipped face's while
    // that picture is missing.
    sf::Vector2f designSize() const;
    // The power slide fraction, 0 to 1.
    float getAnimation() const { return animation; }
    // The top row of the state frames shown by the last draw (picture look).
    int getFrameTop() const { return frameTop; }

private:
    // The window's frame top for this frame, stepping the power slide.
    int nextFrameTop();

    sf::RectangleShape strip;
    float animation = 0;
    bool digital = false;
    int frameTop = 0;
};
