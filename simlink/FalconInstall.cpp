/*
 * Locates the simulator's installation and reads its settings from the registry, falcon bms.cfg,
 * the pilot file and the theater definitions. Most paths go through falconPath, which starts from
 * the folder given to setFalconFolder or, without one, from the registry's baseDir. The folder and
 * the current theater name are process-wide values, each behind its own mutex. Callers should set
 * the folder first: the pilot and current-theater getters return an empty text until it is known.
 * The last two functions put the texture hook library into the simulator's Bin folder and take it
 * out again.
 */
#include "simlink/FalconInstall.h"

#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "simlink/SimulatorText.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

namespace {

std::mutex falconFolderMutex;
std::string knownFolder;

std::mutex currentTheaterMutex;
std::string currentTheater;

// Used where the caller names no version. It is the same key as the "4.33U1x64" entry below.
const std::string fixedKey = "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33 U1";

const std::array<std::pair<const char*, const char*>, 10> versionKeys = {{
    {"4.32x64", "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.32"},
    {"4.33x64", "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33"},
    {"4.33U1x64", "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33 U1"},
    {"4.34x64", "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.34"},
    {"4.34Devx64", "SOFTWARE\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.34 (Internal)"},
    {"4.32x86", "SOFTWARE\\Benchmark Sims\\Falcon BMS 4.32"},
    {"4.33x86", "SOFTWARE\\Benchmark Sims\\Falcon BMS 4.33"},
    {"4.33U1x86", "SOFTWARE\\Benchmark Sims\\Falcon BMS 4.33 U1"},
    {"4.34x86", "SOFTWARE\\Benchmark Sims\\Falcon BMS 4.34"},
    {"4.34Devx86", "SOFTWARE\\Benchmark Sims\\Falcon BMS 4.34 (Internal)"},
}};

// The simulator's registry buffer holds 512 bytes, terminating zero included.
constexpr std::size_t registryBufferSize = 512;

std::optional<std::string> readRegistryValue(const std::string& key, const std::string& name) {
    std::optional<std::string> value = platform::readRegistryString(key, name);
    // A value of 511 bytes still fits with its terminating zero. A longer one counts as absent and
    // is not cut, so callers fall back to their defaults.
    if (!value || value->size() + 1 > registryBufferSize) {
        return std::nullopt;
    }
    return value->substr(0, value->find('\0'));
}

std::string installFolderFrom(const std::string& windowsPath) {
    if (windowsPath.empty()) {
        return "";
    }
    std::string folder = platform::windowsPathToLinux(windowsPath);
    // Trailing slashes go, so that callers can append "/" and a relative path; a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// Lines of falcon bms.cfg as the simulator's reader sees them: chunks of at most 999 characters, the
// last chunk of each line ending in its line break.
std::optional<std::vector<std::string>> falconCfgChunks() {
    bool opened = false;
    const std::vector<std::string> lines = readTextLines(falconPath("User\\Config\\falcon bms.cfg"), opened);
    if (!opened) {
        return std::nullopt;
    }
    std::vector<std::string> chunks;
    for (const std::string& line : lines) {
        const std::string text = line + "\n";
        // A line of 1500 characters becomes 1501 with its break and gives chunks of 999 and 502.
        // Each chunk is searched alone, so a switch name that straddles the cut is not found.
        for (std::size_t at = 0; at < text.size(); at += 999) {
            chunks.push_back(text.substr(at, 999));
        }
    }
    return chunks;
}

// The character after the second blank of a chunk that contains name and two blanks.
std::optional<char> switchValue(const std::string& chunk, const std::string& name) {
    // The name may stand anywhere in the chunk, also inside a longer name. In "set g_bX 1" the
    // second blank is followed by '1'. Two blanks in a row count as two, so "set  g_bX 1" gives
    // 'g'.
    if (chunk.find(name) == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t first = chunk.find(' ');
    const std::size_t second = first == std::string::npos ? first : chunk.find(' ', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    return second + 1 < chunk.size() ? chunk[second + 1] : '\0';
}

} // namespace

std::string falconPath(const std::string& relative) {
    std::string base = getFalconFolder();
    // The stored folder may still be a Windows path with a drive letter, while one from the
    // registry is already converted.
    if (base.size() >= 2 && base[1] == ':') {
        base = platform::windowsPathToLinux(base);
    }
    return platform::resolveCaseInsensitive(base + "/" + relative);
}

std::string registryKeyOf(const std::string& versionId) {
    for (const auto& [id, key] : versionKeys) {
        if (versionId == id) {
            return key;
        }
    }
    return "";
}

std::string getFalconFolder() {
    // A folder that was set wins over the registry, and the registry is read again on each call
    // without one. The result is empty when neither knows a folder.
    if (std::string folder = falconFolder(); !folder.empty()) {
        return folder;
    }
    return installFolderFrom(readRegistryValue(fixedKey, "baseDir").value_or(""));
}

std::string getBaseDir(const std::string& versionId) {
    const std::string key = registryKeyOf(versionId);
    return key.empty() ? "" : installFolderFrom(readRegistryValue(key, "baseDir").value_or(""));
}

std::string getCurTheaterOf(const std::string& versionId) {
    const std::string key = registryKeyOf(versionId);
    return key.empty() ? "" : readRegistryValue(key, "curTheater").value_or("");
}

std::string setCurTheater(const std::string& versionId, const std::string& theater) {
    const std::string key = registryKeyOf(versionId);
    if (!key.empty()) {
        platform::writeRegistryString(key, "curTheater", theater);
    }
    // The name comes back even when the version id is unknown and nothing was written, so the
    // result does not tell whether the registry changed.
    return theater;
}

std::string getPilotCallsign() {
    // Tests the folder that was set, not getFalconFolder: an installation known only to the
    // registry still gives an empty callsign. "Viper" stands in when the folder is set but the
    // value is missing or too long.
    if (falconFolder().empty()) {
        return "";
    }
    return readRegistryValue(fixedKey, "PilotCallsign").value_or("Viper");
}

std::string falconFolder() {
    std::lock_guard lock(falconFolderMutex);
    return knownFolder;
}

void setFalconFolder(const std::string& folder) {
    std::lock_guard lock(falconFolderMutex);
    knownFolder = folder;
}

std::string currentTheaterName() {
    std::lock_guard lock(currentTheaterMutex);
    return currentTheater;
}

void setCurrentTheaterName(const std::string& theater) {
    std::lock_guard lock(currentTheaterMutex);
    currentTheater = theater;
}

std::string getCurrentTheater() {
    if (falconFolder().empty()) {
        return "";
    }
    return readRegistryValue(fixedKey, "curTheater").value_or("Korea KTO");
}

std::string getPilotKeyFileName() {
    if (falconFolder().empty()) {
        return "";
    }
    const std::string callsign = getPilotCallsign();
    // The callsign comes from the registry and becomes part of a path, so one that is not a plain
    // file name is refused before a file is opened.
    if (!isPlainFileName(callsign)) {
        return "";
    }
    std::ifstream file(falconPath("User\\Config\\" + callsign + ".pop"), std::ios::binary);
    std::array<char, 32> field{};
    // The field is bytes 288 to 319, so a file shorter than 320 bytes gives no name. A name that
    // fills all 32 bytes has no terminating zero and is taken whole.
    if (!file || !file.seekg(288) || !file.read(field.data(), field.size())) {
        return "";
    }
    std::string name(field.data(), field.size());
    name = windows1252ToUtf8(name.substr(0, name.find('\0')));
    // The name becomes <name>.key beside the pilot file.
    return isPlainFileName(name) ? name : "";
}

bool getFalconCfgSwitch(const std::string& name) {
    // A missing falcon bms.cfg also reads as false here; readFalconCfgSwitch keeps the two cases
    // apart.
    return readFalconCfgSwitch(name).value_or(false);
}

std::optional<bool> readFalconCfgSwitch(const std::string& name) {
    const std::optional<std::vector<std::string>> chunks = falconCfgChunks();
    if (!chunks) {
        return std::nullopt;
    }
    for (const std::string& chunk : *chunks) {
        // One chunk with '1' is enough, wherever it stands: a later line that sets the same switch
        // to 0 does not undo it.
        if (switchValue(chunk, name) == '1') {
            return true;
        }
    }
    return false;
}

bool checkExportRttTextures(bool quiet) {
    const std::optional<std::vector<std::string>> chunks = falconCfgChunks();
    if (!chunks) {
        return false;
    }
    for (const std::string& chunk : *chunks) {
        const std::optional<char> value = switchValue(chunk, "g_bExportRTTTextures");
        // The opposite rule to readFalconCfgSwitch: the first chunk that gives the switch a value
        // other than '1' decides, and a file that does not mention it passes.
        if (!value || *value == '1') {
            continue;
        }
        if (!quiet &&
            showMessage("You have g_bExportRTTTextures set to 0 in falcon bms.cfg. No MFD extraction "
                        "possible.\n\nDo you want to edit \"falcon bms.cfg\"?",
                        52) == 6) {
            platform::openWithDesktop(falconPath("User\\Config\\falcon bms.cfg"));
        }
        // Still false after the file was opened for editing; the caller has to check again once it
        // is changed.
        return false;
    }
    return true;
}

std::string findKeyInFile(const std::string& path, const std::string& key) {
    bool opened = false;
    const std::vector<std::string> lines = readTextLines(platform::resolveCaseInsensitive(path), opened);
    for (const std::string& line : lines) {
        const std::vector<std::string> words = splitWords(line);
        // The first line whose first word is exactly the key wins. The other words are joined by
        // single blanks, so "name  Korea   KTO" gives "Korea KTO". A key with nothing after it
        // gives an empty text, not keyNotFound.
        if (words.empty() || words[0] != key) {
            continue;
        }
        std::string value;
        for (std::size_t i = 1; i < words.size(); ++i) {
            value += (i > 1 ? " " : "") + words[i];
        }
        return windows1252ToUtf8(value);
    }
    return keyNotFound;
}

std::string getTheaterValue(const std::string& folder, const std::string& key) {
    const std::string current = getCurrentTheater();
    bool opened = false;
    const std::vector<std::string> entries = readTextLines(
        platform::resolveCaseInsensitive(folder + "/data/terrdata/theaterdefinition/theater.lst"), opened);
    // Taken by value because trim changes the entry in place.
    for (std::string entry : entries) {
        trim(entry);
        if (entry.empty()) {
            continue;
        }
        const std::string definition = folder + "/data/" + windows1252ToUtf8(entry);
        // An entry whose file is missing or nameless is one broken theater, not the end of the list.
        const std::string name = findKeyInFile(definition, "name");
        if (name != keyNotFound && name == current) {
            return findKeyInFile(definition, key);
        }
    }
    // Empty means that no listed theater has the current name; a theater that lacks the key gives
    // keyNotFound instead.
    return "";
}

void installTextureHook() {
    std::ifstream source(programPath("/d3d9.dll"), std::ios::binary);
    // Without the source library the function stops here, so a copy already in the simulator's
    // folder stays untouched.
    if (!source) {
        writeLog(LogGeneral, "Texture hook library not found: " + programPath("/d3d9.dll"));
        return;
    }
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    platform::writeFileAtomically(falconPath("Bin\\x64\\d3d9.dll"), bytes);
}

void removeTextureHookFiles() {
    // With the error_code overload a failed removal throws nothing, and a file that does not exist
    // is no error, so calling this without an installed hook does no harm.
    std::error_code error;
    std::filesystem::remove(falconPath("Bin\\x64\\d3d9.dll"), error);
    std::filesystem::remove(falconPath("Bin\\x64\\kivo_d3d.cfg"), error);
}
