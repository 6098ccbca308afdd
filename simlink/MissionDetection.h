#pragma once

// Finding the campaign file of the mission being flown, through its name in the simulator's memory.

#include "simlink/CampaignInfo.h"

#include <optional>
#include <string>
#include <vector>

// Process names the simulator runs under (the simulator double's included).
extern std::vector<std::string> simulatorProcessNames;

// The 32-bit address of an addresses.xml value ("0x" and hexadecimal digits); nothing when it has none.
std::optional<uint32_t> parseMissionAddress(const std::string& value);

// Reads the mission's campaign file into info when the layout asks for it (CP60/autodetectmission) and
// the simulator's window is known. False when it is off, the name cannot be read (logged) or no campaign
// file exists.
bool detectMission(CampaignInfo& info, bool simulatorWindowKnown);
