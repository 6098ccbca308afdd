/*
 * Checks how the simulator's installation is found and read: folder, theater and callsign from a
 * registry stored as text, and pilot, configuration and theater files from disk. Constructing a
 * FixturePrefix makes its registry the current one, so where a test builds several, the lookups
 * answer from the newest. The installation folder is likewise one value for the whole program,
 * which the tests set, read and clear through setFalconFolder and falconFolder.
 */
#include "SimFixture.h"

#include "foundation/Globals.h"
#include "simlink/FalconInstall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// The launchers and the UI set the folder on the main thread while the frame and server threads read it:
// every read is one whole value.
TEST(FalconInstall, TheFolderIsReadWholeWhileItChanges) {
    // The value found here is put back at the end, after the writer has joined, so that later
    // tests don't see this test's folders.
    const std::string previous = falconFolder();
    const std::string shortFolder = "/c";
    // This makes 301 characters against 2. Such a string usually lies outside the string object,
    // so a read without protection could pair one value's length with the other's text.
    const std::string longFolder = "/" + std::string(300, 'b');
    setFalconFolder(shortFolder);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            setFalconFolder(i % 2 == 0 ? longFolder : shortFolder);
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const std::string seen = falconFolder();
        torn += seen != shortFolder && seen != longFolder;
    }
    writer.join();
    setFalconFolder(previous);
    EXPECT_EQ(torn, 0);
}

// The four backslashes in the source become two in the file, which is one escaped backslash in a
// registry string. An empty theater leaves the value out altogether.
std::string installKey(const std::string& key, const std::string& folder, const std::string& theater) {
    return registryKey(key, "\"baseDir\"=\"C:\\\\" + folder + "\"\n" +
                                (theater.empty() ? "" : "\"curTheater\"=\"" + theater + "\"\n"));
}

TEST(FalconInstall, FindsEachVersionsInstallationAndTheater) {
    FixturePrefix prefix(
        installKey("Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33 U1", "Falcon BMS 4.33 U1",
                   "Balkans") +
            installKey("Software\\Benchmark Sims\\Falcon BMS 4.33 U1", "BMS x86", "Israel") +
            installKey("Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.34 (Internal)", "BMS Dev", "") +
            registryKey("Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.32", "\"Other\"=\"x\"\n"),
        "");
    std::filesystem::create_directories(prefix.file("drive_c/Falcon BMS 4.33 U1"));
    std::filesystem::create_directories(prefix.file("drive_c/BMS x86"));
    const std::string drive = prefix.file("dosdevices/c:/");

    // An x64 id reads the key under Wow6432Node and an x86 id the one without it, so the same
    // version gives two folders.
    EXPECT_EQ(getBaseDir("4.33U1x64"), drive + "Falcon BMS 4.33 U1");
    EXPECT_EQ(getBaseDir("4.33U1x86"), drive + "BMS x86");
    EXPECT_EQ(getBaseDir("4.34Devx64"), drive + "BMS Dev");
    // This key exists but has no baseDir; the next two ids have no key at all. Both cases give an
    // empty folder.
    EXPECT_EQ(getBaseDir("4.32x64"), "");
    EXPECT_EQ(getBaseDir("4.34x64"), "");
    EXPECT_EQ(getBaseDir("4.38x64"), "");
    EXPECT_EQ(getCurTheaterOf("4.33U1x86"), "Israel");
    EXPECT_EQ(getCurTheaterOf("4.34Devx64"), "");

    // Without a known folder the fixed key answers, and the theater and callsign are not looked up.
    EXPECT_EQ(getFalconFolder(), drive + "Falcon BMS 4.33 U1");
    EXPECT_EQ(getCurrentTheater(), "");
    EXPECT_EQ(getPilotCallsign(), "");
    setFalconFolder(getFalconFolder());
    EXPECT_EQ(getCurrentTheater(), "Balkans");
    EXPECT_EQ(getPilotCallsign(), "Viper");
}

TEST(FalconInstall, MissingOrOverlongValuesGiveTheDefaults) {
    FixturePrefix prefix(registryKey(fixedKey, "\"PilotCallsign\"=\"" + std::string(511, 'x') + "\"\n"));
    EXPECT_EQ(getCurrentTheater(), "Korea KTO");
    EXPECT_EQ(getPilotCallsign(), std::string(511, 'x'));
    // 511 characters are still returned; one more is treated like a missing value and gives the
    // default.
    FixturePrefix longer(registryKey(fixedKey, "\"PilotCallsign\"=\"" + std::string(512, 'x') + "\"\n"));
    EXPECT_EQ(getPilotCallsign(), "Viper");
    FixturePrefix none("");
    EXPECT_EQ(getBaseDir("4.33U1x64"), "");
}

TEST(FalconInstall, SetCurTheaterWritesOnlyExistingKeysOfKnownIds) {
    FixturePrefix prefix(installKey("Software\\Benchmark Sims\\Falcon BMS 4.34", "BMS", "Korea KTO"));
    const std::string before = prefix.read("system.reg");
    EXPECT_EQ(setCurTheater("4.34x86", "Balkans"), "Balkans");
    EXPECT_EQ(getCurTheaterOf("4.34x86"), "Balkans");
    std::string expected = before;
    expected.replace(expected.find("Korea KTO"), 9, "Balkans");
    EXPECT_EQ(prefix.read("system.reg"), expected);
    // The name passed in comes back even when nothing is written: the x64 key doesn't exist and
    // 9.99 is no known id, and the file stays the same.
    EXPECT_EQ(setCurTheater("4.34x64", "Israel"), "Israel");
    EXPECT_EQ(setCurTheater("9.99", "Israel"), "Israel");
    EXPECT_EQ(prefix.read("system.reg"), expected);
}

TEST(FalconInstall, PilotKeyFileNameComesFromThePilotFile) {
    FixturePrefix prefix(registryKey(fixedKey, "\"PilotCallsign\"=\"Ghost\"\n"));
    std::string pilot(320, '\0');
    // The file is 320 bytes long and its last 32, from 288 on, hold the name. A shorter name ends
    // at a zero byte, and 0xE9 comes back as UTF-8.
    pilot.replace(288, 9, "Ghost\xe9key");
    prefix.install("User/Config/Ghost.pop", pilot);
    EXPECT_EQ(getPilotKeyFileName(), "Ghost\xc3\xa9key");

    pilot.replace(288, 32, std::string(32, 'K'));
    prefix.install("User/Config/Ghost.pop", pilot);
    // A name that fills the field has no ending zero, so reading must stop at byte 320.
    EXPECT_EQ(getPilotKeyFileName(), std::string(32, 'K'));

    pilot.replace(288, 32, std::string("..\\..\\evil") + std::string(22, '\0'));
    prefix.install("User/Config/Ghost.pop", pilot);
    // A name with '..' and backslashes gives an empty result instead of a path that leads out of
    // its folder.
    EXPECT_EQ(getPilotKeyFileName(), "");

    prefix.install("User/Config/Ghost.pop", pilot.substr(0, 319));
    EXPECT_EQ(getPilotKeyFileName(), "");
    setFalconFolder("");
    EXPECT_EQ(getPilotKeyFileName(), "");
}

// A line without a value counts for neither switch. Doubling is on when a line says 1, even after
// a 0; export is on by default and a single 0 turns it off, even after a 1.
TEST(FalconInstall, ConfigSwitchesNeedTwoBlanksAndTheFirstOffLineDisablesExport) {
    FixturePrefix prefix("");
    struct Case {
        std::string cfg;
        bool doubled;
        bool exported;
    };
    const Case cases[] = {
        {"set g_bDoubleRTTResolution 1\r\nset g_bExportRTTTextures 1\r\n", true, true},
        {"set g_bDoubleRTTResolution 0\nset g_bExportRTTTextures 0\n", false, false},
        {"set g_bDoubleRTTResolution\nset g_bExportRTTTextures\n", false, true},
        {"set g_bDoubleRTTResolution 0\nset g_bDoubleRTTResolution 1\n", true, true},
        {"set g_bExportRTTTextures 1\nset g_bExportRTTTextures 0\n", false, false},
        {"// nothing\n", false, true},
    };
    for (const Case& c : cases) {
        prefix.install("User/Config/Falcon BMS.cfg", c.cfg);
        EXPECT_EQ(getFalconCfgSwitch("g_bDoubleRTTResolution"), c.doubled) << c.cfg;
        EXPECT_EQ(checkExportRttTextures(true), c.exported) << c.cfg;
    }
    std::filesystem::remove(prefix.installFolder + "/User/Config/Falcon BMS.cfg");
    EXPECT_FALSE(getFalconCfgSwitch("g_bDoubleRTTResolution"));
    // Without the file export is off, though a file that doesn't mention it leaves it on.
    EXPECT_FALSE(checkExportRttTextures(true));
}

TEST(FalconInstall, ExportOffAsksUnlessQuiet) {
    FixturePrefix prefix("");
    TempProgramFolder program;
    prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 0\n");
    MessageRecorder recorder(7);
    EXPECT_FALSE(checkExportRttTextures(true));
    EXPECT_TRUE(recorder.boxes().empty());
    EXPECT_FALSE(checkExportRttTextures(false));
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].style, 52);
    EXPECT_EQ(recorder.boxes()[0].text,
              "You have g_bExportRTTTextures set to 0 in falcon bms.cfg. No MFD extraction "
              "possible.\n\nDo you want to edit \"falcon bms.cfg\"?");
}

TEST(FalconInstall, FindKeyInFileTakesTheFirstLineOfTheKey) {
    TempFolder folder;
    folder.write("Korea.TDF",
                 "desc name here\r\nname  Korea\tKTO\r\nname Other\r\nalone\r\nartdir \xc4rt\r\n");
    // The key must be the line's first word, so "desc name here" is passed over. The tab inside
    // the value comes back as a blank.
    EXPECT_EQ(findKeyInFile(folder.file("korea.tdf"), "name"), "Korea KTO");
    EXPECT_EQ(findKeyInFile(folder.file("Korea.TDF"), "alone"), "");
    EXPECT_EQ(findKeyInFile(folder.file("Korea.TDF"), "artdir"), "\xc3\x84rt");
    // File names match without regard to case, keys do not. A key without a value gives an empty
    // text, which differs from NO_FOUND.
    EXPECT_EQ(findKeyInFile(folder.file("Korea.TDF"), "Name"), "NO_FOUND");
    EXPECT_EQ(findKeyInFile(folder.file("missing.tdf"), "name"), "NO_FOUND");
}

TEST(FalconInstall, TheaterValueSkipsBrokenEntries) {
    FixturePrefix prefix(registryKey(fixedKey, "\"curTheater\"=\"Balkans\"\n"));
    prefix.install("Data/TerrData/TheaterDefinition/Theater.lst",
                   "Add-On Missing\\missing.tdf\r\n\r\nAdd-On Nameless\\nameless.tdf\r\n"
                   "TerrData\\TheaterDefinition\\Korea.tdf\r\n  Add-On Balkans\\Balkans.tdf  \r\n");
    prefix.install("Data/Add-On Nameless/nameless.tdf", "desc no name\n");
    prefix.install("Data/TerrData/TheaterDefinition/Korea.tdf", "name Korea KTO\nartdir Korea\n");
    prefix.install("Data/Add-On Balkans/Balkans.tdf", "name Balkans\nartdir Add-On Balkans\\Art\n");
    // The list is walked past a missing file, a blank line, a file without a name and another
    // theater until a name matches the registry's.
    EXPECT_EQ(getTheaterValue(falconFolder(), "artdir"), "Add-On Balkans\\Art");
    EXPECT_EQ(getTheaterValue(falconFolder(), "objectdir"), "NO_FOUND");
    FixturePrefix other(registryKey(fixedKey, "\"curTheater\"=\"Israel\"\n"));
    // The theater comes from the newest prefix's registry, not from the folder passed in: Israel
    // isn't in this list, and the other folder was given no list.
    EXPECT_EQ(getTheaterValue(prefix.installFolder, "artdir"), "");
    EXPECT_EQ(getTheaterValue(other.installFolder, "artdir"), "");
}

TEST(FalconInstall, TextureHookIsCopiedAndRemoved) {
    FixturePrefix prefix("");
    TempProgramFolder program;
    prefix.install("Bin/x64/d3d9.dll", "old");
    installTextureHook();
    // With no d3d9.dll in the program folder there is nothing to copy, and the old one stays.
    EXPECT_EQ(prefix.read("drive_c/Falcon BMS 4.33 U1/Bin/x64/d3d9.dll"), "old");
    program.write("d3d9.dll", std::string("MZ\0\x01hook", 7));
    installTextureHook();
    EXPECT_EQ(prefix.read("drive_c/Falcon BMS 4.33 U1/Bin/x64/d3d9.dll"), std::string("MZ\0\x01hook", 7));
    prefix.install("Bin/x64/KIVO_d3d.cfg", "settings");
    removeTextureHookFiles();
    EXPECT_FALSE(std::filesystem::exists(prefix.installFolder + "/Bin/x64/d3d9.dll"));
    EXPECT_FALSE(std::filesystem::exists(prefix.installFolder + "/Bin/x64/KIVO_d3d.cfg"));
    // A second removal finds neither file and must still return normally.
    removeTextureHookFiles();
}

} // namespace
