// The F/A-18 MPCD: its HSI page on and off course, unpowered, with its bezel, and in map mode.

#include "GalleryCase.h"

#include <cstdint>

namespace {

struct Situation {
    float heading;
    float course;
    float headingBug;
    float deviation;
    float bearing;
    float distance;
    float kias;
    float altitude;
    std::uint32_t hsiBits;
    std::uint8_t navMode;
    std::uint32_t powerBits;
};

auto fly(Situation s) {
    return [s](FlightDataRecord& data) {
        data.currentHeading = s.heading;
        data.desiredCourse = s.course;
        data.desiredHeading = s.headingBug;
        data.courseDeviation = s.deviation;
        data.deviationLimit = 10;
        data.bearingToBeacon = s.bearing;
        data.distanceToBeacon = s.distance;
        data.kias = s.kias;
        data.baroAltitude = s.altitude;
        data.hsiBits = s.hsiBits;
        data.navMode = s.navMode;
        data.altCalReading = 2992;
        data.lightBits3 = 0;
        data.powerBits = s.powerBits;
        data.dataValid = true;
    };
}

const Situation onCourse{45, 45, 60, 0, 50, 23.4f, 320, 12500, 0x1, 1, 0x2};
const Situation offCourse{300, 270, 320, 6, 255, 128.6f, 455, 31800, 0x10000, 2, 0x2};
const Situation unpowered{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The bezel lies round the display: 73 pixels each side, 83 above and below.
constexpr unsigned bezelMargin = 83;

} // namespace

static GalleryCases cases{
    {.section = "MPCD", .name = "hsi_on_course_045", .type = "default", .fly = fly(onCourse)},
    {.section = "MPCD", .name = "hsi_off_course_300", .type = "default", .fly = fly(offCourse)},
    {.section = "MPCD", .name = "unpowered", .type = "default", .fly = fly(unpowered)},
    {.section = "MPCD",
     .name = "bezel_hsi",
     .type = "default",
     .fly = fly(onCourse),
     .extra = "<bezel>true</bezel>",
     .margin = bezelMargin},
    {.section = "MPCD",
     .name = "map",
     .fly = fly(onCourse),
     .extra = "<bezel>true</bezel>",
     .margin = bezelMargin},
};
