#pragma once

// A scripted flight for the simulator double, read from a text file of keyframes:
//
//   # a comment
//   at 0                      starts the keyframe at 0 seconds
//   pitch 2.5                 a field and its value at that time
//   ded.1 "  STPT  1  AUTO"   texts in double quotes keep their blanks
//   rwrsymbol.3 100           indexed fields name their slot after a dot
//
// Numbers may be written in hex ("0x1FE0"). Float fields are interpolated linearly between the
// keyframes that set them; integer, bit and text fields hold from their keyframe on. A field is zero
// until the first keyframe that sets it and keeps its last value after the last one. The flight starts
// over after its last keyframe.

#include "simlink/SimFlightData.h"

#include <map>
#include <string>
#include <vector>

namespace simdouble {

// What the double writes into its three flight areas for one moment of the flight.
struct SimFrame {
    SimFlightData area1{};
    SimFlightData2 area2{};
    SimIntellivibeData intellivibe{};
};

class Scenario {
public:
    // One field's value at one keyframe.
    struct Value {
        double number = 0;
        std::string text;
    };

    // Reads a scenario text; false with error ("line N: ...") when it does not parse.
    bool parse(const std::string& text, std::string& error);
    // Reads a scenario file; false with error when it cannot be read or parsed.
    bool load(const std::string& path, std::string& error);

    // Seconds from the first keyframe to the last.
    double length() const { return lastTime; }
    // The frame at seconds since the start, repeating the flight after its end.
    SimFrame frameAt(double seconds) const;

    // Names of every field the reader accepts (indexed ones without their slot).
    static std::vector<std::string> fieldNames();

private:
    struct Track {
        int field = 0;
        int index = 0;
        std::vector<std::pair<double, Value>> keys;
    };

    std::map<std::string, Track> tracks;
    double lastTime = 0;
};

// Writes type as the value of the RWR info text's type tag, where the text has one, in place of the
// flight's: any type but 6 makes the ATD show the simulator's own RWR picture.
void setRwrType(SimFrame& frame, int type);

} // namespace simdouble
