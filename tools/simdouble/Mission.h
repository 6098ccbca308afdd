#pragma once

// The mission the simulator double flies. Its name is kept in the double's memory at a fixed address
// below 4 GiB (the suite reads a 32-bit address from conf/addresses.xml), so the address is the same in
// every run and every process id; the suite finds the double's process by its name "kivo-simdouble".

#include <cstdint>
#include <string>

namespace simdouble {

// The mission's name: its campaign file is Data/Campaign/Save/<missionName>.cam in the prefix.
constexpr const char* missionName = "Double Strike";
// The bullseye the mission's campaign file holds, in campaign map units.
constexpr int16_t campaignBullseyeX = 412;
constexpr int16_t campaignBullseyeY = -618;
// Where the double keeps the zero-terminated mission name.
constexpr uint32_t missionNameAddress = 0x2F000000;

// Maps a page at missionNameAddress, writes name into it and lets other processes of the user read
// this process's memory. False with error set when the page cannot be mapped there.
bool exposeMissionName(const std::string& name, std::string& error);

// Writes the addresses file (<program folder>/conf/addresses.xml) that points at missionNameAddress.
bool writeAddressesFile(const std::string& path, std::string& error);

} // namespace simdouble
