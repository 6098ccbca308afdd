/*
 * Works out where the displays of an aircraft's cockpit lie in the shared texture.
 * getCockpitRttRects goes from the theater's folders to the aircraft's class-table record, from
 * there to its vehicle record, and uses the cockpit number and vehicle names to choose a
 * 3dckpit.dat. The user's overrides are applied on top of that file, and doubling for double
 * resolution comes last. Found carries through these steps which values were read in this call.
 * The parse, fit and clip functions at the end hold the rectangle arithmetic and touch no files.
 */
#include "simlink/CockpitRtt.h"

#include "foundation/ConfigDocument.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/StringUtils.h"
#include "simlink/FalconInstall.h"
#include "simlink/SimulatorText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

const std::array<const char*, rttDisplayCount> rttDisplayKeys = {"hud", "mfd4", "mfd3", "mfdleft", "mfdright",
                                                                 "ded", "pfl",  "rwr",  "hms"};

namespace {

// Both tables are a two-byte count followed by records of fixed size, so these sizes drive the
// skipping and seeking; a wrong one would shift all the records after the first.
constexpr std::size_t classRecordSize = 81;
constexpr std::size_t vehicleRecordSize = 160;
constexpr uint16_t mainCockpitNumber = 1052;

// A display or texture value that was read in this call, so that only those are doubled.
struct Found {
    bool size = false;
    std::array<bool, rttDisplayCount> rects{};
};

struct Cockpit {
    uint16_t number = 0;
    uint32_t vehicleIndex = 0;
};

uint16_t readU16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t readU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool readBytes(std::ifstream& file, unsigned char* into, std::size_t count) {
    return static_cast<bool>(file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count)));
}

// getTheaterValue returns an empty text when no theater matches and keyNotFound when the theater
// lacks the key; both mean that the default folder applies.
bool isMissing(const std::string& value) {
    return value.empty() || value == "NULL" || value == keyNotFound;
}

bool opensForReading(const std::string& path) {
    std::error_code error;
    // The file type is tested first because on Linux a directory can be opened as a stream.
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path).is_open();
}

// The theater's folders below the installation folder, relative, with '\' separators.
struct Folders {
    std::string cockpit;
    std::string object;
};

// The art folder ends in "art" exactly once: a missing artdir gives data\art, "Add\art" gives
// data\Add\art, and "Add" gives data\Add\art too.
Folders theaterFolders() {
    const std::string artdir = getTheaterValue(getFalconFolder(), "artdir");
    std::string art = "data\\";
    if (isMissing(artdir)) {
        art += "art";
    } else if (endsWith(artdir, "\\art") || endsWith(artdir, "\\Art") || artdir == "Art") {
        art += artdir;
    } else {
        art += artdir + "\\art";
    }
    Folders folders;
    folders.cockpit = art + "\\ckptart";
    const std::string objectdir = getTheaterValue(getFalconFolder(), "objectdir");
    folders.object = "data\\" + (isMissing(objectdir) ? std::string("terrdata\\objects") : objectdir);
    std::error_code error;
    if (!std::filesystem::exists(falconPath(folders.cockpit), error)) {
        folders.object = "data\\terrdata\\objects";
    }
    return folders;
}

// The class-table record of the aircraft; false when the table does not open or has no such record.
bool findAircraft(const std::string& objectFolder, int16_t aircraft, bool& opened, Cockpit& cockpit) {
    std::ifstream table(falconPath(objectFolder + "\\FALCON4.ct"), std::ios::binary);
    opened = static_cast<bool>(table);
    unsigned char count[2];
    if (!opened || !readBytes(table, count, 2)) {
        return false;
    }
    unsigned char record[classRecordSize];
    for (uint16_t i = 0; i < readU16(count); ++i) {
        // The first 16 bytes are enough to rule a record out. The other 81 - 16 = 65 are then
        // skipped, which leaves the stream at the start of the next record.
        if (!readBytes(table, record, 16)) {
            return false;
        }
        if (record[8] != 2 || record[10] != 1) {
            table.seekg(classRecordSize - 16, std::ios::cur);
            continue;
        }
        if (!readBytes(table, record + 16, classRecordSize - 16)) {
            return false;
        }
        // Bytes 74 and 75 are compared as a signed number, like the aircraft parameter, so FF FF
        // matches -1. The vehicle index fills the record's last four bytes, 77 to 80.
        if (record[76] == 5 && static_cast<int16_t>(readU16(record + 74)) == aircraft) {
            cockpit.number = readU16(record + 60);
            cockpit.vehicleIndex = readU32(record + 77);
            return true;
        }
    }
    return false;
}

// A name field: up to its first zero byte, then cut at its first '*'.
std::string vehicleField(const unsigned char* bytes, std::size_t width) {
    std::string name(reinterpret_cast<const char*>(bytes), width);
    name = name.substr(0, name.find('\0'));
    return windows1252ToUtf8(name.substr(0, name.find('*')));
}

// The cockpit file to read; empty when no candidate opens.
std::string chooseCockpitFile(const std::string& cockpitFolder, const Cockpit& cockpit,
                              const std::vector<std::string>& names) {
    const std::string fallback = falconPath(cockpitFolder + "\\3dckpit.dat");
    if (cockpit.number == mainCockpitNumber) {
        return fallback;
    }
    // The folder named after the cockpit number is tried before the vehicle's names, and the first
    // one with a readable 3dckpit.dat wins.
    std::vector<std::string> folders{std::to_string(cockpit.number)};
    folders.insert(folders.end(), names.begin(), names.end());
    for (const std::string& folder : folders) {
        // Names from the vehicle table become folder names only when they stay inside the cockpit folder.
        if (!isPlainFileName(folder)) {
            continue;
        }
        const std::string path = falconPath(cockpitFolder + "\\" + folder + "\\3dckpit.dat");
        if (opensForReading(path)) {
            return path;
        }
    }
    // The common file is returned without a test whether it opens.
    return fallback;
}

void readCockpitFile(const std::string& path, RttRects& rects, int& size, Found& found) {
    bool opened = false;
    for (const std::string& line : readTextLines(path, opened)) {
        if (startsWith(line, "rttTarget")) {
            const std::optional<int> value = parseRttSizeLine(line);
            // A size outside 1 to 8192 is ignored, and the one read before it or passed in by the
            // caller stays. When several lines are valid, the last counts.
            if (value && *value > 0 && *value <= maxRttTextureSize) {
                size = *value;
                found.size = true;
            }
            continue;
        }
        for (int i = 0; i < rttDisplayCount; ++i) {
            const std::string key = rttDisplayKeys[i];
            // The key must be followed by a blank or a tab, so a longer word that merely begins
            // with a key does not match. A line can therefore match one key at most, and the
            // search ends there.
            if (!startsWith(line, key + " ") && !startsWith(line, key + "\t")) {
                continue;
            }
            const std::optional<sf::IntRect> rect = parseRttRectLine(line);
            // Checked against the largest texture allowed, not the current size, because the
            // rttTarget line may come later in the file or be replaced by an override.
            if (rect && rttRectFits(*rect, maxRttTextureSize)) {
                rects[i] = *rect;
                found.rects[i] = true;
            }
            break;
        }
    }
}

// Must run after readCockpitFile, so that the user's values replace the cockpit's. An absent,
// empty or unacceptable override leaves the earlier value in place, and each display is decided on
// its own.
void readOverrides(RttRects& rects, int& size, Found& found) {
    const std::string path = programPath("/conf/customrttcoords.xml");
    if (!fileExists(path)) {
        return;
    }
    ConfigDocument overrides;
    overrides.load(path);
    const std::string target = overrides.getValue("RTTCOORDS", "rttTarget");
    if (target != "NULL" && !target.empty()) {
        const int value = textToInt(target);
        if (value > 0 && value <= maxRttTextureSize) {
            size = value;
            found.size = true;
        }
    }
    for (int i = 0; i < rttDisplayCount; ++i) {
        const std::string value = overrides.getValue("RTTCOORDS", rttDisplayKeys[i]);
        if (value == "NULL" || value.empty()) {
            continue;
        }
        const std::vector<std::string> fields = split(value, ',');
        if (fields.size() < 4) {
            continue;
        }
        // The four fields are left, top, width and height, unlike the corners in 3dckpit.dat:
        // "10,20,300,200" spans 10 to 310 across and 20 to 220 down.
        const sf::IntRect rect(textToInt(fields[0]), textToInt(fields[1]), textToInt(fields[2]),
                               textToInt(fields[3]));
        if (rttRectFits(rect, maxRttTextureSize)) {
            rects[i] = rect;
            found.rects[i] = true;
        }
    }
}

} // namespace

bool getCockpitRttRects(int16_t aircraft, RttRects& rects, int& size) {
    const Folders folders = theaterFolders();
    bool opened = false;
    Cockpit cockpit;
    if (!findAircraft(folders.object, aircraft, opened, cockpit)) {
        return false;
    }
    std::ifstream vehicles(falconPath(folders.object + "\\FALCON4.VCD"), std::ios::binary);
    if (!vehicles) {
        return false;
    }
    unsigned char count[2];
    unsigned char record[vehicleRecordSize];
    // The order of the tests matters: the index is compared with the count before it is used for
    // the seek, and record is filled only when all of them pass. Index 3 starts at byte 2 + 3 *
    // 160 = 482.
    const bool haveRecord = readBytes(vehicles, count, 2) && cockpit.vehicleIndex < readU16(count) &&
                            vehicles.seekg(static_cast<std::streamoff>(2 + std::size_t{cockpit.vehicleIndex} *
                                                                               vehicleRecordSize)) &&
                            readBytes(vehicles, record, vehicleRecordSize);
    vehicles.close();

    Found found;
    // Without a vehicle record no cockpit file is read, but the overrides still apply and the
    // result is still true.
    if (haveRecord) {
        const std::vector<std::string> names{vehicleField(record + 8, 15), vehicleField(record + 23, 5)};
        readCockpitFile(chooseCockpitFile(folders.cockpit, cockpit, names), rects, size, found);
    }
    readOverrides(rects, size, found);

    // Comes after the overrides, so the user's values are given in single resolution as well. The
    // 8192 limit was checked before, so a size may end up as 16384.
    if (getFalconCfgSwitch("g_bDoubleRTTResolution")) {
        // Only what this call read is doubled: an entry kept from an earlier call was doubled then.
        if (found.size) {
            size *= 2;
        }
        for (int i = 0; i < rttDisplayCount; ++i) {
            if (found.rects[i]) {
                rects[i] =
                    sf::IntRect(rects[i].left * 2, rects[i].top * 2, rects[i].width * 2, rects[i].height * 2);
            }
        }
    }
    return true;
}

// Words count from 0. With 10, 20, 310 and 220 as words 10 to 13 the result is left 10, top 20,
// width 300 and height 200. Corners in the wrong order give a negative side, which rttRectFits
// then refuses.
std::optional<sf::IntRect> parseRttRectLine(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.size() < 14) {
        return std::nullopt;
    }
    const long long left = textToInt(words[10]);
    const long long top = textToInt(words[11]);
    // Two int values can differ by more than int holds, so the difference is taken in long long
    // and clamped afterwards.
    const long long width = textToInt(words[12]) - left;
    const long long height = textToInt(words[13]) - top;
    auto clamp = [](long long v) {
        return static_cast<int>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    };
    return sf::IntRect(clamp(left), clamp(top), clamp(width), clamp(height));
}

std::optional<int> parseRttSizeLine(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.size() < 2) {
        return std::nullopt;
    }
    return textToInt(words[1]);
}

bool rttRectFits(const sf::IntRect& rect, int size) {
    // The edges are added in long long so that large values cannot overflow. An edge may equal
    // size: left 100 with width 412 fits a side of 512.
    return rect.left >= 0 && rect.top >= 0 && rect.width >= 0 && rect.height >= 0 &&
           static_cast<long long>(rect.left) + rect.width <= size &&
           static_cast<long long>(rect.top) + rect.height <= size;
}

sf::IntRect clipRttRect(const sf::IntRect& rect, int size) {
    if (rect.width < 0 || rect.height < 0 || size <= 0) {
        return {};
    }
    // Clamping the edges, not the width and height, keeps the remaining part in place. For left
    // -10, top 20, width 100, height 50 and size 64 the edges become 0, 20, 64 and 64, so the
    // result is 64 wide and 44 high.
    const auto inside = [size](long long value) { return std::clamp<long long>(value, 0, size); };
    const long long left = inside(rect.left);
    const long long top = inside(rect.top);
    const long long right = inside(static_cast<long long>(rect.left) + rect.width);
    const long long bottom = inside(static_cast<long long>(rect.top) + rect.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return sf::IntRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                       static_cast<int>(bottom - top));
}
