#pragma once

// The key-file viewer's reading of a simulator key file: every usable line becomes a binding of one of the
// 94 keys of the keyboard picture, each key's bindings in the order the details panel shows them, and the
// bindings that collide with an earlier one of the same key and modifiers.

#include <string>
#include <vector>

// One usable line of the key file.
struct KeyBinding {
    int key = -1;             // index 0 to 93 of the keyboard key
    std::string callback;     // the simulator callback's name
    std::string token1;       // second field, kept as read
    std::string description;  // the description as read (Windows-1252), quotes removed
    int modifiers = 0;        // 1 Shift, 2 Ctrl, 4 Alt, added together
    bool combo = false;       // the binding is a two-key combination
    bool setKeyCombo = false; // the callback is "CommandsSetKeyCombo"
    bool visible = true;      // false hides it from the panel, the search list and the conflict check
};

// One key of the keyboard picture: its rectangle in window pixels and its bindings.
struct KeyboardKey {
    int index = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::vector<KeyBinding> bindings;
};

// Reads the key file at path into the binding lists of keys (built by buildKeyboardKeys) and rebuilds
// conflicts. False only when the file cannot be opened; keys and conflicts are then left as they were.
bool readKeyBindings(const std::string& path, std::vector<KeyboardKey>& keys,
                     std::vector<KeyBinding>& conflicts);

// The same for a key file's text already in memory.
void readKeyBindingsText(const std::vector<std::string>& lines, std::vector<KeyboardKey>& keys,
                         std::vector<KeyBinding>& conflicts);

// A key-file line cut at every single space; double quotes group text with spaces into one token.
std::vector<std::string> tokenizeKeyLine(std::string line);

// The keyboard key of a scan-code token ("0X1E", any case, no leading zeros); -1 for any other text.
int keyIndexForScanCode(const std::string& token);

// Every visible binding that comes after the first visible one of its key, modifiers and combination
// flag, walking the keys in index order and each key's list in order.
std::vector<KeyBinding> findConflicts(const std::vector<KeyboardKey>& keys);

// Position of the first entry with the binding's callback, modifiers and combination flag (any key);
// list.size() when there is none.
std::size_t findSameBinding(const std::vector<KeyBinding>& list, const KeyBinding& binding);
