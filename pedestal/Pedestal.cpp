#include "pedestal/Pedestal.h"

#include "runtime/GaugeFactory.h"

void registerPedestal() {}
