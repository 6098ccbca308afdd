/*
 * Builds a small simulator installation on disk and checks which RTT rectangles and texture size
 * come out of it for an aircraft. The lookup goes from the class table to a cockpit number and a
 * vehicle index, then to a cockpit folder and its 3dckpit.dat; customrttcoords.xml and the
 * doubling switch are applied last. The fixture presets the rectangles and the size, so a value
 * that was read differs from one left alone, and both persist between reads within a test.
 */
#include "SimFixture.h"

#include "simlink/CockpitRtt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The fields of a class record that the tests vary. A record matches when candidate is true, the
// type is 5 and the aircraft is the one asked for.
struct ClassRecord {
    bool candidate;
    int16_t aircraft;
    uint16_t cockpit;
    uint32_t vehicle;
    uint8_t type = 5;
};

// Writes a little-endian count in two bytes, then 81 bytes per record. The count's high byte stays
// zero, so at most 255 records fit, and the vehicle index keeps its low 16 bits.
std::string classTable(const std::vector<ClassRecord>& records) {
    std::string bytes(2 + records.size() * 81, '\0');
    bytes[0] = static_cast<char>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        char* r = bytes.data() + 2 + i * 81;
        r[8] = records[i].candidate ? 2 : 3;
        r[10] = 1;
        r[60] = static_cast<char>(records[i].cockpit & 0xFF);
        r[61] = static_cast<char>(records[i].cockpit >> 8);
        r[74] = static_cast<char>(records[i].aircraft & 0xFF);
        r[75] = static_cast<char>((records[i].aircraft >> 8) & 0xFF);
        r[76] = static_cast<char>(records[i].type);
        r[77] = static_cast<char>(records[i].vehicle & 0xFF);
        r[78] = static_cast<char>((records[i].vehicle >> 8) & 0xFF);
    }
    return bytes;
}

// Records of 160 bytes follow the two-byte count, with the first name at byte 8 and the second at
// 23. A first name of more than 14 characters would run into the second.
std::string vehicleTable(const std::vector<std::pair<std::string, std::string>>& names) {
    std::string bytes(2 + names.size() * 160, '\0');
    bytes[0] = static_cast<char>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        bytes.replace(2 + i * 160 + 8, names[i].first.size(), names[i].first);
        bytes.replace(2 + i * 160 + 23, names[i].second.size(), names[i].second);
    }
    return bytes;
}

std::string hudLine(int x1, int y1, int x2, int y2, const std::string& key = "hud") {
    return key + " 0 0 0 0 0 0 0 0 0 " + std::to_string(x1) + " " + std::to_string(y1) + " " +
           std::to_string(x2) + " " + std::to_string(y2) + "\n";
}

// An installation with one F-16 (aircraft 6, cockpit 7, vehicle 1) whose cockpit files the tests add.
class CockpitFixture : public ::testing::Test {
protected:
    CockpitFixture() : prefix(registryKey(fixedKey, "\"curTheater\"=\"Korea KTO\"\n")) {
        prefix.install("Data/TerrData/TheaterDefinition/THEATER.LST", "terrdata\\korea.tdf\n");
        prefix.install("Data/TerrData/Korea.tdf", "name Korea KTO\n");
        writeTables("Data/TerrData/Objects", 7, 1);
        prefix.install("Data/Art/CkptArt/3dckpit.dat", "rttTarget 512\n" + hudLine(1, 1, 2, 2));
        rects.fill(sf::IntRect(5, 5, 5, 5));
    }
    // The fourth record is the first to match: those before it fail by candidate, type 4 or
    // aircraft 5, and the fifth, which would match too, shows that the first match wins. Vehicles
    // count from zero, so 1 is the F-16 and 2 lies past the table.
    void writeTables(const std::string& folder, uint16_t cockpit, uint32_t vehicle) {
        prefix.install(folder + "/FALCON4.CT", classTable({{false, 6, 99, 0},
                                                           {true, 6, 98, 0, 4},
                                                           {true, 5, 97, 0},
                                                           {true, 6, cockpit, vehicle},
                                                           {true, 6, 96, 0}}));
        prefix.install(folder + "/falcon4.vcd", vehicleTable({{"A-10A", "A10"}, {"F-16C-52*", "F16*C"}}));
    }
    bool read() { return getCockpitRttRects(6, rects, size); }

    FixturePrefix prefix;
    TempProgramFolder program;
    RttRects rects;
    int size = 100;
};

TEST(CockpitRttLines, ParsesCornersAndSizes) {
    EXPECT_EQ(parseRttRectLine("hud 0 0 0 0 0 0 0 0 0 10 20 310 220"), sf::IntRect(10, 20, 300, 200));
    // '+7' reads as 7, 'x' as 0 and '17abc' as 17, so the width is 17 - 7 = 10 and the height -3 -
    // 0 = -3. The line parser lets a negative size through; getCockpitRttRects turns it down.
    EXPECT_EQ(parseRttRectLine("mfd4\t1 2 3 4 5 6 7 8 9 +7 x 17abc -3 extra"), sf::IntRect(7, 0, 10, -3));
    EXPECT_FALSE(parseRttRectLine("hud 0 0 0 0 0 0 0 0 0 10 20 310"));
    EXPECT_EQ(parseRttSizeLine("rttTarget 1024 1024"), 1024);
    EXPECT_EQ(parseRttSizeLine("rttTarget x"), 0);
    EXPECT_FALSE(parseRttSizeLine("rttTarget"));
}

// Folder 7 goes before the folder named after the vehicle, so 4096 is not seen. The later hud
// lines, among them one cut short, and "hudx" leave the first rectangle in place, and a tab and a
// blank after mfdright count as one separator.
TEST_F(CockpitFixture, ReadsTheNumberedCockpitFolderFirst) {
    prefix.install("Data/Art/CkptArt/7/3dckpit.dat",
                   "// comment\nrttTarget 2048\n" + hudLine(10, 20, 310, 220) + " " + hudLine(0, 0, 9, 9) +
                       hudLine(0, 0, 9, 9, "hudx") + "hud 0 0 0 0 0 0 0 0 0 10 20 310\n" +
                       hudLine(1000, 0, 1400, 512, "mfdright\t") + hudLine(0, 0, 100, 50, "ded"));
    prefix.install("Data/Art/CkptArt/F-16C-52/3dckpit.dat", "rttTarget 4096\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 2048);
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::hud)], sf::IntRect(10, 20, 300, 200));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::mfdright)], sf::IntRect(1000, 0, 400, 512));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::ded)], sf::IntRect(0, 0, 100, 50));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::mfd4)], sf::IntRect(5, 5, 5, 5));
}

// Each removed folder lets the next choice show: the first vehicle name, the second, then the main
// cockpit. Names lose everything from '*' on, so "F16*C" looks for F16, and letter case in folder
// and file names doesn't matter.
TEST_F(CockpitFixture, FallsBackToTheVehicleNamesThenTheMainCockpit) {
    prefix.install("Data/Art/CkptArt/f-16c-52/3DCKPIT.DAT", "rttTarget 1024\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 1024);
    std::filesystem::remove_all(prefix.installFolder + "/Data/Art/CkptArt/f-16c-52");
    prefix.install("Data/Art/CkptArt/F16/3dckpit.dat", "rttTarget 800\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 800);
    std::filesystem::remove_all(prefix.installFolder + "/Data/Art/CkptArt/F16");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 512);
    EXPECT_EQ(rects[0], sf::IntRect(1, 1, 1, 1));
}

// This number is a special case: neither its numbered folder nor the vehicle's is used, though
// both exist.
TEST_F(CockpitFixture, CockpitNumber1052ReadsOnlyTheMainCockpit) {
    writeTables("Data/TerrData/Objects", 1052, 1);
    prefix.install("Data/Art/CkptArt/1052/3dckpit.dat", "rttTarget 2048\n");
    prefix.install("Data/Art/CkptArt/F-16C-52/3dckpit.dat", "rttTarget 2048\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 512);
}

TEST_F(CockpitFixture, TheaterFoldersFollowArtdirAndObjectdir) {
    prefix.install("Data/TerrData/Korea.tdf",
                   "name Korea KTO\nartdir add-on Foo\nobjectdir add-on Foo\\objects\n");
    writeTables("Data/Add-On Foo/Objects", 7, 1);
    prefix.install("Data/Add-On Foo/Art/CkptArt/7/3dckpit.dat", "rttTarget 1500\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 1500);
    // No cockpit folder in the theater's art: the tables come from the default object folder.
    std::filesystem::remove_all(prefix.installFolder + "/Data/Add-On Foo/Art");
    std::filesystem::remove_all(prefix.installFolder + "/Data/TerrData/Objects");
    // The theater's own tables are still there, yet the read fails: without theater art they are
    // not consulted.
    EXPECT_FALSE(read());
    writeTables("Data/TerrData/Objects", 7, 1);
    EXPECT_TRUE(read());
}

TEST_F(CockpitFixture, OverridesAndDoubleResolutionApplyToWhatWasRead) {
    prefix.install("Data/Art/CkptArt/7/3dckpit.dat", "rttTarget 1024\n" + hudLine(10, 20, 310, 220));
    program.write("conf/customrttcoords.xml",
                  "<RTTCOORDS><rttTarget>1024</rttTarget><mfd4>10,20,300,300</mfd4>"
                  "<mfd3>1,2,3</mfd3><rwr></rwr><hms>0,0,9000,10</hms>"
                  "<ded>-5,0,10,10</ded></RTTCOORDS>");
    prefix.install("User/Config/falcon bms.cfg", "set g_bDoubleRTTResolution 1\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 2048);
    // An override holds x, y, width and height, not corners, so 300 is a width and doubles to 600.
    // The corners of hud first become 300 by 200.
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::mfd4)], sf::IntRect(20, 40, 600, 600));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::hud)], sf::IntRect(20, 40, 600, 400));
    // Overrides with three numbers, no text, a 9000 or a negative number are skipped, and doubling
    // leaves rectangles that were not read as they were. Otherwise the presets, still in rects at
    // the second read, would grow with each call.
    for (RttDisplay kept :
         {RttDisplay::mfd3, RttDisplay::rwr, RttDisplay::hms, RttDisplay::ded, RttDisplay::pfl}) {
        EXPECT_EQ(rects[static_cast<int>(kept)], sf::IntRect(5, 5, 5, 5));
    }
    // A second entry into the cockpit gives the same values, not twice doubled ones.
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 2048);
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::pfl)], sf::IntRect(5, 5, 5, 5));
}

// Refused here are a right edge left of the left one, 8193, -1 and a number too big for 32 bits.
// The size stays 100 and does not become the main cockpit's 512, so a bad value doesn't send the
// search to another folder.
TEST_F(CockpitFixture, OutOfRangeValuesFromFilesAreIgnored) {
    prefix.install("Data/Art/CkptArt/7/3dckpit.dat",
                   "rttTarget 99999999\n" + hudLine(10, 20, 5, 220) + hudLine(0, 0, 8193, 10, "mfd4") +
                       hudLine(-1, 0, 10, 10, "mfd3") + "rwr 0 0 0 0 0 0 0 0 0 0 0 99999999999 10\n");
    program.write("conf/customrttcoords.xml", "<RTTCOORDS><rttTarget>abc</rttTarget></RTTCOORDS>");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 100);
    for (const sf::IntRect& rect : rects) {
        EXPECT_EQ(rect, sf::IntRect(5, 5, 5, 5));
    }
}

// The reader gives the rectangles as the files have them, also where they reach beyond the texture
// (the server clips what it sends), and leaves an entry it finds no value for as it was.
TEST_F(CockpitFixture, RectanglesAreKeptAsReadEvenBeyondTheTexture) {
    rects[static_cast<int>(RttDisplay::hms)] = sf::IntRect(200, 0, 100, 100);
    prefix.install("Data/Art/CkptArt/7/3dckpit.dat",
                   "rttTarget 256\n" + hudLine(200, 10, 300, 50) + hudLine(256, 0, 300, 10, "mfd4"));
    program.write("conf/customrttcoords.xml", "<RTTCOORDS><rwr>250,240,20,10</rwr></RTTCOORDS>");
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 256);
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::hud)], sf::IntRect(200, 10, 100, 40));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::mfd4)], sf::IntRect(256, 0, 44, 10));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::rwr)], sf::IntRect(250, 240, 20, 10));
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::hms)], sf::IntRect(200, 0, 100, 100)) << "not read";
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::pfl)], sf::IntRect(5, 5, 5, 5));
}

TEST_F(CockpitFixture, MissingTablesOrAircraftChangeNothing) {
    program.write("conf/customrttcoords.xml", "<RTTCOORDS><rttTarget>1024</rttTarget></RTTCOORDS>");
    // An aircraft without a class record ends the call before the overrides, so size stays 100.
    EXPECT_FALSE(getCockpitRttRects(4, rects, size));
    EXPECT_FALSE(getCockpitRttRects(8, rects, size));
    EXPECT_EQ(size, 100);
    // A vehicle index past the table: only the overrides apply.
    writeTables("Data/TerrData/Objects", 7, 2);
    // The call succeeds though no cockpit file is read, not even the main one: size comes from the
    // override and the first rectangle keeps its preset.
    ASSERT_TRUE(read());
    EXPECT_EQ(size, 1024);
    EXPECT_EQ(rects[0], sf::IntRect(5, 5, 5, 5));
    std::filesystem::remove(prefix.installFolder + "/Data/TerrData/Objects/falcon4.vcd");
    size = 100;
    EXPECT_FALSE(read());
    std::filesystem::remove(prefix.installFolder + "/Data/TerrData/Objects/FALCON4.CT");
    EXPECT_FALSE(read());
    EXPECT_EQ(size, 100);
    // A class table cut short ends the search without a match.
    prefix.install("Data/TerrData/Objects/FALCON4.CT", classTable({{true, 6, 7, 1}}).substr(0, 60));
    prefix.install("Data/TerrData/Objects/falcon4.vcd", vehicleTable({{"A", "B"}}));
    EXPECT_FALSE(read());
}

} // namespace
