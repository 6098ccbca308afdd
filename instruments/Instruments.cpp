/*
 * Ties each layout section name to the gauge class that serves it, by handing the class as a
 * template argument and the name as a string to the gauge factory. No gauge is built here. A new
 * instrument needs its header above and one line in the function below.
 */
#include "instruments/Instruments.h"

#include "instruments/ADI.h"
#include "instruments/AOA.h"
#include "instruments/Altimeter.h"
#include "instruments/CabinPressure.h"
#include "instruments/ClientStatus.h"
#include "instruments/Clock.h"
#include "instruments/Compass.h"
#include "instruments/EPUFuel.h"
#include "instruments/EngineBlock.h"
#include "instruments/FTIT.h"
#include "instruments/Fuel.h"
#include "instruments/FuelFlow.h"
#include "instruments/HSI.h"
#include "instruments/HydPressureA.h"
#include "instruments/HydPressureB.h"
#include "instruments/Kneeboard.h"
#include "instruments/Mach.h"
#include "instruments/NozzlePos.h"
#include "instruments/OilPressure.h"
#include "instruments/RPM.h"
#include "instruments/ServerStatus.h"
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
    // One key covers both looks of this class: the section's type, not a second name, picks the
    // electronic display.
    registerGaugeClass<HSI>("HSI");
    registerGaugeClass<ADI>("ADI");
    registerGaugeClass<StandbyADI>("STANDBYADI");
    registerGaugeClass<SpeedBrake>("SPEEDBRAKE");
    registerGaugeClass<TrimPitch>("TRIMPITCH");
    registerGaugeClass<TrimRoll>("TRIMROLL");
    registerGaugeClass<TrimYaw>("TRIMYAW");
    registerGaugeClass<Compass>("COMPASS");
    // This key and the next are in mixed case, unlike the capitals of the others; the text must
    // stay as layouts spell it.
    registerGaugeClass<ServerStatus>("ServerStatus");
    registerGaugeClass<ClientStatus>("ClientStatus");
    registerGaugeClass<Clock>("CLOCK");
    registerGaugeClass<Kneeboard>("KNEEBOARD");
    registerGaugeClass<OilPressure>("OILPRESS");
    registerGaugeClass<NozzlePos>("NOZZLE");
    registerGaugeClass<RPM>("RPM");
    registerGaugeClass<FTIT>("FTIT");
    // The shared base HydPressure leaves pressure() pure virtual and cannot be created, so its two
    // concrete classes are registered instead.
    registerGaugeClass<HydPressureA>("HYDPRESSA");
    registerGaugeClass<HydPressureB>("HYDPRESSB");
    registerGaugeClass<CabinPressure>("CABINPRESS");
    registerGaugeClass<EPUFuel>("EPUFUEL");
    registerGaugeClass<Fuel>("FUEL");
    registerGaugeClass<FuelFlow>("FUELFLOW");
    registerGaugeClass<EngineBlock>("ENGINE_BLOCK");
}
