/*
 * Feeds the flight data's system B pressure into the shared hydraulic gauge, captioned "HYD B".
 */
#include "instruments/HydPressureB.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

HydPressureB::HydPressureB(std::string gaugeName) : HydPressure(std::move(gaugeName), "HYD B") {}

float HydPressureB::pressure() const {
    return flightData.hydPressureB;
}
