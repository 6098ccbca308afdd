#pragma once

#include "runtime/Gauge.h"
#include "runtime/TexturedQuad.h"

#include <array>
#include <string>

// The landing-gear lamps (layout section "LANDING_GEAR"): the dark panel and the left, right and nose
// lamps lit by lightBits3; type "f18" is the F/A-18 panel, any other text the F-16's.
class LandingGear : public Gauge {
public:
    explicit LandingGear(std::string name);

    // Reads the placement, then registers the variant's atlas and builds the three lamps on the gauge.
    bool load() override;
    // Draws the dark panel and each lamp whose bit is set.
    void draw(KIVOWindow* target) override;

    // 0 for the F-16 panel, 1 for the F/A-18's.
    int getVariant() const { return type; }

private:
    std::array<TexturedQuad, 3> lampQuads;
};
