/*
 * Loads and places a gauge with an optional bezel. setSize stores the scale that setPosition hands
 * to placeBezel, so the size has to be set first.
 */
#include "runtime/ThirdMFD.h"

#include "foundation/ConfigDocument.h"
#include "runtime/DisplayGauges.h"

#include <utility>

namespace {

constexpr float designSize = 512;

} // namespace

ThirdMFD::ThirdMFD(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    bezel = layoutDocument.getValue(name, "bezel") == "true";
    type = 0;
}

bool ThirdMFD::load() {
    if (!Gauge::load()) {
        return false;
    }
    if (bezel) {
        const std::optional<std::string> found = readBezelPicture(name);
        // No value means failure and fails the load; an empty text means no picture, and the gauge
        // loads without a bezel.
        if (!found) {
            return false;
        }
        const std::string& picture = *found;
        if (picture.empty()) {
            bezel = false;
        } else {
            loadDisplayPicture(bezelSprite, "MFD3_BEZEL", picture);
        }
    }
    return true;
}

void ThirdMFD::setSize(float width, float height) {
    shape.setSize({width, height});
    // A 768 x 256 gauge gets scaleX 1.5 and scaleY 0.5.
    scaleX = width / designSize;
    scaleY = height / designSize;
    bezelSprite.setScale(scaleX, scaleY);
    scaleButtons();
}

void ThirdMFD::setPosition(float x, float y) {
    shape.setPosition(x, y);
    if (!placeBezel(bezelSprite, name, {x, y}, {scaleX, scaleY})) {
        return;
    }
    offsetButtons();
}

void ThirdMFD::draw(KIVOWindow*) {}
