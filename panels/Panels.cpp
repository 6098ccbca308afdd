#include "panels/Panels.h"

#include "runtime/GaugeFactory.h"

void registerPanels() {}
