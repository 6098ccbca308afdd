// The angle-of-attack and vertical-velocity indicators at the readings a pilot checks them by.

#include "GalleryCase.h"

namespace {

// Powered and with the slide done, unless off.
auto powered(float alpha, float feetPerMinute, bool off = false) {
    // The off look changes two bit fields together: hsiBits becomes 0x1FE0 and powerBits 0,
    // against 0 and 0x6 when powered. Both are assigned whole, so no bit set earlier survives.
    return [alpha, feetPerMinute, off](FlightDataRecord& data) {
        data.alpha = alpha;
        data.verticalSpeed = feetPerMinute;
        data.hsiBits = off ? 0x1FE0 : 0;
        data.powerBits = off ? 0 : 0x6;
        data.lightBits3 = 0;
        // Stays true for the off cases too, so they differ from the powered ones in their bits and
        // not in the validity of the data.
        data.dataValid = true;
    };
}

} // namespace

// The vertical speed has the opposite sign to the one a name suggests: climb_1000fpm passes -1000
// and descent_1500fpm passes 1500. Cases without a frame count, the two f18 ones, take the default
// of one frame.
static GalleryCases cases{
    {.section = "AOA", .name = "cruise_3deg", .fly = powered(3, 0), .frames = 12},
    {.section = "AOA", .name = "approach_13deg", .fly = powered(13, 0), .frames = 12},
    {.section = "AOA", .name = "off", .fly = powered(0, 0, true), .frames = 2},
    {.section = "AOA", .name = "mlu_approach_13deg", .type = "mlu", .fly = powered(13, 0), .frames = 12},
    {.section = "AOA", .name = "mlu_20deg", .type = "mlu", .fly = powered(20, 0), .frames = 12},
    // the record counts a descent positive
    {.section = "VVI", .name = "level", .fly = powered(0, 0), .frames = 2},
    {.section = "VVI", .name = "climb_1000fpm", .fly = powered(0, -1000), .frames = 2},
    {.section = "VVI", .name = "descent_1500fpm", .fly = powered(0, 1500), .frames = 2},
    {.section = "VVI", .name = "off", .fly = powered(0, 0, true), .frames = 2},
    {.section = "VVI", .name = "mlu_climb_2000fpm", .type = "mlu", .fly = powered(0, -2000), .frames = 8},
    {.section = "VVI", .name = "mlu_descent_500fpm", .type = "mlu", .fly = powered(0, 500), .frames = 8},
    {.section = "VVI", .name = "mlu_off", .type = "mlu", .fly = powered(0, 0, true), .frames = 8},
    {.section = "VVI", .name = "f18_climb_3000fpm", .type = "f18", .fly = powered(0, -3000)},
    {.section = "VVI", .name = "f18_descent_1000fpm", .type = "f18", .fly = powered(0, 1000)},
};
