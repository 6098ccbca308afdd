#include "simlink/MissionDetection.h"

#include "foundation/ConfigDocument.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/ProcessMemory.h"
#include "simlink/CampaignFile.h"
#include "simlink/FalconInstall.h"
#include "simlink/SimulatorText.h"

#include <array>

std::vector<std::string> simulatorProcessNames = {"Falcon BMS.exe", "kivo-simdouble"};

namespace {

constexpr std::size_t missionNameBlock = 1024;

// The mission name at the configured address of the simulator's memory; nothing when it cannot be read.
std::optional<std::string> readMissionName() {
    ConfigDocument addresses;
    addresses.load(programPath("/conf/addresses.xml"));
    const std::optional<uint32_t> address = parseMissionAddress(addresses.getValue("mission", "address"));
    const int pid = address ? platform::findProcessByName(simulatorProcessNames) : 0;
    std::array<char, missionNameBlock> block{};
    const std::size_t copied =
        pid == 0 ? 0 : platform::readProcessMemory(pid, *address, block.data(), block.size());
    const std::string text(block.data(), copied);
    const std::size_t end = text.find('\0');
    // A read cut short by the end of the readable memory still counts when it holds the whole name.
    if (copied == 0 || (end == std::string::npos && copied < block.size())) {
        return std::nullopt;
    }
    return text.substr(0, end);
}

} // namespace

std::optional<uint32_t> parseMissionAddress(const std::string& value) {
    if (value.size() < 3 || value == "NULL") {
        return std::nullopt;
    }
    uint64_t address = 0;
    std::size_t digits = 0;
    for (std::size_t i = 2; i < value.size(); ++i, ++digits) {
        const char c = value[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        address = address * 16 + static_cast<uint64_t>(digit);
        if (address > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return digits == 0 ? std::nullopt : std::optional<uint32_t>(static_cast<uint32_t>(address));
}

bool detectMission(CampaignInfo& info, bool simulatorWindowKnown) {
    if (layoutDocument.getValue("CP60", "autodetectmission") != "true" || !simulatorWindowKnown) {
        return false;
    }
    const std::optional<std::string> raw = readMissionName();
    if (!raw) {
        writeLog(LogClient, "Unable to read mission name");
        return false;
    }
    const std::string mission = windows1252ToUtf8(*raw);
    const std::string theater = getCurrentTheater();
    // Both end up inside one file or folder name of a path into the simulator's folder, completed by an
    // extension or a prefix, so only a separator could lead elsewhere; an empty name is a name.
    const auto staysInItsFolder = [](const std::string& name) {
        return name.find_first_of("/\\") == std::string::npos;
    };
    if (!staysInItsFolder(mission) || !staysInItsFolder(theater)) {
        writeLog(LogClient, "Mission or theater name is not a plain file name");
        return false;
    }
    const std::string folder =
        theater == "Korea KTO" ? "Data\\Campaign\\Save\\" : "Data\\Add-On " + theater + "\\Campaign\\";
    for (const std::string& file :
         {mission + ".cam", mission + ".tac", mission + ".trn", std::string("Auto Save.cam")}) {
        const std::string path = falconPath(folder + file);
        if (fileExists(path)) {
            return readCampaignFile(path, info);
        }
    }
    return false;
}
