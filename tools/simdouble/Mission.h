#pragma once

// The mission the simulator double flies. Its name is kept in the double's memory at a fixed address
// below 4 GiB (the suite reads a 32-bit address from conf/addresses.xml), so the address is the same in
// every run and every process id; the suite finds the double's process by its name "kivo-simdouble".

#include <array>
#include <cstdint>
#include <string>

namespace simdouble {

// The mission's name: its campaign file is Data/Campaign/Save/<missionName>.cam in the prefix.
constexpr const char* missionName = "Double Strike";
// The bullseye the mission's campaign file holds, in the campaign grid of 1024 units a theater side: west
// of the route, where its rings and labels cover part of the map around the flight, not all of it.
constexpr int16_t campaignBullseyeX = 394;
constexpr int16_t campaignBullseyeY = 555;

// One steerpoint of the mission's route: its place in simulator feet, its altitude in feet, the data
// cartridge's action id and the briefing's planned time and speed (knots).
struct MissionSteerpoint {
    float north;
    float east;
    float altitude;
    int action;
    const char* time;
    int speed;
    const char* comment;
};

// The route the demonstration flight flies: from the home base at N37 30 E127 00 north-east over the
// demarcation line to the target, and back around to land where it took off.
inline constexpr std::array<MissionSteerpoint, 9> missionRoute = {{
    {1606387, 1506161, 50, 1, "10:00:00", 0, "Home base"},
    {1727910, 1542618, 2000, 0, "10:03:35", 350, ""},
    {1837280, 1591227, 6000, 2, "10:06:24", 420, "Push point"},
    {1970955, 1676292, 9000, 17, "10:09:39", 480, "Bridge"},
    {1958802, 1797815, 12000, 0, "10:12:10", 480, "Egress"},
    {1825128, 1822119, 12000, 0, "10:15:09", 450, ""},
    {1679301, 1737053, 10000, 0, "10:19:07", 420, ""},
    {1582083, 1615531, 3000, 0, "10:24:14", 300, "Initial approach fix"},
    {1606387, 1506161, 50, 7, "10:31:09", 160, "Home base"},
}};

// A point of the cartridge's lines in simulator feet; (0, 0) leaves the point unset.
struct MissionLinePoint {
    float north;
    float east;
};

// Four lines of five points: the demarcation line and the fire support line north of it.
inline constexpr std::array<MissionLinePoint, 20> missionLines = {{
    {1701239, 1408020},
    {1774201, 1477296},
    {1898238, 1563891},
    {1898238, 1722647},
    {2011330, 1895836},
    {1989441, 1419566},
    {2007682, 1563891},
    {2007682, 1737080},
    {2098885, 1881404},
}};

// A pre-planned threat: its place and the radius of its circle in simulator feet, and its name.
struct MissionThreat {
    float north;
    float east;
    float radius;
    const char* name;
};

// Threats along the route and round the target.
inline constexpr std::array<MissionThreat, 5> missionThreats = {{
    {2007411, 1712749, 85066, "SA-2"},
    {1946650, 1627683, 48609, "SA-3"},
    {2019564, 1809967, 60761, "SA-6"},
    {2183619, 1536541, 182284, "SA-5"},
    {1977031, 1676292, 18228, "ZSU-23"},
}};

// The ALOW height and MSL floor (feet) and the bingo fuel (pounds) of the pilot's cartridge.
constexpr int missionAlowAgl = 500;
constexpr int missionAlowMsl = 1200;
constexpr int missionBingo = 2000;
// Where the double keeps the zero-terminated mission name.
constexpr uint32_t missionNameAddress = 0x2F000000;

// Maps a page at missionNameAddress, writes name into it and lets other processes of the user read
// this process's memory. False with error set when the page cannot be mapped there.
bool exposeMissionName(const std::string& name, std::string& error);

// Writes the addresses file (<program folder>/conf/addresses.xml) that points at missionNameAddress.
bool writeAddressesFile(const std::string& path, std::string& error);

} // namespace simdouble
