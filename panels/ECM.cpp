/*
 * Configures a SingleCellLamp for bit 0x10000 of lightBits2, its lit cell stacked above the dark
 * one in the atlas.
 */
#include "panels/ECM.h"

#include <utility>

ECM::ECM(std::string gaugeName)
    : SingleCellLamp(std::move(gaugeName), {"ECM",
                                            "gauges/ecm.png",
                                            &FlightDataRecord::lightBits2,
                                            0x10000,
                                            {0, 0, 72, 71},
                                            {0, 71, 72, 71}}) {}
