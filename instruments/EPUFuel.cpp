/*
 * Shows the recorded EPU fuel percentage as a needle angle or, in the digital look, as a dial.
 */
#include "instruments/EPUFuel.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const EnginePicture atlas{"ENGINE", "gauges/engine.png"};

} // namespace

EPUFuel::EPUFuel(std::string gaugeName) : EngineGauge(std::move(gaugeName), 0.7f) {}

bool EPUFuel::load() {
    return loadLook(atlas, nullptr, {590, 126, 256, 256}, {0, 244, 182, 182});
}

float EPUFuel::needleDegrees() const {
    // Empty gives -210 degrees and 100 % gives 30, a sweep of 240.
    return flightData.epuFuel * 2.4f - 210;
}

void EPUFuel::drawDigital(KIVOWindow& target) {
    // The dial gets the percentage as a part of one.
    drawDial(target, flightData.epuFuel * 0.01f, 100, "EPU FUEL", sf::Color::Green);
}
