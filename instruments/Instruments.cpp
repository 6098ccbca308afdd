#include "instruments/Instruments.h"

#include "instruments/Altimeter.h"
#include "instruments/Mach.h"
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
}
