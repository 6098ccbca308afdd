#pragma once

#include "panels/Eyebrow.h"

#include <string>

// The left eyebrow (layout section "LEFTEYEBROW"): one TF FAIL lamp filling the panel, or in type "mlu"
// two lamps above a lamp-test strip. It never shows a hidden window.
class LeftEyebrow : public Eyebrow {
public:
    explicit LeftEyebrow(std::string name);

    // Draws the dark panel and its lit lamps.
    void draw(KIVOWindow* target) override;
};
