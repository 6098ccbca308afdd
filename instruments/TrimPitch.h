#pragma once

#include "instruments/TrimGauge.h"

#include <string>

// The pitch trim indicator (layout section "TRIMPITCH"): a white needle hanging from its pivot, turned by the
// pitch trim.
class TrimPitch : public TrimGauge {
public:
    explicit TrimPitch(std::string name);

private:
    float trimValue() const override;
    void drawMovingPart(KIVOWindow& target) override;
    void drawBar(KIVOWindow& target, sf::Color colour) override;
};
