// The attitude instruments, the speed brake and the trims at the attitudes and settings a pilot checks
// them by.

#include "GalleryCase.h"

#include <cstdint>

namespace {

// Pitch is positive nose up and roll positive to the right, so dive60_left120 passes -60 and -120.
// Left out, flags is 0, which clears hsiBits instead of leaving it alone. The ILS bars are not
// touched.
auto attitude(float pitch, float roll, std::uint32_t flags = 0) {
    return [pitch, roll, flags](FlightDataRecord& data) {
        data.pitch = pitch;
        data.roll = roll;
        data.hsiBits = flags;
        data.navMode = 1;
    };
}

// On an ILS approach: 1 degree of localiser to the right, glide slope a little high.
auto approach(float pitch, float roll) {
    return [pitch, roll](FlightDataRecord& data) {
        // Has to run first: it sets navMode to 1 and clears hsiBits, and the next line then
        // replaces the mode with 0. The other way round the mode would end up as 1.
        attitude(pitch, roll)(data);
        data.navMode = 0;
        // The bars are in radians: 1 degree is about 0.0175, and -0.003 is about -0.17 degrees.
        data.ilsHorizontalBar = 0.0175f;
        data.ilsVerticalBar = -0.003f;
    };
}

// Power is given apart from position because power_off and closed both have the brake at 0 and
// differ only in these bits. The position is a fraction, 0.5 for the half-open picture. Valid data
// and cleared lightBits3 are set for every case, so neither can cause a difference between them.
auto speedBrake(float position, std::uint32_t power) {
    return [position, power](FlightDataRecord& data) {
        data.dataValid = true;
        data.lightBits3 = 0;
        data.powerBits = power;
        data.speedBrake = position;
    };
}

// A positive yaw trim turns the pointer and moves the bar to the left.
auto trims(float pitch, float roll, float yaw) {
    // All three trims are written each time, so a case that moves one axis has the other two at 0.
    return [pitch, roll, yaw](FlightDataRecord& data) {
        data.powerBits = 0x1;
        data.trimPitch = pitch;
        data.trimRoll = roll;
        data.trimYaw = yaw;
    };
}

} // namespace

// Two of the digital_neutral cases pass a small trim, 0.002 and 0.003, where the plain neutral
// ones pass exactly 0, so they show a reading close to the centre.
static GalleryCases cases{
    {.section = "ADI", .name = "level", .fly = attitude(0, 0)},
    {.section = "ADI", .name = "climb15_right30", .fly = attitude(15, 30)},
    {.section = "ADI", .name = "dive60_left120", .fly = attitude(-60, -120)},
    {.section = "ADI", .name = "ils_approach", .fly = approach(-2.5f, 5)},
    {.section = "ADI", .name = "off_flags", .fly = attitude(5, 0, 0x1FE0)},
    {.section = "ADI", .name = "f18_level", .type = "f18", .fly = attitude(0, 0)},
    {.section = "ADI", .name = "f18_climb20_left45", .type = "f18", .fly = attitude(20, -45)},
    {.section = "ADI",
     .name = "f18_ils_off",
     .type = "f18",
     .fly =
         [](FlightDataRecord& data) {
             // The flag goes in after this call, which clears hsiBits by way of attitude; set
             // before, 0x20 would be lost. The mode and the bars of the approach stay as they are.
             approach(-3, 0)(data);
             data.hsiBits = 0x20;
         }},
    {.section = "STANDBYADI", .name = "level", .fly = attitude(0, 0)},
    {.section = "STANDBYADI", .name = "climb10_right20", .fly = attitude(10, 20)},
    {.section = "STANDBYADI", .name = "off_inverted", .fly = attitude(-20, 180, 0x400)},
    {.section = "SPEEDBRAKE", .name = "power_off", .fly = speedBrake(0, 0)},
    {.section = "SPEEDBRAKE", .name = "closed", .fly = speedBrake(0, 0x3), .frames = 6},
    {.section = "SPEEDBRAKE", .name = "open", .fly = speedBrake(0.6f, 0x3)},
    {.section = "SPEEDBRAKE", .name = "digital_half", .type = "digital", .fly = speedBrake(0.5f, 0x3)},
    {.section = "SPEEDBRAKE", .name = "digital_closed", .type = "digital", .fly = speedBrake(0, 0x3)},
    {.section = "TRIMPITCH", .name = "neutral", .fly = trims(0, 0, 0)},
    {.section = "TRIMPITCH", .name = "nose_up", .fly = trims(0.3f, 0, 0)},
    {.section = "TRIMPITCH", .name = "digital_neutral", .type = "digital", .fly = trims(0.002f, 0, 0)},
    {.section = "TRIMPITCH", .name = "digital_nose_down", .type = "digital", .fly = trims(-0.2f, 0, 0)},
    {.section = "TRIMROLL", .name = "neutral", .fly = trims(0, 0, 0)},
    {.section = "TRIMROLL", .name = "right", .fly = trims(0, 0.25f, 0)},
    {.section = "TRIMROLL", .name = "digital_neutral", .type = "digital", .fly = trims(0, 0.003f, 0)},
    {.section = "TRIMROLL", .name = "digital_left", .type = "digital", .fly = trims(0, -0.3f, 0)},
    {.section = "TRIMYAW", .name = "neutral", .fly = trims(0, 0, 0)},
    {.section = "TRIMYAW", .name = "left", .fly = trims(0, 0, 0.2f)},
    {.section = "TRIMYAW", .name = "right", .fly = trims(0, 0, -0.3f)},
    {.section = "TRIMYAW", .name = "digital_left", .type = "digital", .fly = trims(0, 0, 0.25f)},
    {.section = "TRIMYAW", .name = "digital_right", .type = "digital", .fly = trims(0, 0, -0.25f)},
};
