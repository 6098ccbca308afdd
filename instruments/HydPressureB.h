#pragma once

#include "instruments/HydPressure.h"

#include <string>

// The hydraulic system B pressure indicator (layout section HYDPRESSB).
class HydPressureB : public HydPressure {
public:
    explicit HydPressureB(std::string name);

    float pressure() const override;
};
