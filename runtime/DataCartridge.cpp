/*
 * Fills a DataCartridge from two text files of the simulator, the pilot's ini file and the mission
 * briefing. The ini gives positions, actions, threats, ALOW and bingo; the briefing adds a time
 * and a value to the same steerpoint slots, so neither read overwrites what the other brought.
 * Point entries of the ini are cut to a fixed length and split at commas, and one with too few
 * fields is skipped.
 */
#include "runtime/DataCartridge.h"

#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "platform/IniFile.h"
#include "simlink/FalconInstall.h"
#include "simlink/SimulatorText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The system's profile reader fills a caller's buffer of this many characters at most.
constexpr std::size_t steerpointEntryLength = 49;
constexpr std::size_t pptEntryLength = 79;
constexpr std::int32_t maxAlow = 70000;
// the simulator keeps this many pre-planned threats
constexpr int pptSlots = 15;

// Fields between ',' separators; runs of separators count as one.
std::vector<std::string> fieldsOf(const std::string& value) {
    // Dropping empty fields moves later ones forward: 1,,2 gives two fields, with 2 at index 1.
    // The callers' counts and indexes refer to what is left.
    std::vector<std::string> fields;
    for (std::string& field : split(value, ',')) {
        if (!field.empty()) {
            fields.push_back(std::move(field));
        }
    }
    return fields;
}

// atof, with values a float cannot hold read as 0 so that no infinity reaches the map.
float number(const std::string& text) {
    // Text that is no number gives 0 from atof; 1e39 is too large for a float and ends as 0
    // through the test below, as NaN does.
    const auto value = static_cast<float>(std::atof(text.c_str()));
    return std::isfinite(value) ? value : 0.0f;
}

std::string entry(const std::string& path, const std::string& section, const std::string& key,
                  std::size_t length) {
    return platform::readProfileString(path, section, key, "").substr(0, length);
}

template <std::size_t size> void copyText(char (&target)[size], const std::string& text) {
    // One char is kept for the terminator, so a name[10] takes at most 9 characters and longer
    // text is cut.
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

void readSteerpoints(const std::string& path, DataCartridge& dtc) {
    for (std::size_t n = 0; n < dtc.steerpoints.size(); ++n) {
        const auto fields =
            fieldsOf(entry(path, "STPT", "target_" + std::to_string(n), steerpointEntryLength));
        // The slot keeps its former contents, index included.
        if (fields.size() < 4) {
            continue;
        }
        DtcSteerpoint& point = dtc.steerpoints[n];
        // The file gives y first and the altitude with the opposite sign: 100,200,-5000,1 becomes
        // y 100, x 200, altitude 5000 and action 1.
        point.y = number(fields[0]);
        point.x = number(fields[1]);
        point.altitude = -number(fields[2]);
        point.action = static_cast<std::int8_t>(textToInt(fields[3]));
        // A zero altitude was negated to -0.0, which still compares equal to 0, so an entry
        // without a position gets index -1 whatever its action.
        const bool placed = point.x != 0 || point.y != 0 || point.altitude != 0;
        point.index = placed ? static_cast<std::int8_t>(n) : std::int8_t{-1};
    }
}

void readLinePoints(const std::string& path, DataCartridge& dtc) {
    for (std::size_t n = 0; n < dtc.linePoints.size(); ++n) {
        const auto fields =
            fieldsOf(entry(path, "STPT", "lineSTPT_" + std::to_string(n), steerpointEntryLength));
        if (fields.size() < 2) {
            continue;
        }
        dtc.linePoints[n].y = number(fields[0]);
        dtc.linePoints[n].x = number(fields[1]);
    }
}

void readPpts(const std::string& path, DataCartridge& dtc) {
    // The list is rebuilt on each read and holds only placed threats, so a threat's place in it
    // can differ from its ppt_ number.
    dtc.ppts.clear();
    for (int n = 0; n < pptSlots; ++n) {
        const auto fields = fieldsOf(entry(path, "STPT", "ppt_" + std::to_string(n), pptEntryLength));
        if (fields.size() < 4) {
            continue;
        }
        DtcPpt ppt;
        ppt.y = number(fields[0]);
        ppt.x = number(fields[1]);
        if (ppt.x == 0 && ppt.y == 0) {
            continue;
        }
        // The third field is not read; the radius is the fourth and the optional name the fifth.
        ppt.radius = number(fields[3]);
        if (fields.size() > 4) {
            const std::size_t start = fields[4].find_first_not_of(" \t");
            copyText(ppt.name, start == std::string::npos ? std::string() : fields[4].substr(start));
        }
        dtc.ppts.push_back(ppt);
    }
}

void readAlow(const std::string& path, const std::string& key, std::int32_t& target) {
    const std::string value = platform::readProfileString(path, "ICP", key, "");
    if (value.empty()) {
        return;
    }
    target = textToInt(value);
    // Only a present entry gets here: out of range it becomes 0, while an empty one has returned
    // above and kept the old altitude.
    if (target < 0 || target > maxAlow) {
        target = 0;
    }
}

} // namespace

void resetDataCartridge(DataCartridge& dtc) {
    dtc.ppts.clear();
    dtc.alowAgl = 0;
    dtc.alowMsl = 0;
    dtc.bingo = 0;
    for (DtcSteerpoint& point : dtc.steerpoints) {
        point.briefingValue = 0;
        copyText(point.time, "--:--:--");
    }
}

void readDtcFile(const std::string& path, DataCartridge& dtc) {
    readSteerpoints(path, dtc);
    readLinePoints(path, dtc);
    readPpts(path, dtc);
    readAlow(path, "Alow AGL", dtc.alowAgl);
    readAlow(path, "Alow MSL", dtc.alowMsl);
    const std::string bingo = platform::readProfileString(path, "ICP", "Bingo_Fuel", "");
    if (!bingo.empty()) {
        dtc.bingo = number(bingo);
    }
}

bool readBriefingFile(const std::string& path, DataCartridge& dtc) {
    bool opened = false;
    const std::vector<std::string> lines = readTextLines(path, opened);
    if (!opened) {
        return false;
    }
    // Counts rows over the whole file and is not reset at a new table, so a second table goes on
    // filling slots where the first ended.
    std::size_t row = 0;
    bool inTable = false;
    for (const std::string& line : lines) {
        if (!inTable) {
            inTable = line == "Steerpoints:";
            continue;
        }
        if (line.empty()) {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = split(line, '\t');
        // The heading row takes no slot.
        if (cells.size() > 1 && cells[1] == "#") {
            continue;
        }
        // rows past the cartridge's slots have nowhere to go; short rows give what they have
        if (row < dtc.steerpoints.size()) {
            DtcSteerpoint& point = dtc.steerpoints[row];
            if (cells.size() >= 4) {
                copyText(point.time, cells[3]);
            }
            if (cells.size() >= 10) {
                point.briefingValue = number(cells[9]);
            }
        }
        // Short rows count too, so the rows after them stay on their own slots.
        ++row;
    }
    return true;
}

std::string pilotDtcPath() {
    const std::string callsign = getPilotCallsign();
    // The callsign becomes part of a path; when it is not a plain file name, the empty result
    // makes loadLocalDtc skip the pilot file.
    if (!isPlainFileName(callsign)) {
        return {};
    }
    return falconPath("User/Config/" + callsign + ".ini");
}

std::string briefingPath() {
    if (falconFolder().empty()) {
        return {};
    }
    return falconPath("User/Briefings/Briefing.txt");
}

void loadLocalDtc(DataCartridge& dtc) {
    const std::string path = pilotDtcPath();
    if (!path.empty()) {
        readDtcFile(path, dtc);
    }
    // Runs even without a pilot file, as the briefing's path does not depend on the callsign.
    loadLocalBriefing(dtc);
}

void loadLocalBriefing(DataCartridge& dtc) {
    const std::string path = briefingPath();
    // The empty path is tested first, so no read is tried without an installation folder; both
    // cases log the same line.
    if (path.empty() || !readBriefingFile(path, dtc)) {
        writeLog(LogClient, "Unable to load briefing file.");
    }
}
