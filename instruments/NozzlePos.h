#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The nozzle position indicator (layout section NOZZLE), 0 to 100 % open; it has no "mlu" face.
class NozzlePos : public EngineGauge {
public:
    explicit NozzlePos(std::string name);

    // Reads the look and cuts the face and the needle from its atlas.
    bool load() override;
    float needleDegrees() const override;

protected:
    void drawDigital(KIVOWindow& target) override;
};
