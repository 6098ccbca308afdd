/*
 * Gives Indexer its picture and three lightBits masks, top lamp first.
 */
#include "panels/LeftIndexer.h"

#include <utility>

LeftIndexer::LeftIndexer(std::string gaugeName)
    : Indexer(std::move(gaugeName), "L_INDEXER", "gauges/aoaindexer.png", {0x1000, 0x2000, 0x4000}) {}
