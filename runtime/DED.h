#pragma once

#include "runtime/FramedDisplay.h"

#include <string>

// The simulator's data entry display drawn from its rectangle of the shared cockpit texture.
class DED : public FramedDisplay {
public:
    explicit DED(std::string name);

    // The shape and the scale from the 1024 x 409 design size.
    void setSize(float width, float height) override;
    // The shape and the frame at (x, y).
    void setPosition(float x, float y) override;
};
