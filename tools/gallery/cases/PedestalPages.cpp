// The centre pedestal display on page 0 (the MFD repeater over the compact HSI and the small attitude
// ball), on its steerpoint list of the gallery's mission and on its fuel page in flight, each by day and
// by night.

#include "GalleryCase.h"
#include "GalleryMission.h"

#include <cstdint>

namespace {

auto fly(float pitch, float roll, float heading, std::uint8_t navMode) {
    return [=](FlightDataRecord& data) {
        data.dataValid = true;
        data.powerBits = 0x2 | 0x8;
        data.lightBits3 = 0;
        data.hsiBits = 0x1;
        data.pitch = pitch;
        data.roll = roll;
        data.kias = 312.6f;
        data.baroAltitude = 14230;
        data.currentHeading = heading;
        data.desiredHeading = heading + 30;
        data.desiredCourse = heading - 15;
        data.bearingToBeacon = heading - 40;
        data.courseDeviation = 5;
        data.deviationLimit = 10;
        data.distanceToBeacon = 12.34f;
        data.navMode = navMode;
        data.totalFuel = 6240;
        data.internalFuel = 5180;
        data.fwdFuel = 2860;
        data.aftFuel = 2320;
        data.externalFuel = 1060;
        data.fuelFlow = 4875;
    };
}

} // namespace

static GalleryCases cases{
    {.section = "CP60",
     .name = "repeater_day",
     .fly = fly(6, 20, 45, 2),
     .frames = 3,
     .extra = "<lastpage>0</lastpage>"},
    {.section = "CP60",
     .name = "repeater_night_tacan",
     .fly = fly(-8, -15, 300, 0),
     .frames = 3,
     .extra = "<lastpage>0</lastpage><day>false</day>"},
    {.section = "CP60",
     .name = "steerpoint_page",
     .fly = flyGalleryMission,
     .frames = 3,
     .extra = "<lastpage>3</lastpage>"},
    {.section = "CP60",
     .name = "steerpoint_page_night",
     .fly = flyGalleryMission,
     .frames = 3,
     .extra = "<lastpage>3</lastpage><day>false</day>"},
    {.section = "CP60",
     .name = "fuel_page_in_flight",
     .fly = fly(2, 0, 90, 2),
     .frames = 3,
     .extra = "<lastpage>4</lastpage>"},
    {.section = "CP60",
     .name = "fuel_page_night",
     .fly = fly(2, 0, 90, 2),
     .frames = 3,
     .extra = "<lastpage>4</lastpage><day>false</day>"},
};
