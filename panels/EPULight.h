#pragma once

#include "panels/SingleCellLamp.h"

#include <string>

// The EPU run lamp (layout section "EPULIGHT"); the factory makes its hydrazine/air companion
// "EPULIGHTHA" right after it, and the two keep one size.
class EPULight : public SingleCellLamp {
public:
    explicit EPULight(std::string name);

    // Sizes the lamp and its companion.
    void setSize(float width, float height) override;
};
