/*
 * Checks searching the bindings of a key file by callback name and by description, and turning a
 * result's id back into a key and modifiers. Each search test reads the same six lines into a
 * fresh keyboard, searches it, and compares results as callback@key-modifiers strings, so one
 * comparison covers content and order.
 */
#include "viewer/BindingSearch.h"
#include "viewer/KeyboardKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<KeyboardKey> keysOf(const std::vector<std::string>& lines) {
    std::vector<KeyboardKey> keys;
    buildKeyboardKeys(keys);
    std::vector<KeyBinding> conflicts;
    readKeyBindingsText(lines, keys, conflicts);
    return keys;
}

std::vector<std::string> idsOf(const std::vector<KeyBinding>& bindings) {
    std::vector<std::string> ids;
    for (const KeyBinding& binding : bindings) {
        ids.push_back(binding.callback + "@" + searchEntryId(binding));
    }
    return ids;
}

// The Gear and Hook lines share a callback in pairs, and the first Gear line has the higher key
// (45 before 41), so file order and key order differ. The literal is split after \xDF because the
// e that follows would be read as another hex digit.
const std::vector<std::string> lines = {
    "SimGearToggle -1 0 0X22 0 0 0 1 \"Landing Gear\"",
    "SimGearToggle -1 0 0X1E 0 0 0 1 \"Landing Gear (spare)\"",
    "SimHookToggle -1 0 0X23 1 0 0 -2 \"Hook\"",
    "SimHookToggle -1 0 0X24 1 0 0 1 \"Hook on J\"",
    "SimLightsOn -1 0 0X26 2 0 0 1 \"\xC4u\xDF" "ere Lichter\"",
    "SimAirbrake -1 0 0X30 -1 0 0 1 \"airbrake\"",
};

TEST(BindingSearch, ByNameListsEveryMatchInKeyOrderWhateverTheCase) {
    const std::vector<KeyboardKey> keys = keysOf(lines);
    const std::vector<std::string> gear = {"SimGearToggle@41-0", "SimGearToggle@45-0"};
    EXPECT_EQ(idsOf(searchByCallbackName(keys, "geartoggle")), gear);
    EXPECT_EQ(idsOf(searchByCallbackName(keys, "GEARTOGGLE")), gear);
    // hidden bindings are found too; the list leaves them out
    EXPECT_EQ(idsOf(searchByCallbackName(keys, "Hook")),
              (std::vector<std::string>{"SimHookToggle@46-1", "SimHookToggle@47-1"}));
    // An empty text matches all six bindings, the hidden one included.
    EXPECT_EQ(searchByCallbackName(keys, "").size(), lines.size());
    EXPECT_TRUE(searchByCallbackName(keys, "nothing like it").empty());
}

TEST(BindingSearch, ByDescriptionKeepsTheFirstOfEachBindingSortedByDescription) {
    const std::vector<KeyboardKey> keys = keysOf(lines);
    // the hidden Hook on H comes first in key order and takes out the visible one on J
    EXPECT_EQ(idsOf(searchByDescription(keys, "")),
              (std::vector<std::string>{"SimHookToggle@46-1", "SimGearToggle@41-0", "SimAirbrake@57--1",
                                        "SimLightsOn@49-2"}));
    // Key 45 also has "Gear" in its description, but it repeats the callback and modifiers of key
    // 41 and is dropped.
    EXPECT_EQ(idsOf(searchByDescription(keys, "GEAR")), (std::vector<std::string>{"SimGearToggle@41-0"}));
}

TEST(BindingSearch, NonAsciiTextIsComparedAsItsUtf8BytesAndLettersOfAToZFold) {
    const std::vector<KeyboardKey> keys = keysOf(lines);
    EXPECT_EQ(searchByDescription(keys, "\xC3\x84U\xC3\x9F"
                                        "ERE")
                  .size(),
              1u);
    EXPECT_EQ(searchByDescription(keys, "lichter").size(), 1u);
    // Only A to Z fold, so a small a-umlaut does not match the capital one in the description.
    EXPECT_TRUE(searchByDescription(keys, "\xC3\xA4u").empty());
    // stray bytes, a Windows-1252 byte among them, find nothing and break nothing
    EXPECT_TRUE(searchByDescription(keys, "\xC4\xFF\x80").empty());
    EXPECT_TRUE(searchByCallbackName(keys, "\xC4\xFF\x80").empty());
}

TEST(BindingSearch, EntryIdsSelectAKeyOnlyWhenTheyNameOne) {
    struct Case {
        std::string id;
        int key, modifiers;
    };
    // With 94 keys the highest index is 93, so 94-0 selects nothing. Negative modifiers, as in
    // 41--1, keep the key and become 0. A missing separator, a negative key or a number too big
    // for an int gives key -1 and modifiers 0.
    const std::vector<Case> cases = {
        {"41-1", 41, 1}, {"41--1", 41, 0}, {"93-7", 93, 7}, {"0-0", 0, 0},   {"", -1, 0},
        {"41", -1, 0},   {"-1", -1, 0},    {"94-0", -1, 0}, {"-5-1", -1, 0}, {"999999999999-1", -1, 0},
    };
    for (const Case& c : cases) {
        const SearchSelection selection = selectionForEntryId(c.id, 94);
        EXPECT_EQ(selection.key, c.key) << c.id;
        EXPECT_EQ(selection.modifiers, c.modifiers) << c.id;
    }
}

} // namespace
