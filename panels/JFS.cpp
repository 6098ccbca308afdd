/*
 * Sets up SingleCellLamp for bit 0x200000 of lightBits2; the two 155-pixel square cells lie one
 * above the other in the picture.
 */
#include "panels/JFS.h"

#include <utility>

JFS::JFS(std::string gaugeName)
    : SingleCellLamp(std::move(gaugeName), {"JFS",
                                            "gauges/jfs.png",
                                            &FlightDataRecord::lightBits2,
                                            0x200000,
                                            {0, 155, 155, 155},
                                            {0, 0, 155, 155}}) {}
