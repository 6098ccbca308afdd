#pragma once

#include "foundation/ElasticSprite.h"
#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <array>
#include <string>

// The standby magnetic compass (layout section "COMPASS"): a heading card seen through the housing's window,
// bent into a drum by an elastic sprite and shaded dark towards both ends.
class Compass : public Gauge {
public:
    explicit Compass(const std::string& name);
    ~Compass() override = default;

    // Scales the strip and its background on the housing picture's size.
    void setSize(float width, float height) override;
    // Places the strip, its background and the two shades in the housing's window.
    void setPosition(float x, float y) override;
    // Registers the strip and the housing and takes the housing as the gauge's face.
    bool load() override;
    // Draws the background, the strip at the heading, the shades and the housing.
    void draw(KIVOWindow* target) override;

    // The size the housing's layout is measured on: the housing picture's pixel size, or the shipped
    // housing's while that picture is missing.
    sf::Vector2f designSize() const;
    // The left edge of the strip's picture part at heading yaw (radians), whole strip pixels.
    static float stripLeftAt(float yaw);
    // The strip's corners in window pixels as the next draw places them: top-left, bottom-left,
    // bottom-right, top-right.
    std::array<sf::Vector2f, 4> stripCorners() const { return strip.getCornerPositions(); }

private:
    sf::RectangleShape stripBackground;
    sf::ElasticSprite strip;
    sf::VertexArray leftShade;
    sf::VertexArray rightShade;
    const sf::Texture* housing = nullptr;
    const sf::Texture* card = nullptr;
};
