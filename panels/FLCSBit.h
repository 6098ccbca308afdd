#pragma once

#include "runtime/Gauge.h"

#include <string>

// The FLCS BIT lamp (layout section "FLCSBIT"): RUN and FAIL halves over the dark lamp, stacked in the
// default look and side by side in type "mlu".
class FLCSBit : public Gauge {
public:
    explicit FLCSBit(std::string name);

    // Reads the type, registers its atlas, reads the placement and shows the dark lamp.
    bool load() override;
    // Draws the dark lamp and the lit halves over it.
    void draw(KIVOWindow* target) override;

    // 0 for the default look, 1 for "mlu".
    int getVariant() const { return type; }
};
