#include "runtime/PFD.h"

#include <utility>

namespace {

// The part of the layout rectangle that the PFD's glass takes inside the DED frame.
constexpr float glassShare = 0.9f;

} // namespace

PFD::PFD(std::string gaugeName) : FramedDisplay(std::move(gaugeName)) {}

void PFD::setSize(float width, float height) {
    shape.setSize(bezel ? sf::Vector2f(glassShare * width, glassShare * height)
                        : sf::Vector2f(width, height));
    scaleX = width / 1024;
    scaleY = height / 409;
    bezelSprite.setScale(scaleX, scaleY);
}

void PFD::setPosition(float x, float y) {
    if (bezel) {
        const sf::Vector2f size = shape.getSize();
        shape.setPosition(x + (size.x - glassShare * size.x) * 0.5f,
                          y + (size.y - glassShare * size.y) * 0.5f);
    } else {
        shape.setPosition(x, y);
    }
    bezelSprite.setPosition(x, y);
}
