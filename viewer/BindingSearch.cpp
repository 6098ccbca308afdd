/*
 * Looks through the bindings of every key for a piece of text and converts between bindings and
 * the ids of list entries. Both searches fold the wanted text once, let matches test one field of
 * each binding and return copies, so a result does not change with the keys. Ids made by
 * searchEntryId are read back by selectionForEntryId.
 */
#include "viewer/BindingSearch.h"

#include "foundation/StringUtils.h"
#include "platform/AsciiCase.h"
#include "simlink/SimulatorText.h"

#include <algorithm>

namespace {

// Bytes above 127 are parts of UTF-8 sequences: only A to Z fold, whatever the locale.
std::string lowered(std::string text) {
    for (char& c : text) {
        c = platform::lowerAscii(c);
    }
    return text;
}

// loweredText must already be folded. The field becomes UTF-8 before folding, so that its bytes
// compare with the UTF-8 search text; an empty text matches every field.
bool matches(const std::string& field, const std::string& loweredText) {
    return loweredText.empty() || lowered(windows1252ToUtf8(field)).find(loweredText) != std::string::npos;
}

} // namespace

std::vector<KeyBinding> searchByCallbackName(const std::vector<KeyboardKey>& keys, const std::string& text) {
    const std::string wanted = lowered(text);
    std::vector<KeyBinding> result;
    for (const KeyboardKey& key : keys) {
        for (const KeyBinding& binding : key.bindings) {
            if (matches(binding.callback, wanted)) {
                result.push_back(binding);
            }
        }
    }
    return result;
}

std::vector<KeyBinding> searchByDescription(const std::vector<KeyboardKey>& keys, const std::string& text) {
    const std::string wanted = lowered(text);
    std::vector<KeyBinding> result;
    for (const KeyboardKey& key : keys) {
        for (const KeyBinding& binding : key.bindings) {
            if (matches(binding.description, wanted) && findSameBinding(result, binding) == result.size()) {
                result.push_back(binding);
            }
        }
    }
    // Stable, so bindings with equal descriptions stay in key order.
    std::stable_sort(result.begin(), result.end(),
                     [](const KeyBinding& a, const KeyBinding& b) { return a.description < b.description; });
    return result;
}

std::string searchEntryId(const KeyBinding& binding) {
    return std::to_string(binding.key) + "-" + std::to_string(binding.modifiers);
}

// With a keyCount of 31, "30-5" gives key 30 and modifiers 5; with a keyCount of 30 the same id
// selects nothing.
SearchSelection selectionForEntryId(const std::string& id, int keyCount) {
    const std::vector<std::string> parts = split(id, '-');
    if (parts.size() < 2 || parts[0].empty()) {
        return {};
    }
    const int key = textToInt(parts[0]);
    if (key < 0 || key >= keyCount) {
        return {};
    }
    return {key, textToInt(parts[1])};
}
