/*
 * Provides the loading, scaling and turning that eyebrow panels share. load() measures the atlas
 * and setSize() turns that into lampScale. A derived class calls drawPanel() before drawLamp(),
 * since drawPanel() is what gives lampShape its rotation.
 */
#include "panels/Eyebrow.h"

#include "foundation/Drawing.h"
#include "panels/LampConventions.h"
#include "runtime/DisplayGauges.h"

#include <utility>

Eyebrow::Eyebrow(std::string gaugeName, const char* atlasKey, const char* defaultAtlas, const char* mluAtlas)
    : Gauge(std::move(gaugeName)), key(atlasKey), defaultPath(defaultAtlas), mluPath(mluAtlas) {}

bool Eyebrow::load() {
    angle = layoutAngle(name);
    type = isLayoutVariant(name, "mlu") ? 1 : 0;
    const sf::Texture& atlas = loadGaugePicture(key, type == 1 ? mluPath : defaultPath);
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    lampShape.setTexture(&atlas);
    // Set before setSize, which divides by it; the height is halved because the atlas stacks a lit
    // and a dark picture.
    designSize = {static_cast<float>(atlas.getSize().x), static_cast<float>(atlas.getSize().y / 2)};
    setSize(shape.getSize().x, shape.getSize().y);
    return true;
}

void Eyebrow::setSize(float width, float height) {
    shape.setSize({width, height});
    // a picture that did not load has no size to scale by: its lamps then draw nothing
    lampScale = {designSize.x > 0 ? width / designSize.x : 0, designSize.y > 0 ? height / designSize.y : 0};
}

void Eyebrow::drawPanel(KIVOWindow& target, sf::IntRect cell) {
    shape.setRotation(angle);
    lampShape.setRotation(angle);
    setTextureRect(cell);
    target.draw(shape);
}

void Eyebrow::drawLamp(KIVOWindow& target, sf::Vector2f offset, sf::IntRect cell, sf::Vector2f size) {
    lampShape.setSize({size.x * lampScale.x, size.y * lampScale.y});
    // Moving the corner around the panel's corner only places the lamp; its own rotation then
    // tilts the cell to match.
    lampShape.setPosition(
        rotatePoint({offset.x * lampScale.x, offset.y * lampScale.y}, shape.getPosition(), angle));
    lampShape.setTextureRect(cell);
    target.draw(lampShape);
}
