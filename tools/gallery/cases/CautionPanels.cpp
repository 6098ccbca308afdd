// The caution, ELEC and countermeasure panels dark, lit and in the lamp test. The ELEC definition calls its
// default look "ge".

#include "GalleryCase.h"

#include <cstdint>

namespace {

// Feeds the panels fixed bit patterns and dispenser readings through small writer functions. A
// case's .fly holds a closure that lamps or dispense has loaded with one plain struct, and calling
// it copies that struct into the flight data record the panel is drawn from. The closures capture
// by value because the factory's argument is gone once it returns. The states dark,
// generatorFailure and lampTest each serve both CAUTION and ELEC, so editing one changes pictures
// of two panels.
struct Lamps {
    std::uint32_t lightBits;
    std::uint32_t lightBits2;
    std::uint32_t lightBits3;
    std::uint32_t blinkBits = 0;
};

auto lamps(Lamps words) {
    return [words](FlightDataRecord& data) {
        data.lightBits = words.lightBits;
        data.lightBits2 = words.lightBits2;
        data.lightBits3 = words.lightBits3;
        data.blinkBits = words.blinkBits;
    };
}

struct Dispenser {
    std::int32_t mode;
    std::int32_t chaff;
    std::int32_t flare;
    std::uint32_t lightBits2;
    // Set unless a case overrides it. CMDS off passes an explicit 0 as its fifth value and keeps
    // mode 2 with 60 chaff and 30 flares, so it is the missing power that turns it off. EPAFTWP
    // off keeps this default and uses mode 0 instead.
    std::uint32_t powerBits = 0x4;
};

auto dispense(Dispenser d) {
    return [d](FlightDataRecord& data) {
        data.cmdsMode = d.mode;
        data.chaffCount = d.chaff;
        data.flareCount = d.flare;
        data.lightBits2 = d.lightBits2;
        data.powerBits = d.powerBits;
    };
}

const Lamps dark{0, 0, 0};
const Lamps lampTest{0, 0, 0x1047EFFF};
// a generator failure: ELEC SYS on the caution panel, MAIN GEN and the EPU on the ELEC panel
const Lamps generatorFailure{0x40 | 0x8, 0x1000000 | 0x40000, 0x400 | 0x2 | 0x8 | 0x10};
const Lamps mluConfig{0x40 | 0x80000 | 0x4, 0, 0x400000};
const Lamps batteryFailure{0, 0, 0x1 | 0x20 | 0x40 | 0x80};

} // namespace

static GalleryCases cases{
    {.section = "CAUTION", .name = "dark", .fly = lamps(dark)},
    {.section = "CAUTION", .name = "generator_failure", .fly = lamps(generatorFailure)},
    {.section = "CAUTION", .name = "lamp_test", .fly = lamps(lampTest)},
    {.section = "CAUTION", .name = "mlu_config", .type = "mlu", .fly = lamps(mluConfig)},
    {.section = "CAUTION", .name = "mlu_lamp_test", .type = "mlu", .fly = lamps(lampTest)},
    {.section = "ELEC", .name = "dark", .type = "ge", .fly = lamps(dark)},
    {.section = "ELEC", .name = "generator_failure", .type = "ge", .fly = lamps(generatorFailure)},
    {.section = "ELEC", .name = "lamp_test", .type = "ge", .fly = lamps(lampTest)},
    {.section = "ELEC", .name = "pw_battery_failure", .type = "pw", .fly = lamps(batteryFailure)},
    {.section = "ELEC", .name = "pw_lamp_test", .type = "pw", .fly = lamps(lampTest)},
    {.section = "CMDS", .name = "off", .fly = dispense({2, 60, 30, 0, 0})},
    {.section = "CMDS", .name = "ready", .fly = dispense({2, 60, 30, 0x40 | 0x200})},
    {.section = "CMDS", .name = "low_degraded", .fly = dispense({4, 8, 3, 0x40 | 0x100 | 0x400 | 0x800})},
    {.section = "CMDS", .name = "lamp_test", .fly = dispense({2, 0, 0, 0xFFFF0000})},
    {.section = "EPAFTWP", .name = "off", .fly = dispense({0, 60, 30, 0})},
    {.section = "EPAFTWP", .name = "ready", .fly = dispense({2, 120, 30, 0x200})},
    {.section = "EPAFTWP", .name = "priority_launch", .fly = dispense({3, 12, 4, 0x2 | 0x4 | 0x100})},
};
