#include "pedestal/Pedestal.h"

#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightPage.h"
#include "pedestal/FuelPage.h"
#include "pedestal/PedestalPage.h"
#include "pedestal/RepeaterPage.h"
#include "pedestal/SteerpointPage.h"
#include "runtime/GaugeFactory.h"

#include <memory>

void registerPedestal() {
    registerGaugeClass<CenterPedestal60>("CP60");
    registerPedestalPage(0, [] { return std::make_unique<RepeaterPage>(); });
    registerPedestalPage(CenterPedestal60::flightPage, [] { return std::make_unique<FlightPage>(); });
    registerPedestalPage(3, [] { return std::make_unique<SteerpointPage>(); });
    registerPedestalPage(4, [] { return std::make_unique<FuelPage>(); });
}
