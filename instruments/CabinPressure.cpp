/*
 * Feeds EngineGauge the face and needle cut-outs and the needle angle taken from the recorded
 * cabin altitude.
 */
#include "instruments/CabinPressure.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const EnginePicture atlas{"ENGINE", "gauges/engine.png"};

} // namespace

CabinPressure::CabinPressure(std::string gaugeName) : EngineGauge(std::move(gaugeName), 0.6f) {}

bool CabinPressure::load() {
    return loadLook(atlas, nullptr, {846, 336, 176, 176}, {0, 244, 182, 182}, false);
}

float CabinPressure::needleDegrees() const {
    // 0 ft gives 90 degrees, 50000 ft gives 385.
    return flightData.cabinAltitude * 0.0059f + 90;
}
