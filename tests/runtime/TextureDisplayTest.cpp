/*
 * Draws the displays that show a part of the shared texture and checks single pixels to tell
 * picture, black glass, bezel and untouched background apart. A test sets the layout, creates a
 * display under its section name, loads it and then draws frames, in that order, because the
 * display takes its settings from the layout. Drawing a frame also handles the buttons, so the
 * fixture's pointer, leftDown and flightData decide what a frame does, and sent collects the
 * callbacks. Unless a test passes another colour, the background is magenta.
 */
#include "foundation/TextureRegistry.h"
#include "runtime/DED.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeFactory.h"
#include "runtime/HUD.h"
#include "runtime/MFD.h"
#include "runtime/PFD.h"
#include "runtime/ThirdMFD.h"

#include "DisplayTestSupport.h"

namespace {

using TextureDisplays = DisplayFixture;

// The green quadrant of the shared texture.
const sf::IntRect greenRect(128, 0, 128, 128);

// A constructor has no address to store, so this wrapper gives the display types one function
// signature that the table of cases can point to.
template <typename Display> std::unique_ptr<Gauge> make(const std::string& name) {
    return std::make_unique<Display>(name);
}

TEST_F(TextureDisplays, EachDrawsItsRectangleWhileDataValidElseBlack) {
    const struct {
        const char* name;
        std::unique_ptr<Gauge> (*create)(const std::string&);
        const char* extra;
    } cases[] = {{"LEFT_MFD", make<MFD>, ""},
                 {"HUD", make<HUD>, "<shader>shaders/noblend.frag</shader>"},
                 {"DED", make<DED>, ""},
                 {"PFD", make<PFD>, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLayout(section(c.name, placed(100, 50, 200, 100), c.extra));
        std::unique_ptr<Gauge> gauge = c.create(c.name);
        ASSERT_TRUE(gauge->load());
        flightData.dataValid = true;
        gauge->setTextureRect(greenRect);
        sf::Image shown = frame(*gauge);
        // The rectangle spans x 100 to 300 and y 50 to 150. The probes lie 5 pixels inside two
        // opposite corners, so a wrong size or offset shows up.
        EXPECT_TRUE(near(shown.getPixel(105, 55), sf::Color::Green));
        EXPECT_TRUE(near(shown.getPixel(295, 145), sf::Color::Green));
        EXPECT_TRUE(near(shown.getPixel(95, 100), sf::Color(255, 0, 255))) << "nothing outside the rectangle";
        flightData.dataValid = false;
        shown = frame(*gauge);
        // The same rectangle turns black, and the probe at x 305 shows that the black does not
        // spill over its right edge.
        EXPECT_TRUE(near(shown.getPixel(200, 100), sf::Color::Black));
        EXPECT_TRUE(near(shown.getPixel(305, 100), sf::Color(255, 0, 255)));
    }
}

TEST_F(TextureDisplays, FramedPfdDrawsGlassInsideFrameAndPictureOverWholeRectangle) {
    setLayout(section("PFD", placed(0, 0, 1000, 400), "<bezel>true</bezel>"));
    PFD pfd("PFD");
    ASSERT_TRUE(pfd.load());
    // The glass is nine tenths of the layout size. Its offset matches a twentieth of the reduced
    // size (900 / 20 = 45, 360 / 20 = 18), which leaves 55 and 22 pixels on the far sides.
    EXPECT_EQ(pfd.getSize(), sf::Vector2f(900, 360));
    EXPECT_EQ(pfd.getPosition(), sf::Vector2f(45, 18));
    EXPECT_TRUE(pfd.hasShader());
    pfd.setTextureRect(greenRect);

    flightData.dataValid = false;
    sf::Image shown = frame(pfd);
    EXPECT_TRUE(near(shown.getPixel(500, 200), sf::Color::Black));
    // One pixel inside the glass's corner at (45, 18), so the black has to begin exactly there.
    EXPECT_TRUE(near(shown.getPixel(46, 19), sf::Color::Black));
    // x 20 lies left of the glass but inside the layout rectangle, where the frame must show.
    // Being neither black nor background proves that something was drawn.
    const sf::Color frameColour = shown.getPixel(20, 200);
    EXPECT_FALSE(near(frameColour, sf::Color::Black)) << "the DED frame lies under the black glass";
    EXPECT_FALSE(near(frameColour, sf::Color(255, 0, 255)));

    flightData.dataValid = true;
    shown = frame(pfd);
    // This point lies outside the glass, so the valid picture covers the frame too and is not
    // confined to the reduced size.
    EXPECT_TRUE(near(shown.getPixel(5, 5), sf::Color::Green)) << "the quad covers the layout rectangle";
    EXPECT_TRUE(near(shown.getPixel(995, 395), sf::Color::Green));
}

TEST_F(TextureDisplays, FramedDedUsesDedFrameUnderItsPicture) {
    setLayout(section("DED", placed(0, 0, 1024, 409), "<bezel>true</bezel>"));
    DED ded("DED");
    ASSERT_TRUE(ded.load());
    EXPECT_EQ(ded.getSize(), sf::Vector2f(1024, 409)) << "only the PFD shrinks into the frame";
    EXPECT_TRUE(TextureRegistry::contains("DED_FRAME"));
    flightData.dataValid = false;
    const sf::Image shown = frame(ded);
    EXPECT_TRUE(near(shown.getPixel(500, 200), sf::Color::Black));
}

TEST_F(TextureDisplays, MfdBezelLiesOverBlackAndCarriesTheButtons) {
    setLayout(section("RIGHT_MFD", placed(200, 100, 218, 218), "<bezel>true</bezel>"));
    MFD mfd("RIGHT_MFD");
    ASSERT_TRUE(mfd.load());
    ASSERT_TRUE(mfd.hasBezel());
    EXPECT_EQ(mfd.getBezelKind(), 0);
    EXPECT_TRUE(TextureRegistry::contains("MFD_BEZEL"));
    // The scale is 218 / 436 = 0.5, so the offset is 92 * 0.5 = 46, giving 200 - 46 = 154 and 100
    // - 46 = 54.
    EXPECT_EQ(mfd.getBezelPosition(), sf::Vector2f(154, 54)) << "92 design units at half scale";
    ASSERT_EQ(mfd.getButtons().size(), mfdRegionCount);
    const GaugeButton& first = mfd.getButtons()[0];
    EXPECT_EQ(first.name, "SimCBEOSB_1R");
    EXPECT_LT(first.y, 100) << "the top buttons sit on the bezel above the display";

    flightData.dataValid = false;
    const sf::Image shown = frame(mfd);
    EXPECT_TRUE(near(shown.getPixel(300, 200), sf::Color::Black));
    // The centre of the button lies outside the display's own rectangle, so neither picture nor
    // black glass can colour it.
    const sf::Color bezelColour = shown.getPixel(first.x + first.w / 2, first.y + first.h / 2);
    EXPECT_FALSE(near(bezelColour, sf::Color(255, 0, 255))) << "the button is drawn on the bezel";
}

TEST_F(TextureDisplays, MfdWithoutBezelMovesRegionsOntoDisplayEdges) {
    setLayout(section("LEFT_MFD", placed(10, 20, 436, 436)));
    MFD mfd("LEFT_MFD");
    ASSERT_TRUE(mfd.load());
    EXPECT_FALSE(mfd.hasBezel());
    const std::vector<GaugeButton>& regions = mfd.getButtons();
    ASSERT_EQ(regions.size(), mfdRegionCount);
    for (std::size_t i = 0; i < mfdRegionCount; ++i) {
        SCOPED_TRACE(i);
        // The regions go round the display in fives: top, right, bottom, and from 15 on the left
        // edge. The right and bottom ones are moved in by 36 to stay on the display, giving x 410
        // and y 420.
        if (i < 5) {
            EXPECT_EQ(regions[i].y, 20);
        } else if (i < 10) {
            EXPECT_EQ(regions[i].x, 10 + 436 - 36);
        } else if (i < 15) {
            EXPECT_EQ(regions[i].y, 20 + 436 - 36);
        } else {
            EXPECT_EQ(regions[i].x, 10);
        }
    }
}

TEST_F(TextureDisplays, MfdRegionsSendOnlyWhileDataValid) {
    setLayout(section("LEFT_MFD", placed(0, 0, 436, 436)));
    MFD mfd("LEFT_MFD");
    ASSERT_TRUE(mfd.load());
    const GaugeButton& first = mfd.getButtons()[0];
    pointer = {first.x + 1, first.y + 1};
    leftDown = true;
    flightData.dataValid = false;
    // The frame is drawn for its button handling alone; the image is not looked at.
    frame(mfd);
    EXPECT_TRUE(sent.empty());
    flightData.dataValid = true;
    // The button was held all along, so a press ignored while data was invalid is not used up and
    // goes out with the first valid frame.
    frame(mfd);
    EXPECT_EQ(sent, std::vector<std::string>{"SimCBEOSB_1L"});
}

TEST_F(TextureDisplays, F18BezelTogglesPictureOncePerPress) {
    setLayout(section("LEFT_MFD", placed(100, 100, 436, 436), "<bezel>true</bezel><type>F18</type>"));
    MFD mfd("LEFT_MFD");
    ASSERT_TRUE(mfd.load());
    EXPECT_EQ(mfd.getBezelKind(), 1);
    EXPECT_TRUE(TextureRegistry::contains("MFD_BEZEL_18"));
    mfd.setTextureRect(greenRect);
    const GaugeButton& toggle = mfd.getButtons()[mfdPictureToggleRegion];
    pointer = {toggle.x + toggle.w / 2, toggle.y + toggle.h / 2};

    leftDown = true;
    // The number of frames is even on purpose of the check: toggling in each frame would end with
    // the picture shown again and fail below.
    for (int held = 0; held < 4; ++held) {
        frame(mfd);
    }
    EXPECT_FALSE(mfd.showsPicture()) << "a held press toggles once";
    // With the picture switched off, the display is filled with this dark colour, not with the
    // black used for invalid data.
    EXPECT_TRUE(near(frame(mfd).getPixel(300, 300), sf::Color(34, 38, 37)));
    leftDown = false;
    // A frame has to be drawn with the button up, or the release goes unnoticed and the next press
    // counts as the old one still held.
    frame(mfd);
    leftDown = true;
    frame(mfd);
    EXPECT_TRUE(mfd.showsPicture());
    EXPECT_TRUE(near(frame(mfd).getPixel(300, 300), sf::Color::Green));
}

// A touch sends the pointer to the screen's corner as the regions are handled: the toggle region still
// toggles, and still sends its callback, once per touch.
TEST_F(TextureDisplays, F18BezelTogglesPictureOncePerTouch) {
    setLayout(section("LEFT_MFD", placed(100, 100, 436, 436), "<bezel>true</bezel><type>F18</type>"));
    MFD mfd("LEFT_MFD");
    ASSERT_TRUE(mfd.load());
    const GaugeButton& toggle = mfd.getButtons()[mfdPictureToggleRegion];
    const sf::Vector2i onToggle(toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);
    useTouchScreen = true;

    // leftDown is not set in this test: on a touch screen the pointer's arrival on the region is
    // the press.
    pointer = onToggle;
    frame(mfd);
    EXPECT_FALSE(mfd.showsPicture());
    EXPECT_EQ(sent, std::vector<std::string>{toggle.name});
    // The handling has moved the pointer away, so the toggle must be decided from where it stood
    // before.
    EXPECT_EQ(pointer, sf::Vector2i(0, 0));
    frame(mfd);
    EXPECT_FALSE(mfd.showsPicture()) << "the pointer is gone: no second toggle";
    pointer = onToggle;
    frame(mfd);
    EXPECT_TRUE(mfd.showsPicture());
}

TEST_F(TextureDisplays, F16BezelNeverToggles) {
    setLayout(section("LEFT_MFD", placed(100, 100, 436, 436), "<bezel>true</bezel>"));
    MFD mfd("LEFT_MFD");
    ASSERT_TRUE(mfd.load());
    // The same region index as on the F18 bezel, but a layout without a type keeps the picture
    // whatever is pressed there.
    const GaugeButton& toggle = mfd.getButtons()[mfdPictureToggleRegion];
    pointer = {toggle.x + 1, toggle.y + 1};
    leftDown = true;
    frame(mfd);
    EXPECT_TRUE(mfd.showsPicture());
}

// Definitions that the shipped files never are: each must still give a display that loads and draws.
TEST_F(TextureDisplays, ShortOrIncompleteDefinitionsStaySafe) {
    // Two buttons and no position for the bezel, far fewer than the regions the display works
    // with.
    folder.write("gauges/LEFT_MFD.xml", "<Gauge><type name=\"default\"><bezel>gauges/mfd_bezel.png</bezel>"
                                        "<buttons><button name=\"A\">0,0,10,10</button>"
                                        "<button name=\"B\">20,0,10,10</button></buttons></type></Gauge>");
    setLayout(section("LEFT_MFD", placed(50, 60, 436, 436), "<bezel>true</bezel>"));
    {
        MFD mfd("LEFT_MFD");
        ASSERT_TRUE(mfd.load());
        EXPECT_EQ(mfd.getBezelPosition(), sf::Vector2f(50, 60)) << "a bezel without pos has no offset";
        // The list is filled up to its full size with disabled regions, so fixed indexes such as
        // the toggle's stay valid.
        ASSERT_EQ(mfd.getButtons().size(), mfdRegionCount);
        EXPECT_EQ(mfd.getButtons()[1].name, "B");
        EXPECT_FALSE(mfd.getButtons()[mfdPictureToggleRegion].enabled);
        leftDown = true;
        // Button A starts at the display's corner (50, 60), so this is one pixel inside it and
        // clear of B, which starts at x 70.
        pointer = {51, 61};
        frame(mfd);
        EXPECT_EQ(sent, std::vector<std::string>{"A"});
    }
    // The short definition is still in place; without a bezel the regions are laid along the edges
    // instead.
    setLayout(section("LEFT_MFD", placed(50, 60, 436, 436)));
    {
        MFD mfd("LEFT_MFD");
        ASSERT_TRUE(mfd.load());
        EXPECT_EQ(mfd.getButtons().size(), mfdRegionCount) << "edge placement reaches region 23";
        EXPECT_EQ(mfd.getButtons()[23].x, 50);
    }
    setLayout(section("LEFT_MFD", placed(50, 60, 436, 436), "<bezel>true</bezel><type>none</type>"));
    {
        MFD mfd("LEFT_MFD");
        ASSERT_TRUE(mfd.load());
        EXPECT_FALSE(mfd.hasBezel()) << "no type element for the layout type: no bezel";
        flightData.dataValid = false;
        const sf::Image shown = frame(mfd);
        EXPECT_TRUE(near(shown.getPixel(40, 50), sf::Color(255, 0, 255)));
        EXPECT_TRUE(near(shown.getPixel(60, 70), sf::Color::Black));
    }
}

TEST_F(TextureDisplays, MissingDefinitionFailsLoad) {
    std::filesystem::remove(folder.file("gauges/LEFT_MFD.xml"));
    setLayout(section("LEFT_MFD", placed(0, 0, 100, 100), "<bezel>true</bezel>"));
    MFD mfd("LEFT_MFD");
    EXPECT_FALSE(mfd.load());
    EXPECT_NE(generalLog().find("Unable to load LEFT_MFD xml file."), std::string::npos);
    flightData.dataValid = true;
    // The call is the check: drawing has to get through even though loading failed.
    frame(mfd);
}

TEST_F(TextureDisplays, HudWithoutShaderKeyLogsAndStillDraws) {
    setLayout(section("HUD", placed(0, 0, 200, 200)));
    HUD hud("HUD");
    // Asked before load, so the shader is already settled when the display is constructed.
    EXPECT_FALSE(hud.hasShader());
    EXPECT_NE(clientLog().find("Unable to create fragment shader: "), std::string::npos);
    ASSERT_TRUE(hud.load());
    hud.setTextureRect(greenRect);
    EXPECT_TRUE(near(frame(hud).getPixel(100, 100), sf::Color::Green));
}

TEST_F(TextureDisplays, BlendShaderMakesDarkTexelsTransparent) {
    sf::Image picture;
    picture.create(2, 1);
    picture.setPixel(0, 0, sf::Color(5, 5, 5));
    picture.setPixel(1, 0, sf::Color::White);
    // The shared texture is resized to the picture first, as an update needs an image that fits
    // into it.
    SharedMemoryExtractor::instance().sharedTexture().create(2, 1);
    SharedMemoryExtractor::instance().sharedTexture().update(picture);
    setLayout(section("HUD", placed(0, 0, 200, 100), "<shader>shaders/blend.frag</shader>"));
    HUD hud("HUD");
    ASSERT_TRUE(hud.hasShader());
    ASSERT_TRUE(hud.load());
    hud.setTextureRect({0, 0, 2, 1});
    // A blue background separates a transparent texel from one that is merely drawn dark.
    const sf::Image shown = frame(hud, sf::Color(0, 0, 255));
    // Each texel is stretched over 100 pixels. The probes at x 20 and 180 keep clear of the border
    // at 100, where smoothing could mix the two.
    EXPECT_TRUE(near(shown.getPixel(20, 50), sf::Color(0, 0, 255))) << "dark shows what lies under it";
    EXPECT_TRUE(near(shown.getPixel(180, 50), sf::Color::White));
}

TEST_F(TextureDisplays, ThirdMfdLoadsBezelAndRegionsButDrawsNothing) {
    setLayout(section("THIRD_MFD", placed(216, 216, 512, 512), "<bezel>true</bezel>"));
    ThirdMFD third("THIRD_MFD");
    ASSERT_TRUE(third.load());
    EXPECT_TRUE(TextureRegistry::contains("MFD3_BEZEL"));
    EXPECT_EQ(third.getBezelPosition(), sf::Vector2f(108, 108));
    EXPECT_EQ(third.getButtons().size(), mfdRegionCount);
    flightData.dataValid = false;
    // Invalid data would turn the other displays black here, so the untouched background shows
    // that not even the glass is drawn.
    EXPECT_TRUE(near(frame(third).getPixel(300, 300), sf::Color(255, 0, 255)));
}

TEST(DisplayGauges, RegisterEverySectionOnce) {
    // Called twice to show that registering again does no harm and leaves the creators in place.
    registerDisplayGauges();
    registerDisplayGauges();
    for (const char* section : {"LEFT_MFD", "RIGHT_MFD", "THIRD_MFD", "HUD", "DED", "PFD", "UFC"}) {
        EXPECT_TRUE(GaugeFactory::instance().hasCreator(section)) << section;
    }
}

} // namespace
