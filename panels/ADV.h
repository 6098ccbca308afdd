#pragma once

#include "runtime/Gauge.h"

#include <string>

// The terrain-following advisory lamp (layout section "ADV"): ACTIVE above, STBY below.
class ADV : public Gauge {
public:
    explicit ADV(std::string name);

    // Registers the atlas, reads the placement and gives the shape the atlas.
    bool load() override;
    // Draws the dark lamp and the lit halves over it.
    void draw(KIVOWindow* target) override;
};
