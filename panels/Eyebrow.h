#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// An eyebrow lamp panel: the dark picture of the whole panel in the lower half of its atlas, the lit cells
// at their lamps' places in the upper half, the whole turned by the layout angle about its top-left corner.
class Eyebrow : public Gauge {
public:
    // A panel of section name whose default and "mlu" atlases are registered under key.
    Eyebrow(std::string name, const char* key, const char* defaultPath, const char* mluPath);

    // Reads the angle and the type, registers the atlas, reads the placement and measures the panel.
    bool load() override;
    // Sizes the panel and rescales its lamps.
    void setSize(float width, float height) override;

    // The panel's size in atlas pixels: the atlas width and half its height; 0 while no atlas loaded.
    sf::Vector2f getDesignSize() const { return designSize; }
    // 0 for the default look, 1 for "mlu".
    int getVariant() const { return type; }
    // The layout angle in degrees.
    float getAngle() const { return angle; }

protected:
    // Turns the panel's shapes by the angle and shows the main shape with cell.
    void drawPanel(KIVOWindow& target, sf::IntRect cell);
    // Draws cell at offset (atlas pixels from the panel's corner), drawn size atlas pixels wide and high.
    void drawLamp(KIVOWindow& target, sf::Vector2f offset, sf::IntRect cell, sf::Vector2f size);

    sf::RectangleShape lampShape;
    sf::Vector2f lampScale;
    sf::Vector2f designSize;

private:
    const char* key;
    const char* defaultPath;
    const char* mluPath;
};
