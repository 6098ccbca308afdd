// The fuel quantity and fuel flow indicators and the F/A-18 engine block at the readings of a flight: full
// tanks on the ground, a cruise, an afterburner climb, a low and unbalanced state, both engines apart.

#include "GalleryCase.h"

#include <cstdint>

namespace {

// Supplies two independent sets of readings: fuel writes one engine's flow with the tank contents,
// for FUEL and FUELFLOW, while engines writes paired readings for ENGINE_BLOCK. Each takes a plain
// struct by value and returns a closure that copies it into the flight data record. Nothing is
// computed on the way, so totals, tank contents and warning bits agree only as far as the
// constants make them agree.
struct FuelState {
    float fwd;   // tenths of a pound, as the tanks report
    float aft;   // tenths of a pound
    float total; // pounds
    float flow;  // pounds per hour
    std::uint32_t warnings;
};

auto fuel(FuelState s) {
    return [s](FlightDataRecord& data) {
        data.fwdFuel = s.fwd;
        data.aftFuel = s.aft;
        data.totalFuel = s.total;
        data.fuelFlow = s.flow;
        data.lightBits2 = s.warnings;
        data.powerBits = 0x1;
    };
}

// The tanks are in tenths of a pound but the total is in pounds. Here 3200 + 3800 gives 7000
// against a total of 7162, while in cruise 2450 + 2870 gives exactly 5320. Keep the factor of ten
// in mind when changing either side.
const FuelState full{32000, 38000, 7162, 850, 0};
const FuelState cruise{24500, 28700, 5320, 3420, 0};
const FuelState afterburner{18000, 22500, 4050, 41350, 0};
// Forward holds 900 pounds and aft 300, which makes the total of 1200. The warning bit has to be
// set by hand, since fuel does not derive it from the quantities.
const FuelState lowAft{9000, 3000, 1200, 2480, 1u << 19};
// Both tanks are down, at 500 and 550 pounds, so bit 18 joins bit 19 and the word becomes 0xC0000.
const FuelState bothLow{5000, 5500, 1050, 1960, (1u << 18) | (1u << 19)};

struct Engines {
    float rpm[2];
    float ftit[2]; // hundreds of degrees
    float flow[2];
    float oil[2];
    float nozzle[2];
    float total;
    float internal;
    float external;
    std::int32_t time;
};

auto engines(Engines e) {
    return [e](FlightDataRecord& data) {
        // Index 0 goes to the plain field and index 1 to the one ending in 2. The oneOut state,
        // whose second values are the failed ones, is pictured as the right engine out, so index 1
        // is the right engine.
        data.rpm = e.rpm[0];
        data.rpm2 = e.rpm[1];
        data.ftit = e.ftit[0];
        data.ftit2 = e.ftit[1];
        data.fuelFlow = e.flow[0];
        data.fuelFlow2 = e.flow[1];
        data.oilPressure = e.oil[0];
        data.oilPressure2 = e.oil[1];
        data.nozzlePos = e.nozzle[0];
        data.nozzlePos2 = e.nozzle[1];
        data.totalFuel = e.total;
        data.internalFuel = e.internal;
        data.externalFuel = e.external;
        data.currentTime = e.time;
    };
}

// The last value is a time of day in seconds: 3725 is 01:02:05, and the 45296 of the next state is
// 12:34:56. The 64 and 36 before it are not pounds like the total of 14250.
const Engines idle{{65.2f, 64.7f}, {4.9f, 5.1f}, {1150, 1210}, {42, 40}, {0.75f, 0.8f}, 14250, 64, 36, 3725};
const Engines cruising{{89.4f, 88.1f}, {6.8f, 6.7f}, {4567, 4490}, {58, 57}, {0.12f, 0.1f}, 11300, 52, 0,
                       45296};
// The time is deliberately past the 86400 seconds of a day: 90000 is 25 hours, or 01:00:00 on the
// next day.
const Engines oneOut{{92.6f, 14.0f}, {7.4f, 2.1f}, {5820, 60}, {61, 3}, {0.05f, 1.0f}, 6720, 28, 0, 90000};

} // namespace

// Designated initialisers must follow the order in which GalleryCase declares its members, so
// .frames, .extra and .margin come after .fly in that order; swapping them does not compile.
static GalleryCases cases{
    {.section = "FUEL", .name = "full", .fly = fuel(full)},
    {.section = "FUEL", .name = "cruise", .fly = fuel(cruise)},
    {.section = "FUEL", .name = "low_aft", .fly = fuel(lowAft)},
    {.section = "FUEL", .name = "digital_cruise", .type = "digital", .fly = fuel(cruise), .frames = 2},
    {.section = "FUEL", .name = "digital_low_aft", .type = "digital", .fly = fuel(lowAft), .frames = 2},
    {.section = "FUEL", .name = "digital_both_low", .type = "digital", .fly = fuel(bothLow), .frames = 2},
    {.section = "FUELFLOW", .name = "idle", .fly = fuel(full)},
    {.section = "FUELFLOW", .name = "cruise", .fly = fuel(cruise)},
    {.section = "FUELFLOW", .name = "afterburner", .fly = fuel(afterburner)},
    {.section = "FUELFLOW", .name = "no_bezel_cruise", .fly = fuel(cruise), .extra = "<bezel>false</bezel>"},
    {.section = "FUELFLOW", .name = "digital_cruise", .type = "digital", .fly = fuel(cruise)},
    {.section = "FUELFLOW", .name = "digital_afterburner", .type = "digital", .fly = fuel(afterburner)},
    {.section = "FUELFLOW", .name = "dial_idle", .type = "A-type", .fly = fuel(full), .margin = 30},
    {.section = "FUELFLOW", .name = "dial_cruise", .type = "A-type", .fly = fuel(cruise), .margin = 30},
    {.section = "FUELFLOW",
     .name = "dial_afterburner",
     .type = "A-type",
     .fly = fuel(afterburner),
     .extra = "<bezel>false</bezel>"},
    {.section = "ENGINE_BLOCK", .name = "c_idle", .fly = engines(idle)},
    {.section = "ENGINE_BLOCK", .name = "c_cruise", .fly = engines(cruising)},
    {.section = "ENGINE_BLOCK", .name = "c_right_engine_out", .fly = engines(oneOut)},
    {.section = "ENGINE_BLOCK", .name = "e_idle", .type = "F18E", .fly = engines(idle)},
    {.section = "ENGINE_BLOCK", .name = "e_cruise", .type = "F18E", .fly = engines(cruising)},
    {.section = "ENGINE_BLOCK", .name = "e_right_engine_out", .type = "F18E", .fly = engines(oneOut)},
};
