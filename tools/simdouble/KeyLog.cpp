/*
 * Turns X11 key events into text lines that name the simulator callback bound to each key.
 * loadKeyFile fills a map from scan code and modifiers to callback, record reduces an event to the
 * same pair, and callbackFor joins the two. Both sides have to use the key file's modifier bits,
 * or no lookup matches. Until open has succeeded, record drops its events; without a loaded key
 * file the callback column shows "-".
 */
#include "KeyLog.h"

#include "platform/KeyInjector.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace simdouble {

namespace {

// Modifier bits as the key file counts them.
constexpr int fileShift = 1;
constexpr int fileControl = 2;
constexpr int fileAlt = 4;

} // namespace

// Standard output is not closed here: open sets ownsOutput only for a file it created itself.
KeyLog::~KeyLog() {
    if (ownsOutput && output != nullptr) {
        std::fclose(output);
    }
}

bool KeyLog::open(const std::string& path, std::string& error) {
    if (path.empty()) {
        output = stdout;
        return true;
    }
    output = std::fopen(path.c_str(), "w");
    if (output == nullptr) {
        error = "cannot create the key log " + path + ": " + std::strerror(errno);
        return false;
    }
    ownsOutput = true;
    return true;
}

// The simulator's own reading: callback, two unused fields, key code, modifiers, then a second key that
// makes the line a two-key combination unless it is 0. The first callback of a key wins.
bool KeyLog::loadKeyFile(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the key file " + path;
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (fields.size() < 6 && words >> word) {
            fields.push_back(word);
        }
        // Five fields are enough, the line then has no second key. The second key is compared as
        // text, so only a plain "0" passes and 0X1E drops the line.
        if (fields.size() < 5 || fields[0][0] == '#' || (fields.size() > 5 && fields[5] != "0")) {
            continue;
        }
        char* end = nullptr;
        const unsigned long code = std::strtoul(fields[3].c_str(), &end, 16);
        // 0XFFFFFFFF, which the key file gives to callbacks without a key, is refused here as
        // being above 0xFF.
        if (*end != '\0' || code == 0 || code > 0xFF) {
            continue;
        }
        const int modifiers = std::atoi(fields[4].c_str());
        callbacks.emplace(std::make_pair(static_cast<std::uint16_t>(code), modifiers), fields[0]);
    }
    return true;
}

void KeyLog::record(const XEvent& event) {
    if (output == nullptr || (event.type != KeyPress && event.type != KeyRelease)) {
        return;
    }
    // A key without a scan code is logged as 0x00. loadKeyFile never stores code 0, so its
    // callback is "-".
    const std::uint16_t scanCode = platform::scanCodeForNativeKey(event.xkey.keycode).value_or(0);
    // X reports the modifiers as they were just before the event: pressing Shift itself logs 0,
    // releasing it logs 1.
    const unsigned int state = event.xkey.state;
    // Control and Alt held together give 2 + 4 = 6. Other state bits, such as Caps Lock, are left
    // out because they would spoil the lookup.
    const int modifiers = ((state & ShiftMask) != 0 ? fileShift : 0) |
                          ((state & ControlMask) != 0 ? fileControl : 0) |
                          ((state & Mod1Mask) != 0 ? fileAlt : 0);
    std::fprintf(output, "%s 0x%02X %d %s\n", event.type == KeyPress ? "press" : "release", scanCode,
                 modifiers, callbackFor(scanCode, modifiers).c_str());
    // Flushed per event, so that a process following the log sees each key at once.
    std::fflush(output);
}

std::string KeyLog::callbackFor(std::uint16_t scanCode, int modifiers) const {
    const auto found = callbacks.find({scanCode, modifiers});
    return found == callbacks.end() ? "-" : found->second;
}

} // namespace simdouble
