#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <string>

// The angle-of-attack indicator: a tape moved by alpha behind the face, with an OFF flag; the tape slides in
// when the indicator gains power and out when it loses it.
class AOA : public Gauge {
public:
    explicit AOA(std::string name);

    // The face and the tape at their design proportions.
    void setSize(float width, float height) override;
    // The face at (x, y), the tape in its window.
    void setPosition(float x, float y) override;
    // The pictures of the layout's look ("mlu" or the default); false when the base load fails.
    bool load() override;
    // The tape or the OFF flag, then the face.
    void draw(KIVOWindow* target) override;

    // The part of the tape picture shown last frame.
    sf::IntRect getTapeWindow() const { return strip.getTextureRect(); }
    // How far the tape has slid in: 0 out, 1 in.
    float getAnimation() const { return animation; }

private:
    sf::RectangleShape strip;
    float animation = 0;
};
