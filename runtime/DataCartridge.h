#pragma once

// The pilot's data cartridge (steerpoints, line points, pre-planned threats, ALOW altitudes, bingo fuel)
// and the steerpoint table of the mission briefing, read from the simulator's files.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One steerpoint of the cartridge with its briefing row.
struct DtcSteerpoint {
    // the slot's own number, -1 when the steerpoint has no position
    std::int8_t index = -1;
    float x = 0;
    float y = 0;
    float altitude = 0;
    // the number of the steerpoint's briefing row
    float briefingValue = 0;
    std::int8_t action = 0;
    char time[9] = "--:--:--";
};

// One point of the cartridge's lines.
struct DtcLinePoint {
    float x = 0;
    float y = 0;
};

// One pre-planned threat: its place, the radius of its circle and its name.
struct DtcPpt {
    float x = 0;
    float y = 0;
    float radius = 0;
    char name[10] = "";
};

// What the display client keeps of the cartridge and the briefing.
struct DataCartridge {
    std::array<DtcSteerpoint, 24> steerpoints;
    std::array<DtcLinePoint, 20> linePoints;
    std::vector<DtcPpt> ppts;
    std::int32_t alowAgl = 0;
    std::int32_t alowMsl = 0;
    float bingo = 0;
};

// The values a client starts with: no threats, ALOW and bingo 0, every briefing value 0 and time
// "--:--:--"; positions and line points stay until data replaces them.
void resetDataCartridge(DataCartridge& dtc);

// Reads the cartridge entries of the pilot file at path into dtc; missing, empty or short entries
// leave their values as they are.
void readDtcFile(const std::string& path, DataCartridge& dtc);

// Reads the steerpoint tables of the briefing at path into dtc's steerpoints; false when it cannot be opened.
bool readBriefingFile(const std::string& path, DataCartridge& dtc);

// The pilot file <falconFolder>/User/Config/<callsign>.ini; empty without an installation folder or when
// the callsign is no plain file name.
std::string pilotDtcPath();

// The briefing <falconFolder>/User/Briefings/Briefing.txt; empty without an installation folder.
std::string briefingPath();

// Reads the pilot's cartridge from the simulator's files, then the briefing.
void loadLocalDtc(DataCartridge& dtc);

// Reads the simulator's briefing; when it cannot be opened, the client log says so.
void loadLocalBriefing(DataCartridge& dtc);
