#include "platform/Keyboard.h"
#include "platform/linux/X11Display.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// One connection kept for every snapshot: opening one per frame would cost more than the keys it saves.
// The key codes found for keysyms stay with it, since they belong to its keyboard mapping.
struct KeyboardConnection {
    std::mutex mutex;
    X11DisplayPtr display;
    std::unordered_map<unsigned long, KeyCode> keyCodes;
};

KeyboardConnection& connection() {
    static KeyboardConnection instance;
    return instance;
}

} // namespace

KeyboardSnapshot KeyboardSnapshot::take() {
    KeyboardConnection& shared = connection();
    std::lock_guard lock(shared.mutex);
    if (!shared.display) {
        shared.display = openX11Display();
    }
    KeyboardSnapshot snapshot;
    if (shared.display) {
        XQueryKeymap(shared.display.get(), snapshot.keys.data());
    }
    return snapshot;
}

bool KeyboardSnapshot::isDown(unsigned long keysym) const {
    KeyboardConnection& shared = connection();
    KeyCode code = 0;
    {
        std::lock_guard lock(shared.mutex);
        if (!shared.display) {
            return false;
        }
        const auto found = shared.keyCodes.find(keysym);
        if (found != shared.keyCodes.end()) {
            code = found->second;
        } else {
            code = XKeysymToKeycode(shared.display.get(), keysym);
            shared.keyCodes.emplace(keysym, code);
        }
    }
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

} // namespace platform
