#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// What the two hydraulic pressure indicators share: 0 to 4000 psi, type "mlu" for the second F-16 face; the
// digital look marks the normal band from 2850 to 3250 psi.
class HydPressure : public EngineGauge {
public:
    // Reads the look and cuts the face and the needle from its atlas.
    bool load() override;
    float needleDegrees() const override;

    // The pressure this indicator shows, psi.
    virtual float pressure() const = 0;

protected:
    // label is the ring dial's caption.
    HydPressure(std::string name, std::string label);

    void drawDigital(KIVOWindow& target) override;

private:
    std::string label;
};
