/*
 * Sizes and places the display's shape and bezel together; a width of 512 scales the bezel by 0.5
 * across.
 */
#include "runtime/DED.h"

#include <utility>

DED::DED(std::string gaugeName) : FramedDisplay(std::move(gaugeName)) {}

void DED::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / 1024;
    scaleY = height / 409;
    bezelSprite.setScale(scaleX, scaleY);
}

void DED::setPosition(float x, float y) {
    shape.setPosition(x, y);
    bezelSprite.setPosition(x, y);
}
