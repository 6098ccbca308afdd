#pragma once

#include "runtime/Gauge.h"
#include "runtime/TexturedQuad.h"

#include <SFML/Graphics/Shader.hpp>

#include <string>
#include <vector>

// The up-front controls: a picture with clickable keys; the "Block60" and "F18C" variants also copy the
// simulator's display lines from the shared cockpit texture into the picture's glass windows.
class UFC : public Gauge {
public:
    // Picks the variant from the layout's type ("Block60" 1, "F18C" 2, else 0) and builds blend.frag for
    // the variants with windows.
    explicit UFC(std::string name);

    // Whether the variant shows parts of the shared cockpit texture.
    bool needsCockpitTexture() const { return type == 1 || type == 2; }
    // 0 F-16 ICP, 1 Block 60 ICP, 2 F/A-18 UFC.
    int getVariant() const { return type; }
    // The glass windows as placed by load; empty until a load succeeds.
    const std::vector<TexturedQuad>& getInserts() const { return inserts; }

    // Only the scale from the variant's design size, then the regions.
    void setSize(float width, float height) override;
    // The shape, then the regions.
    void setPosition(float x, float y) override;
    // Takes the variant's picture and places its windows.
    bool load() override;
    // The picture, the display lines while the flight data is valid, the F/A-18 lamp, then the regions.
    void draw(KIVOWindow* target) override;

private:
    sf::Vector2f designSize() const;
    void addInsert(sf::FloatRect rect);

    std::vector<TexturedQuad> inserts;
    sf::Shader shader;
    bool shaderBuilt = false;
};
