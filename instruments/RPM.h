#pragma once

#include "instruments/EngineGauge.h"

#include <string>

// The engine tachometer (layout section RPM), in percent; type "mlu" is the second F-16 face with its own
// scale.
class RPM : public EngineGauge {
public:
    explicit RPM(std::string name);

    // Reads the look and cuts the face and the needle from its atlas.
    bool load() override;
    float needleDegrees() const override;
    // Replaces the needle table with the "mlu" face's scale.
    void setMluTable();

protected:
    void drawDigital(KIVOWindow& target) override;
};
