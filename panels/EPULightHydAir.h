#pragma once

#include "runtime/Gauge.h"

#include <string>

// The EPU's hydrazine and air lamps ("EPULIGHTHA"), made with every "EPULIGHT": it takes that lamp's
// window, visibility and size, and its place from the "hydair" child of the "EPULIGHT" section.
class EPULightHydAir : public Gauge {
public:
    explicit EPULightHydAir(std::string name);

    // Copies the placement of "EPULIGHT"; false when there is no such gauge.
    bool load() override;
    // Draws the dark pair and the lit halves over it.
    void draw(KIVOWindow* target) override;
    // Sizes the pair and the "EPULIGHT" lamp.
    void setSize(float width, float height) override;
};
