#include "instruments/Instruments.h"

#include "instruments/ADI.h"
#include "instruments/AOA.h"
#include "instruments/Altimeter.h"
#include "instruments/EngineBlock.h"
#include "instruments/Fuel.h"
#include "instruments/FuelFlow.h"
#include "instruments/HSI.h"
#include "instruments/Mach.h"
#include "instruments/SpeedBrake.h"
#include "instruments/StandbyADI.h"
#include "instruments/TrimPitch.h"
#include "instruments/TrimRoll.h"
#include "instruments/TrimYaw.h"
#include "instruments/VVI.h"
#include "runtime/GaugeFactory.h"

void registerInstruments() {
    registerGaugeClass<Mach>("MACH");
    registerGaugeClass<Altimeter>("ALT");
    registerGaugeClass<AOA>("AOA");
    registerGaugeClass<VVI>("VVI");
    registerGaugeClass<HSI>("HSI");
    registerGaugeClass<ADI>("ADI");
    registerGaugeClass<StandbyADI>("STANDBYADI");
    registerGaugeClass<SpeedBrake>("SPEEDBRAKE");
    registerGaugeClass<TrimPitch>("TRIMPITCH");
    registerGaugeClass<TrimRoll>("TRIMROLL");
    registerGaugeClass<TrimYaw>("TRIMYAW");
    registerGaugeClass<Fuel>("FUEL");
    registerGaugeClass<FuelFlow>("FUELFLOW");
    registerGaugeClass<EngineBlock>("ENGINE_BLOCK");
}
