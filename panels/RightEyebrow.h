#pragma once

#include "panels/Eyebrow.h"

#include <string>

// The right eyebrow's warning lamps (layout section "RIGHTEYEBROW"): five columns of two rows, some lamps
// two rows high; a lit lamp brings its hidden display window back on screen.
class RightEyebrow : public Eyebrow {
public:
    explicit RightEyebrow(std::string name);

    // Draws the dark panel and its lit lamps, and shows the window when one is lit.
    void draw(KIVOWindow* target) override;

    // How many lamps the last draw lit.
    int getLitCount() const { return litCount; }

private:
    int litCount = 0;
};
