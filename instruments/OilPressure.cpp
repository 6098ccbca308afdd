/*
 * Supplies the engine gauge base with the pictures, needle angle and digital dial for the recorded
 * oil pressure.
 */
#include "instruments/OilPressure.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const EnginePicture defaultAtlas{"ENGINE_DEF", "gauges/engine_def.png"};
const EnginePicture mluAtlas{"ENGINE_MLU", "gauges/engine_mlu.png"};

} // namespace

OilPressure::OilPressure(std::string gaugeName) : EngineGauge(std::move(gaugeName), 0.7f) {}

bool OilPressure::load() {
    return loadLook(defaultAtlas, &mluAtlas, {182, 244, 136, 136}, {0, 244, 182, 182});
}

// Three degrees per unit from 30: a pressure of 50 stands at 180 degrees, 100 at 330.
float OilPressure::needleDegrees() const {
    return flightData.oilPressure * 3 + 30;
}

void OilPressure::drawDigital(KIVOWindow& target) {
    const float pressure = flightData.oilPressure;
    // Both limits belong to the warning colours: 15 is yellow, 80 is red.
    const sf::Color colour = pressure <= 15   ? sf::Color::Yellow
                             : pressure >= 80 ? sf::Color::Red
                                              : sf::Color::Green;
    drawDial(target, pressure * 0.01f, 100, "OIL PRES", colour);
    drawMark(target, 0.15f, 1, sf::Color::Green);
    drawMark(target, 0.8f, 1, sf::Color::Red);
}
