#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstddef>
#include <string>

// The regions an MFD addresses by number: 20 option-select buttons clockwise from the top left, then the
// GAIN and SYM rockers, up and down each.
inline constexpr std::size_t mfdRegionCount = 24;
// The region that switches an F/A-18 display's picture off and on.
inline constexpr std::size_t mfdPictureToggleRegion = 22;

// A multi-function display ("LEFT_MFD", "RIGHT_MFD"): its rectangle of the shared cockpit texture with
// clickable option-select buttons, under an F-16 or F/A-18 bezel when the layout asks for one.
class MFD : public Gauge {
public:
    // Builds noblend.frag; the layout's bezel flag counts only when it built.
    explicit MFD(std::string name);

    // Takes the shared cockpit texture and the bezel of the definition's layout type.
    bool load() override;
    // The shape and the scale from the 436 x 436 design size, then the regions.
    void setSize(float width, float height) override;
    // The shape, the bezel around it, the regions onto the display's edges when there is no bezel.
    void setPosition(float x, float y) override;
    // Picture (or dark grey with the picture switched off) and regions while the flight data is valid,
    // else black; the bezel over it.
    void draw(KIVOWindow* target) override;

    // Whether a bezel is drawn.
    bool hasBezel() const { return bezel; }
    // 0 F-16 bezel, 1 F/A-18 bezel.
    int getBezelKind() const { return bezelKind; }
    // Whether the picture is shown rather than the switched-off grey.
    bool showsPicture() const { return showPicture; }
    // Where the bezel picture is drawn.
    sf::Vector2f getBezelPosition() const { return bezelSprite.getPosition(); }

private:
    sf::Shader shader;
    bool shaderBuilt = false;
    sf::Sprite bezelSprite;
    bool bezel = false;
    bool showPicture = true;
    int bezelKind = 0;
};
