#include "pedestal/FlightPage.h"

#include "foundation/TextRenderer.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/Pedestal.h"
#include "runtime/KIVO_client.h"
#include "tests/pedestal/PedestalFixture.h"

#include <cmath>
#include <filesystem>

namespace {

// The display at three quarters of its design size, so that scaled and unscaled lengths differ.
constexpr float scale = 0.75f;
constexpr float left = 20;
constexpr float top = 10;

const sf::Color daySky(54, 149, 255);
const sf::Color dayGround(171, 123, 92);
const sf::Color nightGround(0, 128, 0);

class FlightPageTest : public PedestalFixture {
protected:
    void SetUp() override {
        PedestalFixture::SetUp();
        // no ILS symbols over the probes
        flightData.navMode = 2;
        flightData.hsiBits = 0;
        KIVO_client::instance().dtc.alowAgl = 0;
    }

    void loadDisplay(const std::string& extra = "") {
        loadLayoutFile(section("CP60", placed(left, top, 528 * scale, 760 * scale), extra));
        display = std::make_unique<CenterPedestal60>("CP60");
        ASSERT_TRUE(display->load());
        // the first frame on full power loads the display again, which resets its page options
        frame(*display);
    }
    FlightPage& page() {
        auto* flight = dynamic_cast<FlightPage*>(display->getCurrentPage());
        EXPECT_NE(flight, nullptr);
        return *flight;
    }
    sf::Image show() {
        frame(*display);
        return frame(*display);
    }
    // A design point of the display as a window pixel.
    static sf::Vector2u at(float x, float y) {
        return {static_cast<unsigned>(left + x * scale), static_cast<unsigned>(top + y * scale)};
    }
    static sf::Color pixel(const sf::Image& image, float x, float y) {
        const sf::Vector2u p = at(x, y);
        return image.getPixel(p.x, p.y);
    }

    std::unique_ptr<CenterPedestal60> display;
};

TEST_F(FlightPageTest, AttitudeTurnsWithPitchAndRollAndFollowsDayAndNight) {
    loadDisplay();
    struct Case {
        float pitch;
        float roll;
        bool day;
        // design points right and left of the attitude centre (264, 190), 100 units out
        sf::Color right40Above;
        sf::Color right40Below;
        sf::Color left40Below;
    };
    const Case cases[] = {
        {0, 0, true, daySky, dayGround, dayGround},
        // nose up 20 degrees: the horizon drops 100 units, below the probes
        {20, 0, true, daySky, daySky, daySky},
        {-20, 0, true, dayGround, dayGround, dayGround},
        // right wing down 30 degrees: the horizon rises 58 units on the right and sinks on the left
        {0, 30, true, dayGround, dayGround, daySky},
        {0, -30, true, daySky, daySky, dayGround},
        {0, 0, false, sf::Color::Black, nightGround, nightGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " roll " << c.roll << " day " << c.day);
        flightData.pitch = c.pitch;
        flightData.roll = c.roll;
        if (display->isDay() != c.day) {
            display->osbCommand(12);
        }
        const sf::Image image = show();
        EXPECT_TRUE(near(pixel(image, 364, 150), c.right40Above, 16)) << int(pixel(image, 364, 150).b);
        EXPECT_TRUE(near(pixel(image, 364, 230), c.right40Below, 16));
        EXPECT_TRUE(near(pixel(image, 164, 230), c.left40Below, 16));
    }
}

TEST_F(FlightPageTest, RollPointerHidesBeyondSixtyDegreesWhileTheScaleStays) {
    loadDisplay();
    const sf::Vector2u pointer = at(264, 190 + 150);
    flightData.roll = 0;
    EXPECT_GT(brightness(show().getPixel(pointer.x, pointer.y)), 230);
    flightData.roll = 70;
    const sf::Image rolled = show();
    EXPECT_LT(brightness(rolled.getPixel(pointer.x, pointer.y)), 200);
    // the scale's arc, 130 units below its pivot 28 units under the centre, still shows at 20 degrees
    const float arcX = 264 + 129 * std::sin(20 * 3.14159265f / 180);
    const float arcY = 190 + 28 + 129 * std::cos(20 * 3.14159265f / 180);
    EXPECT_GT(
        countNear(rolled,
                  {static_cast<int>(at(arcX, arcY).x) - 2, static_cast<int>(at(arcX, arcY).y) - 2, 5, 5},
                  sf::Color::White, 60),
        0);
}

TEST_F(FlightPageTest, FlightPathMarkerIsPinnedToItsFieldAndCagedOnTheCentre) {
    loadDisplay();
    display->osbCommand(3);
    ASSERT_FALSE(display->isCaged());
    flightData.alpha = 5;
    flightData.beta = 0;
    show();
    const sf::Vector2f centre = page().getAdiCentre();
    EXPECT_NEAR(page().getMarkerPoint().y, centre.y + 5 * 5 * scale, 0.01);
    EXPECT_FALSE(page().isMarkerLimited());
    flightData.beta = 100;
    show();
    EXPECT_NEAR(page().getMarkerPoint().x, left + 518 * scale, 0.01);
    EXPECT_TRUE(page().isMarkerLimited());
    display->osbCommand(3);
    show();
    EXPECT_EQ(page().getMarkerPoint(), centre);
    EXPECT_FALSE(page().isMarkerLimited());
}

TEST_F(FlightPageTest, GearBracketIsTwentyFiveUnitsLongOnTheVerticalScale) {
    loadDisplay();
    display->osbCommand(3);
    flightData.lightBits3 = 0x10000;
    // the bracket's bar lies 23 units left of the marker from 55 to 80 units below the centre; 2 units
    // above its end only the full length reaches (25 x scale x scale would stop 5 units short)
    const sf::Vector2u bar = at(264 - 23 + 0.5f, 190 + 55 + 25 - 3);
    EXPECT_GT(brightness(show().getPixel(bar.x + 1, bar.y)), 230);
    flightData.lightBits3 = 0;
    EXPECT_LT(brightness(show().getPixel(bar.x + 1, bar.y)), 200);
}

TEST_F(FlightPageTest, HsiOffShowsOnlyTheNoDataFormsAndFlags) {
    loadDisplay();
    flightData.currentHeading = 0;
    // the card's north mark, 132 units above the HSI centre (264, 570)
    const sf::Vector2u north = at(264, 570 - 132);
    const sf::Image valid = show();
    EXPECT_GT(brightness(valid.getPixel(north.x, north.y)), 200);
    flightData.hsiBits = 0x200;
    const sf::Image off = show();
    EXPECT_EQ(off.getPixel(north.x, north.y), sf::Color::Black);
    // the attitude flag in the middle of the attitude, red on black
    EXPECT_GT(countNear(off, {static_cast<int>(at(230, 180).x), static_cast<int>(at(230, 180).y), 50, 16},
                        sf::Color(255, 40, 32), 60),
              10);
    EXPECT_GT(countNear(off, {static_cast<int>(at(180, 560).x), static_cast<int>(at(180, 560).y), 160, 16},
                        sf::Color::Green, 60),
              10);
}

TEST_F(FlightPageTest, DedAlowIsKeptForTheCartridgeAndItsValueShownWithoutOne) {
    loadDisplay();
    KIVO_client::instance().dtc.alowAgl = 700;
    flightData.alowFloor = 0;
    show();
    EXPECT_EQ(KIVO_client::instance().dtc.alowAgl, 700);
    flightData.alowFloor = 300;
    flightData.mslFloor = 5000;
    show();
    EXPECT_EQ(KIVO_client::instance().dtc.alowAgl, 300);
    EXPECT_EQ(KIVO_client::instance().dtc.alowMsl, 5000);
}

TEST_F(FlightPageTest, DrawnScalesLiveInTheRegistryAndNeedNoWritableFolder) {
    namespace fs = std::filesystem;
    fs::permissions(folder.file("gauges/cp60"), fs::perms::owner_write | fs::perms::group_write,
                    fs::perm_options::remove);
    loadDisplay();
    fs::permissions(folder.file("gauges/cp60"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(fs::exists(folder.file("gauges/cp60/rollindicator.png")));
    EXPECT_EQ(getTexture(FlightPage::rollIndicatorKey).getSize(),
              sf::Vector2u(static_cast<unsigned>(253 * scale), static_cast<unsigned>(84 * scale)));
    EXPECT_EQ(getTexture(FlightPage::vviScaleKey).getSize(),
              sf::Vector2u(static_cast<unsigned>(50 * scale), static_cast<unsigned>(270 * scale)));
    // the VVI scale's long mark at its middle (design 26..46, 135), left of the bar
    const sf::Vector2u mark = at(393 + 30, 190);
    EXPECT_GT(countNear(show(), {static_cast<int>(mark.x), static_cast<int>(mark.y) - 2, 3, 5},
                        sf::Color::White, 60),
              0);
}

} // namespace
