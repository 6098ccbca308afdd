/*
 * Lays out the simulator double's folders in a temporary place and reads them back through the
 * program's own discovery and file readers. The fixture points KIVO_REGISTRY at a registry file
 * there and empties the Falcon folder, so a test that reads the installation first calls
 * layOutPrefix and then stores the discovered folder with setFalconFolder. Most expected values
 * are the simdouble constants, so writer and readers are held to one source.
 */
#include "TempFolder.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "platform/Registry.h"
#include "runtime/DataCartridge.h"
#include "runtime/KIVO_server.h"
#include "simlink/CampaignFile.h"
#include "simlink/CockpitRtt.h"
#include "simlink/FalconInstall.h"
#include "simlink/MissionDetection.h"
#include "tools/simdouble/Cockpit.h"
#include "tools/simdouble/Mission.h"
#include "tools/simdouble/Prefix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The double's prefix as the suite finds it: through the registry file alone.
class DoublePrefix : public ::testing::Test {
protected:
    // Saves the global folder before the body empties it. The registry file named here does not
    // exist yet; layOutPrefix has to create it.
    DoublePrefix() : previousFolder(falconFolder()) {
        ::setenv("KIVO_REGISTRY", (prefix.path() + "/system.reg").c_str(), 1);
        setFalconFolder("");
    }
    // The body runs before the members are destroyed, so the variable no longer names the folder
    // when prefix goes away.
    ~DoublePrefix() override {
        ::unsetenv("KIVO_REGISTRY");
        setFalconFolder(previousFolder);
    }

    TempFolder prefix;
    TempProgramFolder program;
    std::string previousFolder;
};

TEST_F(DoublePrefix, DiscoveryFindsEverythingTheDoubleLaysOut) {
    std::string error;
    ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), 1200, error)) << error;
    // Stores what discovery found; falconFolder() and the paths below start from this stored
    // value.
    setFalconFolder(getFalconFolder());
    // Canonical paths make symbolic links and different spellings of one folder compare equal.
    EXPECT_EQ(std::filesystem::canonical(falconFolder()),
              std::filesystem::canonical(simdouble::installFolderOf(prefix.path())));
    EXPECT_EQ(getBaseDir("4.33U1x64"), falconFolder());
    EXPECT_EQ(getCurrentTheater(), simdouble::theaterName);
    EXPECT_EQ(getPilotCallsign(), simdouble::pilotCallsign);
    EXPECT_EQ(getPilotKeyFileName(), simdouble::keyFileName);
    EXPECT_TRUE(std::filesystem::exists(falconPath("user\\config\\" + getPilotKeyFileName() + ".key")));
    EXPECT_TRUE(checkExportRttTextures(true));
    EXPECT_FALSE(getFalconCfgSwitch("g_bDoubleRTTResolution"));

    RttRects rects;
    int size = 0;
    ASSERT_TRUE(getCockpitRttRects(simdouble::aircraftNumber, rects, size));
    EXPECT_EQ(size, 1200);
    // One index serves rects, expected and rttDisplayKeys, so all three must keep the same display
    // order.
    const auto expected = simdouble::displayRects(1200);
    for (int i = 0; i < rttDisplayCount; ++i) {
        EXPECT_EQ(rects[i],
                  sf::IntRect(expected[i].left, expected[i].top, expected[i].width, expected[i].height))
            << rttDisplayKeys[i];
        EXPECT_TRUE(rttRectFits(rects[i], size));
    }

    CampaignInfo info;
    ASSERT_TRUE(readCampaignFile(
        falconPath(std::string("data\\campaign\\save\\") + simdouble::missionName + ".cam"), info));
    EXPECT_EQ(info.bullseyeX, simdouble::campaignBullseyeX);
    EXPECT_EQ(info.bullseyeY, simdouble::campaignBullseyeY);
    EXPECT_EQ(info.name, "Operation Double Strike");

    // Laying out again over an existing prefix works, and another size scales the rectangles.
    ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), 2400, error)) << error;
    ASSERT_TRUE(getCockpitRttRects(simdouble::aircraftNumber, rects, size));
    EXPECT_EQ(size, 2400);
    // 1800 + 600 ends exactly at the right edge of the 2400 texture.
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::rwr)], sf::IntRect(1800, 1280, 600, 600));
}

// The pilot's cartridge and briefing as the display client and the data server read them.
TEST_F(DoublePrefix, CartridgeAndBriefingReadBackThroughTheSuitesReaders) {
    std::string error;
    ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), 1200, error)) << error;
    setFalconFolder(getFalconFolder());
    DataCartridge dtc;
    // One struct collects both files, so it is reset once, ahead of the first read; a later reset
    // would drop what was read.
    resetDataCartridge(dtc);
    ASSERT_FALSE(pilotDtcPath().empty());
    readDtcFile(pilotDtcPath(), dtc);
    ASSERT_TRUE(readBriefingFile(briefingPath(), dtc));
    // Reads the same two files again into the data server's form, independently of dtc.
    const MissionTrain train = readMissionTrain(pilotDtcPath(), briefingPath());

    const auto& route = simdouble::missionRoute;
    // Runs over all slots, not just the route: those beyond it must hold their empty marks, which
    // are index -1, the dashed time and the filler value.
    for (std::size_t i = 0; i < dtc.steerpoints.size(); ++i) {
        const DtcSteerpoint& slot = dtc.steerpoints[i];
        const SteerpointItem& sent = train.steerpoints[i];
        const BriefingRowItem& row = train.briefing[i];
        if (i >= route.size()) {
            EXPECT_EQ(slot.index, -1) << i;
            EXPECT_EQ(sent.slot, -1) << i;
            EXPECT_STREQ(slot.time, "--:--:--") << i;
            EXPECT_EQ(row.value, briefingFillerValue) << i;
            continue;
        }
        const simdouble::MissionSteerpoint& point = route[i];
        EXPECT_EQ(slot.index, static_cast<int>(i));
        // x takes east and y takes north, the reverse of the order in which the flight test passes
        // positions.
        EXPECT_EQ(slot.x, point.east) << i;
        EXPECT_EQ(slot.y, point.north) << i;
        EXPECT_EQ(slot.altitude, point.altitude) << i;
        EXPECT_EQ(slot.action, point.action) << i;
        EXPECT_STREQ(slot.time, point.time) << i;
        EXPECT_EQ(slot.briefingValue, static_cast<float>(point.speed)) << i;
        EXPECT_EQ(sent.slot, static_cast<int>(i));
        EXPECT_EQ(sent.a, point.east) << i;
        EXPECT_EQ(sent.b, point.north) << i;
        EXPECT_EQ(sent.action, point.action) << i;
        EXPECT_EQ(row.time, point.time) << i;
        EXPECT_EQ(row.value, static_cast<float>(point.speed)) << i;
    }
    EXPECT_EQ(route.front().action, 1) << "the route starts with a take-off";
    EXPECT_EQ(route.back().action, 7) << "and ends with a landing";

    // The reader's count rules the loop, so missionLines must hold at least that many points.
    for (std::size_t i = 0; i < dtc.linePoints.size(); ++i) {
        EXPECT_EQ(dtc.linePoints[i].x, simdouble::missionLines[i].east) << i;
        EXPECT_EQ(dtc.linePoints[i].y, simdouble::missionLines[i].north) << i;
        EXPECT_EQ(train.linePoints[i].a, simdouble::missionLines[i].east) << i;
    }

    const auto& threats = simdouble::missionThreats;
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(dtc.ppts.size(), threats.size());
    for (std::size_t i = 0; i < threats.size(); ++i) {
        EXPECT_EQ(dtc.ppts[i].x, threats[i].east) << i;
        EXPECT_EQ(dtc.ppts[i].y, threats[i].north) << i;
        EXPECT_EQ(dtc.ppts[i].radius, threats[i].radius) << i;
        EXPECT_STREQ(dtc.ppts[i].name, threats[i].name) << i;
        EXPECT_EQ(train.ppts[i].c, threats[i].radius) << i;
        EXPECT_EQ(train.ppts[i].name, threats[i].name) << i;
    }
    EXPECT_EQ(dtc.alowAgl, simdouble::missionAlowAgl);
    EXPECT_EQ(dtc.alowMsl, simdouble::missionAlowMsl);
    EXPECT_EQ(dtc.bingo, static_cast<float>(simdouble::missionBingo));
    EXPECT_EQ(train.alowMsl, simdouble::missionAlowMsl);
    EXPECT_EQ(train.bingo, static_cast<float>(simdouble::missionBingo));
}

// A refused size returns false and, as checked for 0, leaves a message in error.
TEST_F(DoublePrefix, RefusesSizesOutOfRange) {
    std::string error;
    EXPECT_FALSE(simdouble::layOutPrefix(prefix.path(), 0, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(simdouble::layOutPrefix(prefix.path(), 100000, error));
}

TEST_F(DoublePrefix, AddressesFilePointsAtTheMissionName) {
    std::string error;
    ASSERT_TRUE(simdouble::writeAddressesFile(programPath("/conf/addresses.xml"), error)) << error;
    const ConfigDocument addresses(programPath("/conf/addresses.xml"));
    // The file holds the address as text, and parsing it must give back the same number.
    EXPECT_EQ(parseMissionAddress(addresses.getValue("mission", "address")), simdouble::missionNameAddress);
    // The second call must work with the address already in use and replace the first text.
    ASSERT_TRUE(simdouble::exposeMissionName(simdouble::missionName, error)) << error;
    ASSERT_TRUE(simdouble::exposeMissionName("Second", error)) << error;
    // Reads the fixed address directly in this process, so exposeMissionName must have put
    // zero-terminated text there.
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(simdouble::missionNameAddress)),
                 "Second");
}

} // namespace
