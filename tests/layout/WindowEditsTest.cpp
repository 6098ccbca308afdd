/*
 * Checks creating, editing, deleting and saving the window entries of a layout, on real files in a
 * temporary program folder. The edits work on shared documents and a shared layout name, which
 * SetUp points at that folder. A change reaches the document in memory and the layout file, and
 * with it the gauges that name the window and the window's mask pictures, so the tests compare the
 * returned result, a fresh read of the file and the pictures on disk. Failed saves are brought
 * about by a directory that stands where the file should be written.
 */
#include "ui/layout/WindowEdits.h"

#include "TempFolder.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "runtime/WindowEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Left is the masked window: its background is its own name with .png. ADI names it exactly and
// HSI in another letter case, which tells the exact matching of gauges from the case-blind
// matching of window names.
const std::string smallLayout =
    "<WINDOWS>"
    "<WINDOW><name>KIVO</name><width>800</width><height>600</height><posx>0</posx><posy>0</posy>"
    "<fullscreen>false</fullscreen><border>true</border><visible>true</visible><background>2f3438</"
    "background>"
    "<antialias>false</antialias><image></image></WINDOW>"
    "<WINDOW><name>Left</name><width>300</width><height>200</height><posx>10</posx><posy>20</posy>"
    "<fullscreen>false</fullscreen><border>false</border><visible>true</visible><background>Left.png</"
    "background>"
    "</WINDOW>"
    "<WINDOW><name>Right</name><width>300</width><height>200</height><posx>400</posx><posy>20</posy>"
    "<fullscreen>false</fullscreen><border>true</border><visible>true</visible><background>112233</"
    "background>"
    "<image></image><antialias>false</antialias><showkey>A</showkey></WINDOW>"
    "</WINDOWS>"
    "<ADI><window>Left</window></ADI><HSI><window>left</window></HSI><RPM><window>Right</window></RPM>"
    "<MISC><version>1.2</version></MISC>";

// FUEL is not in the layout, so the edits also meet a section that is absent.
const std::vector<std::string> sections = {"ADI", "HSI", "RPM", "FUEL"};

// The small layout as the current layout "cockpit.xml" of a temporary program folder, with a mask builder
// that records what it was asked and what the gauges said at that moment.
class WindowEdits : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("conf/KIVO64.xml", "<APPS><Client><layout>cockpit.xml</layout></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        folder.write("layouts/cockpit.xml", smallLayout);
        // Mask picture names are made from this name, so it has to match the document loaded
        // below.
        layoutFileName = "cockpit.xml";
        ASSERT_TRUE(layoutDocument.load(folder.file("layouts/cockpit.xml")));
    }
    void TearDown() override {
        // The documents outlive the test object, so leaving them filled would pass this test's
        // state to the next.
        layoutDocument.clear();
        configDocument.clear();
    }

    WindowForm formOf(const std::string& name) {
        WindowForm form;
        form.name = name;
        return form;
    }
    // Reads the file anew and not the shared document, so a change that was not written does not
    // show. An unknown name gives a default entry.
    WindowEntry stored(const std::string& name) {
        ConfigDocument file(folder.file("layouts/" + layoutFileName));
        const tinyxml2::XMLElement* window = findWindowElement(&file, name);
        return window ? readWindowEntry(window) : WindowEntry{};
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(folder.file(relative)); }

    // Reports success and writes a small file under the mask's name. Layout name and gauge window
    // are read when the builder is called, not when it is made, so they show what had changed by
    // then.
    MaskBuilder recordingBuilder() {
        return [this](tinyxml2::XMLElement*, const std::string& name) {
            masksBuilt.push_back(layoutFileName + ":" + name);
            gaugeWindowAtBuild = getChildText(firstChildElement(&layoutDocument, "ADI"), "window");
            folder.write("images/" + maskPictureName(layoutFileName, name), "png");
            return true;
        };
    }

    TempProgramFolder folder;
    std::vector<std::string> masksBuilt;
    std::string gaugeWindowAtBuild;
};

// Names are compared without letter case, so left collides with Left. A colour needs six hex
// digits: 2f343 has five, and g0ffff holds a g. Empty width and colour are no error here and
// become 800 and 2F3438.
TEST_F(WindowEdits, CreateFillsTheDefaultsAndRefusesWhatCannotBeStored) {
    const std::string before = folder.read("layouts/cockpit.xml");
    struct Case {
        std::string name, width, colour, message;
    };
    const Case refused[] = {
        {"", "", "", "Please enter the name for the window"},
        {"left", "", "", "Duplicate window name, please choose a new one"},
        {"RIGHT", "", "", "Duplicate window name, please choose a new one"},
        {"a/b", "", "", "A window name cannot hold \"/\", \"\\\", \"..\" or control characters."},
        {"..", "", "", "A window name cannot hold \"/\", \"\\\", \"..\" or control characters."},
        {"New", "0", "", "width can't be 0"},
        {"New", "", "2f343", "Please insert a valid color."},
        {"New", "", "g0ffff", "Please insert a valid color."},
    };
    for (const Case& c : refused) {
        WindowForm form = formOf(c.name);
        form.width = c.width;
        form.colour = c.colour;
        const FormResult result = createWindowEntry(form);
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(result.style, 16) << c.name;
    }
    EXPECT_EQ(folder.read("layouts/cockpit.xml"), before) << "a refused create writes nothing";

    WindowForm form = formOf("Centre");
    // Create takes no mask builder, and the background stored below is still the default colour,
    // not Centre.png.
    form.masked = true;
    ASSERT_TRUE(createWindowEntry(form).ok());
    const WindowEntry entry = stored("Centre");
    EXPECT_EQ(std::vector<std::string>({entry.width, entry.height, entry.posx, entry.posy, entry.fullscreen,
                                        entry.border, entry.visible, entry.background, entry.image,
                                        entry.antialias, entry.showkey}),
              std::vector<std::string>(
                  {"800", "600", "0", "0", "false", "true", "true", "2F3438", "", "false", "NULL"}));
    EXPECT_EQ(readWindowEntry(windowElements(&layoutDocument).back()).name, "Centre") << "read back, last";
}

// With no WINDOWS element there is nothing to append to, so create has to make one first.
TEST_F(WindowEdits, ALayoutWithoutWindowsGetsTheSection) {
    folder.write("layouts/cockpit.xml", "<MISC><version>1.2</version></MISC>");
    ASSERT_TRUE(layoutDocument.load(folder.file("layouts/cockpit.xml")));
    ASSERT_TRUE(createWindowEntry(formOf("KIVO")).ok());
    EXPECT_EQ(stored("KIVO").width, "800");
}

// The form has to pass in full before the entry changes. Were name or position stored first, the
// bad colour would leave a half-changed entry and the retry would find Other already taken.
TEST_F(WindowEdits, ARefusedEditLeavesTheEntryAndARetryIsNoDuplicate) {
    WindowForm form = formOf("Other");
    form.width = "300";
    form.height = "200";
    form.x = "5";
    form.y = "-7";
    form.colour = "12345";
    const FormResult refused = saveWindowEdit("Right", form, sections, recordingBuilder());
    EXPECT_EQ(refused.message, "Please insert a valid color.");
    EXPECT_EQ(refused.focus, "txtWindowColor");
    EXPECT_EQ(getChildText(findWindowElement(&layoutDocument, "Right"), "posx"), "400") << "nothing stored";
    EXPECT_EQ(findWindowElement(&layoutDocument, "Other"), nullptr);

    form.colour = "aBcDeF";
    ASSERT_TRUE(saveWindowEdit("Right", form, sections, recordingBuilder()).ok()) << "no duplicate on retry";
    const WindowEntry entry = stored("Other");
    EXPECT_EQ(entry.background, "aBcDeF");
    EXPECT_EQ(entry.posy, "-7");
    // A new name has to be carried to the gauges too, or RPM would point at a window that is gone.
    EXPECT_EQ(getChildText(firstChildElement(&layoutDocument, "RPM"), "window"), "Other");

    struct Bad {
        void (*spoil)(WindowForm&);
        const char* message;
    };
    // An edit refuses an empty position, where create fills in 0. Each case spoils a copy, so only
    // one field is wrong at a time.
    for (const Bad& bad : {Bad{[](WindowForm& f) { f.width = "0"; }, "width can't be 0"},
                           Bad{[](WindowForm& f) { f.x = ""; }, "posx can't be empty"},
                           Bad{[](WindowForm& f) { f.name = ""; }, "Window name cannot be empty"}}) {
        WindowForm spoilt = form;
        bad.spoil(spoilt);
        EXPECT_EQ(saveWindowEdit("Other", spoilt, sections, recordingBuilder()).message, bad.message);
    }
    // The search for duplicates has to skip the window being edited, or OTHER would collide with
    // Other.
    WindowForm caseOnly = form;
    caseOnly.name = "OTHER";
    EXPECT_TRUE(saveWindowEdit("Other", caseOnly, sections, recordingBuilder()).ok()) << "letter case alone";
    EXPECT_EQ(stored("other").name, "OTHER");
}

// The gauges must already say Wing when the builder runs; one that looks them up by window name
// would otherwise find none. A .rgn file left under the new name belongs to an older picture, so
// it is removed along with the old name's files.
TEST_F(WindowEdits, AMaskedRenameMovesTheGaugesBeforeTheMaskIsBuilt) {
    folder.write("images/cockpit_Left.png", "old");
    folder.write("images/cockpit_Left.rgn", "old");
    folder.write("images/cockpit_Wing.rgn", "stale");
    WindowForm form = formOf("Wing");
    form.width = "300";
    form.height = "200";
    form.x = "10";
    form.y = "20";
    form.masked = true;
    ASSERT_TRUE(saveWindowEdit("Left", form, sections, recordingBuilder()).ok());
    EXPECT_EQ(masksBuilt, std::vector<std::string>({"cockpit.xml:Wing"}));
    EXPECT_EQ(gaugeWindowAtBuild, "Wing");
    EXPECT_EQ(stored("Wing").background, "Wing.png");
    EXPECT_EQ(getChildText(firstChildElement(&layoutDocument, "HSI"), "window"), "left")
        << "exact names only";
    EXPECT_FALSE(exists("images/cockpit_Left.png"));
    EXPECT_FALSE(exists("images/cockpit_Left.rgn"));
    EXPECT_FALSE(exists("images/cockpit_Wing.rgn")) << "the new name's stale cache goes too";
    EXPECT_TRUE(exists("images/cockpit_Wing.png"));

    // Without the mask a colour replaces Wing.png as the background, so nothing names the picture
    // any more.
    form.masked = false;
    form.colour = "2F3438";
    ASSERT_TRUE(saveWindowEdit("Wing", form, sections, recordingBuilder()).ok());
    EXPECT_EQ(stored("Wing").background, "2F3438");
    EXPECT_FALSE(exists("images/cockpit_Wing.png")) << "unmasking deletes the mask";
}

// After a failed save the file still names the old masks, so they must survive. The recording
// builder writes "png" over the picture, so reading "old" means that the content was kept or put
// back.
TEST_F(WindowEdits, AFailedSaveKeepsTheMasksTheFileStillNames) {
    folder.write("images/cockpit_Left.png", "old");
    folder.write("images/cockpit_Left.rgn", "old");
    folder.write("layouts/old.xml", smallLayout);
    folder.write("images/old_Left.png", "replaced");
    std::filesystem::remove(folder.file("layouts/cockpit.xml"));
    std::filesystem::create_directories(folder.file("layouts/cockpit.xml"));
    WindowForm form = formOf("Left");
    form.width = "300";
    form.height = "200";
    form.x = "10";
    form.y = "20";
    for (const bool masked : {true, false}) {
        form.masked = masked;
        EXPECT_FALSE(saveWindowEdit("Left", form, sections, recordingBuilder()).ok()) << masked;
        EXPECT_EQ(folder.read("images/cockpit_Left.png"), "old") << masked;
        EXPECT_EQ(folder.read("images/cockpit_Left.rgn"), "old") << masked;
    }

    // an overwrite that cannot be written leaves the replaced layout's masks as they were
    std::filesystem::remove_all(folder.file("layouts/cockpit.xml"));
    folder.write("layouts/cockpit.xml", smallLayout);
    ASSERT_TRUE(layoutDocument.load(folder.file("layouts/cockpit.xml")));
    std::filesystem::remove(folder.file("layouts/old.xml"));
    std::filesystem::create_directories(folder.file("layouts/old.xml"));
    folder.write("images/old_Left.png", "replaced");
    // Left is masked in the current layout, so a successful overwrite would replace old_Left.png.
    // After the failure its content has to be the old one, and no .kept copy may stay behind.
    EXPECT_FALSE(saveLayoutAs("old.xml", true, recordingBuilder()).ok());
    EXPECT_EQ(folder.read("images/old_Left.png"), "replaced");
    EXPECT_FALSE(exists("images/old_Left.png.kept"));
}

// The form counts from a monitor's corner, the file from the desktop's: 1920 + 10 = 1930 and 100 -
// 5 = 95. The offset may be negative.
TEST_F(WindowEdits, MonitorRelativePositionsAreStoredOnTheDesktop) {
    WindowForm form = formOf("Right");
    form.width = "300";
    form.height = "200";
    form.colour = "112233";
    form.x = "10";
    form.y = "-5";
    form.originX = 1920;
    form.originY = 100;
    ASSERT_TRUE(saveWindowEdit("Right", form, sections, recordingBuilder()).ok());
    EXPECT_EQ(stored("Right").posx, "1930");
    EXPECT_EQ(stored("Right").posy, "95");
}

// Only ADI names Left exactly, so only it goes with the window. The refusal for the main window
// has style 64, where a refused create has 16.
TEST_F(WindowEdits, DeleteTakesTheWindowsGaugesAndSparesTheMainWindow) {
    const FormResult refused = deleteWindowEntry("KIVO", sections);
    EXPECT_EQ(refused.message, "Can't delete main KIVO window");
    EXPECT_EQ(refused.style, 64);
    ASSERT_TRUE(deleteWindowEntry("Left", sections).ok());
    ConfigDocument file(folder.file("layouts/cockpit.xml"));
    EXPECT_EQ(findWindowElement(&file, "Left"), nullptr);
    EXPECT_EQ(firstChildElement(&file, "ADI"), nullptr);
    EXPECT_NE(firstChildElement(&file, "HSI"), nullptr) << "another letter case is another window";
    EXPECT_NE(firstChildElement(&file, "RPM"), nullptr);
}

// A window that could not be written must not stay in memory, or the document would show an entry
// that the file lacks.
TEST_F(WindowEdits, AFailedSaveIsReportedAndTheDocumentFollowsTheFile) {
    std::filesystem::remove(folder.file("layouts/cockpit.xml"));
    std::filesystem::create_directories(folder.file("layouts/cockpit.xml"));
    const FormResult result = createWindowEntry(formOf("Centre"));
    EXPECT_EQ(result.message, "Could not save the layout file " + folder.file("layouts/cockpit.xml") + ".");
    EXPECT_EQ(findWindowElement(&layoutDocument, "Centre"), nullptr);
}

// Only .xml counts as the extension, so a.b becomes a.b.xml. An empty result stands for a refused
// name; an empty input is not refused and gives .xml.
TEST_F(WindowEdits, LayoutNamesGetTheirExtensionAndStayInsideTheFolder) {
    const std::map<std::string, std::string> names = {{"cockpit", "cockpit.xml"},
                                                      {"cockpit.xml", "cockpit.xml"},
                                                      {"", ".xml"},
                                                      {"a.b", "a.b.xml"},
                                                      {"../up", ""},
                                                      {"a\\b", ""},
                                                      {"tab\t", ""}};
    for (const auto& [typed, expected] : names) {
        EXPECT_EQ(layoutFileNameFor(typed), expected) << typed;
    }
}

// The shared name has to change before the masks are built, because picture names come from it:
// the builder already sees pit.xml. Only Left is masked, so only its picture is made. The settings
// file then names the new layout.
TEST_F(WindowEdits, SaveAsBuildsMasksUnderTheNewNameAndLeavesTheOldLayout) {
    folder.write("images/cockpit_Left.png", "old");
    ASSERT_TRUE(saveLayoutAs("pit.xml", false, recordingBuilder()).ok());
    EXPECT_EQ(layoutFileName, "pit.xml");
    EXPECT_EQ(masksBuilt, std::vector<std::string>({"pit.xml:Left"}));
    EXPECT_TRUE(exists("images/pit_Left.png"));
    EXPECT_TRUE(exists("images/cockpit_Left.png"));
    EXPECT_EQ(folder.read("layouts/cockpit.xml"), smallLayout);
    EXPECT_NE(folder.read("layouts/pit.xml").find("<name>Right</name>"), std::string::npos);
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>pit.xml</layout>"), std::string::npos);
}

// Masks are deleted by exact name, for the windows of the replaced layout (Gone) and of the
// current one (such as Right). Matching the prefix old_ would also take old_left_Gone.png, which
// can be window Gone of a layout old_left. Stranger is a window of neither layout, so its picture
// stays.
TEST_F(WindowEdits, OverwritingDeletesOnlyTheMasksOfTheTwoLayouts) {
    folder.write("layouts/old.xml", "<WINDOWS><WINDOW><name>Gone</name></WINDOW></WINDOWS>"
                                    "<MISC><version>1.2</version></MISC>");
    for (const char* file : {"old_Gone.png", "old_Gone.rgn", "old_Right.png", "old_left_Gone.png",
                             "old_left_Gone.rgn", "old_Stranger.png"}) {
        folder.write(std::string("images/") + file, "x");
    }
    ASSERT_TRUE(saveLayoutAs("old.xml", true, recordingBuilder()).ok());
    for (const char* gone : {"old_Gone.png", "old_Gone.rgn", "old_Right.png"}) {
        EXPECT_FALSE(exists(std::string("images/") + gone)) << gone;
    }
    // old_Left.png is among the kept because the builder makes it for the masked window.
    for (const char* kept : {"old_left_Gone.png", "old_left_Gone.rgn", "old_Stranger.png", "old_Left.png"}) {
        EXPECT_TRUE(exists(std::string("images/") + kept)) << kept;
    }
    EXPECT_EQ(folder.read("layouts/old.xml").find("Gone"), std::string::npos);
}

// A save that fails must not switch layouts: the shared name and the settings file both have to go
// on saying cockpit.xml.
TEST_F(WindowEdits, AFailedSaveAsKeepsTheCurrentLayout) {
    std::filesystem::create_directories(folder.file("layouts/busy.xml"));
    const FormResult result = saveLayoutAs("busy.xml", true, recordingBuilder());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(layoutFileName, "cockpit.xml");
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>cockpit.xml</layout>"), std::string::npos);
    // An empty choice is refused too and leaves the current name in place.
    EXPECT_EQ(finishLayoutChoice("").message, "Please choose a layout file.");
    EXPECT_EQ(layoutFileName, "cockpit.xml");
}

} // namespace
