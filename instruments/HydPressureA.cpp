/*
 * Feeds the flight data's system A pressure into the shared hydraulic gauge, captioned "HYD A".
 */
#include "instruments/HydPressureA.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

HydPressureA::HydPressureA(std::string gaugeName) : HydPressure(std::move(gaugeName), "HYD A") {}

float HydPressureA::pressure() const {
    return flightData.hydPressureA;
}
