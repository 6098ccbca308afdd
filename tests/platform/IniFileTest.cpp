/*
 * Checks readProfileString against a fixture file and a file written on the spot: how sections and
 * keys are matched, how values are trimmed or unquoted, and when the default is returned.
 */
#include "platform/IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string pilotFile = std::string(KIVO_TEST_FIXTURES) + "/ini/pilot.ini";

TEST(IniFile, ReadsAsTheSystemsProfileReaderDoes) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // A key that is present without a value gives an empty string, not the default. The ICP row
    // asks for a key that exists under general, so a key counts only within its own section.
    const Case cases[] = {
        {"STPT", "target_0", "1000.5,2000.25,-500,2"},
        {"Stpt", "TARGET_0", "1000.5,2000.25,-500,2"},
        {"general", "NAME", "first"},
        {"STPT", "quoted", "  spaced  "},
        {"STPT", "empty", ""},
        {"STPT", "inline", "12 ; not a comment here"},
        {"STPT", "indented", "kept"},
        {"STPT", "late", "after a repeated section"},
        {"STPT", "missing", "default"},
        {"ICP", "name", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::readProfileString(pilotFile, c.section, c.key, "default"), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST(IniFile, LongLinesAreReadWhole) {
    // A reader with a shorter line buffer would cut this value, or take its rest for a line of its
    // own.
    const std::string value(300, '7');
    TempFolder folder;
    folder.write("long.ini", "[A]\nlong=" + value + "\nnext=1\n");
    EXPECT_EQ(platform::readProfileString(folder.file("long.ini"), "a", "long", ""), value);
    EXPECT_EQ(platform::readProfileString(folder.file("long.ini"), "a", "next", ""), "1");
}

TEST(IniFile, MissingFileGivesTheDefault) {
    EXPECT_EQ(platform::readProfileString(pilotFile + ".none", "STPT", "target_0", "none"), "none");
}

} // namespace
