#pragma once

#include "runtime/FramedDisplay.h"

#include <string>

// The simulator's primary flight display drawn from its rectangle of the shared cockpit texture.
class PFD : public FramedDisplay {
public:
    explicit PFD(std::string name);

    // The shape, 0.9 of the layout size when framed, and the scale from the 1024 x 409 design size.
    void setSize(float width, float height) override;
    // The shape, centred inside the frame when framed, and the frame at (x, y).
    void setPosition(float x, float y) override;
};
