#pragma once

// Finding bindings by callback name or description, and the ids of the search list's entries.

#include "viewer/KeyBindings.h"

#include <string>
#include <vector>

// Every binding, hidden ones too, in key order and list order, whose callback holds text; letter case of
// A to Z ignored, other characters compared as they are. text is UTF-8.
std::vector<KeyBinding> searchByCallbackName(const std::vector<KeyboardKey>& keys, const std::string& text);

// The same on the descriptions, one binding per callback, modifiers and combination flag (the first in
// key order, hidden or not), sorted by description byte by byte.
std::vector<KeyBinding> searchByDescription(const std::vector<KeyboardKey>& keys, const std::string& text);

// The search list's id of a binding: key and modifiers in decimal joined by "-".
std::string searchEntryId(const KeyBinding& binding);

// The key and modifiers an entry id names.
struct SearchSelection {
    int key = -1;      // -1 for none
    int modifiers = 0; // 0 for none
};

// The selection of an entry id; an id that names no key of the keyboard (empty, no "-", out of range)
// selects nothing.
SearchSelection selectionForEntryId(const std::string& id, int keyCount);
