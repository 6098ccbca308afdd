#pragma once

#include "instruments/SphereShader.h"
#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cstdint>
#include <string>

// The standby attitude indicator (layout section "STANDBYADI"): a ball drawn as a sphere on a black disc,
// a roll ring, an aircraft symbol that the cage knob moves up and down, the knob and an OFF flag. The knob's
// position is kept in the layout.
class StandbyADI : public Gauge {
public:
    explicit StandbyADI(std::string name);
    // Writes cage into the layout's cage element, adding it when missing.
    ~StandbyADI() override;

    // Sizes the shapes on the 220 x 220 design and the sphere's radius.
    void setSize(float width, float height) override;
    // Places the shapes about the gauge centre and the sphere's centre.
    void setPosition(float x, float y) override;
    // Registers the picture, reads cage and builds the sphere shader.
    bool load() override;
    // Draws disc, ball, face, roll ring, aircraft symbol, knob and flag, then reads the knob's regions.
    void draw(KIVOWindow* target) override;

    // The cage knob's position in degrees.
    float getCage() const { return cage; }
    // How far the aircraft symbol stands above its middle position, in design units.
    float getSymbolTravel() const { return symbolTravel; }
    // Whether the sphere shader built; without it the ball is drawn flat.
    bool hasSphere() const { return sphereShader.isLoaded(); }
    // The ball's picture part for the current pitch.
    sf::IntRect ballPicturePart() const;

    static constexpr float minCage = -87;
    static constexpr float maxCage = 3;
    // The knob's position when the layout holds none: the symbol in its middle.
    static constexpr float middleCage = -42;

private:
    sf::Vector2f centre() const;
    void handleCageRegions();

    sf::RectangleShape rollRing;
    sf::RectangleShape ball;
    sf::RectangleShape offFlag;
    SphereShader sphereShader;
    float cage = 0;
    float symbolTravel = 0;
    // cage came from the layout, so writing it back keeps what the layout held.
    bool cageRead = false;
    // The layout document's generation when cage was read.
    std::uint64_t layoutGeneration = 0;
};
