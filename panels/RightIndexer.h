#pragma once

#include "panels/Indexer.h"

#include <string>

// The air-refuelling status indexer right of the head-up display (layout section "RIGHTINDEXER"): ready,
// latched, disconnect.
class RightIndexer : public Indexer {
public:
    explicit RightIndexer(std::string name);
};
