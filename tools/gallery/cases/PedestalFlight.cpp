// The centre pedestal display on its flight page: day and night, caged and uncaged, on full and emergency
// power.

#include "GalleryCase.h"

#include <cstdint>

namespace {

// Fills the record with a complete flight from a few chosen values. A case picks a Flight, and the
// closure from fly writes it along with speeds, height and bearings derived from it, so these stay
// consistent when a state changes. Full power contains the emergency bus bit and adds 0x8, so the
// emergency state differs by lacking that bit.
constexpr std::uint32_t emergencyBus = 0x2;
constexpr std::uint32_t fullPower = 0x2 | 0x8;

struct Flight {
    float pitch;
    float roll;
    float kias;
    float altitude;
    // Positive is downwards, as with posDown: the climb has -1800 and the approach 700.
    float verticalSpeed;
    float alpha;
    float beta;
    float heading;
    std::uint8_t navMode;
    std::uint32_t powerBits;
    std::uint32_t lightBits3;
};

auto fly(Flight f) {
    return [f](FlightDataRecord& data) {
        data.dataValid = true;
        data.powerBits = f.powerBits;
        data.lightBits3 = f.lightBits3;
        data.hsiBits = 0x1;
        data.pitch = f.pitch;
        data.roll = f.roll;
        data.kias = f.kias;
        data.trueAirspeed = f.kias * 1.18f;
        data.groundSpeed = f.kias * 1.12f;
        data.mach = f.kias / 640;
        data.baroAltitude = f.altitude;
        // Height is negated and taken 40 lower than the barometric altitude, so 12345 gives
        // -12305.
        data.posDown = -(f.altitude - 40);
        data.verticalSpeed = f.verticalSpeed;
        data.alpha = f.alpha;
        data.beta = f.beta;
        data.gLoad = 1.4f;
        data.altCalReading = 2992;
        data.alowFloor = 500;
        data.currentHeading = f.heading;
        data.desiredHeading = f.heading + 25;
        // The offsets are not wrapped to 0 to 360. Headings from 35 to 335 keep all three results
        // in range; 60 gives 85, 40 and 25.
        data.desiredCourse = f.heading - 20;
        data.bearingToBeacon = f.heading - 35;
        data.courseDeviation = 4;
        data.deviationLimit = 10;
        data.distanceToBeacon = 23.4f;
        data.navMode = f.navMode;
        data.currentSteerpoint = 3;
        data.tacanChannel = 109;
    };
}

const Flight climbingTurn{8, 25, 345.5f, 12345, -1800, 4, 1, 60, 2, fullPower, 0};
const Flight approach{-3, -5, 152, 1480, 700, 9, -1, 275, 0, fullPower, 0x10000};
const Flight emergency{2, -12, 280, 8200, 300, 3, 0, 180, 1, emergencyBus, 0};

// Cases without this text show the caged display.
const char* uncaged = "<savedConfig><caged>false</caged></savedConfig>";

} // namespace

static GalleryCases cases{
    {.section = "CP60",
     .name = "flight_day_uncaged",
     .fly = fly(climbingTurn),
     .frames = 3,
     .extra = uncaged},
    {.section = "CP60",
     .name = "flight_night_caged",
     .fly = fly(climbingTurn),
     .frames = 3,
     .extra = "<day>false</day>"},
    {.section = "CP60",
     .name = "flight_approach_gear_down",
     .fly = fly(approach),
     .frames = 3,
     .extra = uncaged},
    {.section = "CP60", .name = "flight_emergency_power", .fly = fly(emergency), .frames = 3},
};
