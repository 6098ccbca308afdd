// The indicator lamps and eyebrow panels dark, lit and in the simulator's lamp test.

#include "GalleryCase.h"

#include <cstdint>

namespace {

// The lamp words of the simulator's lamp test.
void lampTest(FlightDataRecord& data) {
    // Sets every bit except 4 and 30, so the single-lamp bits used by the cases below, such as
    // 0x2000 for on_speed, are included.
    data.lightBits = 0xBFFFFFEF;
    // Leaves bits 6 to 11 clear. The CMDS cases in CautionPanels.cpp take their status bits, 0x40
    // and 0x100 to 0x800, from that gap.
    data.lightBits2 = 0xFFFFF03F;
    // The same value stands in lampTest in CautionPanels.cpp; change both together. It contains
    // the three gear bits 0x70000 and both FLCSBIT bits, 0x2000 and 0x4000.
    data.lightBits3 = 0x1047EFFF;
    data.hsiBits = 0xFFFFFFFF;
}

// The four words have the same type, so a bit put in the wrong position compiles and goes to
// another lamp: 0x10000 is the ECM lamp in the second word but the nose gear in the third. The
// last word may be left out; only the outer marker and AVTR recording cases pass it. The closure
// keeps copies of the arguments, which no longer exist when it is called.
auto words(std::uint32_t lightBits, std::uint32_t lightBits2, std::uint32_t lightBits3,
           std::uint32_t hsiBits = 0) {
    return [=](FlightDataRecord& data) {
        data.lightBits = lightBits;
        data.lightBits2 = lightBits2;
        data.lightBits3 = lightBits3;
        data.hsiBits = hsiBits;
        // Written here but not by lampTest, which leaves the blink word as it finds it. With 0, no
        // lamp is asked to blink and the picture does not depend on the moment it is taken.
        data.blinkBits = 0;
    };
}

// One closure serves all the unlit cases, including those named up and off. It must stay above the
// case list, because objects at file scope are initialised from top to bottom.
const auto dark = words(0, 0, 0);

} // namespace

// Some states need bits from two words at once: engine_fire combines 0x20 in the first with
// 0x80000000 in the second, and running_on_hydrazine combines 0x100000 in the second with 0x100 in
// the third. For LANDING_GEAR, down is 0x10000, 0x20000 and 0x40000 together, and nose_only keeps
// just the first.
static GalleryCases cases{
    {.section = "LANDING_GEAR", .name = "up", .fly = dark},
    {.section = "LANDING_GEAR", .name = "down", .fly = words(0, 0, 0x70000)},
    {.section = "LANDING_GEAR", .name = "nose_only", .fly = words(0, 0, 0x10000)},
    {.section = "LANDING_GEAR", .name = "f18_up", .type = "f18", .fly = dark},
    {.section = "LANDING_GEAR", .name = "f18_down", .type = "f18", .fly = words(0, 0, 0x70000)},
    {.section = "MASTERCAUTION", .name = "dark", .fly = dark},
    {.section = "MASTERCAUTION", .name = "lit", .fly = words(0x1, 0, 0)},
    {.section = "MARKERBEACON", .name = "dark", .fly = dark},
    {.section = "MARKERBEACON", .name = "outer_marker", .fly = words(0, 0, 0, 0x4000)},
    {.section = "MARKERBEACON", .name = "lamp_test", .fly = lampTest},
    {.section = "LEFTINDEXER", .name = "dark", .fly = dark},
    {.section = "LEFTINDEXER", .name = "on_speed", .fly = words(0x2000, 0, 0)},
    {.section = "LEFTINDEXER", .name = "lamp_test", .fly = lampTest},
    {.section = "RIGHTINDEXER", .name = "dark", .fly = dark},
    {.section = "RIGHTINDEXER", .name = "ready", .fly = words(0x8000, 0, 0)},
    {.section = "RIGHTINDEXER", .name = "lamp_test", .fly = lampTest},
    {.section = "EPULIGHT", .name = "dark", .fly = dark},
    {.section = "EPULIGHT", .name = "running_on_hydrazine", .fly = words(0, 0x100000, 0x100)},
    {.section = "EPULIGHT", .name = "lamp_test", .fly = lampTest},
    {.section = "ECM", .name = "dark", .fly = dark},
    {.section = "ECM", .name = "lit", .fly = words(0, 0x10000, 0)},
    {.section = "FLCSPWRTEST", .name = "dark", .fly = dark},
    {.section = "FLCSPWRTEST", .name = "lit", .fly = words(0x100, 0, 0)},
    {.section = "JFS", .name = "dark", .fly = dark},
    {.section = "JFS", .name = "run", .fly = words(0, 0x200000, 0)},
    {.section = "FLCSBIT", .name = "dark", .fly = dark},
    {.section = "FLCSBIT", .name = "run", .fly = words(0, 0, 0x2000)},
    {.section = "FLCSBIT", .name = "lamp_test", .fly = lampTest},
    {.section = "FLCSBIT", .name = "mlu_dark", .type = "mlu", .fly = dark},
    {.section = "FLCSBIT", .name = "mlu_fail", .type = "mlu", .fly = words(0, 0, 0x4000)},
    {.section = "FLCSBIT", .name = "mlu_lamp_test", .type = "mlu", .fly = lampTest},
    {.section = "ADV", .name = "dark", .fly = dark},
    {.section = "ADV", .name = "active", .fly = words(0, 0x20000000, 0)},
    {.section = "ADV", .name = "lamp_test", .fly = lampTest},
    {.section = "AVTR", .name = "off", .fly = dark},
    {.section = "AVTR", .name = "recording", .fly = words(0, 0, 0, 0x2000)},
    {.section = "RIGHTEYEBROW", .name = "dark", .fly = dark},
    {.section = "RIGHTEYEBROW", .name = "engine_fire", .fly = words(0x20, 0x80000000, 0)},
    {.section = "RIGHTEYEBROW", .name = "lamp_test", .fly = lampTest},
    {.section = "RIGHTEYEBROW", .name = "mlu_dark", .type = "mlu", .fly = dark},
    {.section = "RIGHTEYEBROW", .name = "mlu_canopy", .type = "mlu", .fly = words(0x400, 0, 0)},
    {.section = "RIGHTEYEBROW", .name = "mlu_lamp_test", .type = "mlu", .fly = lampTest},
    {.section = "LEFTEYEBROW", .name = "dark", .fly = dark},
    {.section = "LEFTEYEBROW", .name = "tf_fail", .fly = words(0x2, 0, 0)},
    {.section = "LEFTEYEBROW", .name = "mlu_dark", .type = "mlu", .fly = dark},
    {.section = "LEFTEYEBROW", .name = "mlu_ecm", .type = "mlu", .fly = words(0, 0x10000, 0)},
    {.section = "LEFTEYEBROW", .name = "mlu_lamp_test", .type = "mlu", .fly = lampTest},
};
