/*
 * Reads key files from a temporary prefix and compares the map that readKeyFile publishes with the
 * expected callbacks. That map is shared by the whole process, so each test that looks at it first
 * loads or publishes its own content. Other tests cover the way back, from the text of a captured
 * key to the callback bound to it, and a reader thread that fetches the map while files are being
 * reloaded.
 */
#include "SimFixture.h"

#include "simlink/KeyFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Found by GoogleTest through argument-dependent lookup, so it has to sit beside KeyFileEntry in
// the global namespace and not in the unnamed one below.
void PrintTo(const KeyFileEntry& entry, std::ostream* out) {
    *out << std::hex << "0x" << entry.scanCode << (entry.shift ? " shift" : "") << (entry.alt ? " alt" : "")
         << (entry.ctrl ? " ctrl" : "") << (entry.valid ? "" : " invalid");
}

namespace {

// One line of every kind the simulator writes, and the ways a line can be broken.
const std::string sampleKeyFile = "# KIVO key file\r\n"
                                  "   # an indented comment\n"
                                  "\t  \t\n"
                                  "SimDoNothing -1 0 0X10 0 0 0 -1 \"======== 1.00 GENERAL ========\"\n"
                                  "SimHSINav -1 0 0X23 2 0 0 1 \"HSI  Mode  NAV with spaces\"\r\n"
                                  "SimTriggerFirstDetent 0 -1 -2 0 0x0 0\n"
                                  "SimSevenTokens -1 0 0X1E 0 0 0\n"
                                  "SimFiveTokens -1 0 0X1E 0\n"
                                  "SimNoKey -1 0 0XFFFFFFFF 1 0 0 1 \"none\"\n"
                                  "SimLowerNoKey -1 0 0xffffffff 0 0 0 1 \"lower-case none\"\n"
                                  "SimTwoKeys -1 0 0X1E 1 0X2E 0 1 \"A then C\"\n"
                                  "SimAltCtrl -1 0 0X3B 6 0 0 1 \"F1\"\n"
                                  "SimModifierEight -1 0 0X3B 8 0 0 1 \"\"\n"
                                  "SimModifierText -1 0 0X1F abc 0 0 1 \"\"\n"
                                  "SimAllThree -1 0 0xc8 7 0 0 1 \"Up\"\n"
                                  "SimNoPrefix -1 0 1f 1 0 0 1 \"\"\n"
                                  "SimBadHex -1 0 0XZZ 0 0 0 1 \"\"\n"
                                  "SimEmptyHex -1 0 0X 0 0 0 1 \"\"\n"
                                  "SimTooWide -1 0 0X1001E 0 0 0 1 \"\"\n"
                                  "SimTwice -1 0 0X10 0 0 0 1 \"first\"\n"
                                  "SimDoubleBlank -1  0 0X10 0 0 0 1 \"\"\n"
                                  "\tSimTabbed -1 0 0X12 4 0 0 1 \"\"\t\n"
                                  "SimTwice -1 0 0X11 1 0 0 1 \"second\"\n";

KeyFileEntry entry(std::uint16_t code, bool shift, bool alt, bool ctrl) {
    return KeyFileEntry{code, shift, alt, ctrl, true};
}

TEST(KeyFile, ReadsEveryLineKindAndSkipsTheRest) {
    FixturePrefix prefix("");
    prefix.install("User/Config/Pilot.key", sampleKeyFile);
    ASSERT_TRUE(readKeyFile("Pilot"));

    // The fourth field is the key and the fifth the modifiers: Shift 1, Control 2, Alt 4. So 6 is
    // Control and Alt, while 8 and abc give none. A key wider than 16 bits becomes 0xFFFF and is
    // not cut down, so 0X1001E does not turn into 0x1E. Lines with seven fields or fewer, a second
    // key or unreadable hex are left out, and of two lines for one callback the later wins.
    const KeyFileMap expected = {
        {"SimHSINav", entry(0x23, false, false, true)},
        {"SimLowerNoKey", entry(0xFFFF, false, false, false)},
        {"SimAltCtrl", entry(0x3B, false, true, true)},
        {"SimModifierEight", entry(0x3B, false, false, false)},
        {"SimModifierText", entry(0x1F, false, false, false)},
        {"SimAllThree", entry(0xC8, true, true, true)},
        {"SimNoPrefix", entry(0x1F, true, false, false)},
        {"SimTooWide", entry(0xFFFF, false, false, false)},
        // the doubled blank keeps an empty token, so the key and modifier fields move one place on
        {"SimDoubleBlank", entry(0x0, false, false, false)},
        {"SimTabbed", entry(0x12, false, true, false)},
        {"SimTwice", entry(0x11, true, false, false)},
    };
    EXPECT_EQ(*keyFileMap(), expected);
    EXPECT_TRUE(keyFileMap()->at("SimLowerNoKey").isUnbound());
}

TEST(KeyFile, FolderAndFileFailures) {
    TempProgramFolder program;
    FixturePrefix prefix("");
    prefix.install("user/config/pilot.KEY", "SimPickle -1 0 0X39 0 0 0 1 \"Pickle\"\n");
    // the simulator's names ignore case
    ASSERT_TRUE(readKeyFile("Pilot"));
    ASSERT_EQ(keyFileMap()->size(), 1u);

    {
        MessageRecorder messages;
        setFalconFolder("");
        // Without a folder the read fails and the map from the earlier read stays in place.
        EXPECT_FALSE(readKeyFile("Pilot"));
        ASSERT_EQ(messages.boxes().size(), 1u);
        EXPECT_EQ(messages.boxes()[0].text, "First set Falcon BMS folder.");
        EXPECT_EQ(messages.boxes()[0].style, 16);
        EXPECT_EQ(keyFileMap()->size(), 1u);
        setFalconFolder(prefix.installFolder);
    }

    // A missing file counts as read, unlike a missing folder: the result is true and the old
    // callbacks are replaced by an empty map.
    EXPECT_TRUE(readKeyFile("Missing"));
    EXPECT_TRUE(keyFileMap()->empty());

    // Loads a callback again, so that the empty map at the end must come from the last read.
    ASSERT_TRUE(readKeyFile("Pilot"));
    prefix.write("drive_c/Outside.key", "SimOutside -1 0 0X1E 0 0 0 1 \"\"\n");
    EXPECT_TRUE(readKeyFile("../../Outside"));
    EXPECT_TRUE(keyFileMap()->empty());
}

TEST(KeyFile, ScanCodeNames) {
    int named = 0;
    // The counter is wider than the scan code because a 16-bit one would wrap at 0xFFFF and the
    // loop would not end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        named += keyNameForScanCode(static_cast<std::uint16_t>(code)).empty() ? 0 : 1;
    }
    EXPECT_EQ(named, 87);
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {
        {0x02, "Num1"},   {0x0B, "Num0"},   {0x1C, "Return"}, {0x29, "Tilde"},   {0x2B, "BackSlash"},
        {0x39, "Space"},  {0x44, "F10"},    {0x4E, "Add"},    {0x52, "Numpad0"}, {0x58, "F12"},
        {0xB5, "Divide"}, {0xC9, "PageUp"}, {0xD3, "Delete"}, {0x01, ""},        {0x2A, ""},
        {0x53, ""},       {0x9C, ""},       {0xFFFF, ""},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(keyNameForScanCode(code), name) << code;
    }
}

TEST(KeyFile, CallbackForKeyComboUsesCaptureOrder) {
    // SimBravo and SimAlpha share a key; the map is ordered by name, so the lookup answers
    // SimAlpha although it is listed second.
    publishKeyFileMap({
        {"SimBravo", entry(0x3B, false, true, true)},
        {"SimAlpha", entry(0x3B, false, true, true)},
        {"SimEscape", entry(0x01, false, false, false)},
        {"SimShiftUp", entry(0xC8, true, false, false)},
    });
    EXPECT_EQ(bmsCallbackForKeyCombo("CTRL-ALT-F1"), "SimAlpha");
    // The lookup compares text and knows only the order that a capture produces, whereas
    // KeyCombo::parse takes the prefixes in any order.
    EXPECT_EQ(bmsCallbackForKeyCombo("ALT-CTRL-F1"), "");
    EXPECT_EQ(bmsCallbackForKeyCombo("SHIFT-Up"), "SimShiftUp");
    // The entry exists, but scan code 0x01 has no key name, so no text can match it.
    EXPECT_EQ(bmsCallbackForKeyCombo("Escape"), "");
    EXPECT_EQ(bmsCallbackForKeyCombo("F1"), "");
    publishKeyFileMap({});
    EXPECT_EQ(bmsCallbackForKeyCombo("CTRL-ALT-F1"), "");
}

// Starting at 1000 gives the names equal length, so their order as text is their order in the
// file. The last of 50 is SimCallback1049 and the last of 400 is SimCallback1399, which the reader
// thread below relies on.
std::string keyFileOf(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "SimCallback" + std::to_string(1000 + i) + " -1 0 0X1E " + std::to_string(i % 8) +
                " 0 0 1 \"\"\n";
    }
    return text;
}

TEST(KeyFile, ReadersNeverSeeAHalfBuiltMap) {
    FixturePrefix prefix("");
    prefix.install("User/Config/Small.key", keyFileOf(50));
    prefix.install("User/Config/Large.key", keyFileOf(400));
    ASSERT_TRUE(readKeyFile("Small"));

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            // Fetched once per round so that the size and the last name belong to the same map;
            // two calls could fall on either side of a reload.
            const auto map = keyFileMap();
            const std::size_t size = map->size();
            if ((size != 50 && size != 400) ||
                map->rbegin()->first != "SimCallback" + std::to_string(999 + size)) {
                ++torn;
            }
        }
    });
    // Small is already loaded, so beginning with Large makes each of the 40 reads change the size.
    for (int i = 0; i < 40; ++i) {
        readKeyFile(i % 2 == 0 ? "Large" : "Small");
    }
    // Set before the join, since the reader loops until it sees it.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
