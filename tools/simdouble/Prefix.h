#pragma once

// The simulator double's installation: a Wine-style prefix holding the registry file, the drive link
// and an installation folder with every simulator file the suite reads.

#include <string>

namespace simdouble {

// Name of the installation folder on drive C: inside the prefix.
constexpr const char* installFolderName = "Falcon BMS 4.33 U1";
// The pilot's callsign, naming the pilot files.
constexpr const char* pilotCallsign = "Ghost";
// The pilot's key file name (without ".key"), as the pilot file names it.
constexpr const char* keyFileName = "KIVO Double";
// The current theater written to the registry.
constexpr const char* theaterName = "Korea KTO";

// Lays out a prefix in prefixFolder (created when missing): system.reg with the installation keys,
// dosdevices/c: linked to drive_c, and drive_c/<installFolderName> with configuration, pilot, key,
// data cartridge and briefing (the mission of Mission.h), theater, class and vehicle tables, cockpit and
// campaign files. The cockpit files carry the rectangles
// of Cockpit.h for textureSize. False with error set when a file could not be written or the size is
// out of range.
bool layOutPrefix(const std::string& prefixFolder, int textureSize, std::string& error);

// The installation folder inside a prefix laid out by layOutPrefix.
std::string installFolderOf(const std::string& prefixFolder);

} // namespace simdouble
