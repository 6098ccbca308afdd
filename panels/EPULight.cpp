/*
 * Sets up one lamp on lightBits2 and passes its size on to a companion gauge.
 */
#include "panels/EPULight.h"

#include "panels/SplitLampCells.h"

#include <utility>

EPULight::EPULight(std::string gaugeName)
    : SingleCellLamp(std::move(gaugeName), {"EPU_LIGHT", "gauges/epulight.png", &FlightDataRecord::lightBits2,
                                            0x100000, epuLampLit, epuLampDark}) {}

void EPULight::setSize(float width, float height) {
    shape.setSize({width, height});
    if (Gauge* companion = findGauge("EPULIGHTHA")) {
        // The qualified call bypasses the companion's own setSize, which would size this lamp
        // again.
        companion->Gauge::setSize(width, height);
    }
}
