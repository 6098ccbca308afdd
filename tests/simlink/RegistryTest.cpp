/*
 * Checks how registry values are read from and written to Wine's text registry files, and how
 * Windows paths become Linux paths. A test first lays down a registry file or folder tree in
 * temporary storage, then points the platform functions at it through a fixture prefix or
 * environment variables, and compares the returned strings or the file's bytes. Reads return an
 * optional, so a missing value and an empty one are different results. Environment changes are
 * scoped, since they would otherwise reach the next test.
 */
#include "SimFixture.h"

#include "platform/CaseInsensitivePath.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// Sits in front of the tested key in the file, so a lookup has to pass a foreign section first.
const std::string otherKey =
    registryKey("Software\\Microsoft\\Windows NT\\CurrentVersion",
                "\"ProductName\"=\"Microsoft Windows 10\"\n\"Build\"=dword:00004a61\n");

TEST(Registry, ReadsStringValuesWithWineEscapesIgnoringCase) {
    // The text is escaped twice, once for C++ and once for the registry: four backslashes here are
    // two in the file and one in the value. The file's \x00eb is the character U+00EB, which must
    // come back as the UTF-8 bytes C3 AB.
    FixturePrefix prefix(otherKey + registryKey(fixedKey,
                                                "\"baseDir\"=\"C:\\\\Falcon BMS 4.33 U1\\\\\"\n"
                                                "\"curTheater\"=str(2):\"Isra\\x00ebl \\\"North\\\"\"\n"
                                                "\"Hex\"=hex:01,02\n@=\"default\"\n"));
    EXPECT_EQ(
        platform::readRegistryString("SOFTWARE\\wow6432node\\Benchmark Sims\\Falcon BMS 4.33 U1", "BASEDIR"),
        "C:\\Falcon BMS 4.33 U1\\");
    EXPECT_EQ(platform::readRegistryString(fixedKey, "curTheater"), "Isra\xc3\xabl \"North\"");
    // An empty value name asks for the key's default value, the line that starts with @.
    EXPECT_EQ(platform::readRegistryString(fixedKey, ""), "default");
    EXPECT_EQ(platform::readRegistryString(fixedKey, "Hex"), "\x01\x02");
    EXPECT_FALSE(platform::readRegistryString(fixedKey, "PilotCallsign"));
    // A path that stops short of the version component is not a match for the longer key.
    EXPECT_FALSE(platform::readRegistryString("Software\\Benchmark Sims", "baseDir"));
    // The value of another key with the same name is not taken.
    EXPECT_FALSE(platform::readRegistryString("Software\\Microsoft\\Windows NT\\CurrentVersion", "baseDir"));
}

// A query accepts any value type and gives its data up to the first zero byte.
TEST(Registry, ReadsValuesOfEveryTypeUpToTheirFirstZero) {
    // Builds 513 data bytes, for which the read gives no value at all, not a shortened one.
    const std::string big = "\"Big\"=hex:" + [] {
        std::string list;
        for (int i = 0; i < 513; ++i) {
            list += i == 0 ? "41" : ",41";
        }
        return list;
    }() + "\n";
    // Word is kept low byte first, so 0x4a61 reads as 61 4a 00 00 and gives "aJ". Expand and Multi
    // hold two-byte characters: e9 00 turns into UTF-8 C3 A9, and Multi ends after its first
    // string. BadHex has a digit that is not hexadecimal and BadWord has two digits instead of
    // eight.
    FixturePrefix prefix(registryKey(fixedKey, "\"Binary\"=hex:41,42,00,43\n"
                                               "\"Continued\"=hex:41,42,\\\n  43,44\n"
                                               "\"Word\"=dword:00004a61\n"
                                               "\"Nothing\"=dword:00000000\n"
                                               "\"Expand\"=hex(2):43,00,3a,00,5c,00,e9,00,00,00\n"
                                               "\"Multi\"=hex(7):41,00,00,00,42,00,00,00,00,00\n"
                                               "\"Zeroed\"=\"ab\\0cd\"\n"
                                               "\"BadHex\"=hex:4g\n"
                                               "\"BadWord\"=dword:12\n" +
                                                   big));
    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    // Nothing expects an empty string because its first byte is zero; the malformed values expect
    // no value.
    const Case cases[] = {
        {"Binary", "AB"},           {"Continued", "ABCD"}, {"Word", "aJ"},   {"Nothing", ""},
        {"Expand", "C:\\\xc3\xa9"}, {"Multi", "A"},        {"Zeroed", "ab"}, {"BadHex", std::nullopt},
        {"BadWord", std::nullopt},  {"Big", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::readRegistryString(fixedKey, c.name), c.value) << c.name;
    }
}

TEST(Registry, WriteReplacesOnlyItsLineAndKeepsTheRest) {
    // CRLF line ends, a #time line, a value continued over two lines and a second key with the
    // same value name are all things a careless rewrite would damage.
    const std::string before =
        "WINE REGISTRY Version 2\r\n\r\n" +
        std::string("[Software\\\\Benchmark Sims\\\\Falcon BMS 4.34] 1700000000\r\n"
                    "#time=1d9\r\n\"baseDir\"=\"C:\\\\BMS\"\r\n\"curTheater\"=\"Korea KTO\"\r\n"
                    "\"Blob\"=hex:01,02,\\\r\n  03,04\r\n\r\n") +
        "[Software\\\\Other] 1700000000\r\n\"curTheater\"=\"untouched\"\r\n";
    TempFolder folder;
    folder.write("user.reg", before);
    ScopedEnv env("KIVO_REGISTRY", folder.file("user.reg"));
    // Names a folder that holds no registry, so the write can reach user.reg only through
    // KIVO_REGISTRY.
    ScopedEnv prefixEnv("WINEPREFIX", folder.file("elsewhere"));

    ASSERT_TRUE(platform::writeRegistryString("Software\\Benchmark Sims\\Falcon BMS 4.34", "CURTHEATER",
                                              "Isra\xc3\xabl"));
    std::string expected = before;
    // 24 is the length of the old line without its line end: 12 for the quoted name, 1 for the
    // equals sign, 11 for the quoted value. The name keeps the file's spelling although the call
    // wrote CURTHEATER.
    expected.replace(expected.find("\"curTheater\"=\"Korea KTO\""), 24, "\"curTheater\"=\"Isra\\x00ebl\"");
    EXPECT_EQ(folder.read("user.reg"), expected);
    EXPECT_EQ(platform::readRegistryString("Software\\Benchmark Sims\\Falcon BMS 4.34", "curTheater"),
              "Isra\xc3\xabl");

    // A new value goes after the key's last line, before the blank line that ends it.
    ASSERT_TRUE(platform::writeRegistryString("Software\\Benchmark Sims\\Falcon BMS 4.34", "Blob", "a\\b"));
    EXPECT_EQ(platform::readRegistryString("Software\\Benchmark Sims\\Falcon BMS 4.34", "Blob"), "a\\b");
    ASSERT_TRUE(
        platform::writeRegistryString("Software\\Benchmark Sims\\Falcon BMS 4.34", "PilotCallsign", "Ghost"));
    expected = folder.read("user.reg");
    // Blob being followed directly by PilotCallsign also shows that the old continuation line went
    // away with the hex value.
    EXPECT_NE(expected.find("\"Blob\"=\"a\\\\b\"\r\n\"PilotCallsign\"=\"Ghost\"\r\n\r\n[Software\\\\Other]"),
              std::string::npos)
        << expected;
    EXPECT_EQ(platform::readRegistryString("Software\\Other", "curTheater"), "untouched");

    // A missing key is not created, and the file stays as it was.
    EXPECT_FALSE(platform::writeRegistryString("Software\\Missing", "curTheater", "x"));
    EXPECT_EQ(folder.read("user.reg"), expected);
    // One entry means that no temporary file stays beside the registry after the writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Registry, FileComesFromKivoRegistryThenWinePrefixThenHome) {
    TempFolder folder;
    {
        ScopedEnv prefix("WINEPREFIX", folder.file("prefix"));
        ScopedEnv override("KIVO_REGISTRY", folder.file("mine.reg"));
        EXPECT_EQ(platform::registryFilePath(), folder.file("mine.reg"));
        // The prefix folder follows the file in use, here the folder of mine.reg, and not
        // WINEPREFIX.
        EXPECT_EQ(platform::registryPrefixFolder(), folder.path());
    }
    // An empty variable counts as unset, so the search moves on to the next source.
    ScopedEnv empty("KIVO_REGISTRY", "");
    {
        ScopedEnv prefix("WINEPREFIX", folder.file("prefix"));
        EXPECT_EQ(platform::registryFilePath(), folder.file("prefix/system.reg"));
    }
    ScopedEnv noPrefix("WINEPREFIX", "");
    ScopedEnv home("HOME", folder.path());
    EXPECT_EQ(platform::registryFilePath(), folder.file(".wine/system.reg"));
}

TEST(Registry, DrivePathsMapThroughTheDriveLinksIgnoringCase) {
    FixturePrefix prefix("", "Falcon BMS 4.38");
    prefix.write("drive_c/Falcon BMS 4.38/User/Config/falcon bms.cfg", "");
    // The expected path keeps the dosdevices link in it and is not resolved to drive_c.
    const std::string real = prefix.file("dosdevices/c:/Falcon BMS 4.38/User/Config/falcon bms.cfg");
    EXPECT_EQ(platform::windowsPathToLinux("C:\\falcon bms 4.38\\USER\\config\\Falcon BMS.cfg"), real);
    EXPECT_EQ(platform::windowsPathToLinux("c:/Falcon BMS 4.38/User/Config/falcon bms.cfg"), real);
    // The test creates no Games folder; the rest of such a path is kept as given.
    EXPECT_EQ(platform::windowsPathToLinux("D:\\Games"), prefix.file("dosdevices/d:/Games"));
    // Without a drive letter only the backslashes change.
    EXPECT_EQ(platform::windowsPathToLinux("/opt/falcon\\bin"), "/opt/falcon/bin");
}

TEST(CaseInsensitivePath, ResolvesEachComponentAndKeepsTheMissingRest) {
    TempFolder folder;
    folder.write("Data/TerrData/Objects/FALCON4.ct", "");
    // Folders that differ only in case need a file system that tells case apart.
    folder.write("Data/Art/ckptart/3dckpit.dat", "");
    folder.write("Data/Art/CKPTART/3dckpit.dat", "");
    folder.write("Data/art/exact.txt", "");
    const std::string base = folder.path();
    EXPECT_EQ(platform::resolveCaseInsensitive(base + "\\data\\terrdata\\OBJECTS\\falcon4.CT"),
              base + "/Data/TerrData/Objects/FALCON4.ct");
    // Two spellings: the exact one wins, else the first in byte order.
    EXPECT_EQ(platform::resolveCaseInsensitive(base + "/Data/art/exact.txt"), base + "/Data/art/exact.txt");
    // Upper case sorts before lower case in bytes, so ART picks Art over art, and CkptArt picks
    // CKPTART over ckptart.
    EXPECT_EQ(platform::resolveCaseInsensitive(base + "/data/ART/CkptArt/3DCKPIT.DAT"),
              base + "/Data/Art/CKPTART/3dckpit.dat");
    EXPECT_EQ(platform::resolveCaseInsensitive(base + "/data/New Folder/New.txt"),
              base + "/Data/New Folder/New.txt");
    // Doubled and trailing separators vanish from the result.
    EXPECT_EQ(platform::resolveCaseInsensitive(base + "//data//"), base + "/Data");
}

} // namespace
