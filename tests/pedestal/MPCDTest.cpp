/*
 * Drives an MPCD from its layout file to its drawn picture and checks it from outside: the
 * callbacks it sends, the page or map it holds and the pixels it draws. A test loads a layout,
 * sets the flight data and runs frames, with the fixture's pointer, button and clock as the hand
 * on the display and sent as the record of what came out. A layout of the default type gives the
 * display pages of its own, while one without a type gives it a map, so the two kinds are tested
 * apart. A page shows only once power is set.
 */
#include "pedestal/MPCD.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "pedestal/MPCDDefaultPage.h"
#include "pedestal/TACMAP.h"
#include "simlink/FalconInstall.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

namespace {

const sf::Color pageBackground(0, 33, 0);

// The display at half its design size, 218 x 218 at (100, 80), in a layout file of its own.
class MPCDTest : public InstrumentFixture {
protected:
    // The layout file is written before the display is made, because load takes its section from
    // there. The default argument asks for the display's own pages; an empty string leaves the
    // type out and gives a map. A failed load is reported, but the display is still returned.
    std::unique_ptr<MPCD> make(const std::string& extra = "<type>default</type>") {
        loadLayoutFile(section("MPCD", placed(100, 80, 218, 218), extra));
        auto display = std::make_unique<MPCD>("MPCD");
        EXPECT_TRUE(display->load());
        return display;
    }
    // Valid data with bit 0x2 in powerBits is the state in which the pages draw; with powerBits at
    // 0 they stay dark.
    void power() {
        flightData.dataValid = true;
        flightData.lightBits3 = 0;
        flightData.powerBits = 0x2;
    }
    // The button held over region for frames frames, 16 ms apart, then released; the next press comes after
    // the regions' repeat rule has re-armed.
    void press(MPCD& display, std::size_t region, int frames = 2) {
        const GaugeButton& button = display.getButtons().at(region);
        // Aims at the middle of the region, so the press lies inside it whatever its size.
        pointer = {button.x + button.w / 2, button.y + button.h / 2};
        leftDown = true;
        for (int i = 0; i < frames; ++i) {
            // The clock moves on after each frame, so a press of 60 frames has lasted 960 ms when
            // the button goes up.
            frame(display);
            now += sf::milliseconds(16);
        }
        leftDown = false;
        frame(display);
        // Moves the pointer off the display, so that the frames a test draws next touch no region.
        pointer = {-100, -100};
        now += sf::milliseconds(400);
    }
    // Counts over the whole test so far, or since sent was last cleared, not just over the latest
    // press.
    long count(const std::string& callback) const { return std::count(sent.begin(), sent.end(), callback); }
};

TEST_F(MPCDTest, ThePageRegionSwitchesBetweenHsiAndAdiAndOnlyTheHsiPageSendsCallbacks) {
    auto display = make();
    ASSERT_NE(display->getOwnPage(), nullptr);
    EXPECT_EQ(display->getMap(), nullptr);
    ASSERT_EQ(display->getButtons().size(), MPCD::regionCount);
    power();
    EXPECT_EQ(display->getPageFlag(), 0u);

    press(*display, MPCD::pageRegion, 5);
    EXPECT_EQ(display->getPageFlag(), 1u) << "a held press switches once";
    for (const std::size_t region : {MPCD::rightApRegion, MPCD::leftApRegion, MPCD::hsiModeRegion}) {
        press(*display, region);
    }
    EXPECT_TRUE(sent.empty()) << "the ADI page's regions send nothing";
    // The switch position moves together with its callback, so a press that sends nothing must
    // leave it at 0.
    EXPECT_EQ(display->getOwnPage()->getRightApSwitch(), 0);

    press(*display, MPCD::pageRegion);
    EXPECT_EQ(display->getPageFlag(), 0u);
    press(*display, MPCD::hsiModeRegion);
    press(*display, MPCD::leftApRegion);
    // The same regions were pressed on the ADI page earlier, so a count of 1 also confirms that
    // only the press on the HSI page was sent.
    EXPECT_EQ(count("SimStepHSIMode"), 1);
    EXPECT_EQ(count("SimLeftAPSwitch"), 1);
    EXPECT_EQ(display->getOwnPage()->getLeftApSwitch(), 1);
}

TEST_F(MPCDTest, TheRightAutopilotSwitchStepsWithEachSendAndAHeldPressRepeatsOnlyOnTheRepeatRule) {
    auto display = make();
    power();
    // The switch has three positions and wraps: from 0, three presses give 1, 2 and 0. Each press
    // covers two frames and still sends once.
    for (const int expected : {1, 2, 0}) {
        press(*display, MPCD::rightApRegion);
        EXPECT_EQ(display->getOwnPage()->getRightApSwitch(), expected);
    }
    EXPECT_EQ(count("SimRightAPSwitch"), 3);

    // Only the callbacks are cleared. The switch itself is back at 0 after three steps, which the
    // last check of this test relies on.
    sent.clear();
    // one second held at 60 frames a second: the first frame sends, then once more after each re-arm
    press(*display, MPCD::rightApRegion, 60);
    // A range and not one number, because the count depends on how the re-arm times fall among the
    // 16 ms frames.
    EXPECT_GE(count("SimRightAPSwitch"), 2);
    EXPECT_LE(count("SimRightAPSwitch"), 4);
    // Holds because the long press began at position 0: three sends give 3 % 3 = 0 and four give 4
    // % 3 = 1.
    EXPECT_EQ(display->getOwnPage()->getRightApSwitch(), static_cast<int>(count("SimRightAPSwitch")) % 3)
        << "the switch shown follows what was sent";
}

TEST_F(MPCDTest, OnATouchScreenATouchActsOnceAndSendsThePointerAway) {
    auto display = make();
    power();
    useTouchScreen = true;
    const auto touch = [&](std::size_t region) {
        const GaugeButton& button = display->getButtons().at(region);
        // The left button is not set here: on a touch screen the pointer arriving over a region is
        // enough to act.
        pointer = {button.x + button.w / 2, button.y + button.h / 2};
        frame(*display);
        EXPECT_EQ(pointer, sf::Vector2i(0, 0)) << "the touch moved the pointer to the corner";
        // The pointer is now at (0, 0), outside a display that starts at (100, 80), so this second
        // frame must not repeat the action.
        frame(*display);
        now += sf::milliseconds(400);
    };
    touch(MPCD::rightApRegion);
    EXPECT_EQ(count("SimRightAPSwitch"), 1);
    EXPECT_EQ(display->getOwnPage()->getRightApSwitch(), 1);
    touch(MPCD::pageRegion);
    EXPECT_EQ(display->getPageFlag(), 1u);
    touch(MPCD::pageRegion);
    EXPECT_EQ(display->getPageFlag(), 0u);
}

TEST_F(MPCDTest, ThePagesDrawOnlyWithPowerAndTheAdiPageShowsItsBall) {
    auto display = make();
    // The display's rectangle drawn in by 2 pixels on each side: 218 - 4 = 214.
    const sf::IntRect page{102, 82, 214, 214};
    flightData.powerBits = 0;
    sf::Image shown = frame(*display);
    EXPECT_EQ(countNear(shown, page, pageBackground, 4), 0);
    // Nine tenths, 41216 of 45796 pixels, and not all of them, since the red outlines of the
    // regions are drawn without power too.
    EXPECT_GT(countNear(shown, page, sf::Color::Black, 4), 214 * 214 * 9 / 10);

    power();
    shown = frame(*display);
    EXPECT_GT(countNear(shown, page, pageBackground, 4), 214 * 214 / 2) << "the HSI page's background";
    EXPECT_GT(countNear(shown, page, sf::Color(0, 255, 16), 40), 200) << "rose, pointers and readouts";
    display->setVisible(false);
    // The power is still on, so only the visibility can have taken the page away.
    const sf::Image hidden = frame(*display);
    EXPECT_EQ(countNear(hidden, page, pageBackground, 4), 0) << "a hidden display draws no page";
    display->setVisible(true);

    display->setPageFlag(1);
    // the ball's centre lies 31 design units above the page's; the sky is the brighter half of the ball
    const auto ballCentre = [&](float pitch) {
        flightData.pitch = pitch;
        // The display's centre is (100 + 109, 80 + 109) = (209, 189). At half size 31 design units
        // are 15.5 pixels, which leads to row 173.
        return brightness(frame(*display).getPixel(209, 173));
    };
    EXPECT_GT(ballCentre(33), ballCentre(-33) + 20) << "climbing brings the sky to the ball's centre";
}

TEST_F(MPCDTest, ThePageSwitchLabelIsInTheReadoutGreen) {
    // The fonts have to be in the test's folder before loadFonts runs, since this test looks at
    // the pixels of lettering.
    std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(TextRenderer::instance().loadFonts());
    auto display = make();
    power();
    // the label's box at (183, 405) design units, 72 x 32, at half size, below the bearing pointer's tail
    const sf::IntRect label{100 + 91, 80 + 203, 36, 15};
    for (const std::uint32_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        display->setPageFlag(page);
        const sf::Image shown = frame(*display);
        // Checked both ways: enough pixels of the darker green, and none of the brighter one that
        // the HSI page's rose and pointers use.
        EXPECT_GT(countNear(shown, label, sf::Color(0, 159, 76), 30), 10);
        EXPECT_EQ(countNear(shown, label, sf::Color(0, 255, 16), 30), 0);
    }
}

// Every region's rectangle is outlined in red inside its edges on every frame, the display hidden or not,
// powered or not, and never on another window.
TEST_F(MPCDTest, EveryRegionIsOutlinedInRedHiddenOrNot) {
    auto display = make();
    // Tells whether one region has exactly its outline: full strips 2 pixels wide along the four
    // edges, nothing red within them, and no red just outside the top left corner.
    const auto outlined = [&](const sf::Image& shown, const GaugeButton& b) {
        const sf::IntRect rim[] = {{b.x, b.y, b.w, 2}, {b.x, b.y + b.h - 2, b.w, 2}, {b.x, b.y, 2, b.h},
                                   {b.x + b.w - 2, b.y, 2, b.h}};
        int red = 0;
        for (const sf::IntRect& edge : rim) {
            red += countNear(shown, edge, sf::Color::Red, 0);
        }
        const int inside = countNear(shown, {b.x + 2, b.y + 2, b.w - 4, b.h - 4}, sf::Color::Red, 0);
        // the four edges share their corners
        return red == 4 * (b.w + b.h) && inside == 0 && !near(shown.getPixel(b.x - 1, b.y - 1), sf::Color::Red, 0);
    };
    for (const bool visible : {true, false}) {
        for (const std::uint32_t powerBits : {0u, 0x2u}) {
            SCOPED_TRACE(std::to_string(visible) + " " + std::to_string(powerBits));
            flightData.dataValid = true;
            flightData.powerBits = powerBits;
            display->setVisible(visible);
            const sf::Image shown = frame(*display);
            for (std::size_t i = 0; i < display->getButtons().size(); ++i) {
                EXPECT_TRUE(outlined(shown, display->getButtons()[i])) << "region " << i;
            }
        }
    }
    // A second window, cleared to black first, so that red found in it could only come from the
    // draw call below.
    auto other = createWindow("OTHER", 400, 300, false, false, true, false, false);
    other->clear(sf::Color::Black);
    display->draw(other.get());
    sf::Texture grabbed;
    // The texture takes the window's size beforehand, because sf::Texture::update copies the
    // window into the texture as it is and does not resize it.
    grabbed.create(400, 300);
    grabbed.update(*other);
    EXPECT_EQ(countNear(grabbed.copyToImage(), {0, 0, 400, 300}, sf::Color::Red, 60), 0);
}

// Values no flight gives (from a broken record or a server) draw both pages without an overflow.
TEST_F(MPCDTest, WildValuesDrawBothPages) {
    auto display = make();
    power();
    // In C++ converting a NaN, or a float beyond the target's range, to an integer is undefined,
    // so these values probe each place where a page turns a reading into digits or positions.
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f,
                          std::numeric_limits<float>::max()};
    for (const float value : wild) {
        SCOPED_TRACE(value);
        // All the fields take the wild value together, so calculations that combine two of them
        // meet it on both sides.
        for (float* field : {&flightData.kias, &flightData.baroAltitude, &flightData.distanceToBeacon,
                             &flightData.desiredCourse, &flightData.desiredHeading, &flightData.bearingToBeacon,
                             &flightData.currentHeading, &flightData.courseDeviation,
                             &flightData.deviationLimit, &flightData.pitch, &flightData.roll}) {
            *field = value;
        }
        for (const std::uint32_t page : {0u, 1u}) {
            display->setPageFlag(page);
            const sf::Image shown = frame(*display);
            // There is no right position for a needle with such input; some background is enough
            // to show that the page was still drawn.
            EXPECT_GT(countNear(shown, {102, 82, 214, 214}, pageBackground, 4), 0) << page;
        }
    }
}

// One reading of the deviation with its limit, and the shift of the bar expected from them.
struct DeviationCase {
    float deviation;
    float limit;
    float offset; // design units at a scale of 0.5
};

TEST_F(MPCDTest, TheDeviationBarFollowsTheDeviationReversedBehindAndStaysOnTheLineWithoutALimit) {
    auto display = make();
    // Full travel is 41, reached at the limit: 5 of 10 gives 20.5, and 20 is held at 41. Beyond a
    // right angle the deviation is measured from the reverse course, so 170 counts as 10 and gives
    // 41, and -175 counts as -5 and gives -20.5. A limit of 0 gives 0 instead of a division by
    // zero.
    const DeviationCase cases[] = {
        {0, 10, 0},    {5, 10, 20.5f},     {20, 10, 41}, {-5, 10, -20.5f},
        {170, 10, 41}, {-175, 10, -20.5f}, {3, 0, 0},
    };
    for (const DeviationCase& c : cases) {
        SCOPED_TRACE(c.deviation);
        flightData.courseDeviation = c.deviation;
        flightData.deviationLimit = c.limit;
        // No frame is drawn between the cases, so the offset has to be worked out from the flight
        // data at the moment of the call.
        EXPECT_NEAR(display->getOwnPage()->deviationOffset(), c.offset, 1e-3);
    }
}

TEST_F(MPCDTest, WithoutABezelTheRegionsLieOnTheDisplaysEdges) {
    auto display = make();
    const auto& regions = display->getButtons();
    // The regions are 18 pixels deep, so those on the far sides start at 300 across and 280 down.
    const int right = 100 + 218 - 18;
    const int bottom = 80 + 218 - 18;
    // The first and last region of each side are checked: 0 and 4 on top, 5 and 9 on the right, 10
    // and 14 at the bottom, 15 and 23 on the left.
    EXPECT_EQ(regions[0].y, 80);
    EXPECT_EQ(regions[4].y, 80);
    EXPECT_EQ(regions[5].x, right);
    EXPECT_EQ(regions[9].x, right);
    EXPECT_EQ(regions[10].y, bottom);
    EXPECT_EQ(regions[14].y, bottom);
    EXPECT_EQ(regions[15].x, 100);
    EXPECT_EQ(regions[23].x, 100);

    auto framed = make("<type>default</type><bezel>true</bezel>");
    EXPECT_TRUE(framed->hasBezel());
    EXPECT_LT(framed->getButtons()[0].y, 80) << "with the bezel the keys stay on it";
}

TEST_F(MPCDTest, MapModeStartsHeadingUpWithTheOverlayAndKeepsItsOptionsInTheLayout) {
    {
        // The display lives only in this block, because its map options reach the layout when it
        // is destroyed; the saved layout is read after that.
        auto display = make("");
        EXPECT_EQ(display->getOwnPage(), nullptr);
        TACMAP* map = display->getMap();
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(map->mapNorthUp);
        EXPECT_FALSE(map->mapShow);
        EXPECT_TRUE(map->navOverlay);
        EXPECT_EQ(map->mapZoom, 0);
        // Moves the zoom off its starting value of 0, so that the saved 1 can only come from this
        // map.
        map->zoomIn();
        power();
        press(*display, MPCD::rightApRegion);
        EXPECT_EQ(count("SimRightAPSwitch"), 1) << "the map sends the switch's callback alone";
        // On a display with its own pages this press would bring up the ADI page and silence the
        // next one; with a map the next press must still send.
        press(*display, MPCD::pageRegion);
        press(*display, MPCD::hsiModeRegion);
        EXPECT_EQ(count("SimStepHSIMode"), 1) << "the map has no page to leave the regions without action";
    }
    const std::string saved = savedLayout();
    EXPECT_NE(saved.find("<savedConfig>"), std::string::npos);
    EXPECT_NE(saved.find("<mapZoom>1</mapZoom>"), std::string::npos);

    // Not built through make, which would write a new layout file and lose the saved options.
    auto again = std::make_unique<MPCD>("MPCD");
    ASSERT_TRUE(again->load());
    ASSERT_NE(again->getMap(), nullptr);
    EXPECT_EQ(again->getMap()->mapZoom, 1);
    // The overlay was on when the options were saved, yet it comes back off: it starts on only
    // when the layout holds no saved options.
    EXPECT_FALSE(again->getMap()->navOverlay) << "the saved options leave the overlay off";
}

// The MPCD loads with the client, before a remote client hears the theater from its server: its map takes
// the theater once it is known, while powered.
TEST_F(MPCDTest, AMapMadeBeforeTheTheaterIsKnownTakesItOnceItIs) {
    sf::Image picture;
    picture.create(256, 256, sf::Color::Blue);
    // The folder must exist first, since saving an image does not create one.
    std::filesystem::create_directories(folder.file("gauges/cp60/maps"));
    ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/maps/Test.png")));
    setCurrentTheaterName("");
    auto display = make("");
    TACMAP* map = display->getMap();
    ASSERT_NE(map, nullptr);
    power();
    // A powered frame without a theater name leaves the map unready but must not stop it from
    // trying again.
    frame(*display);
    EXPECT_FALSE(map->isReady());
    setCurrentTheaterName("Test");
    frame(*display);
    // The name is cleared before the checks so that it does not outlast this test. No frame
    // follows, so the map is judged as the last one left it.
    setCurrentTheaterName("");
    EXPECT_TRUE(map->isReady());
    // The key carries the theater's name in capitals, and the size below is that of the picture
    // made above.
    EXPECT_EQ(map->getMapKey(), "TACMAP_MAP_TEST");
    EXPECT_EQ(map->getMapSize(), sf::Vector2f(256, 256));
    // An sf::Texture that was never filled has size 0, so this shows that each sprite points at a
    // loaded picture.
    for (const sf::RectangleShape& sprite : map->getSprites()) {
        EXPECT_GT(sprite.getTexture()->getSize().x, 0u);
    }
}

TEST_F(MPCDTest, WithoutAReadableDefinitionTheDisplayDoesNotLoadAndMakesNoMap) {
    for (const char* definition : {"", "<Gauge><type name=\"default\">"}) {
        SCOPED_TRACE(definition);
        // The empty string stands for a definition file that is absent; the other case is a file
        // whose XML is cut off before its closing tags.
        if (*definition) {
            folder.write("gauges/MPCD.xml", definition);
        } else {
            std::filesystem::remove(folder.file("gauges/MPCD.xml"));
        }
        // This layout names no type and so asks for a map, which makes the missing map below the
        // result of the failed load.
        loadLayoutFile(section("MPCD", placed(100, 80, 218, 218)));
        {
            MPCD display("MPCD");
            EXPECT_FALSE(display.load());
            EXPECT_EQ(display.getMap(), nullptr);
        }
        EXPECT_EQ(savedLayout().find("savedConfig"), std::string::npos) << "nothing saved without a map";
    }
}

TEST_F(MPCDTest, AShaderThatDoesNotBuildForcesTheMapWithoutABezel) {
    // Removed before the load, which is when the shader is built. Unlike an unreadable definition
    // this does not fail the load: the display falls back to the map, although the layout asks for
    // its own page and a bezel.
    std::filesystem::remove(folder.file("shaders/noblend.frag"));
    loadLayoutFile(section("MPCD", placed(100, 80, 218, 218), "<type>default</type><bezel>true</bezel>"));
    MPCD display("MPCD");
    ASSERT_TRUE(display.load());
    EXPECT_FALSE(display.hasBezel());
    EXPECT_EQ(display.getOwnPage(), nullptr);
    EXPECT_NE(display.getMap(), nullptr);
    EXPECT_NE(clientLog().find("Unable to create fragment shader: /shaders/noblend.frag"), std::string::npos);
}

} // namespace
