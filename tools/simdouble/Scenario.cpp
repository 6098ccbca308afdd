/*
 * Turns the text of a scripted flight into simulator frames in two stages. Parsing looks up each
 * field name in one constant table and stores the values, still in scenario units, in a track for
 * each field and slot. Building a frame finds the value of each track at the wanted moment and
 * passes it to the table's setter, which converts it and writes it into the frame. Tracks hold row
 * numbers of the table, so both stages read a field's kind and slots from the same row. Building a
 * frame leaves the flight unchanged, so moments can be asked for in any order.
 */
#include "Scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace simdouble {
namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
// Divides a speed in knots to give feet per second: 592.4 knots become 592.4 / 0.5924 = 1000.
constexpr double knotsPerFootPerSecond = 0.5924;

// Decides both how a value is read and how it plays back. Float values are interpolated between
// keyframes, while Integer and Text values step from one to the next, because a mix of two bit
// masks or two texts would mean nothing.
enum class Kind { Float, Integer, Text };

using Setter = void (*)(SimFrame&, int index, const Scenario::Value&);

// One row of the field table. The setter gets the slot as its index, which is 0 for a plain field,
// and may rely on parse having checked it against slots.
struct Field {
    const char* name;
    Kind kind;
    int slots; // 0 for a plain field, else the number of indexed slots
    Setter set;
};

float asFloat(const Scenario::Value& v) {
    return static_cast<float>(v.number);
}
// Goes through 64 bits because a scenario may give all 32 bits in hex: 0xFFFFFFFF arrives as
// 4294967295, too large for a direct conversion from double, and ends up as -1.
std::int32_t asInt(const Scenario::Value& v) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v.number));
}
// The 64-bit step lets a negative number through as its bit pattern, so -1 sets all 32 bits;
// converting a negative double straight to an unsigned type is undefined.
std::uint32_t asBits(const Scenario::Value& v) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v.number));
}

// Fills the whole target first, so a short text leaves nothing of an earlier, longer one behind. A
// text longer than length is cut, and no terminator is added in that case; callers that need one
// pass a length that leaves room for it.
void setText(char* target, std::size_t length, const std::string& text, bool padWithBlanks) {
    std::memset(target, padWithBlanks ? ' ' : 0, length);
    std::memcpy(target, text.data(), std::min(length, text.size()));
}

// Scenario units are the ones a pilot reads (degrees, knots, feet per minute); the setters turn them into
// the simulator's.
const Field fields[] = {
    {"north", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.x = asFloat(v); }},
    {"east", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.y = asFloat(v); }},
    {"altitude", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.z = -asFloat(v); }},
    {"vnorth", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.xDot = asFloat(v); }},
    {"veast", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.yDot = asFloat(v); }},
    {"climb", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.zDot = static_cast<float>(-v.number / 60.0); }},
    {"alpha", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.alpha = asFloat(v); }},
    {"beta", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.beta = asFloat(v); }},
    {"pitch", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         // Pitch, roll and yaw go to the simulator in radians, unlike alpha and beta, which are
         // passed on as written. A pitch of 90 becomes about 1.5708.
         f.area1.pitch = static_cast<float>(v.number * degreesToRadians);
     }},
    {"roll", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         f.area1.roll = static_cast<float>(v.number * degreesToRadians);
     }},
    {"yaw", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         f.area1.yaw = static_cast<float>(v.number * degreesToRadians);
     }},
    {"mach", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.mach = asFloat(v); }},
    {"kias", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.kias = asFloat(v); }},
    {"tas", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         f.area1.vt = static_cast<float>(v.number / knotsPerFootPerSecond);
     }},
    {"gload", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.gs = asFloat(v); }},
    {"nozzle", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.nozzlePos = asFloat(v); }},
    {"fuelinternal", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.internalFuel = asFloat(v); }},
    {"fuelexternal", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.externalFuel = asFloat(v); }},
    {"fuelflow", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.fuelFlow = asFloat(v); }},
    {"rpm", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.rpm = asFloat(v); }},
    {"ftit", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.ftit = asFloat(v); }},
    {"speedbrake", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.speedBrake = asFloat(v); }},
    {"epufuel", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.epuFuel = asFloat(v); }},
    {"oilpressure", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.oilPressure = asFloat(v); }},
    {"chaff", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.chaffCount = asFloat(v); }},
    {"flare", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.flareCount = asFloat(v); }},
    {"ilshorizontal", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.ilsHorizontalBar = asFloat(v); }},
    {"ilsvertical", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.ilsVerticalBar = asFloat(v); }},
    {"coursedeviation", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.courseDeviation = asFloat(v); }},
    {"desiredcourse", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.desiredCourse = asFloat(v); }},
    {"beacondistance", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.distanceToBeacon = asFloat(v); }},
    {"beaconbearing", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.bearingToBeacon = asFloat(v); }},
    {"heading", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.currentHeading = asFloat(v); }},
    {"desiredheading", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.desiredHeading = asFloat(v); }},
    {"deviationlimit", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.deviationLimit = asFloat(v); }},
    {"halfdeviationlimit", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.halfDeviationLimit = asFloat(v); }},
    {"trimpitch", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.trimPitch = asFloat(v); }},
    {"trimroll", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.trimRoll = asFloat(v); }},
    {"trimyaw", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.trimYaw = asFloat(v); }},
    {"fuelfwd", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.fwdFuel = asFloat(v); }},
    {"fuelaft", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.aftFuel = asFloat(v); }},
    {"fueltotal", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.totalFuel = asFloat(v); }},
    {"lightbits", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.lightBits = asBits(v); }},
    {"lightbits2", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.lightBits2 = asBits(v); }},
    {"lightbits3", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.lightBits3 = asBits(v); }},
    {"hsibits", Kind::Integer, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area1.hsiBits = asBits(v); }},
    {"tacanchannel", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.tacanChannel = asInt(v); }},
    {"rwrcount", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area1.rwrObjectCount = asInt(v); }},
    {"rwrsymbol", Kind::Integer, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrSymbol[i] = asInt(v); }},
    {"rwrbearing", Kind::Float, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrBearing[i] = asFloat(v); }},
    {"rwractivity", Kind::Integer, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrMissileActivity[i] = asBits(v); }},
    {"rwrlaunch", Kind::Integer, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrMissileLaunch[i] = asBits(v); }},
    {"rwrselected", Kind::Integer, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrSelected[i] = asBits(v); }},
    {"rwrlethality", Kind::Float, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrLethality[i] = asFloat(v); }},
    {"rwrnew", Kind::Integer, rwrContactSlots,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area1.rwrNewDetection[i] = asBits(v); }},
    {"ded", Kind::Text, dedLineCount + 1,
     [](SimFrame& f, int i, const Scenario::Value& v) {
         // Slots count from 1 as the pilot counts lines, so slot 1 fills row 0, and the table
         // gives one slot more than there are lines. The parser refuses slot 0; the check here
         // keeps the row index from becoming -1.
         if (i >= 1) {
             setText(f.area1.dedLines[i - 1], dedLineLength, v.text, true);
         }
     }},
    {"dedinverse", Kind::Text, dedLineCount + 1,
     [](SimFrame& f, int i, const Scenario::Value& v) {
         if (i < 1) {
             return;
         }
         // Any character other than a blank marks the DED character above it as shown inverted.
         for (int c = 0; c < dedLineLength; ++c) {
             // The length test comes first, so a text shorter than the line is not read past its
             // end and leaves the remaining characters unmarked. A quoted text of two blanks and
             // two stars marks only the characters at index 2 and 3.
             const bool marked = c < static_cast<int>(v.text.size()) && v.text[c] != ' ';
             f.area1.dedInverse[i - 1][c] = marked ? 1 : 0;
         }
     }},
    {"nozzle2", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.nozzlePos2 = asFloat(v); }},
    {"rpm2", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.rpm2 = asFloat(v); }},
    {"ftit2", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.ftit2 = asFloat(v); }},
    {"oilpressure2", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.oilPressure2 = asFloat(v); }},
    {"fuelflow2", Kind::Float, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.fuelFlow2 = asFloat(v); }},
    {"baroaltitude", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.aauz = -asFloat(v); }},
    {"cabinaltitude", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.cabinAltitude = asFloat(v); }},
    {"hydpressurea", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.hydPressureA = asFloat(v); }},
    {"hydpressureb", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.hydPressureB = asFloat(v); }},
    {"time", Kind::Float, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         // The field is interpolated, so its value usually has a fraction: going from 100 to 160
         // over 60 seconds, it is 130.5 after 30.5 seconds and is written as 130. The clamp comes
         // before the cast because converting a double outside the 32-bit range is undefined.
         f.area2.currentTime = static_cast<std::int32_t>(std::clamp(std::floor(v.number), -2147483648.0, 2147483647.0));
     }},
    {"surface", Kind::Float, 3,
     [](SimFrame& f, int i, const Scenario::Value& v) { f.area2.surfacePositions[i] = asFloat(v); }},
    {"navmode", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.navMode = static_cast<std::uint8_t>(asBits(v)); }},
    {"tacaninfo", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.tacanInfo = static_cast<std::uint8_t>(asBits(v)); }},
    {"altcal", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.altCalReading = asInt(v); }},
    {"altbits", Kind::Integer, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.altBits = asBits(v); }},
    {"powerbits", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.powerBits = asBits(v); }},
    {"blinkbits", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.blinkBits = asBits(v); }},
    {"cmdsmode", Kind::Integer, 0, [](SimFrame& f, int, const Scenario::Value& v) { f.area2.cmdsMode = asInt(v); }},
    {"aircraft", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.area2.vehicleAcd = static_cast<std::int16_t>(asInt(v)); }},
    {"rwrinfo", Kind::Text, 0,
     [](SimFrame& f, int, const Scenario::Value& v) {
         // Leaves out the last byte, which stays zero in a freshly built frame and so ends even a
         // text that had to be cut.
         setText(f.area2.rwrInfo, sizeof f.area2.rwrInfo - 1, v.text, false);
     }},
    {"cockpit", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.intellivibe.in3dCockpit = v.number != 0 ? 1 : 0; }},
    {"ejecting", Kind::Integer, 0,
     [](SimFrame& f, int, const Scenario::Value& v) { f.intellivibe.ejecting = v.number != 0 ? 1 : 0; }},
};

// Counted from the table itself, so a new row is found without a change here.
constexpr int fieldCount = static_cast<int>(sizeof fields / sizeof fields[0]);

// Compares exact names, including case, and returns the row number that tracks keep, or -1 for an
// unknown name.
int findField(const std::string& name) {
    for (int i = 0; i < fieldCount; ++i) {
        if (name == fields[i].name) {
            return i;
        }
    }
    return -1;
}

// Accepts a number only when it uses up the whole text, so "12x", an empty text and a leading plus
// sign are refused. Integer fields take no fraction: "2.5" stops at the dot and fails.
bool parseNumber(const std::string& text, Kind kind, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (kind == Kind::Integer) {
        std::int64_t number = 0;
        std::from_chars_result result{};
        // The prefix is skipped because from_chars does not accept it: "0x1FE0" is read as 1FE0
        // and gives 8160. A bare "0x" takes the decimal branch, stops at the x and is refused.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            result = std::from_chars(begin + 2, end, number, 16);
        } else {
            result = std::from_chars(begin, end, number, 10);
        }
        // The range spans signed and unsigned 32-bit values together, so one check serves counts
        // such as -5 and masks such as 0xFFFFFFFF. A double holds each of these numbers exactly,
        // so no bit is lost on the way to the setter.
        if (result.ec != std::errc() || result.ptr != end || number < INT32_MIN || number > UINT32_MAX) {
            return false;
        }
        value = static_cast<double>(number);
        return true;
    }
    const auto result = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which the finite test refuses. The limit of 1e30
    // stays well below the largest float, about 3.4e38, so the setters' conversions to float
    // cannot overflow.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && std::fabs(value) < 1e30;
}

// The value text after the field name: a quoted text keeps its blanks, anything else is trimmed.
std::string valueText(const std::string& rest) {
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // The carriage return is dropped as well, since load reads in binary mode and keeps the one
    // that ends a line in a Windows text file.
    const auto last = rest.find_last_not_of(" \t\r");
    std::string value = rest.substr(first, last - first + 1);
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::vector<std::string> Scenario::fieldNames() {
    std::vector<std::string> names;
    for (const Field& field : fields) {
        names.emplace_back(field.name);
    }
    return names;
}

// Reads line by line and keeps the time of the latest "at" for the fields below it. Any earlier
// flight is dropped first. A text without keyframes is accepted and gives a flight with no tracks.
bool Scenario::parse(const std::string& text, std::string& error) {
    tracks.clear();
    lastTime = 0;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    double time = 0;
    bool inKeyframe = false;
    // Captures by reference, so the message names the line being read when it is called. It
    // empties the tracks, so that a failed parse leaves no half-read flight to play, and returns
    // false so that callers can return its result directly.
    const auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(lineNumber) + ": " + message;
        tracks.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        const auto start = line.find_first_not_of(" \t\r");
        // A # starts a comment only as the first character after blanks; later in a line it
        // belongs to the value, so "pitch 2.5 # climb" is refused as a number.
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const auto nameEnd = line.find_first_of(" \t\r", start);
        const std::string name =
            line.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start);
        // A name alone on its line gets an empty value, which numeric fields refuse and text
        // fields take as an empty text.
        const std::string value =
            valueText(nameEnd == std::string::npos ? std::string() : line.substr(nameEnd));
        if (name == "at") {
            double next = 0;
            if (!parseNumber(value, Kind::Float, next) || next < 0) {
                return fail("\"at\" needs a time in seconds, not \"" + value + "\"");
            }
            // An equal time is allowed and continues the same moment; only going back is refused,
            // since the tracks rely on keys sorted by time for their search.
            if (inKeyframe && next < time) {
                return fail("keyframes must follow each other in time");
            }
            time = next;
            lastTime = std::max(lastTime, time);
            inKeyframe = true;
            continue;
        }
        if (!inKeyframe) {
            return fail("a field before the first \"at\"");
        }
        const auto dot = name.find('.');
        const std::string base = name.substr(0, dot);
        const int field = findField(base);
        if (field < 0) {
            return fail("unknown field \"" + base + "\"");
        }
        int index = 0;
        if (fields[field].slots > 0) {
            const std::string slot = dot == std::string::npos ? std::string() : name.substr(dot + 1);
            // Reads the slot as a number that must fill the whole part after the dot, so
            // "rwrsymbol", "rwrsymbol." and "rwrsymbol.3a" all fail, and "-1" falls below the
            // first slot.
            const auto result = std::from_chars(slot.data(), slot.data() + slot.size(), index);
            const int firstSlot = fields[field].kind == Kind::Text ? 1 : 0;
            if (slot.empty() || result.ec != std::errc() || result.ptr != slot.data() + slot.size() ||
                index < firstSlot || index >= fields[field].slots) {
                return fail("\"" + base + "\" needs a slot from " + std::to_string(firstSlot) + " to " +
                            std::to_string(fields[field].slots - 1));
            }
        } else if (dot != std::string::npos) {
            return fail("\"" + base + "\" has no slots");
        }
        Value parsed;
        if (fields[field].kind == Kind::Text) {
            parsed.text = value;
        } else if (!parseNumber(value, fields[field].kind, parsed.number)) {
            return fail("\"" + value + "\" is not a valid value for \"" + base + "\"");
        }
        // The key is built from the parsed number, so "rwrsymbol.3" and "rwrsymbol.03" share one
        // track. Plain fields get slot 0, as in "pitch.0".
        Track& track = tracks[base + "." + std::to_string(index)];
        track.field = field;
        track.index = index;
        // A field set twice at one time keeps the later value. This also keeps the key times of a
        // track strictly rising, so the interpolation in frameAt never divides by zero.
        if (!track.keys.empty() && track.keys.back().first == time) {
            track.keys.back().second = parsed;
        } else {
            track.keys.emplace_back(time, parsed);
        }
    }
    return true;
}

bool Scenario::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

SimFrame Scenario::frameAt(double seconds) const {
    double t = std::max(seconds, 0.0);
    // A moment equal to lastTime still shows the last keyframe; only later ones wrap. With a last
    // keyframe at 10 seconds, 23 becomes 3. A flight whose only time is 0 stays there, because
    // fmod by zero gives no number.
    if (t > lastTime) {
        t = lastTime > 0 ? std::fmod(t, lastTime) : 0.0;
    }
    SimFrame frame;
    for (const auto& [name, track] : tracks) {
        const auto& keys = track.keys;
        // The first key after t; the one before it holds or starts the interpolation.
        const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                            [](double time, const auto& key) { return time < key.first; });
        // The track's first key lies ahead, so the field keeps the value it has in a new frame.
        if (after == keys.begin()) {
            continue;
        }
        Value value;
        if (after == keys.end() || fields[track.field].kind != Kind::Float) {
            value = std::prev(after)->second;
        } else {
            const auto& [t0, v0] = *std::prev(after);
            const auto& [t1, v1] = *after;
            // The share runs from 0 at the earlier key towards 1 at the later one. With pitch 2 at
            // 0 seconds and 6 at 10 seconds, 2.5 seconds gives a share of 0.25 and a pitch of 3.
            // This happens in scenario units, before the setter converts to the simulator's.
            const double share = (t - t0) / (t1 - t0);
            value.number = v0.number + (v1.number - v0.number) * share;
        }
        fields[track.field].set(frame, track.index, value);
    }
    return frame;
}

void setRwrType(SimFrame& frame, int type) {
    char* info = frame.area2.rwrInfo;
    // Works on a copy, since setText clears the array before it writes. The bounded length also
    // covers an array filled without a terminator.
    std::string text(info, strnlen(info, sizeof frame.area2.rwrInfo));
    const std::string tag = "<type>";
    const std::size_t at = text.find(tag);
    if (at == std::string::npos) {
        return;
    }
    const std::size_t value = at + tag.size();
    // The value ends at the next tag or, without one, at the end of the text. With type 4,
    // "<type>6<x>" becomes "<type>4<x>"; a longer number moves the rest along, and whatever no
    // longer fits is cut.
    const std::size_t next = text.find('<', value);
    text.replace(value, next == std::string::npos ? std::string::npos : next - value, std::to_string(type));
    setText(info, sizeof frame.area2.rwrInfo - 1, text, false);
}

} // namespace simdouble
