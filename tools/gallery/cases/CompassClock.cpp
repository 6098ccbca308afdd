// The standby compass, the status lamps, the clock and the kneeboard.

#include "GalleryCase.h"

#include "instruments/ClientStatus.h"
#include "instruments/ServerStatus.h"

namespace {

auto heading(float degrees) {
    return [degrees](FlightDataRecord& data) { data.yaw = degrees / 57.29578f; };
}

// The gallery runs no data server or display client, so the lamps are shown what one would report.
auto server(int state, int clients) {
    return [state, clients](FlightDataRecord&) {
        ServerStatus::setSource([state, clients] { return ServerStatus::Reading{state, clients}; });
    };
}

auto client(int state) {
    return [state](FlightDataRecord&) { ClientStatus::setSource([state] { return state; }); };
}

auto time(int hours, int minutes, int seconds, bool powered = true) {
    return [=](FlightDataRecord& data) {
        data.currentTime = hours * 3600 + minutes * 60 + seconds;
        data.powerBits = powered ? 0x1 : 0;
    };
}

// The gauge always opens at its first page, so each card is shown as a first page of its own.
const char* const checklistFirst =
    "<image>kneeboard/checklist.png</image><image2>kneeboard/frequencies.png</image2>";
const char* const frequenciesFirst =
    "<image>kneeboard/frequencies.png</image><image2>kneeboard/checklist.png</image2>";

} // namespace

static GalleryCases cases{
    {.section = "COMPASS", .name = "north", .fly = heading(0)},
    {.section = "COMPASS", .name = "east", .fly = heading(90)},
    {.section = "COMPASS", .name = "southwest", .fly = heading(225)},
    {.section = "ServerStatus", .name = "stopped", .fly = server(0, 0)},
    {.section = "ServerStatus", .name = "waiting", .fly = server(1, 0)},
    {.section = "ServerStatus", .name = "serving_3", .fly = server(2, 3)},
    {.section = "ClientStatus", .name = "stopped", .fly = client(0)},
    {.section = "ClientStatus", .name = "connecting", .fly = client(2)},
    {.section = "ClientStatus", .name = "connected", .fly = client(4)},
    {.section = "CLOCK", .name = "12_34_56", .fly = time(12, 34, 56)},
    {.section = "CLOCK", .name = "09_05_40", .fly = time(9, 5, 40)},
    {.section = "CLOCK", .name = "digital_12_34_56", .type = "digital", .fly = time(12, 34, 56)},
    {.section = "CLOCK", .name = "digital_unpowered", .type = "digital", .fly = time(12, 34, 56, false)},
    {.section = "KNEEBOARD", .name = "checklist", .extra = checklistFirst},
    {.section = "KNEEBOARD", .name = "frequencies", .extra = frequenciesFirst},
};
