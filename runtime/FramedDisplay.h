#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <string>

// What the DED and the PFD share: their part of the shared cockpit texture drawn through a shader, over
// the DED frame picture when the layout asks for a bezel.
class FramedDisplay : public Gauge {
public:
    // Reads the layout's bezel flag and builds blend.frag with a frame, noblend.frag without.
    explicit FramedDisplay(std::string name);

    // Takes the shared cockpit texture, and the frame picture when framed.
    bool load() override;
    // Frame first, then the picture while the flight data is valid, else black.
    void draw(KIVOWindow* target) override;

    // Whether the layout asks for the frame.
    bool hasBezel() const { return bezel; }
    // Whether the shader built.
    bool hasShader() const { return shaderBuilt; }

protected:
    sf::Shader shader;
    bool shaderBuilt = false;
    sf::Sprite bezelSprite;
    bool bezel = false;
};
