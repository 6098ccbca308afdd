/*
 * Describes one fixed mission in two forms that must agree: the data cartridge and the flight data
 * of an aircraft on its way. Both are drawn from the route table, and current picks the leg that
 * is flown. loadGalleryMission resets the cartridge before filling it, while flyGalleryMission
 * works out course, bearing and distance from the same points and touches only the record it is
 * given.
 */
#include "GalleryMission.h"

#include "runtime/DataCartridge.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct Steerpoint {
    float east;
    float north;
    float altitude;
    float speed;
    std::int8_t action;
    const char* time;
};

// Actions: 1 TakeOff, 0 NAV, 2 Push, 19 SEAD, 17 Strike, 7 Land. The route runs to the first landing and
// stops short of the alternate, the second one.
constexpr Steerpoint route[] = {
    {1315000, 1410000, 0, 0, 1, "07:30:00"},        {1465000, 1535000, 15000, 350, 0, "07:38:10"},
    {1640000, 1610000, 20000, 420, 2, "07:45:45"},  {1890000, 1760000, 18000, 450, 19, "07:56:20"},
    {2040000, 1910000, 22000, 480, 17, "08:03:05"}, {1990000, 1610000, 25000, 450, 0, "08:12:30"},
    {1665000, 1360000, 12000, 350, 0, "08:24:15"},  {1365000, 1335000, 0, 180, 7, "08:36:40"},
    {1165000, 1585000, 0, 180, 7, "--:--:--"},
};
// The slot the aircraft heads for, the fourth steerpoint.
constexpr int current = 3;

// Where the aircraft is: a third of the way to it from the one before.
constexpr float ownEast = 1723300;
// The leg runs from (1640000, 1610000) to (1890000, 1760000), so a third of it adds about 83300
// east and 50000 north. These are plain numbers: a change to the route or to current needs them
// worked out again.
constexpr float ownNorth = 1660000;
constexpr float ownAltitude = 18500;
constexpr float feetPerMile = 6076.1f;
constexpr float degrees = 57.29578f;

// East comes first in atan2, which makes north 0 and counts clockwise. Results from -180 to 0 are
// moved up a turn, so due west is 270 and not -90.
float bearing(float east, float north) {
    const float angle = std::atan2(east, north) * degrees;
    return angle < 0 ? angle + 360 : angle;
}

} // namespace

void loadGalleryMission() {
    DataCartridge& dtc = KIVO_client::instance().dtc;
    resetDataCartridge(dtc);
    dtc.steerpoints = {};
    dtc.linePoints = {};
    for (std::size_t i = 0; i < std::size(route); ++i) {
        DtcSteerpoint& slot = dtc.steerpoints[i];
        slot.index = static_cast<std::int8_t>(i);
        slot.x = route[i].east;
        slot.y = route[i].north;
        slot.altitude = route[i].altitude;
        slot.briefingValue = route[i].speed;
        slot.action = route[i].action;
        // Copies at most one byte less than the field holds, leaving the last byte as the clearing
        // above set it.
        std::strncpy(slot.time, route[i].time, sizeof slot.time - 1);
    }
    // a forward line of five points and a three-point border; the other two lines are unset
    const DtcLinePoint lines[] = {{1315000, 2010000}, {1515000, 2070000}, {1715000, 1985000},
                                  {1915000, 2100000}, {2115000, 2035000}, {1415000, 1210000},
                                  {1665000, 1170000}, {1915000, 1250000}};
    for (std::size_t i = 0; i < 5; ++i) {
        dtc.linePoints[i] = lines[i];
    }
    // The second line starts at slot 5 and uses three slots; those from 8 on stay cleared.
    for (std::size_t i = 0; i < 3; ++i) {
        dtc.linePoints[5 + i] = lines[5 + i];
    }
    // the longest name fills its field
    const struct {
        float east, north, radius;
        const char* name;
    } threats[] = {{2090000, 1810000, 150000, "SA-2"},
                   {1815000, 1510000, 80000, "SA-6"},
                   {1515000, 1910000, 90000, "SA-3"},
                   {2240000, 1610000, 250000, "SA-10 BIG"}};
    for (const auto& threat : threats) {
        DtcPpt ppt;
        ppt.x = threat.east;
        ppt.y = threat.north;
        ppt.radius = threat.radius;
        std::strncpy(ppt.name, threat.name, sizeof ppt.name - 1);
        // Threats are appended, not assigned to slots, so a repeated load relies on the reset at
        // the top for an empty list.
        dtc.ppts.push_back(ppt);
    }
    dtc.alowAgl = 500;
    dtc.alowMsl = 6000;
    dtc.bingo = 2500;
    // the campaign grid has 1024 units a side of the theater's 3358700 feet
    KIVO_client::instance().setBullseye(500, 546);
    setCurrentTheaterName("Korea KTO");
}

void flyGalleryMission(FlightDataRecord& data) {
    // Needs current to be at least 1, since the leg starts at the steerpoint before it. Record
    // fields not set below keep what they held.
    const Steerpoint& from = route[current - 1];
    const Steerpoint& to = route[current];
    data.dataValid = true;
    data.powerBits = 0x2 | 0x8;
    data.lightBits3 = 0;
    data.hsiBits = 0x1;
    data.navMode = 2;
    data.posEast = ownEast;
    data.posNorth = ownNorth;
    // This axis counts downward, so an altitude of 18500 is stored as -18500.
    data.posDown = -ownAltitude;
    data.baroAltitude = ownAltitude;
    data.kias = 452.7f;
    data.mach = 0.86f;
    data.pitch = 2;
    data.roll = -8;
    data.gLoad = 1.1f;
    data.altCalReading = 2992;
    data.currentSteerpoint = current;
    data.desiredCourse = bearing(to.east - from.east, to.north - from.north);
    data.bearingToBeacon = bearing(to.east - ownEast, to.north - ownNorth);
    // About 166700 feet east and 100000 north remain, roughly 194400 feet in a straight line, or
    // 32 miles.
    data.distanceToBeacon = std::hypot(to.east - ownEast, to.north - ownNorth) / feetPerMile;
    // Not wrapped to 0 to 360, so the bearing must be at least 6; here it is about 59, giving 53.
    data.currentHeading = data.bearingToBeacon - 6;
    data.desiredHeading = data.bearingToBeacon;
    data.courseDeviation = 2.5f;
    data.deviationLimit = 10;
    data.tacanChannel = 109;
    // The fuel figures add up: 3510 + 3080 = 6590 internal, and 6590 + 1060 = 7650 in total.
    data.totalFuel = 7650;
    data.internalFuel = 6590;
    data.fwdFuel = 3510;
    data.aftFuel = 3080;
    data.externalFuel = 1060;
    data.fuelFlow = 6120;
    data.bingoFuel = 2500;
}
