/*
 * Ties gauge class names and page numbers to the code that creates them, so displays and pages can
 * be made on demand.
 */
#include "pedestal/Pedestal.h"

#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightPage.h"
#include "pedestal/FuelPage.h"
#include "pedestal/MPCD.h"
#include "pedestal/MapPage.h"
#include "pedestal/PedestalPage.h"
#include "pedestal/RepeaterPage.h"
#include "pedestal/SteerpointPage.h"
#include "runtime/GaugeFactory.h"

#include <memory>

void registerPedestal() {
    registerGaugeClass<CenterPedestal60>("CP60");
    registerGaugeClass<MPCD>("MPCD");
    // registerPedestalPage ignores numbers outside 0..4, so a new page has to fit that range. Each
    // call of a creator makes a fresh page.
    registerPedestalPage(0, [] { return std::make_unique<RepeaterPage>(); });
    registerPedestalPage(CenterPedestal60::flightPage, [] { return std::make_unique<FlightPage>(); });
    registerPedestalPage(CenterPedestal60::mapPage, [] { return std::make_unique<MapPage>(); });
    registerPedestalPage(3, [] { return std::make_unique<SteerpointPage>(); });
    registerPedestalPage(4, [] { return std::make_unique<FuelPage>(); });
}
