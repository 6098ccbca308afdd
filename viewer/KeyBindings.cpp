/*
 * Turns the text of a key file into sorted bindings per keyboard key and a list of collisions.
 * Data runs one way: lines are trimmed and cut into tokens, the scan-code token picks the key, and
 * the binding is appended to that key's list. The lists are then sorted, and the collisions are
 * derived from the sorted lists, so that order of steps must stay. The caller supplies the keys;
 * reading refills their binding lists but never adds a key.
 */
#include "viewer/KeyBindings.h"

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "simlink/KeyFile.h"
#include "simlink/SimulatorText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t lineTokens = 9;

// Plain bindings in the modifier order 0, 1, 2, 4, 5, 6, 7, 3, then the combinations in the same order.
int orderKey(const KeyBinding& binding) {
    // 13 places modifiers 3 behind 7 and still below the 100 of a combination: plain 7 gives 7,
    // plain 3 gives 13, a combination without modifiers 100 and one with modifiers 3 gives 113.
    return (binding.modifiers == 3 ? 13 : binding.modifiers) + (binding.combo ? 100 : 0);
}

bool sameBinding(const KeyBinding& a, const KeyBinding& b) {
    return a.callback == b.callback && a.modifiers == b.modifiers && a.combo == b.combo;
}

void readLine(std::string line, std::vector<KeyboardKey>& keys) {
    trim(line, " \f\n\r\t\v");
    if (line.empty() || line[0] == '#') {
        return;
    }
    // Trimming comes first because a leading space would yield an empty first token and shift all
    // the others.
    const std::vector<std::string> tokens = tokenizeKeyLine(line);
    // The tokenizer returns at least one token, so tokens[0] exists before the count is checked.
    // Two spaces in a row add an empty token, which also counts towards the nine.
    if (tokens[0] == "SimDoNothing" || tokens.size() != lineTokens) {
        return;
    }
    const int key = keyIndexForScanCode(tokens[3]);
    if (key < 0 || key >= static_cast<int>(keys.size()) || tokens[5] == "0XFFFFFFFF") {
        return;
    }
    KeyBinding binding;
    binding.key = key;
    binding.callback = tokens[0];
    binding.token1 = tokens[1];
    binding.description = tokens[8];
    binding.modifiers = textToInt(tokens[4]);
    binding.combo = tokens[5] != "0";
    binding.setKeyCombo = tokens[0] == "CommandsSetKeyCombo";
    binding.visible = tokens[7] != "-2";
    keys[static_cast<std::size_t>(key)].bindings.push_back(std::move(binding));
}

} // namespace

bool readKeyBindings(const std::string& path, std::vector<KeyboardKey>& keys,
                     std::vector<KeyBinding>& conflicts) {
    // A folder opens for reading too, but holds no key file.
    if (!fileExists(path)) {
        return false;
    }
    bool opened = false;
    const std::vector<std::string> lines = readTextLines(path, opened);
    if (!opened) {
        return false;
    }
    readKeyBindingsText(lines, keys, conflicts);
    return true;
}

void readKeyBindingsText(const std::vector<std::string>& lines, std::vector<KeyboardKey>& keys,
                         std::vector<KeyBinding>& conflicts) {
    // Old results go first, so reading again replaces the bindings instead of adding to them; the
    // key rectangles stay.
    conflicts.clear();
    for (KeyboardKey& key : keys) {
        key.bindings.clear();
    }
    for (const std::string& line : lines) {
        readLine(line, keys);
    }
    // The sort must be stable: bindings with equal modifiers and combination flag keep their file
    // order, which decides which one counts as the first and which ones as conflicts.
    for (KeyboardKey& key : keys) {
        std::stable_sort(key.bindings.begin(), key.bindings.end(),
                         [](const KeyBinding& a, const KeyBinding& b) { return orderKey(a) < orderKey(b); });
    }
    conflicts = findConflicts(keys);
}

std::vector<std::string> tokenizeKeyLine(std::string line) {
    std::vector<std::string> tokens;
    std::string current;
    std::size_t position = 0;
    while (position < line.size()) {
        const char c = line[position];
        if (c == ' ') {
            tokens.push_back(std::move(current));
            current.clear();
            ++position;
        } else if (c == '"') {
            ++position;
            const std::size_t closing = line.find('"', position);
            // Without a closing quote only the quote itself is dropped, and the rest is cut at
            // spaces as usual. Quoted text joins what touches it: a"b c"d becomes the single token
            // ab cd.
            if (closing != std::string::npos) {
                current.append(line, position, closing - position);
                position = closing + 1;
            }
        } else {
            current += c;
            ++position;
        }
    }
    // The last token has no space after it, so it is added here, even when empty.
    tokens.push_back(std::move(current));
    return tokens;
}

int keyIndexForScanCode(const std::string& token) {
    std::string upper = token;
    for (char& c : upper) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Only the form without leading zeros counts, so the value is read and written back for comparison.
    if (upper.size() < 3 || upper.size() > 6 || upper.compare(0, 2, "0X") != 0) {
        return -1;
    }
    // The length check leaves one to four digits, so the value is at most 0xFFFF and the cast to
    // 16 bits loses nothing.
    unsigned value = 0;
    for (std::size_t i = 2; i < upper.size(); ++i) {
        const int digit = hexDigitValue(upper[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    char written[8] = {};
    // "0x1e" gives 30 and is written back as "0X1E", a match; "0X01E" also gives 30 but differs
    // from "0X1E" and is refused.
    std::snprintf(written, sizeof written, "0X%X", value);
    if (upper != written) {
        return -1;
    }
    return keyboardKeyForScanCode(static_cast<std::uint16_t>(value));
}

std::vector<KeyBinding> findConflicts(const std::vector<KeyboardKey>& keys) {
    std::vector<KeyBinding> conflicts;
    // A binding only ever collides with one of its own key's list.
    std::vector<const KeyBinding*> seen;
    for (const KeyboardKey& key : keys) {
        seen.clear();
        for (const KeyBinding& binding : key.bindings) {
            if (!binding.visible) {
                continue;
            }
            // The callback is not compared, so the same callback bound twice to one key also
            // collides.
            const bool collides = std::any_of(seen.begin(), seen.end(), [&](const KeyBinding* other) {
                return other->key == binding.key && other->modifiers == binding.modifiers &&
                       other->combo == binding.combo;
            });
            if (collides) {
                conflicts.push_back(binding);
            } else {
                // Only the first binding of each kind is remembered, so three alike give two
                // conflicts. The pointers stay valid because the key lists do not change during
                // the walk.
                seen.push_back(&binding);
            }
        }
    }
    return conflicts;
}

std::size_t findSameBinding(const std::vector<KeyBinding>& list, const KeyBinding& binding) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const KeyBinding& entry) { return sameBinding(entry, binding); });
    return static_cast<std::size_t>(found - list.begin());
}
