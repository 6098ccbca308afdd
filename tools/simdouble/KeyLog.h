#pragma once

// The double's record of the keys its window receives, one line per key event:
//
//   press 0x31 2 SimHSINav
//   release 0x31 2 SimHSINav
//
// the event, the DirectInput scan code, the modifiers held as the key file counts them (1 Shift,
// 2 Control, 4 Alt) and the callback the key file binds to that key, "-" for none.

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace simdouble {

class KeyLog {
public:
    KeyLog() = default;
    ~KeyLog();
    KeyLog(const KeyLog&) = delete;
    KeyLog& operator=(const KeyLog&) = delete;

    // Writes to the file at path (replaced), or to standard output when path is empty. False with error
    // set when the file cannot be created.
    bool open(const std::string& path, std::string& error);
    // Learns the callbacks of a simulator key file; false with error set when it cannot be read.
    bool loadKeyFile(const std::string& path, std::string& error);
    // Logs a key press or release; other events are ignored.
    void record(const XEvent& event);

    // The callback bound to the scan code with the modifiers, "-" for none.
    std::string callbackFor(std::uint16_t scanCode, int modifiers) const;

private:
    std::FILE* output = nullptr;
    bool ownsOutput = false;
    std::map<std::pair<std::uint16_t, int>, std::string> callbacks;
};

} // namespace simdouble
