/*
 * Checks both directions between a picture's path on disk and the text a layout stores for it.
 * layoutPathText shortens a path inside the program folder to a relative one and leaves other
 * paths whole; resolveLayoutPath turns stored text back into a path, and the first test runs the
 * two in sequence to show that they agree. Windows paths with a drive letter are resolved through
 * the Wine prefix that the fixture builds and names in WINEPREFIX.
 */
#include "foundation/LayoutPaths.h"

#include "foundation/Globals.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A program folder that is not called KIVO64, beside a Wine-style prefix whose C: drive holds a program
// folder that an old layout written on Windows names.
class LayoutPaths : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outside.file("drive_c/Games/KIVO64/gauges"));
        fs::create_directories(outside.file("dosdevices"));
        // Drive letters are looked up as links in dosdevices, so the resolved path below runs
        // through "c:" and not through drive_c.
        fs::create_directory_symlink(outside.file("drive_c"), outside.file("dosdevices/c:"));
        outside.write("drive_c/Games/KIVO64/gauges/rwr.png", "");
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null; an empty string stands for unset.
        savedPrefix = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
        savedRegistry = std::getenv("KIVO_REGISTRY") ? std::getenv("KIVO_REGISTRY") : "";
        setenv("WINEPREFIX", outside.path().c_str(), 1);
        unsetenv("KIVO_REGISTRY");
    }
    void TearDown() override {
        setenv("WINEPREFIX", savedPrefix.c_str(), 1);
        if (!savedRegistry.empty()) {
            setenv("KIVO_REGISTRY", savedRegistry.c_str(), 1);
        }
    }

    TempProgramFolder program;
    TempFolder outside;
    std::string savedPrefix;
    std::string savedRegistry;
};

TEST_F(LayoutPaths, ChosenFilesAreStoredAsTheDisplayClientReadsThem) {
    // Guards the test's premise: with KIVO64 in the folder's name, code that searched for that
    // name and ignored programFolder would pass as well.
    ASSERT_EQ(fs::path(programFolder).filename().string().find("KIVO64"), std::string::npos);
    const struct {
        std::string chosen;
        std::string stored;
    } cases[] = {
        {programFolder + "/gauges/rwr/back.png", "gauges/rwr/back.png"},
        {programFolder + "/images/x.png", "images/x.png"},
        {programFolder + "/gauges/../images/x.png", "images/x.png"},
        {outside.file("elsewhere/x.png"), outside.file("elsewhere/x.png")},
        // a sibling whose name starts with the program folder's is elsewhere
        {programFolder + "2/x.png", programFolder + "2/x.png"},
        {programFolder + "/../x.png", programFolder + "/../x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(layoutPathText(c.chosen), c.stored);
        // Both sides are made canonical because the round trip need not keep the spelling:
        // "gauges/../images/x.png" comes back as "images/x.png". The weak form is needed since
        // these pictures do not exist on disk.
        EXPECT_EQ(fs::weakly_canonical(resolveLayoutPath(layoutPathText(c.chosen))),
                  fs::weakly_canonical(c.chosen))
            << "what is stored resolves to the chosen file";
    }
}

TEST_F(LayoutPaths, StoredTextResolvesAlike) {
    const struct {
        std::string stored;
        std::string file;
        bool absolute;
    } cases[] = {
        {"gauges/rwr/back.png", programFolder + "/gauges/rwr/back.png", false},
        {"gauges\\rwr\\back.png", programFolder + "/gauges/rwr/back.png", false},
        {"C:\\Games\\kivo64\\GAUGES\\rwr.png", outside.file("dosdevices/c:/Games/KIVO64/gauges/rwr.png"),
         true},
        {outside.file("elsewhere/x.png"), outside.file("elsewhere/x.png"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Compared as exact text, so the third case also checks the letter case: "kivo64\GAUGES"
        // must come back as the "KIVO64/gauges" found on disk.
        EXPECT_EQ(resolveLayoutPath(c.stored), c.file);
        EXPECT_EQ(isAbsoluteLayoutPath(c.stored), c.absolute);
    }
}

} // namespace
