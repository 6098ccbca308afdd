/*
 * Draws one rectangle of the shared cockpit texture. The constructor builds the shader, load joins
 * texture, quad and shader, and draw paints only into the gauge's own window.
 */
#include "runtime/HUD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

HUD::HUD(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    const std::string path = programPath("/" + layoutDocument.getValue(name, "shader"));
    shaderBuilt = loadDisplayShader(shader, path, "Unable to create fragment shader: ", path);
}

bool HUD::load() {
    if (!Gauge::load()) {
        return false;
    }
    // A shader that did not build is passed as null, so its failure does not make load fail.
    useCockpitTexture(states, quad, shaderBuilt ? &shader : nullptr);
    return true;
}

void HUD::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (flightData.dataValid) {
        target->draw(quad, states);
    } else {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
}
