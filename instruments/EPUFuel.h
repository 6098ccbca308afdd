#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The EPU fuel quantity indicator (layout section EPUFUEL), 0 to 100 %.
class EPUFuel : public EngineGauge {
public:
    explicit EPUFuel(std::string name);

    // Reads the look and cuts the face and the needle from the engine atlas.
    bool load() override;
    float needleDegrees() const override;

protected:
    void drawDigital(KIVOWindow& target) override;
};
