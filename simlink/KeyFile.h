#pragma once

// The simulator's key file: which key, with which modifiers, runs each simulator callback.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// One callback's key as the key file binds it.
struct KeyFileEntry {
    std::uint16_t scanCode = 0xFFFF; // DirectInput code; bit 0x80 marks an extended key
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool valid = false; // true for every entry the reader stores

    // The value of a callback without a key, which is never sent.
    bool isUnbound() const { return scanCode == 0xFFFF && !shift && !alt && !ctrl; }
    bool operator==(const KeyFileEntry&) const = default;
};

// Callback name (compared byte-wise) to its key, in ascending name order.
using KeyFileMap = std::map<std::string, KeyFileEntry>;

// The key-file map as last published: readers keep the snapshot they took for as long as they use it,
// so a rebuild never shows them half a map. Never null.
std::shared_ptr<const KeyFileMap> keyFileMap();

// Replaces the whole key-file map at once.
void publishKeyFileMap(KeyFileMap map);

// The entries of a key file's text, line by line as the simulator writes them; comments, blank lines,
// joystick lines, keys without a code, two-key combinations and lines that do not parse are left out.
KeyFileMap parseKeyFile(const std::string& text);

// Fills the key-file map from <falconFolder>/User/Config/<name>.key. Without a simulator folder, shows
// "First set Falcon BMS folder.", keeps the map and returns false; a key file that cannot be read (or a
// name that is not a plain file name) leaves the map empty and returns true.
bool readKeyFile(const std::string& name);

// The first callback, in name order, whose key written as a key combination ("SHIFT-", "CTRL-", "ALT-",
// then the key's name) is exactly combo; "" when none is.
std::string bmsCallbackForKeyCombo(const std::string& combo);

// The key-combination name of a DirectInput code, "" for a code without one.
std::string keyNameForScanCode(std::uint16_t scanCode);

// The key of the key-file viewer's keyboard picture (0 to 93) that a DirectInput code stands for; -1 for a
// code without one.
int keyboardKeyForScanCode(std::uint16_t scanCode);
