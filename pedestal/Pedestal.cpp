#include "pedestal/Pedestal.h"

#include "pedestal/CenterPedestal60.h"
#include "runtime/GaugeFactory.h"

void registerPedestal() {
    registerGaugeClass<CenterPedestal60>("CP60");
}
