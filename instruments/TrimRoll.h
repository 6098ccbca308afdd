#pragma once

#include "instruments/TrimGauge.h"

#include <string>

// The roll trim indicator (layout section "TRIMROLL"): a white needle pointing left from its pivot at the
// face's right side, turned by the roll trim.
class TrimRoll : public TrimGauge {
public:
    explicit TrimRoll(std::string name);

private:
    float trimValue() const override;
    void drawMovingPart(KIVOWindow& target) override;
    void drawBar(KIVOWindow& target, sf::Color colour) override;
};
