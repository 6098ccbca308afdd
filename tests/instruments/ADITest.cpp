/*
 * Renders the attitude gauge into images and checks it by brightness or by counting pixels close
 * to a known colour, since exact pictures would depend on smoothing. A test sets the layout, loads
 * the gauge, changes the shared flightData or pointer state and then calls frame, which draws with
 * the values of that moment. Both looks, the default one and f18, are covered, along with the
 * shader that shades the ball, the buttons that step ref and the writing of ref back to the
 * layout.
 */
#include "instruments/ADI.h"

#include "InstrumentTestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Shader.hpp>

#include <algorithm>

namespace {

class ADITest : public InstrumentFixture {
protected:
    void SetUp() override {
        // The base set-up goes first. The global flight data then starts level, without flags and
        // in a mode that hides the ILS bars, so each test sets just the values it is about.
        InstrumentFixture::SetUp();
        flightData.pitch = 0;
        flightData.roll = 0;
        flightData.navMode = 1;
        flightData.hsiBits = 0;
        flightData.ilsHorizontalBar = 0;
        flightData.ilsVerticalBar = 0;
    }
    // The gauge at its design size in the window's top-left corner.
    std::unique_ptr<ADI> loaded(const std::string& extra = "") {
        // The layout must be in place before load, because extra carries settings such as type and
        // ref. At 512 by 512 in the corner, a design unit is one window pixel.
        setLayout(section("ADI", placed(0, 0, 512, 512), extra));
        auto adi = std::make_unique<ADI>("ADI");
        // EXPECT is used because an ASSERT can't return from a function that has a result.
        EXPECT_TRUE(adi->load());
        return adi;
    }
    // Puts the pointer in the middle of a button and holds the mouse button down. It stays down
    // until the test sets leftDown to false, and nothing reacts before the next frame.
    void press(const ADI& adi, std::size_t region) {
        const GaugeButton& b = adi.getButtons().at(region);
        pointer = {b.x + b.w / 2, b.y + b.h / 2};
        leftDown = true;
    }
};

const sf::Vector2i ballCentre(256, 259);
const sf::Color flagRed(222, 52, 32);
const sf::Color barYellow(250, 220, 60);

// The limits of isSky and isGround leave a gap from 50 to 100, so a blended pixel on the horizon
// counts as neither and can't pass a check by chance.
bool isSky(sf::Color c) {
    return brightness(c) > 100;
}
bool isGround(sf::Color c) {
    return brightness(c) < 50;
}

TEST_F(ADITest, BallPicturePartFollowsPitchAndRefTruncatedTowardZero) {
    // The picture part moves up as pitch plus ref grows, and pitch -15 with ref 15 is level again.
    // For 30.5 and -30.5 the top lies 64 pixels from 60 on either side, so the fraction is cut off
    // in both directions; rounding down would make them unequal.
    const struct {
        float pitch;
        const char* ref;
        const char* type;
        int top;
    } cases[] = {{0, "", "", 60},
                 {30.5f, "", "", -4},
                 {-15, "<ref>15</ref>", "", 60},
                 {-30.5f, "", "", 124},
                 {-15, "<ref>15</ref>", "<type>f18</type>", 91}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto adi = loaded(std::string(c.ref) + c.type);
        flightData.pitch = c.pitch;
        EXPECT_EQ(adi->ballPicturePart(), sf::IntRect(0, c.top, 200, 250));
    }
}

TEST_F(ADITest, BallShowsHorizonMovedByPitchAndTurnedByRoll) {
    auto adi = loaded();
    ASSERT_TRUE(adi->hasSphere()) << "Xvfb's renderer runs shaders";
    const auto at = [&](const sf::Image& shown, int dx, int dy) {
        return shown.getPixel(ballCentre.x + dx, ballCentre.y + dy);
    };
    sf::Image shown = frame(*adi);
    EXPECT_TRUE(isSky(at(shown, 30, -60)));
    EXPECT_TRUE(isGround(at(shown, 30, 60)));

    // With the horizon near row 259 + 107 = 366, the probe at row 319 is now sky, and the one at
    // row 384 is ground.
    flightData.pitch = 25; // the horizon drops about 107 design units
    shown = frame(*adi);
    EXPECT_TRUE(isSky(at(shown, 30, 60)));
    EXPECT_TRUE(isGround(at(shown, 30, 125)));

    flightData.pitch = 0;
    flightData.roll = 90; // right wing down: the sky turns to the left
    shown = frame(*adi);
    EXPECT_TRUE(isSky(at(shown, -60, -30)));
    EXPECT_TRUE(isGround(at(shown, 60, -30)));

    flightData.roll = 0;
    // At the same rate, about 4.3 units a degree, 10 degrees lower the horizon by some 43, past
    // the probe 25 below the centre.
    adi->stepRef(10); // ref raises the nose on the ball like pitch
    shown = frame(*adi);
    EXPECT_TRUE(isSky(at(shown, 30, 25)));
}

TEST_F(ADITest, SphereDarkensTheRimWhileAFlatBallDoesNot) {
    // Both probes lie in the sky, one near the middle and one near the rim, so any difference
    // between them comes from the shading. Taking the ratio makes the result independent of the
    // sky's own brightness.
    const auto rimRatio = [&](ADI& adi) {
        const sf::Image shown = frame(adi);
        const int middle = brightness(shown.getPixel(ballCentre.x + 30, ballCentre.y - 40));
        const int rim = brightness(shown.getPixel(ballCentre.x + 30, ballCentre.y - 145));
        return static_cast<float>(rim) / static_cast<float>(middle);
    };
    {
        auto adi = loaded();
        ASSERT_TRUE(adi->hasSphere());
        EXPECT_LT(rimRatio(*adi), 0.85f);
    }
    // The broken shader has to be written before the gauge loads. The gauge must still load,
    // report the problem in the log and draw its ball without the shader.
    folder.write("shaders/sphere.frag", "this is no shader");
    auto flat = loaded();
    EXPECT_FALSE(flat->hasSphere());
    EXPECT_NE(clientLog().find("Unable to create sphere shader."), std::string::npos);
    const sf::Image shown = frame(*flat);
    EXPECT_TRUE(isSky(shown.getPixel(ballCentre.x + 30, ballCentre.y - 40))) << "a flat ball, not nothing";
    EXPECT_NEAR(rimRatio(*flat), 1.0f, 0.1f);
}

TEST_F(ADITest, EachFlagFollowsItsBit) {
    auto adi = loaded();
    // Each area encloses one flag and none of the others, so lighting a single bit also proves
    // that the other three flags stay hidden.
    const struct {
        std::uint32_t bit;
        sf::IntRect area;
    } flags[] = {{0x20, {84, 256, 52, 115}},
                 {0x40, {384, 256, 52, 115}},
                 {0x80, {84, 126, 52, 115}},
                 {0x100, {385, 126, 52, 115}}};
    for (const auto& shownFlag : flags) {
        SCOPED_TRACE(shownFlag.bit);
        flightData.hsiBits = shownFlag.bit;
        const sf::Image shown = frame(*adi);
        for (const auto& f : flags) {
            const int red = countNear(shown, f.area, flagRed);
            if (f.bit == shownFlag.bit) {
                EXPECT_GT(red, 1500);
            } else {
                EXPECT_LT(red, 50);
            }
        }
    }
    // This mask sets bits 5 to 12, which include all four flag bits.
    flightData.hsiBits = 0x1FE0;
    const sf::Image all = frame(*adi);
    for (const auto& f : flags) {
        EXPECT_GT(countNear(all, f.area, flagRed), 1500) << f.bit;
    }
}

TEST_F(ADITest, IlsBarsOnlyInIlsModesAndMovedByDeviation) {
    auto adi = loaded();
    flightData.ilsHorizontalBar = 0.0872665f; // 5 degrees: 120 design units to the right
    flightData.ilsVerticalBar = 0;
    for (std::uint8_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(mode));
        flightData.navMode = mode;
        const sf::Image shown = frame(*adi);
        // The comparisons below are with ils on both sides, so modes 1 and 2 must hide the bars
        // just as surely as modes 0 and 3 show them.
        const bool ils = mode == 0 || mode == 3;
        EXPECT_EQ(countNear(shown, {372, 200, 9, 120}, barYellow) > 200, ils) << "vertical bar at 376";
        // The vertical deviation is 0, so the horizontal bar crosses at the ball's centre, row
        // 259.
        EXPECT_EQ(countNear(shown, {180, 255, 60, 8}, barYellow) > 150, ils) << "horizontal bar on the dial";
        EXPECT_LT(countNear(shown, {250, 200, 12, 40}, barYellow), 20) << "nothing left at the middle";
    }
}

TEST_F(ADITest, GlideSlopeBarRisesWithPositiveDeviationInBothLooks) {
    // The looks differ in centre and scale. In the default one 0.005 radians is 0.286 degrees, and
    // at 120 units a degree that is 34.4, so the bar is at 259 - 34.4, about row 225; in f18 it is
    // at 256 - 12 = 244.
    const struct {
        const char* type;
        float deviation;
        int row; // the bar's middle row, left of the localiser bar
        sf::Color colour;
    } cases[] = {{"", 0.005f, 225, barYellow}, // 34.4 design units above 259
                 {"", -0.005f, 293, barYellow},
                 {"<type>f18</type>", 0.005f, 244, sf::Color(255, 255, 0)}, // 2400 x 0.005 pixels above 256
                 {"<type>f18</type>", -0.005f, 268, sf::Color(255, 255, 0)}};
    flightData.navMode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.deviation));
        auto adi = loaded(c.type);
        flightData.ilsVerticalBar = c.deviation;
        const sf::Image shown = frame(*adi);
        EXPECT_GT(countNear(shown, {170, c.row - 2, 60, 4}, c.colour), 150);
        // Reflects the row about the centre of the look in use: 2 * 259 - 225 = 293. A bar drawn
        // with the wrong sign would appear there.
        const int mirrored = 2 * (c.type[0] ? 256 : 259) - c.row;
        EXPECT_LT(countNear(shown, {170, mirrored - 2, 60, 4}, c.colour), 20) << "not on the other side";
    }
}

// Far off the beam the bars stop at full deflection, inside the opening, in both looks: nothing of them shows
// beyond the gauge, and a deviation twice as large shows the same picture.
TEST_F(ADITest, IlsBarsStopAtFullDeflectionInsideTheOpening) {
    // A background colour the gauge does not use, so that anything drawn outside its square can be
    // counted.
    const sf::Color clear(255, 0, 255);
    const struct {
        const char* type;
        float horizontal, vertical;
        sf::IntRect bar; // where the stopped vertical bar shows
        sf::Color colour;
    } cases[] = {{"", 1.5f, 0, {372, 200, 9, 120}, barYellow},
                 {"", -1.5f, 0.8f, {132, 200, 9, 120}, barYellow},
                 {"<type>f18</type>", 1.5f, -0.8f, {362, 150, 10, 60}, sf::Color(255, 255, 0)},
                 {"<type>f18</type>", -1.5f, 0.8f, {140, 150, 10, 60}, sf::Color(255, 255, 0)}};
    flightData.navMode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.horizontal));
        auto adi = loaded(c.type);
        flightData.ilsHorizontalBar = c.horizontal;
        flightData.ilsVerticalBar = c.vertical;
        const sf::Image shown = frame(*adi, clear);
        // The window is 1000 by 600 and the gauge covers 512 by 512. These two strips take in what
        // is left, and with tolerance 0 a single changed pixel fails the check.
        EXPECT_EQ(countNear(shown, {512, 0, 488, 600}, clear, 0), 488 * 600) << "nothing right of the gauge";
        EXPECT_EQ(countNear(shown, {0, 512, 512, 88}, clear, 0), 512 * 88) << "nothing below it";
        EXPECT_GT(countNear(shown, c.bar, c.colour), 150) << "the bar at full deflection";
        // Doubling a deviation that is already past the stop must leave the whole picture the
        // same, byte for byte, with four bytes to each pixel.
        flightData.ilsHorizontalBar *= 2;
        flightData.ilsVerticalBar *= 2;
        const sf::Image farther = frame(*adi, clear);
        EXPECT_TRUE(
            std::equal(shown.getPixelsPtr(), shown.getPixelsPtr() + 1000 * 600 * 4, farther.getPixelsPtr()));
    }
}

// The sphere counts the rows of what it draws into from the bottom edge: drawn into targets of two heights,
// as into a window before and after it changed size, the ball stays where it belongs.
TEST_F(ADITest, SphereTakesTheHeightOfTheTargetAsItDraws) {
    // A picture with a white top half and a blue bottom half shows at once whether the ball is
    // drawn upright and in its place.
    sf::Image halves;
    halves.create(64, 64, sf::Color::White);
    for (unsigned y = 32; y < 64; ++y) {
        for (unsigned x = 0; x < 64; ++x) {
            halves.setPixel(x, y, sf::Color::Blue);
        }
    }
    sf::Texture picture;
    ASSERT_TRUE(picture.loadFromImage(halves));
    sf::RectangleShape ball({200, 200});
    ball.setPosition(50, 50);
    ball.setTexture(&picture);
    SphereShader sphere;
    ASSERT_TRUE(sphere.load());
    sphere.setRadius(100);
    sphere.setCenter({150, 150});
    // The centre at row 150 is 150 rows from the bottom of a target 300 high but 350 rows from
    // that of one 500 high. Going back to 300 at the end also catches a height kept from the draw
    // before.
    for (unsigned height : {300u, 500u, 300u}) {
        SCOPED_TRACE(height);
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(300, height));
        target.clear(sf::Color::Black);
        sphere.draw(target, ball, {50, 50, 200, 200});
        // The texture of a render target is up to date only after display, so this must come
        // before the copy.
        target.display();
        const sf::Image shown = target.getTexture().copyToImage();
        EXPECT_GT(shown.getPixel(150, 100).r, 150) << "the white half above the middle";
        EXPECT_GT(shown.getPixel(150, 200).b, 100) << "the blue half below it";
        EXPECT_LT(shown.getPixel(150, 200).r, 60);
        EXPECT_EQ(shown.getPixel(150, 20), sf::Color::Black) << "nothing above the sphere";
    }
}

TEST_F(ADITest, RefRegionsStepOncePerPressWithinLimits) {
    // Starting at -13 leaves two steps to the lower limit of -15, room for the held press and for
    // one more.
    auto adi = loaded("<ref>-13</ref>");
    ASSERT_GE(adi->getButtons().size(), 2u);
    press(*adi, 0);
    // The second frame sees the button still down and must not step again; a frame with the button
    // up is needed before the next press counts.
    frame(*adi);
    frame(*adi);
    EXPECT_EQ(adi->getRef(), -14) << "held down counts once";
    leftDown = false;
    frame(*adi);
    for (int i = 0; i < 3; ++i) {
        press(*adi, 0);
        frame(*adi);
        leftDown = false;
        frame(*adi);
    }
    EXPECT_EQ(adi->getRef(), -15);
    // From -15 to 15 takes 30 presses, so the last two push against the upper limit.
    for (int i = 0; i < 32; ++i) {
        press(*adi, 1);
        frame(*adi);
        leftDown = false;
        frame(*adi);
    }
    EXPECT_EQ(adi->getRef(), 15);
    // A direct stepRef obeys the same limits as the buttons, and being stopped at one does not
    // block the way back.
    adi->stepRef(1);
    EXPECT_EQ(adi->getRef(), 15);
    adi->stepRef(-1);
    EXPECT_EQ(adi->getRef(), 14);
}

TEST_F(ADITest, F18DrawsItsBallBarsAndOffFlag) {
    auto adi = loaded("<type>f18</type><ref>10</ref>");
    // Each look registers its own textures, so the knob of the default look must be absent here.
    EXPECT_TRUE(TextureRegistry::contains("ADI_FLAG"));
    EXPECT_FALSE(TextureRegistry::contains("ADI_KNOB"));
    flightData.hsiBits = 0;
    sf::Image shown = frame(*adi);
    EXPECT_TRUE(isSky(shown.getPixel(ballCentre.x + 30, ballCentre.y - 60)));
    EXPECT_TRUE(isGround(shown.getPixel(ballCentre.x + 30, ballCentre.y + 60)));
    const sf::IntRect ball(100, 100, 312, 312);
    EXPECT_LT(countNear(shown, ball, flagRed), 20);

    // The bits raise the flag, and mode 0 brings in the bars. 0.0872665 radians times 500 pixels
    // is 43.6, which puts the vertical bar at 256 + 43.6 = 299.6.
    flightData.hsiBits = 0x1FE0;
    flightData.navMode = 0;
    flightData.ilsHorizontalBar = 0.0872665f; // 43.6 window pixels
    shown = frame(*adi);
    EXPECT_GT(countNear(shown, ball, flagRed), 400);
    EXPECT_GT(countNear(shown, {297, 180, 5, 60}, sf::Color::Yellow), 100) << "vertical bar at 299.6";
}

TEST_F(ADITest, RefIsWrittenBackOnlyIntoAnExistingElementOfALoadedLayout) {
    const std::string placement = placed(0, 0, 512, 512);
    loadLayoutFile(section("ADI", placement, "<ref>7</ref>"));
    {
        ADI adi("ADI");
        ASSERT_TRUE(adi.load());
        // 7 + 1.7 is 8.7, yet 8 is written: ref is stored as a whole number with the fraction cut
        // off. The inner scope destroys the gauge before the saved layout is looked at.
        adi.stepRef(1.7f);
    }
    EXPECT_NE(savedLayout().find("<ref>8</ref>"), std::string::npos) << savedLayout();

    // This layout has no ref element, so stepping changes the gauge while the saved text stays
    // without one.
    loadLayoutFile(section("ADI", placement));
    {
        ADI adi("ADI");
        ASSERT_TRUE(adi.load());
        adi.stepRef(3);
    }
    EXPECT_EQ(savedLayout().find("<ref>"), std::string::npos) << "nothing is created";

    loadLayoutFile(section("ADI", placement, "<ref>7</ref>"));
    const std::string before = savedLayout();
    {
        ADI adi("ADI");
        ASSERT_TRUE(adi.load());
        adi.stepRef(-3);
        // Clearing the document while the gauge is still alive means that its destruction finds no
        // layout to write to, and the saved one must keep its 7.
        layoutDocument.clear();
    }
    EXPECT_EQ(savedLayout(), before) << "a cleared layout is never written";
}

} // namespace
