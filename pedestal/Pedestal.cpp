#include "pedestal/Pedestal.h"

#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightPage.h"
#include "pedestal/MPCD.h"
#include "pedestal/MapPage.h"
#include "pedestal/PedestalPage.h"
#include "runtime/GaugeFactory.h"

#include <memory>

void registerPedestal() {
    registerGaugeClass<CenterPedestal60>("CP60");
    registerGaugeClass<MPCD>("MPCD");
    registerPedestalPage(CenterPedestal60::flightPage, [] { return std::make_unique<FlightPage>(); });
    registerPedestalPage(CenterPedestal60::mapPage, [] { return std::make_unique<MapPage>(); });
}
