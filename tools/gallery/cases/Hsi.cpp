// The HSI and the EHSI on the course, off it and with their flags.

#include "GalleryCase.h"

#include <cstdint>

namespace {

// Puts one navigation picture before both the mechanical and the electronic HSI, so that their
// looks can be compared on equal data. A situation is captured by fly and written to the record
// when the case runs, together with the power, validity and deviation scale that the three
// situations share.
struct Situation {
    float heading;
    float course;
    float headingBug;
    float deviation;
    float bearing;
    float distance;
    std::uint32_t hsiBits;
    std::uint8_t navMode;
};

auto fly(Situation s) {
    return [s](FlightDataRecord& data) {
        data.currentHeading = s.heading;
        data.desiredCourse = s.course;
        data.desiredHeading = s.headingBug;
        data.courseDeviation = s.deviation;
        // Gives the deviation its scale: offCourse with 6 lies at 0.6 of the limit, and flagged
        // with -3 at 0.3 on the other side.
        data.deviationLimit = 10;
        data.bearingToBeacon = s.bearing;
        data.distanceToBeacon = s.distance;
        data.hsiBits = s.hsiBits;
        data.navMode = s.navMode;
        data.lightBits3 = 0;
        data.powerBits = 0x6;
        data.dataValid = true;
    };
}

const Situation onCourse{45, 45, 60, 0, 50, 23.4f, 0x1, 2};
const Situation offCourse{300, 270, 320, 6, 255, 128.6f, 0x10000, 3};
// The flags must come from hsiBits, 0x200, 0x4 and 0x2 together, because fly sets dataValid to
// true here as well, even for ehsi_no_data.
const Situation flagged{135, 90, 100, -3, 80, 7.2f, 0x206, 0};

} // namespace

static GalleryCases cases{
    {.section = "HSI", .name = "on_course_045", .fly = fly(onCourse), .frames = 3},
    {.section = "HSI", .name = "off_course_300", .fly = fly(offCourse), .frames = 3},
    {.section = "HSI", .name = "off_flag", .fly = fly(flagged), .frames = 3},
    {.section = "HSI",
     .name = "ehsi_on_course_045",
     .type = "electronic",
     .fly = fly(onCourse),
     .frames = 20},
    {.section = "HSI",
     .name = "ehsi_off_course_300",
     .type = "electronic",
     .fly = fly(offCourse),
     .frames = 60,
     .extra = "<bezel>true</bezel>",
     // the bezel reaches about 230 pixels beyond the gauge's rectangle
     .margin = 240},
    {.section = "HSI", .name = "ehsi_no_data", .type = "electronic", .fly = fly(flagged), .frames = 2},
};
