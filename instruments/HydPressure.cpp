#include "instruments/HydPressure.h"

#include <utility>

namespace {

// The default face shares the engine atlas, registered under that picture's own key.
const EnginePicture defaultAtlas{"ENGINE", "gauges/engine.png"};
const EnginePicture mluAtlas{"ENGINE_MLU", "gauges/engine_mlu.png"};

} // namespace

HydPressure::HydPressure(std::string gaugeName, std::string dialLabel)
    : EngineGauge(std::move(gaugeName), 0.7f), label(std::move(dialLabel)) {}

bool HydPressure::load() {
    return loadLook(defaultAtlas, &mluAtlas, {731, 0, 122, 124}, {0, 244, 182, 182});
}

float HydPressure::needleDegrees() const {
    return pressure() * 0.078f + 25;
}

void HydPressure::drawDigital(KIVOWindow& target) {
    const float psi = pressure();
    const sf::Color colour = psi < 2850 ? sf::Color::Yellow : psi > 3250 ? sf::Color::Red : sf::Color::Green;
    // the dial shows the fraction times 4 times 1000 for the hydraulic labels: the pressure itself
    drawDial(target, psi / 4000, 4, label, colour);
    drawMark(target, 0.7125f, 1, sf::Color::Green);
    drawMark(target, 0.8125f, 1, sf::Color::Red);
}
