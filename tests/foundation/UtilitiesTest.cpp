/*
 * Checks the text, file and path helpers by their results, mostly through tables of input and
 * expected output. The string tests need nothing but their arguments, while the file and path
 * tests first build temporary folders and compare what the helpers report with what was written
 * there. The expected values fix the edge cases other code can build on: empty strings, missing
 * folders, repeated separators and bytes without a printable mapping.
 */
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/StringUtils.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Parts = std::vector<std::string>;

TEST(StringUtils, Trim) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {{"\tabc \r\n", "abc"}, {"   ", ""}, {"", ""}, {"a b", "a b"}, {"\v\fx\f", "x"}};
    // Each case is copied because trim changes the string it is given, and the table is const.
    for (Case c : cases) {
        std::string& result = trim(c.text, " \f\n\r\t\v");
        // The returned reference must be the argument itself, so a caller may use either the
        // result or its own variable.
        EXPECT_EQ(&result, &c.text);
        EXPECT_EQ(c.text, c.trimmed);
    }
    std::string custom = "--a-b--";
    EXPECT_EQ(trim(custom, "-"), "a-b");
}

TEST(StringUtils, Split) {
    // A separator at the very end adds no empty last part, but empty parts before it are kept, so
    // "a,,b," gives three parts and "," gives one. The parentheses keep the macro from splitting
    // its arguments at the commas inside the braces.
    EXPECT_EQ(split("a,,b,", ','), (Parts{"a", "", "b"}));
    EXPECT_EQ(split(",a", ','), (Parts{"", "a"}));
    EXPECT_EQ(split("", ','), Parts{});
    EXPECT_EQ(split("abc", ','), Parts{"abc"});
    EXPECT_EQ(split(",", ','), Parts{""});
}

TEST(StringUtils, PrefixSuffixReplace) {
    // A suffix longer than the text must give false rather than reach before the start of the
    // text.
    EXPECT_FALSE(endsWith("ml", ".xml"));
    EXPECT_TRUE(endsWith("a.xml", ".xml"));
    EXPECT_TRUE(endsWith("a", ""));
    EXPECT_TRUE(startsWith("anything", ""));
    EXPECT_TRUE(startsWith("* app", "* "));
    EXPECT_FALSE(startsWith("a* ", "* "));
    EXPECT_EQ(replaceFirst("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(replaceFirst("abc", "x", "+"), "abc");
}

TEST(StringUtils, CaseInsensitiveEquality) {
    EXPECT_TRUE(equalsIgnoreCase("Korea KTO", "kOREA kto"));
    // Equal beginnings are not enough: the lengths must match too.
    EXPECT_FALSE(equalsIgnoreCase("Korea KTO", "Korea KT"));
    EXPECT_TRUE(charEqualsIgnoreCase('A', 'a'));
    EXPECT_FALSE(charEqualsIgnoreCase('\xC9', '\xE9')); // only the C locale's mapping
}

TEST(StringUtils, Windows1252CodePoints) {
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    // From 0x80 to 0x9F the table differs from Latin-1, as with 0x80 giving 0x20AC, but the bytes
    // 0x81, 0x8D and 0x9D have no character there and map to themselves.
    const Case cases[] = {{0x00, 0x00},   {0x41, 0x41}, {0x7F, 0x7F},   {0x80, 0x20AC}, {0x81, 0x81},
                          {0x8A, 0x0160}, {0x8D, 0x8D}, {0x96, 0x2013}, {0x9D, 0x9D},   {0x9F, 0x0178},
                          {0xA0, 0xA0},   {0xB0, 0xB0}, {0xE9, 0xE9},   {0xFF, 0xFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(windows1252CodePoint(c.byte), c.codePoint) << int(c.byte);
    }
}

TEST(StringUtils, PlainFileNames) {
    // Dots are refused just as the whole names "." and "..", so "..x" passes.
    for (const char* good : {"default.xml", "my layout.xml", "NULL", "..x"}) {
        EXPECT_TRUE(isPlainFileName(good)) << good;
    }
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "../up"}) {
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    }
}

TEST(FileUtils, ListFilesSortedWithoutFolders) {
    TempFolder folder;
    for (const char* name : {"b.xml", "A.xml", "a.xml", "notes.txt", "Z.XML"}) {
        folder.write(std::string("layouts/") + name, "x");
    }
    // A folder whose name matches the suffix must still be left out, which also keeps the
    // unfiltered count at five.
    std::filesystem::create_directories(folder.file("layouts/dir.xml"));
    // The order is by byte value, capitals first, and the suffix match respects case, so Z.XML is
    // missing. A.xml and a.xml are two files just on a case-sensitive file system.
    EXPECT_EQ(listFiles(folder.file("layouts"), ".xml"), (Parts{"A.xml", "a.xml", "b.xml"}));
    EXPECT_EQ(listFiles(folder.file("layouts"), "").size(), 5u);
    EXPECT_TRUE(listFiles(folder.file("missing"), "").empty());
}

TEST(FileUtils, ExistsAndProgramFolder) {
    TempFolder folder;
    folder.write("f.txt", "x");
    EXPECT_TRUE(fileExists(folder.file("f.txt")));
    EXPECT_FALSE(fileExists(folder.file("g.txt")));
    // A folder exists but does not count as a file.
    EXPECT_FALSE(fileExists(folder.path()));
    const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(getProgramFolder(), self);
}

TEST(Globals, ProgramPathJoinsBothSeparators) {
    TempProgramFolder folder;
    // A leading backslash must not lead to a doubled slash, and a path without one still gets its
    // separator.
    EXPECT_EQ(programPath("\\conf\\KIVO64.xml"), folder.path() + "/conf/KIVO64.xml");
    EXPECT_EQ(programPath("layouts/a.xml"), folder.path() + "/layouts/a.xml");
}

} // namespace
