#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Shader.hpp>

#include <string>

// The simulator's head-up display drawn from its rectangle of the shared cockpit texture, through the
// shader that the layout's shader key names.
class HUD : public Gauge {
public:
    explicit HUD(std::string name);

    // Takes the shared cockpit texture.
    bool load() override;
    // The picture while the flight data is valid, else black.
    void draw(KIVOWindow* target) override;

    // Whether the shader built.
    bool hasShader() const { return shaderBuilt; }

private:
    sf::Shader shader;
    bool shaderBuilt = false;
};
