/*
 * Checks how lines of a key file become bindings on the keys of the pictured keyboard. Most tests
 * pass lines in memory to the reader and look at three results: which key received a binding,
 * where it stands in that key's list, and which bindings are reported as conflicts. Token
 * splitting, scan code lookup and the comparison of bindings are also tested alone, and the last
 * tests read real files. The keys must be built before reading, because the reader fills existing
 * ones.
 */
#include "KeyFileFixture.h"
#include "TempFolder.h"

#include "viewer/KeyBindings.h"
#include "viewer/KeyboardKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Read {
    std::vector<KeyboardKey> keys;
    std::vector<KeyBinding> conflicts;
};

// Starts from fresh keys on every call, so nothing carries over between cases.
Read readLines(const std::vector<std::string>& lines) {
    Read read;
    buildKeyboardKeys(read.keys);
    readKeyBindingsText(lines, read.keys, read.conflicts);
    return read;
}

std::vector<std::string> callbacksOf(const std::vector<KeyBinding>& bindings) {
    std::vector<std::string> names;
    for (const KeyBinding& binding : bindings) {
        names.push_back(binding.callback);
    }
    return names;
}

// Key A is index 41, scan code 0X1E.
constexpr int keyA = 41;

TEST(KeyBindings, EachLineKindIsReadOrSkipped) {
    struct Case {
        std::string line;
        int key; // -1: the line is skipped
    };
    // A usable line has exactly nine tokens after trimming. An unclosed quote still ends its token
    // at a space, so "Unclosed" alone makes nine tokens and is read, while "Unclosed quote" makes
    // ten and is skipped. The unbound second key is recognised only in capitals, whereas the key's
    // own code may be in either case.
    const std::vector<Case> cases = {
        {"SimA -1 0 0X1E 0 0 0 1 \"Plain\"", keyA},
        {"  SimA -1 0 0X1E 0 0 0 1 \"Trimmed\"\r\t", keyA},
        {"SimA -1 0 0x1e 0 0 0 1 \"Lower-case code\"", keyA},
        {"SimA -1 0 0X01E 0 0 0 1 \"Leading zero\"", -1},
        {"SimA -1 0 0X1 0 0 0 1 \"Esc\"", 0},
        {"SimA -1 0 0X9C 0 0 0 1 \"Keypad Enter\"", 91},
        {"SimA -1 0 0X45 0 0 0 1 \"Num Lock is no key of the picture\"", -1},
        {"SimA -1 0 0X2A 0 0 0 1 \"Shift neither\"", -1},
        {"SimA -1 0 0XFFFFFFFF 0 0 0 1 \"No key\"", -1},
        {"SimA -1 0 0X1E 0 0XFFFFFFFF 0 1 \"Second key unbound\"", -1},
        {"SimA -1 0 0X1E 0 0xffffffff 0 1 \"Compared as written\"", keyA},
        {"SimDoNothing -1 0 0X1E 0 0 0 1 \"Nothing\"", -1},
        {"# SimA -1 0 0X1E 0 0 0 1 \"Comment\"", -1},
        {"SimA -1 0  0X1E 0 0 0 1 \"Two spaces make ten tokens\"", -1},
        {"SimA -1 0 0X1E 0 0 0 \"Eight tokens\"", -1},
        {"SimTrigger 0 -1 0 0x0 0 1", -1},
        {"SimA -1 0 0X1E 0 0 0 1 \"Unclosed", keyA},
        {"SimA -1 0 0X1E 0 0 0 1 \"Unclosed quote", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const Read read = readLines({c.line});
        // One line can fill at most one key, so the key found is the one that took the binding; -1
        // stays when the line was skipped.
        int found = -1;
        for (const KeyboardKey& key : read.keys) {
            if (!key.bindings.empty()) {
                found = key.index;
            }
        }
        EXPECT_EQ(found, c.key) << c.line;
    }
}

TEST(KeyBindings, FieldsOfABinding) {
    const Read read = readLines({
        "SimHidden x 0 0X1E 4 0 0 -2 \"Hidden one\"",
        "CommandsSetKeyCombo -1 0 0X2E 3 0X2E 1 1 \"Say \"hello\" now\"",
        "SimOdd -1 0 0X1E banana 0 0 1 \"No number\"",
    });
    // SimHidden comes first in the file but second in the list: the modifiers "banana" are read as
    // 0, which sorts before 4.
    const KeyBinding& hidden = read.keys[keyA].bindings[1];
    EXPECT_EQ(hidden.callback, "SimHidden");
    EXPECT_EQ(hidden.token1, "x");
    EXPECT_EQ(hidden.description, "Hidden one");
    EXPECT_EQ(hidden.modifiers, 4);
    EXPECT_FALSE(hidden.visible);
    EXPECT_FALSE(hidden.combo);
    EXPECT_EQ(read.keys[keyA].bindings[0].modifiers, 0);
    // Key 55 is the one with scan code 0X2E.
    const KeyBinding& combo = read.keys[55].bindings.at(0);
    EXPECT_TRUE(combo.combo);
    EXPECT_TRUE(combo.setKeyCombo);
    EXPECT_TRUE(combo.visible);
    // quotes join the text around them into one token
    EXPECT_EQ(combo.description, "Say hello now");
}

TEST(KeyBindings, ABindingListRunsPlainThenCombinationsEachInModifierOrder) {
    std::vector<std::string> lines;
    // Combinations are written before plain bindings and the modifiers are shuffled, so the
    // expected order cannot come from file order. Modifiers 3 sort last, even after 8.
    for (int combo = 1; combo >= 0; --combo) {
        for (int modifiers : {3, 7, 6, 5, 4, 2, 1, 0, 8}) {
            lines.push_back("Sim" + std::to_string(combo) + "_" + std::to_string(modifiers) + " -1 0 0X1E " +
                            std::to_string(modifiers) + (combo ? " 0X2E" : " 0") + " 0 1 \"\"");
        }
    }
    // Equal modifiers keep file order, so this last line lands directly after Sim0_0.
    lines.push_back("SimSecond_0 -1 0 0X1E 0 0 0 1 \"\"");
    const Read read = readLines(lines);
    EXPECT_EQ(callbacksOf(read.keys[keyA].bindings),
              (std::vector<std::string>{"Sim0_0", "SimSecond_0", "Sim0_1", "Sim0_2", "Sim0_4", "Sim0_5",
                                        "Sim0_6", "Sim0_7", "Sim0_8", "Sim0_3", "Sim1_0", "Sim1_1", "Sim1_2",
                                        "Sim1_4", "Sim1_5", "Sim1_6", "Sim1_7", "Sim1_8", "Sim1_3"}));
}

TEST(KeyBindings, ConflictsAreTheLaterVisibleBindingsOfOneKeyModifiersAndComboFlag) {
    const Read read = readLines({
        "SimFirst -1 0 0X1E 1 0 0 1 \"\"",
        "SimHiddenTwin -1 0 0X1E 1 0 0 -2 \"\"",
        "SimSecond -1 0 0X1E 1 0 0 1 \"\"",
        "SimThird -1 0 0X1E 1 0 0 1 \"\"",
        "SimOtherModifiers -1 0 0X1E 2 0 0 1 \"\"",
        "SimOtherKey -1 0 0X1F 1 0 0 1 \"\"",
        // two chords on one key with the same modifiers conflict whatever their first key
        "SimChordC -1 0 0X1E 1 0X2E 2 1 \"\"",
        "SimChordV -1 0 0X1E 1 0X2F 4 1 \"\"",
        "SimHiddenAlone -1 0 0X20 0 0 0 -2 \"\"",
        "SimAfterHidden -1 0 0X20 0 0 0 1 \"\"",
    });
    // SimFirst holds its place and is not reported itself. A hidden binding is neither a conflict
    // nor the cause of one, so SimHiddenTwin and SimAfterHidden are absent. SimChordC is the first
    // with the combination flag, which leaves only SimChordV to be reported.
    EXPECT_EQ(callbacksOf(read.conflicts), (std::vector<std::string>{"SimSecond", "SimThird", "SimChordV"}));
}

TEST(KeyBindings, FindSameBindingLooksAtCallbackModifiersAndComboFlagOnly) {
    const Read read = readLines({
        "SimA -1 0 0X1E 1 0 0 1 \"\"",
        "SimA -1 0 0X1F 1 0 0 1 \"\"",
        "SimA -1 0 0X20 2 0 0 1 \"\"",
        "SimA -1 0 0X21 1 0X2E 0 1 \"\"",
    });
    // The result is an index into the list, or the list's size when nothing matches; with one
    // entry, 0 means found and 1 means not found. Key 42 matches although its key differs, key 43
    // fails on the modifiers and key 44 on the combination flag.
    const std::vector<KeyBinding> list = {read.keys[keyA].bindings[0]};
    EXPECT_EQ(findSameBinding(list, read.keys[42].bindings[0]), 0u);
    EXPECT_EQ(findSameBinding(list, read.keys[43].bindings[0]), 1u);
    EXPECT_EQ(findSameBinding(list, read.keys[44].bindings[0]), 1u);
}

TEST(KeyBindings, TokensSplitAtEverySpaceWithQuotesGrouping) {
    // Two spaces enclose an empty token, which is why a doubled space in a key line makes one
    // token too many.
    EXPECT_EQ(tokenizeKeyLine("a  b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(tokenizeKeyLine("a \"b c\"d \"e"), (std::vector<std::string>{"a", "b cd", "e"}));
    // A tab does not split, and a space at the end adds an empty token.
    EXPECT_EQ(tokenizeKeyLine("a\tb "), (std::vector<std::string>{"a\tb", ""}));
    EXPECT_EQ(tokenizeKeyLine("\"\""), (std::vector<std::string>{""}));
}

TEST(KeyBindings, ScanCodeTokens) {
    EXPECT_EQ(keyIndexForScanCode("0X1E"), keyA);
    EXPECT_EQ(keyIndexForScanCode("0x1e"), keyA);
    EXPECT_EQ(keyIndexForScanCode("0X01E"), -1);
    EXPECT_EQ(keyIndexForScanCode("1E"), -1);
    EXPECT_EQ(keyIndexForScanCode("0X"), -1);
    EXPECT_EQ(keyIndexForScanCode("0X1E "), -1);
    EXPECT_EQ(keyIndexForScanCode("0XFFFFFFFF"), -1);
    // The low 16 bits are those of A, so this would match if the number were cut to that size.
    EXPECT_EQ(keyIndexForScanCode("0X10001E"), -1);
    // every key of the picture but Pause has exactly one code
    std::vector<int> codesPerKey(94, 0);
    // Goes through every one-byte code and counts hits per key, so a key reached by two codes or
    // by none shows up.
    for (unsigned code = 0; code <= 0xFF; ++code) {
        char text[8];
        std::snprintf(text, sizeof text, "0X%X", code);
        const int key = keyIndexForScanCode(text);
        if (key >= 0) {
            ++codesPerKey[static_cast<std::size_t>(key)];
        }
    }
    for (int key = 0; key < 94; ++key) {
        EXPECT_EQ(codesPerKey[static_cast<std::size_t>(key)], key == 15 ? 0 : 1) << key;
    }
    // and it is the key of the picture that the code stands for; Pause (15) is skipped
    const std::vector<std::string>& codes = keyfixture::keyCodes();
    ASSERT_EQ(codes.size(), 93u);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // From index 15 on, the list of codes is one behind the keys: codes[40] is 0X1E, which is
        // key 41.
        EXPECT_EQ(keyIndexForScanCode(codes[i]), static_cast<int>(i < 15 ? i : i + 1)) << codes[i];
    }
}

TEST(KeyBindings, APilotsKeyFileIsReadWhole) {
    TempFolder folder;
    const keyfixture::KeyFile file = keyfixture::pilotKeyFile(1500);
    // Makes sure the generated file is really large, so the counts below mean something.
    ASSERT_GE(file.lines, 1000);
    folder.write("pilot.key", file.text);
    std::vector<KeyboardKey> keys;
    buildKeyboardKeys(keys);
    std::vector<KeyBinding> conflicts;
    ASSERT_TRUE(readKeyBindings(folder.file("pilot.key"), keys, conflicts));
    int bindings = 0;
    for (const KeyboardKey& key : keys) {
        bindings += static_cast<int>(key.bindings.size());
    }
    EXPECT_EQ(bindings, file.bindings);
    EXPECT_EQ(static_cast<int>(conflicts.size()), file.conflicts);
    // A full round of the generator is 217 lines, so 1500 lines reach the seventh round. Plain
    // bindings repeat from the fifth round on, which gives well over 100 conflicts.
    EXPECT_GT(file.conflicts, 100);
    EXPECT_TRUE(keys[15].bindings.empty());
}

TEST(KeyBindings, AFileThatCannotBeOpenedChangesNothing) {
    TempFolder folder;
    folder.write("one.key", "SimA -1 0 0X1E 0 0 0 1 \"\"\nSimB -1 0 0X1E 0 0 0 1 \"\"\n");
    std::vector<KeyboardKey> keys;
    buildKeyboardKeys(keys);
    std::vector<KeyBinding> conflicts;
    // Leaves two bindings and one conflict behind, so a failed read that cleared either would be
    // noticed.
    ASSERT_TRUE(readKeyBindings(folder.file("one.key"), keys, conflicts));
    EXPECT_FALSE(readKeyBindings(folder.file("missing.key"), keys, conflicts));
    // A folder's path counts as a file that cannot be opened.
    EXPECT_FALSE(readKeyBindings(folder.path(), keys, conflicts));
    EXPECT_EQ(keys[keyA].bindings.size(), 2u);
    EXPECT_EQ(conflicts.size(), 1u);
    folder.write("empty.key", "# nothing\n\nSimDoNothing -1 0 0X1E 0 0 0 1 \"\"");
    // A file that opens but has no usable line still succeeds and replaces the earlier result with
    // nothing.
    ASSERT_TRUE(readKeyBindings(folder.file("empty.key"), keys, conflicts));
    EXPECT_TRUE(keys[keyA].bindings.empty());
    EXPECT_TRUE(conflicts.empty());
}

} // namespace
