/*
 * Tests the standby attitude indicator: its caged symbol, the ball behind it, the warning flag and
 * the saving of the cage setting. Most tests load a gauge at twice its design size, set pitch,
 * roll or flag bits, draw a frame and probe pixels around a fixed centre. Design distances
 * therefore double on the screen. The cage value moves by simulated clicks, which need a frame for
 * the press and another for the release, and it reaches the layout file when the gauge is
 * destroyed.
 */
#include "instruments/StandbyADI.h"

#include "InstrumentTestSupport.h"

#include <cmath>

namespace {

class StandbyADITest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        flightData.pitch = 0;
        flightData.roll = 0;
        flightData.hsiBits = 0;
    }
    // The extra text goes inside the section, as with a stored cage element. A failed load is
    // reported without stopping, since gtest's fatal assertions cannot be used in a function that
    // returns a value.
    std::unique_ptr<StandbyADI> loaded(const std::string& extra = "") {
        setLayout(section("STANDBYADI", placed(100, 50, 440, 440), extra));
        auto adi = std::make_unique<StandbyADI>("STANDBYADI");
        EXPECT_TRUE(adi->load());
        return adi;
    }
    // Each press is followed by a frame with the button up, so every round counts as a new press
    // and not as one long hold. The pointer sits in the middle of the region.
    void click(StandbyADI& adi, std::size_t region, int times) {
        const GaugeButton& b = adi.getButtons().at(region);
        pointer = {b.x + b.w / 2, b.y + b.h / 2};
        for (int i = 0; i < times; ++i) {
            leftDown = true;
            frame(adi);
            leftDown = false;
            frame(adi);
        }
    }
};

// The gauge centre at twice the design size.
const sf::Vector2i centre(320, 270);

TEST_F(StandbyADITest, CageRegionsMoveTheSymbolWithinTheirStops) {
    // A press moves the cage by 9 between the stops -87 and 3, so the sixth press down changes
    // nothing. The travel is (cage + 42) * 0.34, which gives 45 * 0.34 = 15.3 at the upper stop. A
    // stored 10.5 is kept until a press brings it back to 3. An empty element counts as 0 and not
    // as the default -42.
    const struct {
        const char* stored;
        std::size_t region;
        int presses;
        float cage;
        float travel;
    } cases[] = {{"", 0, 0, -42, 0},
                 {"", 0, 5, -87, -15.3f},
                 {"", 0, 6, -87, -15.3f},
                 {"", 1, 5, 3, 15.3f},
                 {"<cage>10.5</cage>", 1, 0, 10.5f, 17.85f},
                 {"<cage>10.5</cage>", 1, 1, 3, 15.3f},
                 {"<cage></cage>", 0, 1, -9, 11.22f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " region " + std::to_string(c.region) + " x" +
                     std::to_string(c.presses));
        auto adi = loaded(c.stored);
        ASSERT_GE(adi->getButtons().size(), 2u);
        click(*adi, c.region, c.presses);
        EXPECT_FLOAT_EQ(adi->getCage(), c.cage);
        EXPECT_NEAR(adi->getSymbolTravel(), c.travel, 1e-4);
    }
}

TEST_F(StandbyADITest, SymbolRisesWithTheCageKnob) {
    // Scans one column 60 pixels left of the centre from the top down and returns the first row in
    // the symbol's colour, or -1 when there is none.
    const auto symbolRows = [&](StandbyADI& adi) {
        const sf::Image shown = frame(adi);
        int top = -1;
        for (int y = centre.y - 60; y < centre.y + 60 && top < 0; ++y) {
            if (near(shown.getPixel(centre.x - 60, y), sf::Color(255, 170, 20), 40)) {
                top = y;
            }
        }
        return top;
    };
    auto adi = loaded();
    const int middle = symbolRows(*adi);
    ASSERT_GE(middle, 0) << "the wing is drawn";
    EXPECT_NEAR(middle, centre.y, 6) << "the wings' line lies on the centre";
    click(*adi, 1, 5);
    // Five presses reach the upper stop, a travel of 15.3 in design units. That is 30.6 rows on
    // the screen, and rows count downward, so the symbol's row gets smaller.
    EXPECT_NEAR(symbolRows(*adi), middle - 2 * 15.3f, 3);
}

TEST_F(StandbyADITest, BallFollowsPitchAndRollAndFlagItsBit) {
    auto adi = loaded();
    ASSERT_TRUE(adi->hasSphere());
    flightData.pitch = 10;
    // The ball picture moves 4.4 rows per degree, and nose up takes its part from higher in the
    // picture. No frame is needed before asking.
    EXPECT_EQ(adi->ballPicturePart().top, -44);
    flightData.pitch = -10;
    EXPECT_EQ(adi->ballPicturePart().top, 44);

    flightData.pitch = 0;
    sf::Image shown = frame(*adi);
    EXPECT_GT(brightness(shown.getPixel(centre.x + 20, centre.y - 40)), 100) << "sky above";
    EXPECT_LT(brightness(shown.getPixel(centre.x + 20, centre.y + 40)), 50) << "ground below";
    // At -90 degrees the horizon stands upright, so the bright and the dark side are now looked
    // for right and left of the centre.
    flightData.roll = -90;
    shown = frame(*adi);
    EXPECT_GT(brightness(shown.getPixel(centre.x + 40, centre.y + 20)), 100) << "left wing down: sky right";
    EXPECT_LT(brightness(shown.getPixel(centre.x - 40, centre.y + 20)), 50);

    const sf::IntRect flagArea(100, 50, 200, 260);
    // The flag's colour is counted in the last frame before the bits are set, so the jump from
    // under 50 to over 2000 pixels comes from hsiBits alone.
    EXPECT_LT(countNear(shown, flagArea, sf::Color(222, 52, 32)), 50);
    flightData.hsiBits = 0x1FE0;
    EXPECT_GT(countNear(frame(*adi), flagArea, sf::Color(222, 52, 32)), 2000);
}

// Near the window's rim the sphere reaches past the sides of the ball strip; the sky must run on up to the
// window's edge there, with no black between them.
TEST_F(StandbyADITest, SkyReachesTheWindowRimAtAnyBank) {
    auto adi = loaded();
    ASSERT_TRUE(adi->hasSphere());
    for (float roll : {20.f, 45.f}) {
        flightData.roll = roll;
        const sf::Image shown = frame(*adi);
        // Rays on the sky's side of the ball, clear of the pitch ladder's lines and numbers.
        for (float fromUp : {-80.f, -70.f, -60.f, 60.f, 70.f, 80.f}) {
            SCOPED_TRACE("roll " + std::to_string(roll) + " ray " + std::to_string(fromUp));
            // The sky's middle lies at minus the roll on the screen, so a ray 60 degrees from it
            // at a roll of 20 points 40 degrees right of the top.
            const float a = (fromUp - roll) * 3.14159265f / 180;
            int edge = 0; // the first pixel outward that is not sky
            // The ray starts well inside the sky and goes outward by half pixels to just under
            // 104. If it finds no end to the sky, edge stays 0 and the check below fails as well.
            for (float r = 80; r < 104 && edge == 0; r += 0.5f) {
                const sf::Color c = shown.getPixel(static_cast<unsigned>(centre.x + r * std::sin(a)),
                                                   static_cast<unsigned>(centre.y - r * std::cos(a)));
                if (brightness(c) < 90) {
                    edge = brightness(c);
                }
            }
            // The sky ends at the first brightness below 90, and that pixel has to be brighter
            // than 40 to count as the rim.
            EXPECT_GT(edge, 40) << "the window's rim, not a black sliver, ends the sky";
        }
    }
}

// The first gauge changes nothing, yet its default of -42 is written with six decimals, because a
// successful load is enough for the cage to be saved.
TEST_F(StandbyADITest, CageIsSavedIntoALoadedLayoutOnlyAfterItWasRead) {
    const std::string placement = placed(0, 0, 220, 220);
    loadLayoutFile(section("STANDBYADI", placement));
    {
        StandbyADI adi("STANDBYADI");
        ASSERT_TRUE(adi.load());
    }
    EXPECT_NE(savedLayout().find("<cage>-42.000000</cage>"), std::string::npos) << savedLayout();

    // A section without a window fails to load before its cage is read: the stored cage stays.
    loadLayoutFile("<STANDBYADI>" + placement + "<cage>-60</cage></STANDBYADI>");
    {
        StandbyADI adi("STANDBYADI");
        EXPECT_FALSE(adi.load());
    }
    // The text is still "-60" without decimals, which shows that the failed gauge neither replaced
    // the value by its default nor wrote it anew.
    EXPECT_NE(savedLayout().find("<cage>-60</cage>"), std::string::npos) << savedLayout();

    loadLayoutFile(section("STANDBYADI", placement, "<cage>-60</cage>"));
    const std::string before = savedLayout();
    {
        StandbyADI adi("STANDBYADI");
        ASSERT_TRUE(adi.load());
        // The cage has been read by now, so only the cleared layout keeps the gauge's end from
        // writing. The whole file is compared, since even a rewrite of the same value would change
        // its text.
        layoutDocument.clear();
    }
    EXPECT_EQ(savedLayout(), before) << "a cleared layout is never written";
}

} // namespace
