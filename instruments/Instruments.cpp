#include "instruments/Instruments.h"

#include "instruments/ADI.h"
#include "instruments/AOA.h"
#include "instruments/Altimeter.h"
#include "instruments/ClientStatus.h"
#include "instruments/Clock.h"
#include "instruments/Compass.h"
#include "instruments/HSI.h"
#include "instruments/Kneeboard.h"
#include "instruments/Mach.h"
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
    registerGaugeClass<HSI>("HSI");
    registerGaugeClass<ADI>("ADI");
    registerGaugeClass<StandbyADI>("STANDBYADI");
    registerGaugeClass<SpeedBrake>("SPEEDBRAKE");
    registerGaugeClass<TrimPitch>("TRIMPITCH");
    registerGaugeClass<TrimRoll>("TRIMROLL");
    registerGaugeClass<TrimYaw>("TRIMYAW");
    registerGaugeClass<Compass>("COMPASS");
    registerGaugeClass<ServerStatus>("ServerStatus");
    registerGaugeClass<ClientStatus>("ClientStatus");
    registerGaugeClass<Clock>("CLOCK");
    registerGaugeClass<Kneeboard>("KNEEBOARD");
}
