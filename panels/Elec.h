#pragma once

#include "runtime/Gauge.h"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>

// The ELEC control panel (layout section "ELEC"): eight lamps lit by lightBits3, drawn whole over the
// panel picture, or, with split "true", as five lights placed one by one: the "ELEC" gauge and "ELEC1" to
// "ELEC4". Type "pw" is the panel of the jets with the other engine, which moves two lamps and has no
// standby generator.
class Elec : public Gauge {
public:
    // The whole panel, or the first light of a split one.
    explicit Elec(std::string name);
    // Light index (1 to 4) of the split panel section: the gauge is named section followed by index.
    Elec(const std::string& section, int index);

    // Registers the atlas and places the panel or the light; a light takes window, visibility, size and
    // variant from "ELEC", and without it is skipped with a log line.
    bool load() override;
    // Draws the panel with its lit lamps, or the light with its lit halves.
    void draw(KIVOWindow* target) override;
    // Sizes the whole panel, or every light of a split one.
    void setSize(float width, float height) override;

    // 0 for the panel or the first light, 1 to 4 for the others.
    int getLightIndex() const { return lightIndex; }
    // Whether the gauge is one light of a split panel.
    bool isSplitLight() const { return isSplit; }
    // Whether the "pw" panel is shown.
    bool isPw() const { return type == 1; }

private:
    void drawWhole(KIVOWindow& target);
    void drawLight(KIVOWindow& target);
    // The atlas size the panel is measured on: the loaded picture's, or the shipped one's while it is
    // missing.
    sf::Vector2f atlasSize() const;
    void updateScale();

    std::int8_t lightIndex = 0;
    bool isSplit = false;
};
