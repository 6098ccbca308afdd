#include "TempFolder.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "platform/Registry.h"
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

namespace {

// The double's prefix as the suite finds it: through the registry file alone.
class DoublePrefix : public ::testing::Test {
protected:
    DoublePrefix() : previousFolder(falconFolder()) {
        ::setenv("KIVO_REGISTRY", (prefix.path() + "/system.reg").c_str(), 1);
        setFalconFolder("");
    }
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
    setFalconFolder(getFalconFolder());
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
    EXPECT_EQ(rects[static_cast<int>(RttDisplay::rwr)], sf::IntRect(1800, 1280, 600, 600));
}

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
    EXPECT_EQ(parseMissionAddress(addresses.getValue("mission", "address")), simdouble::missionNameAddress);
    ASSERT_TRUE(simdouble::exposeMissionName(simdouble::missionName, error)) << error;
    ASSERT_TRUE(simdouble::exposeMissionName("Second", error)) << error;
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(simdouble::missionNameAddress)),
                 "Second");
}

} // namespace
