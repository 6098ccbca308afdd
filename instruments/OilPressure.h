#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The oil pressure indicator (layout section OILPRESS), 0 to 100 psi; type "mlu" is the second F-16 face.
class OilPressure : public EngineGauge {
public:
    explicit OilPressure(std::string name);

    // Reads the look and cuts the face and the needle from its atlas.
    bool load() override;
    float needleDegrees() const override;

protected:
    void drawDigital(KIVOWindow& target) override;
};
