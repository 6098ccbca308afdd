#pragma once

#include "panels/SingleCellLamp.h"

#include <string>

// The ECM power lamp (layout section "ECM").
class ECM : public SingleCellLamp {
public:
    explicit ECM(std::string name);
};
