#pragma once

#include "instruments/SphereShader.h"
#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cstdint>
#include <string>

// The attitude director indicator (layout section "ADI"): an attitude ball turned by roll and moved by pitch,
// drawn as a sphere, ILS bars in the ILS navigation modes and the warning flags of the HSI flag word. The
// F-16 look adds a pitch-trim knob that offsets the ball by ref; type "f18" is the F/A-18 look.
class ADI : public Gauge {
public:
    explicit ADI(std::string name);
    // Writes ref back into the layout's existing ref element.
    ~ADI() override;

    // Sizes the shapes on the 512 x 512 design and the sphere's radius, then scales the regions.
    void setSize(float width, float height) override;
    // Places the shapes about the dial centre and the sphere's centre, then moves the regions.
    void setPosition(float x, float y) override;
    // Reads ref, builds the sphere shader and registers the variant's pictures.
    bool load() override;
    // Draws ball, pointer, face, bars, case, flags and knob (F-16) or ball, bars, roll layer, flag and face.
    void draw(KIVOWindow* target) override;

    // The ball's pitch offset in degrees.
    float getRef() const { return ref; }
    // Moves ref by delta degrees, held to -15..15 in the direction it moves.
    void stepRef(float delta);
    // Whether the sphere shader built; without it the ball is drawn flat.
    bool hasSphere() const { return sphereShader.isLoaded(); }
    // The ball's picture part for the current flight data.
    sf::IntRect ballPicturePart() const;

    static constexpr float minRef = -15;
    static constexpr float maxRef = 15;

private:
    sf::Vector2f designPoint(float x, float y) const;
    void drawF16(KIVOWindow& target);
    void drawF18(KIVOWindow& target);
    void drawBall(KIVOWindow& target);
    void handleRefRegions();

    sf::RectangleShape rollPointer;
    sf::RectangleShape rollPointerShadow;
    sf::RectangleShape ball;
    sf::RectangleShape horizontalBar;
    sf::RectangleShape verticalBar;
    sf::RectangleShape horizontalBarShadow;
    sf::RectangleShape verticalBarShadow;
    sf::RectangleShape knob;
    float ref = 0;
    SphereShader sphereShader;
    // The F/A-18 OFF flag's picture.
    const sf::Texture* flagTexture = nullptr;
    // ref came from the layout, so writing it back keeps what the layout held.
    bool refRead = false;
    // The layout document's generation when ref was read.
    std::uint64_t layoutGeneration = 0;
};
