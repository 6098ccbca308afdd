/*
 * Feeds vertical speed, flag bits and power bits to the VVI gauge, draws frames and checks the
 * tape window, the needle angle and a few pixels. The gauge works out its state while drawing, so
 * a frame has to be drawn before its getters are read. An empty type gives the tape, variant 0,
 * while mlu and f18 give dials. Negative needle angles mean climb, positive ones descent.
 */
#include "instruments/VVI.h"

#include "tests/runtime/DisplayTestSupport.h"

#include <cmath>

namespace {

class VVIGauge : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        flightData.verticalSpeed = 0;
        flightData.hsiBits = 0;
        flightData.lightBits3 = 0;
        // With 0x2 alone the dial needle stands at its final angle on the first frame; the
        // swing-in test sets 0x6 instead to get the gradual start.
        flightData.powerBits = 0x2;
    }
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // and the gauge is still handed back.
    std::unique_ptr<VVI> loaded(const std::string& type, float width, float height) {
        setLayout(
            section("VVI", placed(0, 0, width, height), type.empty() ? "" : "<type>" + type + "</type>"));
        auto gauge = std::make_unique<VVI>("VVI");
        EXPECT_TRUE(gauge->load());
        return gauge;
    }
};

TEST_F(VVIGauge, TapeWindowFollowsRateAndFlagShowsByItsBits) {
    auto vvi = loaded("", 198, 448);
    EXPECT_EQ(vvi->getVariant(), 0);
    // The window top follows 410 + 0.065 * rate: 1000 gives 475. At 9000 that would be 995, but
    // the window stops at 800, the value for 6000; at the other end it stops at 20.
    const struct {
        float rate;
        int top;
    } cases[] = {{0, 410}, {1000, 475}, {-1000, 345}, {9000, 800}, {-9000, 20}};
    for (const auto& c : cases) {
        flightData.verticalSpeed = c.rate;
        frame(*vvi);
        EXPECT_EQ(vvi->getTapeWindow(), sf::IntRect(0, c.top, 51, 200)) << c.rate;
    }
    // A spot where the dark tape shows unless the flag covers it.
    const sf::Vector2u inWindow(53, 120);
    const struct {
        std::uint32_t hsiBits;
        std::uint32_t powerBits;
        bool flag;
    } flags[] = {{0, 0x2, false}, {0x800, 0x2, true}, {0, 0, true}};
    for (const auto& f : flags) {
        flightData.hsiBits = f.hsiBits;
        flightData.powerBits = f.powerBits;
        const sf::Color seen = frame(*vvi).getPixel(inWindow.x, inWindow.y);
        EXPECT_EQ(near(seen, sf::Color(20, 20, 20)), !f.flag) << f.hsiBits << " " << f.powerBits;
    }
}

TEST_F(VVIGauge, DialNeedlesFollowTheirTables) {
    // The scale is not linear: mlu turns about 45 degrees for the first 1000 but only 89 for 6000.
    // Rates past the end hold the last angle, as 20000 does. The two directions have tables of
    // their own.
    const struct {
        const char* type;
        float rate;
        float angle;
    } cases[] = {{"mlu", 1000, -44.955f}, {"mlu", -1000, 46.452f},  {"mlu", 6000, -88.935f},
                 {"mlu", -6000, 96.630f}, {"mlu", 20000, -88.935f}, {"f18", 1000, -66.982f},
                 {"f18", -250, 21.493f},  {"f18", 9000, -165.973f}, {"mlu", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.rate));
        auto vvi = loaded(c.type, 342, 512);
        flightData.verticalSpeed = c.rate;
        frame(*vvi);
        EXPECT_NEAR(vvi->getNeedleAngle(), c.angle, 0.01f);
    }
}

TEST_F(VVIGauge, DialNeedleSwingsInWithPowerAndDropsOutWithoutData) {
    auto vvi = loaded("mlu", 342, 768);
    EXPECT_EQ(vvi->getVariant(), 1);
    flightData.powerBits = 0x6;
    flightData.verticalSpeed = 1000;
    // The needle covers 18 degrees a frame and ends at 0, although the rate of 1000 would put it
    // at -44.955; the rate has no say during these five frames.
    const float swing[] = {-72, -54, -36, -18, 0};
    for (float expected : swing) {
        frame(*vvi);
        EXPECT_NEAR(vvi->getNeedleAngle(), expected, 1e-3);
    }
    // at rest the needle points to nine o'clock along the zero mark
    flightData.verticalSpeed = 0;
    const sf::Image level = frame(*vvi);
    // The pivot is (255, 382) at this size, so a level needle crosses (105, 382) and leaves (255,
    // 532) free.
    EXPECT_TRUE(near(level.getPixel(255 - 150, 382), sf::Color::White, 40));
    EXPECT_FALSE(near(level.getPixel(255, 382 + 150), sf::Color::White, 40));

    flightData.dataValid = false;
    for (int i = 0; i < 5; ++i) {
        frame(*vvi);
    }
    EXPECT_NEAR(vvi->getNeedleAngle(), -93, 1e-3);
    const sf::Image dropped = frame(*vvi);
    EXPECT_NEAR(vvi->getNeedleAngle(), -93, 1e-6);
    // At -93 degrees the needle is 3 degrees past straight down, which at 150 pixels from the
    // pivot shifts it about 8 pixels to the right.
    EXPECT_TRUE(near(dropped.getPixel(255 + 8, 382 + 150), sf::Color::White, 40)) << "pointing down";
}

// The needle's turn is the needle's own: the gauge and its regions stay unturned.
TEST_F(VVIGauge, NeedleTurnLeavesTheRegionsInPlace) {
    // Written before the gauges load, and with the same button in both looks, so one check serves
    // the two.
    folder.write("gauges/VVI.xml", "<Gauge><type name=\"mlu\"><buttons><button name=\"VviTest\">10,10,60,60"
                                   "</button></buttons></type><type name=\"f18\"><buttons><button "
                                   "name=\"VviTest\">10,10,60,60</button></buttons></type></Gauge>");
    for (const char* look : {"mlu", "f18"}) {
        SCOPED_TRACE(look);
        flightData.dataValid = false;
        flightData.verticalSpeed = 3000;
        auto vvi = loaded(look, 342, 512);
        ASSERT_EQ(vvi->getButtons().size(), 1u);
        frame(*vvi);
        // Makes sure the needle has really turned; otherwise the press below would prove nothing.
        ASSERT_LT(vvi->getNeedleAngle(), -45);
        const GaugeButton& region = vvi->getButtons()[0];
        // A point close to the region's corner notices a shift or turn of the region sooner than
        // its middle would.
        pointer = {region.x + 3, region.y + region.h - 3};
        leftDown = true;
        sent.clear();
        // a new press fires on its first frame
        vvi->handleButtons();
        leftDown = false;
        EXPECT_EQ(sent, std::vector<std::string>{"VviTest"});
    }
}

// A look whose picture is missing keeps the scale of the drawn picture instead of dividing by its zero size.
TEST_F(VVIGauge, DialWithoutItsPictureKeepsItsDesignScale) {
    std::filesystem::remove(folder.file("gauges/vvi_a.png"));
    // Half of 342 by 768 in both directions, so the pivot (255, 382) must come out as (127.5,
    // 191).
    auto vvi = loaded("mlu", 171, 384);
    frame(*vvi);
    EXPECT_EQ(vvi->getNeedlePivot(), sf::Vector2f(127.5f, 191));
}

} // namespace
