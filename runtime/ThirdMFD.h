#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Sprite.hpp>

#include <string>

// The third MFD ("THIRD_MFD"): it loads its bezel and regions but is never drawn.
class ThirdMFD : public Gauge {
public:
    explicit ThirdMFD(std::string name);

    // Takes the bezel of the definition's layout type.
    bool load() override;
    // The shape and the scale from the 512 x 512 design size, then the regions.
    void setSize(float width, float height) override;
    // The shape, the bezel around it, then the regions.
    void setPosition(float x, float y) override;
    // Draws nothing.
    void draw(KIVOWindow* target) override;

    // Whether the bezel is loaded.
    bool hasBezel() const { return bezel; }
    // Where the bezel picture is placed.
    sf::Vector2f getBezelPosition() const { return bezelSprite.getPosition(); }

private:
    sf::Sprite bezelSprite;
    bool bezel = false;
};
