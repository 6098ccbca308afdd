#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The cabin pressure altimeter (layout section CABINPRESS), 0 to 50000 ft; one face, whatever the layout's
// type.
class CabinPressure : public EngineGauge {
public:
    explicit CabinPressure(std::string name);

    // Cuts the face and the needle from the engine atlas.
    bool load() override;
    float needleDegrees() const override;

protected:
    // No digital look: nothing to draw.
    void drawDigital(KIVOWindow&) override {}
};
