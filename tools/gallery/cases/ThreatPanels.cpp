// The TWA and TWP panels whole and split, in both artworks: dark, lit, in the RWR self test and the lamp
// test. A split panel's lights lie side by side inside the case's margin.

#include "GalleryCase.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Threats {
    std::uint32_t lightBits2;
    std::uint32_t lightBits3 = 0;
    std::int32_t cmdsMode = 0;
    const char* info = "";
};

auto threats(Threats t) {
    return [t](FlightDataRecord& data) {
        data.lightBits2 = t.lightBits2;
        data.lightBits3 = t.lightBits3;
        data.cmdsMode = t.cmdsMode;
        std::strncpy(data.rwrInfo, t.info, sizeof data.rwrInfo - 1);
    };
}

// The layout children of a split panel whose lights lie on a grid of columns, step pixels apart.
std::string split(int lights, int columns, int stepX, int stepY) {
    std::string text = "<split>true</split>";
    for (int n = 0; n < lights; ++n) {
        text += "<light" + std::to_string(n + 1) + " posx=\"" + std::to_string(stepX * (n % columns)) +
                "\" posy=\"" + std::to_string(stepY * (n / columns)) + "\"/>";
    }
    return text;
}

constexpr std::uint32_t power = 0x8000;
const Threats dark{0};
const Threats selfTest{power, 0x1000000, 0, "<on1bit>1<mode>0"};
const Threats lampTest{power, 0x1047EFFF};
// TWA: search, activity and low altitude with the system power
const Threats searching{power | 0x1000 | 0x2000 | 0x4000};
// TWP: handoff, launch, priority, unknown and target separation
const Threats engaged{power | 0x1 | 0x2 | 0x4 | 0x10 | 0x20};
const Threats mluTwa{power, 0x1000000, 2};
const Threats mluTwp{power | 0x4 | 0x8 | 0x20, 0, 4};

const std::string twaSplit = split(4, 2, 137, 137);
const std::string twaMluSplit = split(6, 2, 102, 102);
const std::string twpSplit = split(6, 3, 154, 154);
const std::string twpMluSplit = split(6, 3, 58, 60);

} // namespace

static GalleryCases cases{
    {.section = "TWA", .name = "dark", .fly = threats(dark)},
    {.section = "TWA", .name = "power", .fly = threats({power})},
    {.section = "TWA", .name = "searching", .fly = threats(searching)},
    {.section = "TWA", .name = "self_test", .fly = threats(selfTest)},
    {.section = "TWA", .name = "split_dark", .fly = threats(dark), .extra = twaSplit, .margin = 69},
    {.section = "TWA", .name = "split_searching", .fly = threats(searching), .extra = twaSplit, .margin = 69},
    {.section = "TWA", .name = "mlu_dark", .type = "mlu", .fly = threats(dark)},
    {.section = "TWA", .name = "mlu_power", .type = "mlu", .fly = threats(mluTwa)},
    {.section = "TWA",
     .name = "mlu_split_power",
     .type = "mlu",
     .fly = threats(mluTwa),
     .extra = twaMluSplit,
     .margin = 103},
    {.section = "TWP", .name = "off", .fly = threats(dark)},
    {.section = "TWP", .name = "power", .fly = threats({power})},
    {.section = "TWP", .name = "engaged", .fly = threats(engaged)},
    {.section = "TWP", .name = "self_test", .fly = threats(selfTest), .frames = 3},
    {.section = "TWP", .name = "lamp_test", .fly = threats(lampTest)},
    {.section = "TWP", .name = "split_off", .fly = threats(dark), .extra = twpSplit, .margin = 154},
    {.section = "TWP", .name = "split_engaged", .fly = threats(engaged), .extra = twpSplit, .margin = 154},
    {.section = "TWP",
     .name = "split_self_test",
     .fly = threats(selfTest),
     .frames = 3,
     .extra = twpSplit,
     .margin = 154},
    {.section = "TWP", .name = "mlu_off", .type = "mlu", .fly = threats(dark)},
    {.section = "TWP", .name = "mlu_engaged", .type = "mlu", .fly = threats(mluTwp)},
    {.section = "TWP",
     .name = "mlu_split_engaged",
     .type = "mlu",
     .fly = threats(mluTwp),
     .extra = twpMluSplit,
     .margin = 61},
};
