/*
 * Lays out a Wine prefix on disk that looks like an installed simulator: registry, pilot files,
 * theater list, object tables, cockpit files and a campaign. Each file has a function that builds
 * its whole content in memory, and layOutPrefix passes the results to writeFile one after the
 * other until one fails. Binary files start as zeroed byte vectors that the put and append helpers
 * fill in little-endian order. The route, lines, threats and bullseye come from Mission.h, so the
 * cartridge, briefing and campaign describe the same flight.
 */
#include "Prefix.h"

#include "Cockpit.h"
#include "Mission.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace simdouble {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// The simulator's own spelling of its folders, which the suite must find whatever case it asks for.
const std::string dataFolder = "Data";
const std::string objectFolder = "Data/TerrData/Objects";
const std::string cockpitFolder = "Data/Art/CkptArt";

// Replaces the file at path, creating its folders as needed. A failure to create them is ignored
// because opening the file then fails, and the write on the unopened stream reports it.
bool writeFile(const fs::path& path, const std::string& content, std::string& error) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The flush is part of the check: a short write may only reach the stream's buffer, and an
    // error while the destructor empties it would go unnoticed.
    if (!file.write(content.data(), static_cast<std::streamsize>(content.size())) || !file.flush()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Copies by range, so zero bytes inside the data survive; building the string from a character
// pointer would stop at the first one.
std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Low byte first: 394 is 0x018A and is stored as 8A 01. The vector must already reach at + 2
// bytes, since nothing here makes it grow.
void put16(Bytes& bytes, std::size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Byte i takes bits 8 * i and up, so the lowest byte comes first. As with put16, the four bytes
// must already exist.
void put32(Bytes& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Grows the vector before writing, because put32 only overwrites bytes that are there.
void append32(Bytes& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    put32(bytes, bytes.size() - 4, value);
}

void appendBytes(Bytes& to, const Bytes& from) {
    for (const uint8_t byte : from) {
        to.push_back(byte);
    }
}

// Copies at most width bytes and writes no terminator. The callers pass zeroed buffers, so a
// shorter value is followed by zeros, while one of width bytes or more fills the field with no
// zero after it.
void putText(Bytes& bytes, std::size_t at, const std::string& value, std::size_t width) {
    for (std::size_t i = 0; i < value.size() && i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value[i]);
    }
}

// The machine part of the registry in the text form Wine keeps it in. Backslashes are doubled in
// that format and once more for C++, so four in the source are two in the file and one in the key.
std::string registryFile() {
    // Wow6432Node is where a 64-bit Windows, and a win64 prefix, keeps the keys of 32-bit
    // programs.
    const std::string key = "[Software\\\\Wow6432Node\\\\Benchmark Sims\\\\Falcon BMS 4.33 U1] 1700000000\n";
    return std::string("WINE REGISTRY Version 2\n") +
           ";; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
           "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1700000000\n#time=1da1b2c3d4e5f60\n" +
           "\"CurrentVersion\"=\"6.3\"\n\"ProductName\"=\"Microsoft Windows 10\"\n\n" + key +
           "#time=1da1b2c3d4e5f61\n\"baseDir\"=\"C:\\\\" + installFolderName + "\"\n\"curTheater\"=\"" +
           theaterName + "\"\n\"PilotCallsign\"=\"" + pilotCallsign + "\"\n\"Version\"=dword:00000433\n\n";
}

// The pilot file: the key file's name sits in bytes 288 to 319.
std::string pilotFile() {
    Bytes bytes(1024, 0);
    putText(bytes, 0, pilotCallsign, 20);
    // layOutPrefix writes the key file under this same name plus ".key", so the pilot file leads
    // to a file that exists.
    putText(bytes, 288, keyFileName, 32);
    return text(bytes);
}

// Six decimals, as in 1606387.000000. The mission's coordinates are whole numbers below 2^24,
// which a float holds exactly, so they are printed without rounding.
std::string fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// The pilot's data cartridge, a profile file as the simulator writes it: positions north first, altitudes
// negated (the simulator's z points down).
std::string cartridgeFile() {
    // Lines end in CR LF throughout. The planned time, speed and comment of a steerpoint have no
    // place here; they appear in the briefing only.
    std::string content = "[STPT]\r\n";
    for (std::size_t i = 0; i < missionRoute.size(); ++i) {
        const MissionSteerpoint& point = missionRoute[i];
        // The second steerpoint becomes target_1=1727910.000000,1542618.000000,-2000.000000,0.
        content += "target_" + std::to_string(i) + "=" + fixed(point.north) + "," + fixed(point.east) + "," +
                   fixed(-point.altitude) + "," + std::to_string(point.action) + "\r\n";
    }
    // The file lists 24 targets whatever the length of the route: the nine steerpoints take
    // target_0 to target_8, and zero entries fill target_9 to target_23.
    for (std::size_t i = missionRoute.size(); i < 24; ++i) {
        content += "target_" + std::to_string(i) + "=0.000000,0.000000,0.000000,0\r\n";
    }
    // missionLines has 20 entries but sets only the first nine. The other eleven are
    // zero-initialised and come out as 0.000000,0.000000, the mark of an unset point.
    for (std::size_t i = 0; i < missionLines.size(); ++i) {
        content += "lineSTPT_" + std::to_string(i) + "=" + fixed(missionLines[i].north) + "," +
                   fixed(missionLines[i].east) + "\r\n";
    }
    // Fifteen slots are written, the first five from missionThreats. An unused slot keeps its last
    // comma, so each line has five values with the name left blank.
    for (std::size_t i = 0; i < 15; ++i) {
        content += "ppt_" + std::to_string(i) + "=";
        if (i < missionThreats.size()) {
            const MissionThreat& threat = missionThreats[i];
            // The third value is 0.000000 for each threat, since MissionThreat has no altitude;
            // the radius follows as the fourth.
            content += fixed(threat.north) + "," + fixed(threat.east) + ",0.000000," + fixed(threat.radius) +
                       "," + threat.name + "\r\n";
        } else {
            content += "0.000000,0.000000,0.000000,0.000000,\r\n";
        }
    }
    content += "[ICP]\r\nAlow AGL=" + std::to_string(missionAlowAgl) +
               "\r\nAlow MSL=" + std::to_string(missionAlowMsl) +
               "\r\nBingo_Fuel=" + std::to_string(missionBingo) + "\r\n";
    return content;
}

// Turns the cartridge's action id into the word of the briefing. The route uses 0, 1, 2, 7 and 17;
// 0 has no case of its own and becomes "Nav".
const char* briefingAction(int action) {
    switch (action) {
    case 1:
        return "Takeoff";
    case 2:
        return "Push";
    case 7:
        return "Land";
    case 17:
        return "Strike";
    default:
        return "Nav";
    }
}

// The briefing: mission text around the tab-separated steerpoint table, whose tenth column is the
// planned speed.
std::string briefingFile() {
    std::string content =
        std::string("Mission: ") + missionName + "\r\nTheater: " + theaterName + "\r\n\r\n" +
        "Situation:\r\nStrike the bridge north of the demarcation line and return home.\r\n"
        "\r\nSteerpoints:\r\n"
        "\t#\tAction\tTime\tDistance\tHeading\tAltitude\tFormation\tSpeed type\tSpeed\tComments\r\n";
    // Rows are numbered from 1, while the cartridge counts the same steerpoints from 0: the bridge
    // is row 4 here and target_3 there.
    for (std::size_t i = 0; i < missionRoute.size(); ++i) {
        const MissionSteerpoint& point = missionRoute[i];
        // The tab in front makes an empty first column, and the three tabs after the time leave
        // distance and heading blank. Both are needed for the count: altitude is then column 7,
        // formation 8, speed type 9 and speed 10.
        content += "\t" + std::to_string(i + 1) + "\t" + briefingAction(point.action) + "\t" + point.time +
                   "\t\t\t" + std::to_string(static_cast<int>(point.altitude)) + "\tWedge\tCAS\t" +
                   std::to_string(point.speed) + "\t" + point.comment + "\r\n";
    }
    // The empty line separates the steerpoint table from the threats, whose lines also begin with
    // a tab.
    content += "\r\nThreats:\r\n";
    for (const MissionThreat& threat : missionThreats) {
        content += std::string("\t") + threat.name + "\r\n";
    }
    return content;
}

// Besides plain bindings, the text holds the kinds of line a reader has to pass over: a comment,
// callbacks with key 0XFFFFFFFF, a two-key combination (SimMasterArm) and trigger lines with -2 in
// the key's place. The same key serves several callbacks through its modifiers: 0X31 is SimHSINav
// with 2, SimCBEOSB_17R with 5 and SimICPEnter with 6. A new binding needs a pair of key and
// modifiers that no line above it uses, because KeyLog::loadKeyFile keeps the first.
std::string keyFile() {
    return "# KIVO Double key file\n"
           "# callback -1 0 key modifiers key2 modifiers2 visibility \"description\"\n"
           "SimDoNothing -1 0 0XFFFFFFFF 0 0 0 -1 \"======== 1.00 GENERAL ========\"\n"
           "SimPickle -1 0 0X39 0 0 0 1 \"Pickle\"\n"
           "SimHSINav -1 0 0X31 2 0 0 1 \"HSI Mode NAV\"\n"
           "SimICPCom1 -1 0 0X02 4 0 0 1 \"ICP COM1\"\n"
           "SimICPIFF -1 0 0X17 3 0 0 1 \"ICP IFF\"\n"
           "SimCycleRadioChannel -1 0 0XC8 1 0 0 1 \"Radio Channel Up\"\n"
           "SimMasterCaution -1 0 0X2E 1 0 0 1 \"Master Caution\"\n"
           "SimMasterArm -1 0 0X32 6 0X1E 0 1 \"Master Arm\"\n"
           "SimToggleAutopilot -1 0 0XFFFFFFFF 0 0 0 1 \"Autopilot\"\n"
           "SimCBEOSB_1L -1 0 0X02 5 0 0 1 \"CBEOSB_1L\"\n"
           "SimCBEOSB_2L -1 0 0X03 5 0 0 1 \"CBEOSB_2L\"\n"
           "SimCBEOSB_3L -1 0 0X04 5 0 0 1 \"CBEOSB_3L\"\n"
           "SimCBEOSB_4L -1 0 0X05 5 0 0 1 \"CBEOSB_4L\"\n"
           "SimCBEOSB_5L -1 0 0X06 5 0 0 1 \"CBEOSB_5L\"\n"
           "SimCBEOSB_6L -1 0 0X07 5 0 0 1 \"CBEOSB_6L\"\n"
           "SimCBEOSB_7L -1 0 0X08 5 0 0 1 \"CBEOSB_7L\"\n"
           "SimCBEOSB_8L -1 0 0X09 5 0 0 1 \"CBEOSB_8L\"\n"
           "SimCBEOSB_9L -1 0 0X0A 5 0 0 1 \"CBEOSB_9L\"\n"
           "SimCBEOSB_10L -1 0 0X0B 5 0 0 1 \"CBEOSB_10L\"\n"
           "SimCBEOSB_11L -1 0 0X0C 5 0 0 1 \"CBEOSB_11L\"\n"
           "SimCBEOSB_12L -1 0 0X0D 5 0 0 1 \"CBEOSB_12L\"\n"
           "SimCBEOSB_13L -1 0 0X10 5 0 0 1 \"CBEOSB_13L\"\n"
           "SimCBEOSB_14L -1 0 0X11 5 0 0 1 \"CBEOSB_14L\"\n"
           "SimCBEOSB_15L -1 0 0X12 5 0 0 1 \"CBEOSB_15L\"\n"
           "SimCBEOSB_16L -1 0 0X13 5 0 0 1 \"CBEOSB_16L\"\n"
           "SimCBEOSB_17L -1 0 0X14 5 0 0 1 \"CBEOSB_17L\"\n"
           "SimCBEOSB_18L -1 0 0X15 5 0 0 1 \"CBEOSB_18L\"\n"
           "SimCBEOSB_19L -1 0 0X16 5 0 0 1 \"CBEOSB_19L\"\n"
           "SimCBEOSB_20L -1 0 0X17 5 0 0 1 \"CBEOSB_20L\"\n"
           "SimCBEOSB_GAINUP_L -1 0 0X18 5 0 0 1 \"CBEOSB_GAINUP_L\"\n"
           "SimCBEOSB_GAINDOWN_L -1 0 0X19 5 0 0 1 \"CBEOSB_GAINDOWN_L\"\n"
           "SimCBEOSB_SYMUP_L -1 0 0X1A 5 0 0 1 \"CBEOSB_SYMUP_L\"\n"
           "SimCBEOSB_SYMDOWN_L -1 0 0X1B 5 0 0 1 \"CBEOSB_SYMDOWN_L\"\n"
           "SimCBEOSB_1R -1 0 0X1E 5 0 0 1 \"CBEOSB_1R\"\n"
           "SimCBEOSB_2R -1 0 0X1F 5 0 0 1 \"CBEOSB_2R\"\n"
           "SimCBEOSB_3R -1 0 0X20 5 0 0 1 \"CBEOSB_3R\"\n"
           "SimCBEOSB_4R -1 0 0X21 5 0 0 1 \"CBEOSB_4R\"\n"
           "SimCBEOSB_5R -1 0 0X22 5 0 0 1 \"CBEOSB_5R\"\n"
           "SimCBEOSB_6R -1 0 0X23 5 0 0 1 \"CBEOSB_6R\"\n"
           "SimCBEOSB_7R -1 0 0X24 5 0 0 1 \"CBEOSB_7R\"\n"
           "SimCBEOSB_8R -1 0 0X25 5 0 0 1 \"CBEOSB_8R\"\n"
           "SimCBEOSB_9R -1 0 0X26 5 0 0 1 \"CBEOSB_9R\"\n"
           "SimCBEOSB_10R -1 0 0X27 5 0 0 1 \"CBEOSB_10R\"\n"
           "SimCBEOSB_11R -1 0 0X28 5 0 0 1 \"CBEOSB_11R\"\n"
           "SimCBEOSB_12R -1 0 0X2C 5 0 0 1 \"CBEOSB_12R\"\n"
           "SimCBEOSB_13R -1 0 0X2D 5 0 0 1 \"CBEOSB_13R\"\n"
           "SimCBEOSB_14R -1 0 0X2E 5 0 0 1 \"CBEOSB_14R\"\n"
           "SimCBEOSB_15R -1 0 0X2F 5 0 0 1 \"CBEOSB_15R\"\n"
           "SimCBEOSB_16R -1 0 0X30 5 0 0 1 \"CBEOSB_16R\"\n"
           "SimCBEOSB_17R -1 0 0X31 5 0 0 1 \"CBEOSB_17R\"\n"
           "SimCBEOSB_18R -1 0 0X32 5 0 0 1 \"CBEOSB_18R\"\n"
           "SimCBEOSB_19R -1 0 0X33 5 0 0 1 \"CBEOSB_19R\"\n"
           "SimCBEOSB_20R -1 0 0X34 5 0 0 1 \"CBEOSB_20R\"\n"
           "SimCBEOSB_GAINUP_R -1 0 0X35 5 0 0 1 \"CBEOSB_GAINUP_R\"\n"
           "SimCBEOSB_GAINDOWN_R -1 0 0X02 6 0 0 1 \"CBEOSB_GAINDOWN_R\"\n"
           "SimCBEOSB_SYMUP_R -1 0 0X03 6 0 0 1 \"CBEOSB_SYMUP_R\"\n"
           "SimCBEOSB_SYMDOWN_R -1 0 0X04 6 0 0 1 \"CBEOSB_SYMDOWN_R\"\n"
           "SimCBEOSB_1_3 -1 0 0X05 6 0 0 1 \"CBEOSB_1_3\"\n"
           "SimCBEOSB_2_3 -1 0 0X06 6 0 0 1 \"CBEOSB_2_3\"\n"
           "SimCBEOSB_3_3 -1 0 0X07 6 0 0 1 \"CBEOSB_3_3\"\n"
           "SimCBEOSB_4_3 -1 0 0X08 6 0 0 1 \"CBEOSB_4_3\"\n"
           "SimCBEOSB_5_3 -1 0 0X09 6 0 0 1 \"CBEOSB_5_3\"\n"
           "SimCBEOSB_6_3 -1 0 0X0A 6 0 0 1 \"CBEOSB_6_3\"\n"
           "SimCBEOSB_7_3 -1 0 0X0B 6 0 0 1 \"CBEOSB_7_3\"\n"
           "SimCBEOSB_8_3 -1 0 0X0C 6 0 0 1 \"CBEOSB_8_3\"\n"
           "SimCBEOSB_9_3 -1 0 0X0D 6 0 0 1 \"CBEOSB_9_3\"\n"
           "SimCBEOSB_10_3 -1 0 0X10 6 0 0 1 \"CBEOSB_10_3\"\n"
           "SimCBEOSB_11_3 -1 0 0X11 6 0 0 1 \"CBEOSB_11_3\"\n"
           "SimCBEOSB_12_3 -1 0 0X12 6 0 0 1 \"CBEOSB_12_3\"\n"
           "SimCBEOSB_13_3 -1 0 0X13 6 0 0 1 \"CBEOSB_13_3\"\n"
           "SimCBEOSB_14_3 -1 0 0X14 6 0 0 1 \"CBEOSB_14_3\"\n"
           "SimCBEOSB_15_3 -1 0 0X15 6 0 0 1 \"CBEOSB_15_3\"\n"
           "SimCBEOSB_16_3 -1 0 0X16 6 0 0 1 \"CBEOSB_16_3\"\n"
           "SimCBEOSB_17_3 -1 0 0X17 6 0 0 1 \"CBEOSB_17_3\"\n"
           "SimCBEOSB_18_3 -1 0 0X18 6 0 0 1 \"CBEOSB_18_3\"\n"
           "SimCBEOSB_19_3 -1 0 0X19 6 0 0 1 \"CBEOSB_19_3\"\n"
           "SimCBEOSB_20_3 -1 0 0X1A 6 0 0 1 \"CBEOSB_20_3\"\n"
           "SimCBEOSB_GAINUP_3 -1 0 0X1B 6 0 0 1 \"CBEOSB_GAINUP_3\"\n"
           "SimCBEOSB_GAINDOWN_3 -1 0 0X1E 6 0 0 1 \"CBEOSB_GAINDOWN_3\"\n"
           "SimCBEOSB_SYMUP_3 -1 0 0X1F 6 0 0 1 \"CBEOSB_SYMUP_3\"\n"
           "SimCBEOSB_SYMDOWN_3 -1 0 0X20 6 0 0 1 \"CBEOSB_SYMDOWN_3\"\n"
           "SimICPCom2 -1 0 0X22 6 0 0 1 \"ICPCom2\"\n"
           "SimICPLIST -1 0 0X24 6 0 0 1 \"ICPLIST\"\n"
           "SimICPAA -1 0 0X25 6 0 0 1 \"ICPAA\"\n"
           "SimICPAG -1 0 0X26 6 0 0 1 \"ICPAG\"\n"
           "SimICPTILS -1 0 0X27 6 0 0 1 \"ICPTILS\"\n"
           "SimICPALOW -1 0 0X28 6 0 0 1 \"ICPALOW\"\n"
           "SimICPTHREE -1 0 0X2C 6 0 0 1 \"ICPTHREE\"\n"
           "SimICPCLEAR -1 0 0X2D 6 0 0 1 \"ICPCLEAR\"\n"
           "SimICPStpt -1 0 0X2E 6 0 0 1 \"ICPStpt\"\n"
           "SimICPCrus -1 0 0X2F 6 0 0 1 \"ICPCrus\"\n"
           "SimICPTime -1 0 0X30 6 0 0 1 \"ICPTime\"\n"
           "SimICPEnter -1 0 0X31 6 0 0 1 \"ICPEnter\"\n"
           "SimICPMark -1 0 0X33 6 0 0 1 \"ICPMark\"\n"
           "SimICPFix -1 0 0X34 6 0 0 1 \"ICPFix\"\n"
           "SimICPACal -1 0 0X35 6 0 0 1 \"ICPACal\"\n"
           "SimICPZero -1 0 0X02 7 0 0 1 \"ICPZero\"\n"
           "SimICPDEDUP -1 0 0X03 7 0 0 1 \"ICPDEDUP\"\n"
           "SimICPDEDDOWN -1 0 0X04 7 0 0 1 \"ICPDEDDOWN\"\n"
           "SimICPResetDED -1 0 0X05 7 0 0 1 \"ICPResetDED\"\n"
           "SimICPDEDSEQ -1 0 0X06 7 0 0 1 \"ICPDEDSEQ\"\n"
           "SimDriftCO -1 0 0X07 7 0 0 1 \"DriftCO\"\n"
           "SimICPWX -1 0 0X08 7 0 0 1 \"ICPWX\"\n"
           "SimICPOne -1 0 0X09 7 0 0 1 \"ICPOne\"\n"
           "SimICPTwo -1 0 0X0A 7 0 0 1 \"ICPTwo\"\n"
           "SimICPThree -1 0 0X0B 7 0 0 1 \"ICPThree\"\n"
           "SimICPFour -1 0 0X0C 7 0 0 1 \"ICPFour\"\n"
           "SimICPFive -1 0 0X0D 7 0 0 1 \"ICPFive\"\n"
           "SimICPSix -1 0 0X10 7 0 0 1 \"ICPSix\"\n"
           "SimICPSeven -1 0 0X11 7 0 0 1 \"ICPSeven\"\n"
           "SimICPEight -1 0 0X12 7 0 0 1 \"ICPEight\"\n"
           "SimICPNine -1 0 0X13 7 0 0 1 \"ICPNine\"\n"
           "SimUFCAutopilot -1 0 0X14 7 0 0 1 \"UFCAutopilot\"\n"
           "SimUFCTacan -1 0 0X15 7 0 0 1 \"UFCTacan\"\n"
           "SimUFCDataLink -1 0 0X16 7 0 0 1 \"UFCDataLink\"\n"
           "SimUFCBeacon -1 0 0X17 7 0 0 1 \"UFCBeacon\"\n"
           "SimUFCOnOff -1 0 0X18 7 0 0 1 \"UFCOnOff\"\n"
           "SimICPNav -1 0 0X19 7 0 0 1 \"ICPNav\"\n"
           "SimUFCEmcon -1 0 0X1A 7 0 0 1 \"UFCEmcon\"\n"
           "SimUFCADF -1 0 0X1B 7 0 0 1 \"UFCADF\"\n"
           "SimUFCOption1 -1 0 0X1E 7 0 0 1 \"UFCOption1\"\n"
           "SimUFCOption2 -1 0 0X1F 7 0 0 1 \"UFCOption2\"\n"
           "SimUFCOption3 -1 0 0X20 7 0 0 1 \"UFCOption3\"\n"
           "SimUFCOption4 -1 0 0X21 7 0 0 1 \"UFCOption4\"\n"
           "SimUFCOption5 -1 0 0X22 7 0 0 1 \"UFCOption5\"\n"
           "SimTriggerFirstDetent 0 -1 -2 0 0x0 0\n"
           "SimTriggerSecondDetent 1 -1 -2 0 0x0 0\n";
}

std::string falconCfg() {
    return "// Falcon BMS configuration\r\n"
           "set g_bExportRTTTextures 1\r\n"
           "set g_bDoubleRTTResolution 0\r\n"
           "set g_nMFDRefresh 30\r\n";
}

// The class table: a decoy that is not a candidate, another aircraft, the double's aircraft, and a later
// record for it that must lose to the first.
std::string classTable() {
    // The fields that differ between the records below; bytes not listed here stay zero in the
    // table, except byte 9.
    struct Record {
        uint8_t class0, class2;
        uint16_t cockpit;
        int16_t aircraft;
        uint8_t type;
        uint32_t vehicle;
    };
    // The first record has the double's aircraft number but class0 1 instead of 2, so a search by
    // number alone would stop there. The last one agrees with the third in class, type and
    // aircraft and differs only in cockpit and vehicle, so picking it shows in the result. The
    // order of the records is therefore part of the data.
    const std::array<Record, 4> records = {{
        {1, 1, 3, aircraftNumber, 5, 0},
        {2, 1, 1052, 3, 5, 0},
        {2, 1, cockpitNumber, aircraftNumber, 5, vehicleIndex},
        {2, 1, 9, aircraftNumber, 5, 3},
    }};
    // A 16-bit count, then records of 81 bytes: 2 + 4 * 81 = 326 bytes in all.
    Bytes bytes(2 + records.size() * 81, 0);
    put16(bytes, 0, records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The records start at 2, 83, 164 and 245. The double's own, at 164, has its cockpit
        // number at 224 and its aircraft number at 238.
        const std::size_t at = 2 + i * 81;
        bytes[at + 8] = records[i].class0;
        bytes[at + 9] = 1;
        bytes[at + 10] = records[i].class2;
        put16(bytes, at + 60, records[i].cockpit);
        // The cast keeps the bit pattern, so a negative number would be stored in two's
        // complement.
        put16(bytes, at + 74, static_cast<uint16_t>(records[i].aircraft));
        bytes[at + 76] = records[i].type;
        // These four bytes are the last of the record: 77 + 4 = 81.
        put32(bytes, at + 77, records[i].vehicle);
    }
    return text(bytes);
}

std::string vehicleTable() {
    // The order matters, because the class table refers to a vehicle by number. The double's own
    // vehicle is the third entry, at index 2, with other aircraft on both sides.
    const std::array<std::pair<const char*, const char*>, 4> vehicles = {
        {{"F-15C", "F15C"}, {"A-10A", "A10A"}, {vehicleName, shortName}, {"MiG-29", "MG29"}}};
    // Again a 16-bit count, here followed by records of 160 bytes: 2 + 4 * 160 = 642 bytes.
    Bytes bytes(2 + vehicles.size() * 160, 0);
    put16(bytes, 0, vehicles.size());
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        // The long name has bytes 8 to 22 of its record and the short name bytes 23 to 27. The
        // fields touch, so a long name of 15 characters runs into the short one without a zero
        // between them.
        putText(bytes, 2 + i * 160 + 8, vehicles[i].first, 15);
        putText(bytes, 2 + i * 160 + 23, vehicles[i].second, 5);
    }
    return text(bytes);
}

// A cockpit file with the rectangles as corners, after nine words the suite does not read.
std::string cockpitFile(int textureSize, const std::array<CockpitRect, displayCount>& rects) {
    std::string content = "// 3D cockpit of the KIVO double\n";
    // The texture is square, so the one size is written for both width and height.
    content += "rttTarget " + std::to_string(textureSize) + " " + std::to_string(textureSize) + "\n";
    // displayKeys and rects are matched by index and must list the displays in the same order.
    for (int i = 0; i < displayCount; ++i) {
        const CockpitRect& r = rects[i];
        // The last two numbers are left + width and top + height, one past the last pixel: a
        // display 64 wide that starts at 0 ends at 64, not 63.
        content += std::string(displayKeys[i]) + " 1 0 0 0 0 0 0 1 1 " + std::to_string(r.left) + " " +
                   std::to_string(r.top) + " " + std::to_string(r.left + r.width) + " " +
                   std::to_string(r.top + r.height) + "\n";
    }
    return content;
}

// A campaign file: a directory of three entries, the last the LZSS-coded campaign record.
std::string campaignFile() {
    // The record is zero apart from the fields set below. They lie close together: the bullseye
    // takes bytes 1946 to 1949, and the text follows at 1950 with room for 40 bytes.
    Bytes record(2048, 0);
    put16(record, 1934, 3);
    put16(record, 1936, 12);
    put16(record, 1946, static_cast<uint16_t>(campaignBullseyeX));
    put16(record, 1948, static_cast<uint16_t>(campaignBullseyeY));
    putText(record, 1950, "Operation Double Strike", 40);
    // Literals only: one flag byte of eight set bits before every eight bytes.
    Bytes stream;
    // A set flag bit marks a byte to be copied as it is, so decoding returns the record unchanged.
    // The 2048 bytes make 256 groups, and the stream is 2048 + 256 = 2304 bytes long. A record
    // size that is no multiple of 8 would leave the last flag byte announcing more literals than
    // follow.
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i % 8 == 0) {
            stream.push_back(0xFF);
        }
        stream.push_back(record[i]);
    }
    Bytes entry;
    // The first size covers what comes after it, the second size word and the stream: 4 + 2304 =
    // 2308. It does not count its own four bytes.
    append32(entry, static_cast<uint32_t>(4 + stream.size()));
    // The size after decoding, 2048, which tells a decoder when to stop.
    append32(entry, static_cast<uint32_t>(record.size()));
    appendBytes(entry, stream);

    const std::array<std::string, 3> names = {"scenario", "units", "save0.cmp"};
    const Bytes scenario(64, 0x11);
    // The first four bytes are held free for the position of the directory, which is known only
    // once the contents are in place.
    Bytes file(4, 0);
    const uint32_t scenarioAt = static_cast<uint32_t>(file.size());
    appendBytes(file, scenario);
    const uint32_t entryAt = static_cast<uint32_t>(file.size());
    appendBytes(file, entry);
    // Has to happen before the directory is appended, while the file's size still is the
    // directory's position: 4 + 64 + 2312 = 2380.
    put32(file, 0, static_cast<uint32_t>(file.size()));
    append32(file, names.size());
    // "scenario" and "units" share the same 64 bytes at offset 4; the campaign record begins at
    // 68. A reader must therefore go by the name of an entry and not expect the contents to be
    // distinct.
    const std::array<std::pair<uint32_t, uint32_t>, 3> places = {
        {{scenarioAt, 64}, {scenarioAt, 64}, {entryAt, static_cast<uint32_t>(entry.size())}}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name is stored as a length byte and its characters, with no terminator, followed by
        // offset and size: "units" takes 1 + 5 + 4 + 4 = 14 bytes.
        file.push_back(static_cast<uint8_t>(names[i].size()));
        file.insert(file.end(), names[i].begin(), names[i].end());
        append32(file, places[i].first);
        append32(file, places[i].second);
    }
    return text(file);
}

} // namespace

// layOutPrefix uses this function too, so a caller who asks for the folder gets the one the files
// were written to.
std::string installFolderOf(const std::string& prefixFolder) {
    return (fs::path(prefixFolder) / "drive_c" / installFolderName).string();
}

bool layOutPrefix(const std::string& prefixFolder, int textureSize, std::string& error) {
    // Both limits are allowed sizes. The check comes first, so a refused size leaves nothing on
    // disk.
    if (textureSize < 16 || textureSize > 8192) {
        error = "texture size " + std::to_string(textureSize) + " is outside 16 to 8192";
        return false;
    }
    const fs::path prefix(prefixFolder);
    const fs::path install = installFolderOf(prefixFolder);
    std::error_code failure;
    fs::create_directories(prefix / "dosdevices", failure);
    // No file is written to this folder here, so it has to be created on its own; writeFile makes
    // the folders of the others. It also brings drive_c into being, the target of the link below.
    fs::create_directories(install / "Bin" / "x64", failure);
    const fs::path drive = prefix / "dosdevices" / "c:";
    // symlink_status looks at the link itself and does not follow it. A link left by an earlier
    // run is kept, even a dangling one, which a plain exists would report as missing and which
    // would then make the creation fail.
    if (!fs::exists(fs::symlink_status(drive, failure))) {
        // The target is relative to dosdevices, so the link still holds when the whole prefix is
        // moved.
        fs::create_directory_symlink("../drive_c", drive, failure);
        if (failure) {
            error = "cannot link " + drive.string() + ": " + failure.message();
            return false;
        }
    }
    const std::string theaters = dataFolder + "/TerrData/TheaterDefinition/";
    // theater.lst below spells part of this path "Terrdata\theaterdefinition", unlike the folders
    // on disk, so the Balkans file is found only by a search that ignores case.
    const std::string balkans = dataFolder + "/Add-On Balkans/";
    // The default cockpit carries different rectangles, so that reading the wrong file shows.
    std::array<CockpitRect, displayCount> fallback{};
    fallback.fill({0, 0, 64, 64});
    // The chain stops at the first file that cannot be written, and error then names that file.
    // Files written before it stay in place; another run replaces them, since writeFile truncates.
    return writeFile(prefix / "system.reg", registryFile(), error) &&
           writeFile(install / "User/Config/falcon bms.cfg", falconCfg(), error) &&
           writeFile(install / "User/Config" / (std::string(pilotCallsign) + ".pop"), pilotFile(), error) &&
           writeFile(install / "User/Config" / (std::string(keyFileName) + ".key"), keyFile(), error) &&
           writeFile(install / "User/Config" / (std::string(pilotCallsign) + ".ini"), cartridgeFile(),
                     error) &&
           writeFile(install / "User/Briefings/Briefing.txt", briefingFile(), error) &&
           writeFile(install / theaters / "theater.lst",
                     "TerrData\\TheaterDefinition\\Korea.tdf\r\nAdd-On Balkans\\Terrdata\\theaterdefinition\\"
                     "Balkans.tdf\r\n",
                     error) &&
           writeFile(install / theaters / "Korea.tdf",
                     "name Korea KTO\r\ndesc The Korean peninsula\r\nterraindir terrdata\\korea\r\n",
                     error) &&
           writeFile(install / balkans / "TerrData/TheaterDefinition/Balkans.tdf",
                     "name Balkans\r\nartdir Add-On Balkans\\Art\r\nobjectdir Add-On Balkans\\Objects\r\n",
                     error) &&
           writeFile(install / objectFolder / "FALCON4.ct", classTable(), error) &&
           writeFile(install / objectFolder / "FALCON4.VCD", vehicleTable(), error) &&
           writeFile(install / cockpitFolder / "3dckpit.dat", cockpitFile(textureSize, fallback), error) &&
           writeFile(install / cockpitFolder / "F-16C-52" / "3dckpit.dat",
                     cockpitFile(textureSize, displayRects(textureSize)), error) &&
           writeFile(install / dataFolder / "Campaign/Save" / (std::string(missionName) + ".cam"),
                     campaignFile(), error);
}

} // namespace simdouble
