#pragma once

// A key of the PC keyboard with its exact modifiers, as bindings and display windows use it, and the key
// names of its text form ("SHIFT-CTRL-F5", "NULL" for none).

#include "platform/Keyboard.h"

#include <cstdint>
#include <optional>
#include <string>

class KeyCombo {
public:
    // Modifier bits of a combination.
    static constexpr std::uint8_t shiftBit = 1;
    static constexpr std::uint8_t altBit = 2;
    static constexpr std::uint8_t ctrlBit = 4;

    // Sets the combination from its text; "NULL" leaves it as it is, an unknown key name gives no key.
    void parse(const std::string& text);
    // True once per press of the key, when exactly the combination's modifiers are held as it goes down.
    bool poll();

    // SFML key code, -1 for none (never fires).
    int key = -1;
    // Exact modifier set: shiftBit, altBit, ctrlBit.
    std::uint8_t modifiers = 0;
    // The key was seen down and has not been released since.
    bool latched = false;
};

// While one lives, KeyCombo::poll and heldModifiers on its thread read the keys from one snapshot of the
// keyboard taken when it began, so that a frame asks the X server once however many keys it looks at;
// without one they read each key live. One made while another is active on the thread shares its snapshot.
class KeyboardFrame {
public:
    KeyboardFrame();
    ~KeyboardFrame();
    KeyboardFrame(const KeyboardFrame&) = delete;
    KeyboardFrame& operator=(const KeyboardFrame&) = delete;

private:
    // Set only in the outermost frame of the thread, which owns the snapshot.
    std::optional<platform::KeyboardSnapshot> snapshot;
};

// SFML key code 0 to 100 to its name, "Unknown" for every other code.
std::string keyNameForKey(int key);

// A key name read back to its SFML key code (letters also in lower case); -1 for names that cannot be
// bound: Escape, the Windows and menu keys, F13 to F15, Pause and anything unknown.
int keyForKeyName(const std::string& name);

// The modifier set held on the keyboard now, as KeyCombo::modifiers counts it.
std::uint8_t heldModifiers();
