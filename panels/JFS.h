#pragma once

#include "panels/SingleCellLamp.h"

#include <string>

// The jet fuel starter's run lamp (layout section "JFS").
class JFS : public SingleCellLamp {
public:
    explicit JFS(std::string name);
};
