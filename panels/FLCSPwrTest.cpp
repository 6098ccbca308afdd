/*
 * Hands SingleCellLamp the picture, bit 0x100 of lightBits and its two cells.
 */
#include "panels/FLCSPwrTest.h"

#include <utility>

FLCSPwrTest::FLCSPwrTest(std::string gaugeName)
    : SingleCellLamp(
          std::move(gaugeName),
          {"CADB", "gauges/cadb.png", &FlightDataRecord::lightBits, 0x100, {0, 0, 90, 90}, {0, 90, 90, 90}}) {
}
