#pragma once

#include "panels/Indexer.h"

#include <string>

// The angle-of-attack indexer left of the head-up display (layout section "LEFTINDEXER"): high, on speed,
// low.
class LeftIndexer : public Indexer {
public:
    explicit LeftIndexer(std::string name);
};
