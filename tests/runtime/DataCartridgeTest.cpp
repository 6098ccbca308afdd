/*
 * Checks how a DataCartridge is filled from a pilot ini file, from a tab-separated briefing and
 * from the simulator's own folders. The parsing tests read fixture files, or small files written
 * to a temporary folder, into a fresh cartridge and compare single slots with literal values. Some
 * fields get a marker value before the read, so that "written as 0" and "left alone" can be told
 * apart. The last test works through the process-wide simulator folder and an environment
 * variable, so it puts the folder back and clears the variable before it ends.
 */
#include "runtime/DataCartridge.h"

#include "TempFolder.h"

#include "foundation/Log.h"
#include "simlink/FalconInstall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string fixtures = std::string(KIVO_TEST_FIXTURES) + "/dtc";

TEST(DataCartridge, SteerpointsAndLinePointsFromThePilotFile) {
    DataCartridge dtc;
    // The markers sit in slots whose file entries are unusable. Finding 55 and 77 again after the
    // read proves that the slot was skipped, not filled with defaults.
    dtc.steerpoints[5].x = 55;
    dtc.steerpoints[7].y = 77;
    readDtcFile(fixtures + "/pilot.ini", dtc);

    const DtcSteerpoint& first = dtc.steerpoints[0];
    EXPECT_EQ(first.index, 0);
    EXPECT_FLOAT_EQ(first.x, 2000.25f);
    EXPECT_FLOAT_EQ(first.y, 1000.5f);
    EXPECT_FLOAT_EQ(first.altitude, 500);
    EXPECT_EQ(first.action, 2);

    // An index of -1 marks a slot without a position. The action is still taken from such an
    // entry, so a set action does not imply a usable position.
    EXPECT_EQ(dtc.steerpoints[3].index, -1) << "no position";
    EXPECT_EQ(dtc.steerpoints[3].action, 1);

    // runs of separators count as one
    EXPECT_FLOAT_EQ(dtc.steerpoints[4].y, 1);
    EXPECT_FLOAT_EQ(dtc.steerpoints[4].x, 2);
    EXPECT_FLOAT_EQ(dtc.steerpoints[4].altitude, -3);
    EXPECT_EQ(dtc.steerpoints[4].action, 4);

    // an entry with too few fields and an empty one change nothing
    EXPECT_FLOAT_EQ(dtc.steerpoints[5].x, 55);
    EXPECT_EQ(dtc.steerpoints[5].index, -1);
    EXPECT_FLOAT_EQ(dtc.steerpoints[7].y, 77);

    // malformed numbers read as far as they go; one a float cannot hold reads as 0
    EXPECT_FLOAT_EQ(dtc.steerpoints[6].y, 0);
    EXPECT_FLOAT_EQ(dtc.steerpoints[6].x, 0);
    EXPECT_FLOAT_EQ(dtc.steerpoints[6].altitude, -7);
    // A number that reads as 0 still counts as a field, so this slot gets its index, while slot 5
    // with too few fields stays at -1.
    EXPECT_EQ(dtc.steerpoints[6].index, 6);

    EXPECT_FLOAT_EQ(dtc.linePoints[0].x, 6);
    EXPECT_FLOAT_EQ(dtc.linePoints[0].y, 5);
    EXPECT_FLOAT_EQ(dtc.linePoints[1].y, 0) << "a line point needs two fields";

    EXPECT_EQ(dtc.alowAgl, 0) << "80000 is out of range";
    EXPECT_EQ(dtc.alowMsl, 70000);
    EXPECT_FLOAT_EQ(dtc.bingo, 1500.5f);
}

TEST(DataCartridge, PrePlannedThreats) {
    DataCartridge dtc;
    // This blank threat is gone after the read: three remain and the first is SAM, so the reader
    // replaces the list instead of adding to it.
    dtc.ppts.push_back(DtcPpt{});
    readDtcFile(fixtures + "/pilot.ini", dtc);

    ASSERT_EQ(dtc.ppts.size(), 3u);
    EXPECT_FLOAT_EQ(dtc.ppts[0].x, 200);
    EXPECT_FLOAT_EQ(dtc.ppts[0].y, 100);
    EXPECT_FLOAT_EQ(dtc.ppts[0].radius, 15);
    EXPECT_STREQ(dtc.ppts[0].name, "SAM");
    EXPECT_STREQ(dtc.ppts[1].name, "ABCDEFGHI");
    EXPECT_FLOAT_EQ(dtc.ppts[2].x, 600);
    EXPECT_STREQ(dtc.ppts[2].name, "");
}

TEST(DataCartridge, AlowAltitudesOutsideTheRangeReadAsZero) {
    // A negative number, one above the range and one too big for an int all end as 0. A stored 0
    // gives the same result, so users of the field cannot tell it from a rejected value.
    const std::pair<const char*, int> cases[] = {{"80000", 0}, {"-5", 0},      {"70000", 70000},
                                                 {"0", 0},     {"1500", 1500}, {"99999999999", 0}};
    for (const auto& [text, expected] : cases) {
        TempFolder folder;
        folder.write("p.ini", std::string("[icp]\nalow agl=") + text + "\n");
        DataCartridge dtc;
        // Starting from 123 shows that a rejected value is written as 0, not merely skipped.
        dtc.alowAgl = 123;
        readDtcFile(folder.file("p.ini"), dtc);
        EXPECT_EQ(dtc.alowAgl, expected) << text;
    }
}

TEST(DataCartridge, BriefingTablesFillTheSteerpointsInOrder) {
    DataCartridge dtc;
    ASSERT_TRUE(readBriefingFile(fixtures + "/Briefing.txt", dtc));
    EXPECT_STREQ(dtc.steerpoints[0].time, "12:00:00");
    EXPECT_FLOAT_EQ(dtc.steerpoints[0].briefingValue, 1);
    EXPECT_STREQ(dtc.steerpoints[1].time, "12:10:30") << "cut to eight characters";
    EXPECT_FLOAT_EQ(dtc.steerpoints[1].briefingValue, 2.5f);
    EXPECT_STREQ(dtc.steerpoints[2].time, "12:20:00");
    EXPECT_FLOAT_EQ(dtc.steerpoints[2].briefingValue, 0) << "the row has no tenth cell";
    // a later table goes on numbering
    EXPECT_STREQ(dtc.steerpoints[3].time, "13:00:00");
    EXPECT_FLOAT_EQ(dtc.steerpoints[3].briefingValue, 4);
    EXPECT_STREQ(dtc.steerpoints[4].time, "--:--:--");

    EXPECT_FALSE(readBriefingFile(fixtures + "/none.txt", dtc));
}

TEST(DataCartridge, BriefingRowsBeyondTheSlotsAreDropped) {
    std::string text = "Steerpoints:\n";
    for (int row = 0; row < 30; ++row) {
        // The fourth cell is the time and the tenth the value: three cells, T23, five empty cells,
        // then 23. Empty cells must count here, unlike runs of separators in the pilot file.
        text += "r\tx\tn\tT" + std::to_string(row) + "\t\t\t\t\t\t" + std::to_string(row) + "\n";
    }
    TempFolder folder;
    folder.write("Briefing.txt", text);
    DataCartridge dtc;
    ASSERT_TRUE(readBriefingFile(folder.file("Briefing.txt"), dtc));
    EXPECT_STREQ(dtc.steerpoints[23].time, "T23");
    EXPECT_FLOAT_EQ(dtc.steerpoints[23].briefingValue, 23);

    resetDataCartridge(dtc);
    EXPECT_STREQ(dtc.steerpoints[23].time, "--:--:--");
    EXPECT_FLOAT_EQ(dtc.steerpoints[23].briefingValue, 0);
}

TEST(DataCartridge, LocalFilesComeFromTheSimulatorsFolder) {
    TempProgramFolder program;
    TempFolder install;
    // The folder setting outlives the test, so the old one is kept for restoring at the end.
    const std::string previousFolder = falconFolder();
    ::setenv("KIVO_REGISTRY", install.file("no-registry.reg").c_str(), 1);
    setFalconFolder(install.path());
    // the simulator's names ignore case; the pilot without a registry is "Viper"
    install.write("user/config/viper.ini", "[STPT]\ntarget_2=10,20,30,1\n");

    DataCartridge dtc;
    loadLocalDtc(dtc);
    EXPECT_EQ(dtc.steerpoints[2].index, 2);
    // The second field is x: 10,20,30,1 gives x 20, not 10.
    EXPECT_FLOAT_EQ(dtc.steerpoints[2].x, 20);
    // Only the pilot file exists so far. loadLocalDtc() also tries the briefing, and that failure
    // is logged without costing the steerpoints already read.
    std::ifstream log(logFilePath(LogClient));
    const std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(logText.find("Unable to load briefing file."), std::string::npos);

    install.write("User/Briefings/Briefing.txt", "Steerpoints:\n1\t2\t3\t10:00:00\t5\t6\t7\t8\t9\t1\n");
    loadLocalBriefing(dtc);
    EXPECT_STREQ(dtc.steerpoints[0].time, "10:00:00");

    setFalconFolder(previousFolder);
    ::unsetenv("KIVO_REGISTRY");
}

} // namespace
