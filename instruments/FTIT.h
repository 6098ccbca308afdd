#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The turbine inlet temperature indicator (layout section FTIT); the record holds hundreds of degrees C.
// Type "mlu" is the second F-16 face.
class FTIT : public EngineGauge {
public:
    explicit FTIT(std::string name);

    // Reads the look and cuts the face and the needle from its atlas.
    bool load() override;
    float needleDegrees() const override;

protected:
    void drawDigital(KIVOWindow& target) override;
};
