// The airspeed/Mach indicator and the altimeter at the readings a pilot checks them by.

#include "GalleryCase.h"

namespace {

// Captures by value, because the setter runs long after this call has returned. Neither reading is
// derived from the other, so each case must pass a matching pair.
auto speed(float kias, float mach) {
    return [kias, mach](FlightDataRecord& data) {
        data.kias = kias;
        data.mach = mach;
    };
}

// The setting is stored unconverted: the cases pass both 2992 and 1013, and nothing here marks the
// unit.
auto altitude(float feet, int setting, bool pneu = false) {
    return [feet, setting, pneu](FlightDataRecord& data) {
        data.baroAltitude = feet;
        data.altCalReading = setting;
        data.altimeterPneu = pneu;
    };
}

} // namespace

// The picture's file name is made of section and name but not type, so the f18 cases need their
// prefix: without it, both 150kt cases would be MACH_150kt.png.
static GalleryCases cases{
    {.section = "MACH", .name = "150kt", .fly = speed(150, 0.23f)},
    {.section = "MACH", .name = "350kt_m0.62", .fly = speed(350, 0.62f)},
    {.section = "MACH", .name = "520kt_m0.95", .fly = speed(520, 0.95f)},
    {.section = "MACH", .name = "600kt_m1.4", .fly = speed(600, 1.4f)},
    {.section = "MACH", .name = "f18_150kt", .type = "f18", .fly = speed(150, 0.23f)},
    {.section = "MACH", .name = "f18_450kt", .type = "f18", .fly = speed(450, 0.7f)},
    {.section = "ALT", .name = "ground", .fly = altitude(0, 2992)},
    {.section = "ALT", .name = "12345ft", .fly = altitude(12345, 2992)},
    {.section = "ALT", .name = "8950ft_pneu", .fly = altitude(8950, 3012, true)},
    {.section = "ALT", .name = "f18_ground", .type = "f18", .fly = altitude(0, 2992)},
    {.section = "ALT", .name = "f18_12345ft", .type = "f18", .fly = altitude(12345, 2992)},
    {.section = "ALT", .name = "f18_4960ft", .type = "f18", .fly = altitude(4960, 1013)},
};
