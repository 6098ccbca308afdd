/*
 * Draws part of a shared texture through a fragment shader, over a frame picture when the layout
 * asks for one. The constructor reads that flag once, and the choice of shader, picture and
 * drawing follows it. A later layout change does not reach a built object.
 */
#include "runtime/FramedDisplay.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

FramedDisplay::FramedDisplay(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    bezel = layoutDocument.getValue(name, "bezel") == "true";
    const std::string path = programPath(bezel ? "/shaders/blend.frag" : "/shaders/noblend.frag");
    shaderBuilt = loadDisplayShader(shader, path, "unable to create fragment shader: ", path);
}

bool FramedDisplay::load() {
    if (!Gauge::load()) {
        return false;
    }
    // The base load has placed the quad by now; a shader that did not build goes in as null.
    useCockpitTexture(states, quad, shaderBuilt ? &shader : nullptr);
    if (bezel) {
        loadDisplayPicture(bezelSprite, "DED_FRAME", "gauges/dedframe.png");
    }
    return true;
}

void FramedDisplay::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (bezel) {
        target->draw(bezelSprite);
    }
    if (flightData.dataValid) {
        target->draw(quad, states);
    } else {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
}
