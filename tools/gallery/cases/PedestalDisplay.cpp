// The centre pedestal display's power states and the option-select legends of its pages.

#include "GalleryCase.h"

#include <cstdint>

namespace {

constexpr std::uint32_t emergencyBus = 0x2;
constexpr std::uint32_t fullPower = 0x2 | 0x8;

auto powered(std::uint32_t powerBits) {
    return [=](FlightDataRecord& data) { data.powerBits = powerBits; };
}

// The frames a return of full power takes: the reload, then the saved page.
constexpr int settleFrames = 2;
// The bezel lies round the display: 45 pixels each side, 54 above and below.
constexpr unsigned bezelMargin = 54;

} // namespace

static GalleryCases cases{
    {.section = "CP60", .name = "unpowered", .fly = powered(0)},
    {.section = "CP60", .name = "emergency_power", .fly = powered(emergencyBus), .frames = settleFrames},
    {.section = "CP60",
     .name = "bezel_fuel_page",
     .fly = powered(fullPower),
     .frames = settleFrames,
     .extra = "<lastpage>4</lastpage><bezel>true</bezel>",
     .margin = bezelMargin},
};
