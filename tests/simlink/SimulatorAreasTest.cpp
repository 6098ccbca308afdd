/*
 * Checks how SimulatorAreas maps, reports and releases the simulator's areas, using a simulator
 * double that creates them within the test. The tests offer the areas, map them with openMissing,
 * then compare the views, the texture mapping's size and the pixel offset with what was offered.
 * Closing, a second owner and a replaced texture are covered as well.
 */
#include "SimDoubleFixture.h"

#include "SimAreas.h"

#include "simlink/SimulatorAreas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The ASSERT_TRUE in offer ends only that helper when it fails, not the test that called it.
class Areas : public ::testing::Test {
protected:
    void offer(int textureSize, bool hook) {
        std::string error;
        ASSERT_TRUE(simulator.create(textureSize, hook, error)) << error;
    }

    // Declared first, so it is constructed before the double and the mappings and destroyed after
    // both.
    SimulatorAreasLock lock;
    simdouble::SimAreas simulator;
    SimulatorAreas areas;
};

TEST_F(Areas, MapsOnlyWhatIsThereAndTheTextureOnlyWhenWanted) {
    // Nothing has been offered yet, so the call reports failure and the views stay null.
    EXPECT_FALSE(areas.openMissing(true, false));
    EXPECT_EQ(areas.flightData1View(), nullptr);
    EXPECT_EQ(areas.intellivibeView(), nullptr);

    offer(64, false);
    // Success is measured against what was asked for: without the texture this returns true, while
    // complete(true) below is still false.
    EXPECT_TRUE(areas.openMissing(false, false));
    EXPECT_NE(areas.flightData1View(), nullptr);
    EXPECT_NE(areas.flightData2View(), nullptr);
    EXPECT_NE(areas.intellivibeView(), nullptr);
    EXPECT_FALSE(areas.textureMapping().isOpen());
    EXPECT_FALSE(areas.complete(true));

    // The second call adds the texture to the areas that are already mapped.
    EXPECT_TRUE(areas.openMissing(true, false));
    EXPECT_TRUE(areas.complete(true));
    EXPECT_EQ(areas.pixelOffset(), simTextureHeaderBytes);
    // Four bytes per pixel: 64 * 64 * 4 = 16384 bytes follow the header.
    EXPECT_EQ(areas.textureMapping().size(), std::size_t(simTextureHeaderBytes) + 64 * 64 * 4);

    areas.close();
    EXPECT_FALSE(areas.complete(false));
    EXPECT_EQ(areas.flightData2View(), nullptr);
    EXPECT_EQ(areas.pixelOffset(), 0);
}

TEST_F(Areas, HookTextureHasNoHeader) {
    offer(64, true);
    ASSERT_TRUE(areas.openMissing(true, true));
    EXPECT_EQ(areas.pixelOffset(), 0);
    EXPECT_EQ(areas.textureMapping().size(), std::size_t(64) * 64 * 4);
}

// The data server and the display client of one process map the same areas; one closing must leave
// the other's mappings readable.
TEST_F(Areas, EachOwnerKeepsItsOwnMappings) {
    offer(64, false);
    SimulatorAreas other;
    ASSERT_TRUE(areas.openMissing(true, false));
    ASSERT_TRUE(other.openMissing(true, false));
    // Different addresses show two separate mappings, not one shared pointer.
    EXPECT_NE(areas.flightData1View(), other.flightData1View());

    areas.close();
    EXPECT_TRUE(other.complete(true));
    // Reads through the pointers after the other owner closed; the texture's last byte shows that
    // its mapping is still there to the end.
    EXPECT_EQ(other.flightData2View()->vehicleAcd, 0);
    EXPECT_EQ(other.textureMapping().data()[other.textureMapping().size() - 1], 0);
}

TEST_F(Areas, ReopeningFollowsAReplacedTexture) {
    offer(64, false);
    ASSERT_TRUE(areas.openMissing(true, false));
    std::string error;
    ASSERT_TRUE(simulator.recreateTexture(128, error)) << error;
    // The old mapping is still open here, but no longer shows the texture that now exists.
    EXPECT_FALSE(areas.textureMapping().isCurrent());

    EXPECT_TRUE(areas.reopenTexture(false));
    EXPECT_TRUE(areas.textureMapping().isCurrent());
    // The size grows from 16384 to 65536 pixel bytes, so the new texture is really the one mapped.
    EXPECT_EQ(areas.textureMapping().size(), std::size_t(simTextureHeaderBytes) + 128 * 128 * 4);
    EXPECT_EQ(areas.pixelOffset(), simTextureHeaderBytes);
}

} // namespace
