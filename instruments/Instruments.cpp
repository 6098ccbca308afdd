#include "instruments/Instruments.h"

#include "instruments/ADI.h"
#include "instruments/AOA.h"
#include "instruments/Altimeter.h"
#include "instruments/HSI.h"
#include "instruments/Mach.h"
#include "instruments/SpeedBrake.h"
#include "instruments/StandbyADI.h"
#include "instruments/TrimPitch.h"
#include "instruments/TrimRoll.h"
#include "instruments/TrimYaw.h"
#include "instruments/VVI.h"
#include "runtime/GaugeFactory.h"

#include <memory>
#include <string>

namespace {

template <typename T> void registerInstrument(const std::string& section) {
    GaugeFactory::instance().registerCreator(
        section, [](const std::string& name) { return std::make_unique<T>(name); });
}

} // namespace

void registerInstruments() {
    registerInstrument<Mach>("MACH");
    registerInstrument<Altimeter>("ALT");
    registerInstrument<AOA>("AOA");
    registerInstrument<VVI>("VVI");
    registerInstrument<HSI>("HSI");
    registerInstrument<ADI>("ADI");
    registerInstrument<StandbyADI>("STANDBYADI");
    registerInstrument<SpeedBrake>("SPEEDBRAKE");
    registerInstrument<TrimPitch>("TRIMPITCH");
    registerInstrument<TrimRoll>("TRIMROLL");
    registerInstrument<TrimYaw>("TRIMYAW");
}
