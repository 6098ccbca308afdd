#pragma once

#include "instruments/TrimGauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <string>

// The yaw trim indicator (layout section "TRIMYAW"): a pointer knob turned by the yaw trim.
class TrimYaw : public TrimGauge {
public:
    explicit TrimYaw(std::string name);

    // Sizes the face and the pointer.
    void setSize(float width, float height) override;

private:
    float trimValue() const override;
    void drawMovingPart(KIVOWindow& target) override;
    void drawBar(KIVOWindow& target, sf::Color colour) override;
    void pictureLoaded() override;

    sf::RectangleShape pointer;
};
