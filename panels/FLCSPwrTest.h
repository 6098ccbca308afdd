#pragma once

#include "panels/SingleCellLamp.h"

#include <string>

// The FLCS power-test lamps A to D (layout section "FLCSPWRTEST"), lit as one.
class FLCSPwrTest : public SingleCellLamp {
public:
    explicit FLCSPwrTest(std::string name);
};
