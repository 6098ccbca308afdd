#pragma once

// The whole keyboard read at one moment, for callers that look at many keys at once and would otherwise
// ask the windowing system once per key.

#include <array>

namespace platform {

class KeyboardSnapshot {
public:
    // Reads every key's state in one round trip; every key reads as up when no display can be reached.
    static KeyboardSnapshot take();

    // True when a key that types keysym (an X keysym, any shift level) was down at that moment.
    bool isDown(unsigned long keysym) const;

private:
    // One bit per key code, as the X server reports them.
    std::array<char, 32> keys{};
};

} // namespace platform
