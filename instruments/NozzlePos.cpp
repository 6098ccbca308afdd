/*
 * Turns the recorded nozzle opening, a fraction, into a needle angle or a digital dial for the
 * engine gauge base.
 */
#include "instruments/NozzlePos.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const EnginePicture atlas{"ENGINE", "gauges/engine.png"};

} // namespace

NozzlePos::NozzlePos(std::string gaugeName) : EngineGauge(std::move(gaugeName), 1.0f) {}

bool NozzlePos::load() {
    return loadLook(atlas, nullptr, {854, 0, 134, 136}, {454, 244, 136, 136});
}

// A fraction of 0 stands at 60 degrees, 0.5 at 180.
float NozzlePos::needleDegrees() const {
    return flightData.nozzlePos * 240 + 60;
}

void NozzlePos::drawDigital(KIVOWindow& target) {
    drawDial(target, flightData.nozzlePos, 100, "NOZZLE", sf::Color::Green);
}
