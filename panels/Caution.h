#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <string>

// The caution light panel (layout section "CAUTION"): 4 x 8 legend tiles over the dark panel, each cut from
// the lit upper half of the atlas while its bit is set; the whole lit half during the lamp test. Type "mlu"
// is the MLU panel, which moves two legends.
class Caution : public Gauge {
public:
    explicit Caution(std::string name);

    // Registers the variant's atlas, reads the placement and sets the scale and the tile places.
    bool load() override;
    // Draws the dark panel and the lit tiles, or the whole lit panel during the lamp test.
    void draw(KIVOWindow* target) override;
    // Sizes the panel; the scale and the tile size follow at load.
    void setSize(float width, float height) override;

    // Draws tile k (0 to 31) lit at its place on the panel.
    void drawTile(int k);
    // Whether the MLU panel is shown.
    bool isMlu() const { return type == 1; }
    // The blink accumulator of tile 8.
    float getBlinkAccumulator() const { return blinkAccumulator; }

private:
    // The atlas size the panel is measured on: the loaded picture's, or the shipped one's while it is
    // missing.
    sf::Vector2f atlasSize() const;

    sf::RectangleShape tileShape;
    std::array<sf::Vector2i, 32> tileOrigins{};
    float blinkAccumulator = 0;
};
