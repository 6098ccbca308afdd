#pragma once

#include "instruments/HydPressure.h"

#include <string>

// The hydraulic system A pressure indicator (layout section HYDPRESSA).
class HydPressureA : public HydPressure {
public:
    explicit HydPressureA(std::string name);

    float pressure() const override;
};
