/*
 * Gives Indexer its picture and three lightBits masks, top lamp first.
 */
#include "panels/RightIndexer.h"

#include <utility>

RightIndexer::RightIndexer(std::string gaugeName)
    : Indexer(std::move(gaugeName), "R_INDEXER", "gauges/rightindexer.png", {0x8000, 0x10000, 0x20000}) {}
