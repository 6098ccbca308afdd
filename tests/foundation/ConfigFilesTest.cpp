/*
 * Checks how the configuration and layout files are created from built-in templates, and how a
 * file of another version is set aside under a free .old name before a new one takes its place.
 * The fixture's tests put files into a temporary program folder, run the function and then compare
 * the files and the recorded message boxes. The layout check needs configDocument loaded first,
 * because the layout name comes from there, while the configuration check works on the file
 * itself. The last test needs no files and compares version numbers.
 */
#include "foundation/ConfigFiles.h"
#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The exact bytes expected of a new configuration, with its tabs and without a newline after the
// closing tag. A change to the template has to be repeated here, since three tests compare the
// whole file with this text.
const std::string expectedConfig = "<?xml version=\"1.0\"?>\n"
                                   "<APPS version=\"1.2\">\n"
                                   "\t<UI>\n"
                                   "\t\t<pos x=\"\" y=\"\"/>\n"
                                   "\t</UI>\n"
                                   "\t<Falcon>\n"
                                   "\t\t<windowed>true</windowed>\n"
                                   "\t\t<path></path>\n"
                                   "\t</Falcon>\n"
                                   "\t<Server refreshRate=\"30\" port=\"53000\">\n"
                                   "\t\t<texturehook>false</texturehook>\n"
                                   "\t\t<keyserver>false</keyserver>\n"
                                   "\t</Server>\n"
                                   "\t<Client refreshRate=\"30\" runserver=\"false\">\n"
                                   "\t\t<texturehook>false</texturehook>\n"
                                   "\t\t<server port=\"53000\">local</server>\n"
                                   "\t\t<smoothtextures>true</smoothtextures>\n"
                                   "\t\t<mipmaptextures>true</mipmaptextures>\n"
                                   "\t\t<layout>default.xml</layout>\n"
                                   "\t</Client>\n"
                                   "</APPS>";

// Each test gets its own program folder and message recorder. configDocument is global and
// outlives them, so TearDown clears it to keep one test's layout name out of the next.
class ConfigFiles : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;

    void TearDown() override { configDocument.clear(); }

    // Writes a minimal configuration that names the layout and loads it into the global
    // configDocument, where checkLayoutFile finds the name. A failed ASSERT_TRUE returns only from
    // this helper, so the calling test would carry on.
    void configureLayout(const std::string& name) {
        folder.write("conf/KIVO64.xml",
                     "<APPS version=\"1.2\"><Client><layout>" + name + "</layout></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
};

TEST_F(ConfigFiles, DefaultConfigurationIsTheTemplate) {
    ASSERT_TRUE(createDefaultConfigFile());
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), expectedConfig);
    ConfigDocument document(folder.file("conf/KIVO64.xml"));
    ASSERT_TRUE(document.loaded());
    const auto* client = firstChildElement(firstChildElement(&document, "APPS"), "Client");
    EXPECT_EQ(getChildText(client, "layout"), "default.xml");
    EXPECT_EQ(getChildAttribute(client, "server", "port"), "53000");
    EXPECT_EQ(getChildText(firstChildElement(firstChildElement(&document, "APPS"), "Falcon"), "path"), "");
}

TEST_F(ConfigFiles, EmptyLayoutHoldsTheMainWindow) {
    ASSERT_TRUE(createEmptyLayoutFile("default.xml"));
    const std::string text = folder.read("layouts/default.xml");
    // 22 is the length of the expected opening: 9 for the WINDOWS tag, 2 for newline and tab, 8
    // for the WINDOW tag and 3 for a newline and two tabs.
    EXPECT_EQ(text.substr(0, 22), "<WINDOWS>\n\t<WINDOW>\n\t\t");
    EXPECT_NE(
        text.find(
            "\t\t<image></image>\n\t</WINDOW>\n</WINDOWS>\n<MISC>\n\t<version>1.2</version>\n</MISC>\n"),
        std::string::npos);
    ConfigDocument layout(folder.file("layouts/default.xml"));
    ASSERT_TRUE(layout.loaded());
    const auto* window = firstChildElement(firstChildElement(&layout, "WINDOWS"), "WINDOW");
    EXPECT_EQ(getChildText(window, "name"), "KIVO");
    EXPECT_EQ(getChildText(window, "background"), "2f3438");
    EXPECT_EQ(getChildInt(window, "width"), 800);
    EXPECT_EQ(layout.getValue("MISC", "version"), "1.2");
}

TEST_F(ConfigFiles, CreationFailuresShowTheirBox) {
    // Without their folders neither file can be written, which forces both failures; the creating
    // functions are not expected to make the folders themselves.
    std::filesystem::remove_all(folder.file("conf"));
    std::filesystem::remove_all(folder.file("layouts"));
    EXPECT_FALSE(createDefaultConfigFile());
    EXPECT_FALSE(createEmptyLayoutFile("default.xml"));
    const auto boxes = messages.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Unable to create default configuration file");
    EXPECT_EQ(boxes[0].style, 16);
    EXPECT_EQ(boxes[0].caption, "KIVO64 suite");
    EXPECT_EQ(boxes[1].text, "Unable to create empty layout file");
}

TEST_F(ConfigFiles, ConfigVersionTable) {
    struct Case {
        std::string root;
        bool replaced;
    };
    // The version has to match as text: "1.20" is replaced although it equals 1.2 as a number. It
    // also counts only on an APPS root, so OTHER with version 1.2 is replaced too.
    const Case cases[] = {
        {"<APPS version=\"1.2\"><UI/></APPS>", false}, {"<APPS><UI/></APPS>", true},
        {"<APPS version=\"\"><UI/></APPS>", true},     {"<APPS version=\"1.0\"><UI/></APPS>", true},
        {"<APPS version=\"1.20\"><UI/></APPS>", true}, {"<OTHER version=\"1.2\"/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // The kept file of the row before must go first; otherwise this row's file would be kept
        // as .old.2 and the comparison with .old would fail.
        std::filesystem::remove(folder.file("conf/KIVO64.xml.old"));
        folder.write("conf/KIVO64.xml", c.root);
        checkConfigVersion();
        if (c.replaced) {
            EXPECT_EQ(folder.read("conf/KIVO64.xml"), expectedConfig);
            EXPECT_EQ(folder.read("conf/KIVO64.xml.old"), c.root);
        } else {
            EXPECT_EQ(folder.read("conf/KIVO64.xml"), c.root);
            EXPECT_FALSE(std::filesystem::exists(folder.file("conf/KIVO64.xml.old")));
        }
    }
    const auto boxes = messages.boxes();
    // One box for each of the five replaced rows; the matching first row shows none.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text,
              "Found a NON COMPATIBLE configuration file (KIVO64.xml).\nA new KIVO64.xml will be "
              "created and the old one renamed to KIVO64.xml.old");
    EXPECT_EQ(boxes[0].style, 48);
}

TEST_F(ConfigFiles, UnreadableConfigIsLeftToTheCaller) {
    // The APPS element is never closed, so the file does not parse and its version 1.0 is not
    // judged. A layout that does not parse is handled differently: the last row of
    // LayoutVersionTable is replaced.
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.0\">");
    checkConfigVersion();
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), "<APPS version=\"1.0\">");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ConfigFiles, ExistingOldFileIsNeverReplaced) {
    folder.write("conf/KIVO64.xml.old", "first");
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.1\"/>");
    checkConfigVersion();
    EXPECT_EQ(folder.read("conf/KIVO64.xml.old"), "first");
    // With .old taken, the next name tried is .old.2; there is no .old.1.
    EXPECT_EQ(folder.read("conf/KIVO64.xml.old.2"), "<APPS version=\"1.1\"/>");
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), expectedConfig);
}

TEST_F(ConfigFiles, FailedRenameLeavesTheIncompatibleFileUntouched) {
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.1\"/>");
    // every ".old" name is taken by a folder, so the file cannot be kept; it must not be overwritten either
    std::filesystem::create_directories(folder.file("conf/KIVO64.xml.old"));
    // Together with .old this blocks 1000 names. The range must cover every number
    // checkConfigVersion tries, or it would find a free name and the rename would succeed.
    for (int n = 2; n <= 1000; ++n) {
        std::filesystem::create_directories(folder.file("conf/KIVO64.xml.old." + std::to_string(n)));
    }
    checkConfigVersion();
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), "<APPS version=\"1.1\"/>");
    const auto boxes = messages.boxes();
    // The warning about the incompatible file still comes first; the second box, with another
    // style, belongs to the failed rename.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].style, 16);
}

TEST_F(ConfigFiles, LayoutVersionTable) {
    struct Case {
        std::string text;
        bool replaced;
    };
    // Only the exact version keeps a layout. A wrong version, an empty MISC, no MISC at all and
    // text that does not parse all lead to a replacement, with the old text kept in mine.xml.old.
    const Case cases[] = {
        {"<WINDOWS/><MISC><version>1.2</version></MISC>", false},
        {"<WINDOWS/><MISC><version>1.0</version></MISC>", true},
        {"<WINDOWS/><MISC/>", true},
        {"<WINDOWS/>", true},
        {"<WINDOWS><MISC>", true},
    };
    configureLayout("mine.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove(folder.file("layouts/mine.xml.old"));
        folder.write("layouts/mine.xml", c.text);
        checkLayoutFile();
        if (c.replaced) {
            EXPECT_EQ(folder.read("layouts/mine.xml.old"), c.text);
            ConfigDocument fresh(folder.file("layouts/mine.xml"));
            EXPECT_EQ(fresh.getValue("MISC", "version"), "1.2");
        } else {
            EXPECT_EQ(folder.read("layouts/mine.xml"), c.text);
        }
    }
    const auto boxes = messages.boxes();
    // Four of the five rows are replaced, and each shows one box, the unparsable one included.
    ASSERT_EQ(boxes.size(), 4u);
    // 44 characters reach just past the file name: 36 up to and including the bracket, then 8 for
    // mine.xml.
    EXPECT_EQ(boxes[0].text.substr(0, 44), "Found a NON COMPATIBLE layout file (mine.xml");
    EXPECT_EQ(boxes[0].style, 48);
}

TEST_F(ConfigFiles, MissingLayoutIsCreatedWithoutWarning) {
    configureLayout("new.xml");
    checkLayoutFile();
    // Loading the new file proves that it was created and parses. No box is expected, because
    // nothing of the user's was set aside.
    ConfigDocument fresh(folder.file("layouts/new.xml"));
    EXPECT_TRUE(fresh.loaded());
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ConfigFiles, LayoutNameMustStayInsideLayouts) {
    // The names cover a path that climbs out of layouts, the bare parent folder, a subfolder, and
    // a backslash, which separates folders on Windows but is an ordinary character elsewhere.
    for (const std::string name : {"../conf/KIVO64.xml", "..", "sub/x.xml", "a\\b.xml"}) {
        SCOPED_TRACE(name);
        configureLayout(name);
        checkLayoutFile();
        // The creating function has to refuse the name by itself too, since it can be called
        // without checkLayoutFile.
        EXPECT_FALSE(createEmptyLayoutFile(name));
    }
    EXPECT_EQ(folder.read("conf/KIVO64.xml").find("<APPS"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("layouts/sub")));
    EXPECT_NE(folder.read("logs/log.txt").find("Refused layout file name \"../conf/KIVO64.xml\""),
              std::string::npos);
}

TEST(VersionCompare, AgainstProgramVersion) {
    EXPECT_EQ(programVersion, "v1.2.1");
    struct Case {
        const char* offered;
        bool newer;
    };
    // Parts are compared as numbers from the left, and missing ones do not make a version newer:
    // "1.3" and "2" are newer than 1.2.1, "1.2" is not. A suffix counts only after equal parts, so
    // "1.2.1_1" is newer but "1.2.0_5" is not. Empty or non-numeric text is never newer, a leading
    // space is accepted, and 99999999999, too large for a 32-bit integer, must still count as
    // newer.
    const Case cases[] = {
        {"1.2.2", true},    {"1.3.0", true},
        {"2.0.0", true},    {"1.2.1", false},
        {"1.2.1_1", true},  {"1.1.9", false},
        {"1.2.0_5", false}, {"1.2", false},
        {"1.3", true},      {"2", true},
        {"", false},        {"x.y.z", false},
        {" 1.2.10", true},  {"99999999999.0.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewerVersion(c.offered), c.newer) << c.offered;
    }
}

} // namespace
