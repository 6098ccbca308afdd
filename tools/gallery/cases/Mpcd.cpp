// The F/A-18 MPCD: its HSI page on and off course, its ADI page, unpowered, each page with its bezel, and
// in map mode with and without the bezel: first run (navigation overlay, no picture) and with saved options
// that show the picture.

#include "GalleryCase.h"
#include "GalleryMission.h"

#include "pedestal/MPCD.h"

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

void adiPage(Gauge& gauge) {
    if (auto* mpcd = dynamic_cast<MPCD*>(&gauge)) {
        mpcd->setPageFlag(1);
    }
}

void climbingTurn(FlightDataRecord& data) {
    fly(onCourse)(data);
    data.pitch = 12;
    data.roll = 30;
}

// Options a map-mode MPCD saved: the picture shown heading-up at the 80-mile range; the navigation
// overlay is never saved, so the rings and the ownship return.
const char* savedPicture =
    "<savedConfig><mapZoom>1</mapZoom><mapNorthUp>false</mapNorthUp>"
    "<mapShowPPT>true</mapShowPPT><mapInvert>false</mapInvert><mapColour>true</mapColour>"
    "<mapShow>true</mapShow><mapShowBE>true</mapShowBE><mapShowLines>true</mapShowLines>"
    "<mapShowStpt>false</mapShowStpt></savedConfig>";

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
    {.section = "MPCD", .name = "adi_climbing_turn", .type = "default", .fly = climbingTurn, .act = adiPage},
    {.section = "MPCD",
     .name = "bezel_adi",
     .type = "default",
     .fly = climbingTurn,
     .extra = "<bezel>true</bezel>",
     .margin = bezelMargin,
     .act = adiPage},
    {.section = "MPCD",
     .name = "map",
     .fly = flyGalleryMission,
     .extra = "<bezel>true</bezel>",
     .margin = bezelMargin},
    {.section = "MPCD", .name = "map_without_bezel", .fly = flyGalleryMission},
    {.section = "MPCD", .name = "map_saved_picture", .fly = flyGalleryMission, .extra = savedPicture},
};
