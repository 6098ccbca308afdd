/*
 * Exercises TACMAP from its arithmetic up to its drawn pixels. A test writes a colour and a white
 * picture into its own folder and names the theater; the map then loads the matching picture into
 * the shared TextureRegistry, and draw projects the ownship, bullseye, route and threats onto it.
 * Files and theater name must be in place before a load can succeed, and a colour switch needs
 * finishReload or repeated update calls before the map is ready again. Drawing tests also share
 * flightData and the client's cartridge, so those that fill the cartridge empty it at their end.
 */
#include "pedestal/TACMAP.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "pedestal/SharedTextures.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <tuple>

namespace {

// A theater of the test's own with colour and white pictures of a chosen width.
class TacmapTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/images", folder.file("images"),
                              std::filesystem::copy_options::recursive);
        // The theater name is global state and selects the files: "Test" leads to Test.png and
        // TestWhite.png. TearDown clears it so that the next test does not inherit a theater.
        setCurrentTheaterName("Test");
    }
    void TearDown() override {
        setCurrentTheaterName("");
        InstrumentFixture::TearDown();
    }
    // The two pictures are plain and differ in colour, so a single pixel tells which of them is
    // installed. The assertions end only this helper when a file cannot be saved.
    void writeTheater(unsigned width, unsigned height, sf::Color colour = sf::Color::Blue) {
        sf::Image picture;
        picture.create(width, height, colour);
        std::filesystem::create_directories(folder.file("gauges/cp60/maps"));
        ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/maps/Test.png")));
        picture.create(width, height, sf::Color::White);
        ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/maps/TestWhite.png")));
    }
    // The map covers x 10 to 522 and y 20 to 532, which puts its centre at (266, 276), the point
    // the drawing tests measure from.
    static TACMAP makeMap() { return TACMAP({512, 512}, {10, 20}); }

    MessageRecorder boxes;
};

TEST_F(TacmapTest, ZoomFactorsFollowThePictureWidthAndRangesFollowTheIndex) {
    // Picture pixels per window pixel for a picture 2048 wide, halving with each step. A picture
    // of 4096 doubles them, so zoom 0 becomes about 4.76 and the same stretch of land stays in
    // view.
    const float base[] = {2.3809524f, 1.1904762f, 0.5952381f, 0.29761904f, 0.14880952f, 0.07440476f};
    for (const unsigned width : {2048u, 4096u}) {
        SCOPED_TRACE(width);
        // Both widths use the same file name, so the registry is emptied to keep a texture of the
        // previous width from being reused.
        TextureRegistry::clear();
        writeTheater(width, 64);
        TACMAP map = makeMap();
        ASSERT_TRUE(map.load());
        // Loading again must succeed and must not scale the zoom factors a second time.
        ASSERT_TRUE(map.load());
        EXPECT_TRUE(map.isReady());
        for (int i = 0; i < TACMAP::zoomCount; ++i) {
            EXPECT_FLOAT_EQ(map.getZoomFactors()[i], base[i] * static_cast<float>(width) / 2048);
        }
    }
    // This map is never loaded, because the range depends on the index alone: 160 halved once per
    // step up to index 5, and 0 for an index outside 0 to 5.
    TACMAP map = makeMap();
    const struct {
        int zoom;
        int range;
    } ranges[] = {{0, 160}, {1, 80}, {2, 40}, {3, 20}, {4, 10}, {5, 5}, {6, 0}, {-1, 0}};
    for (const auto& r : ranges) {
        map.mapZoom = r.zoom;
        EXPECT_EQ(map.rangeForZoom(), r.range) << r.zoom;
    }
    // zoomIn raises the index and zoomOut lowers it, and both stop at the ends instead of wrapping
    // round.
    map.mapZoom = 5;
    map.zoomIn();
    EXPECT_EQ(map.mapZoom, 5);
    map.mapZoom = 0;
    map.zoomOut();
    EXPECT_EQ(map.mapZoom, 0);
    map.zoomIn();
    EXPECT_EQ(map.mapZoom, 1);
}

TEST_F(TacmapTest, ProjectsFeetAndTheBullseyeGridOntoThePicture) {
    writeTheater(2048, 1024);
    TACMAP map = makeMap();
    ASSERT_TRUE(map.load());
    // East grows to the right and north grows upwards, while picture y grows downwards. Half the
    // theater east gives 10 + 1024 = 1034, and a quarter north gives 20 + 1024 - 256 = 788.
    const struct {
        float east, north;
        sf::Vector2f expected;
    } points[] = {
        {0, 0, {10, 1044}}, {3358700, 3358700, {2058, 20}}, {3358700 / 2.0f, 3358700 / 4.0f, {1034, 788}}};
    for (const auto& p : points) {
        const sf::Vector2f at = map.toMap(p.east, p.north);
        EXPECT_NEAR(at.x, p.expected.x, 0.01f);
        EXPECT_NEAR(at.y, p.expected.y, 0.01f);
    }
    // Lengths scale by the picture's width, not its height: half the theater is 1024 of 2048
    // pixels, where the height would give 512.
    EXPECT_NEAR(map.feetToMap(3358700 / 2.0f), 1024, 0.01f);
    // The bullseye grid is 1024 units across, so (512, 256) is the same place as half the theater
    // east and a quarter north.
    const sf::Vector2f bullseye = map.bullseyeToMap(512, 256);
    EXPECT_NEAR(bullseye.x, 1034, 0.01f);
    EXPECT_NEAR(bullseye.y, 788, 0.01f);
    map.mapZoom = 2;
    // A nautical mile is 3.72 picture pixels at this width. Dividing by the zoom factor turns
    // picture pixels into window pixels, here 37.2 / 0.5952381, about 62.5.
    EXPECT_NEAR(map.navMilesToWindow(10), 10 * 3.72f / 0.5952381f, 0.01f);
}

TEST_F(TacmapTest, APictureThatDidNotLoadKeepsUsableZoomFactorsAndPlacesNothingByZero) {
    TACMAP map = makeMap();
    // No picture was written, yet load reports success: the map works on with a picture size of
    // zero and the zoom factors of a 2048-pixel picture.
    EXPECT_TRUE(map.load());
    EXPECT_EQ(map.getMapSize(), sf::Vector2f(0, 0));
    EXPECT_FLOAT_EQ(map.getZoomFactors()[0], 2.3809524f);
    // An index far outside the table must still give a finite length.
    map.mapZoom = 99;
    EXPECT_TRUE(std::isfinite(map.navMilesToWindow(10)));
    // With a picture of no size each place projects onto the map's own corner and each length is
    // 0, with no division by the missing size.
    EXPECT_EQ(map.toMap(1000, 1000), sf::Vector2f(10, 20));
    EXPECT_EQ(map.feetToMap(1000), 0);
    EXPECT_NE(clientLog().find("Unable to load gauges/cp60/maps/Test.png"), std::string::npos);
}

// An owner may make its map before the theater is known (the MPCD at the client's start) or while the
// shader does not build: the sprites' pictures load all the same, so they are there once the map is.
TEST_F(TacmapTest, TheSpritesPicturesLoadBeforeTheTheaterAndTheShader) {
    writeTheater(256, 256);
    const std::string shader = folder.file("shaders/tadmap.frag");
    const struct {
        const char* theater;
        bool shader;
    } cases[] = {{"", true}, {"Test", false}};
    // In the first case only the theater is missing, in the second only the shader. loadOptions
    // tries to load and leaves the map not ready; once both are in place, a plain load must be
    // enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theater);
        if (!c.shader) {
            std::filesystem::remove(shader);
        }
        setCurrentTheaterName(c.theater);
        TACMAP map = makeMap();
        map.loadOptions(nullptr);
        EXPECT_FALSE(map.isReady());
        setCurrentTheaterName("Test");
        std::filesystem::copy_file(KIVO_PROGRAM_DIR "/shaders/tadmap.frag", shader,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(map.load());
        ASSERT_EQ(map.getSprites().size(), 3u);
        for (const sf::RectangleShape& sprite : map.getSprites()) {
            // A sprite can point to a texture that never received an image, so the size is checked
            // and not just the pointer.
            EXPECT_GT(sprite.getTexture()->getSize().x, 0u);
        }
    }
}

TEST_F(TacmapTest, TheaterNameBecomesAPlainFileNameOrNoPathAtAll) {
    EXPECT_EQ(TACMAP::picturePath("Korea KTO", true), "gauges/cp60/maps/Korea KTO.png");
    EXPECT_EQ(TACMAP::picturePath("Korea KTO", false), "gauges/cp60/maps/Korea KTOWhite.png");
    // Refused are an empty name, a parent folder, either kind of slash and an embedded null. The
    // last one needs its explicit length, because a string built from the literal alone would end
    // at "a".
    for (const std::string& bad :
         std::vector<std::string>{"", "..", "../../conf/KIVO64", "a/b", "a\\b", std::string("a\0b", 3)}) {
        EXPECT_FALSE(TACMAP::picturePath(bad, true)) << bad;
    }
    // A refused name makes load fail outright and leaves no texture key, unlike a good name whose
    // picture is absent, where load still succeeds.
    setCurrentTheaterName("../../conf/KIVO64");
    TACMAP map = makeMap();
    EXPECT_FALSE(map.load());
    EXPECT_FALSE(map.isReady());
    EXPECT_TRUE(map.getMapKey().empty());
    setCurrentTheaterName("");
    EXPECT_FALSE(map.load());
    EXPECT_FALSE(map.isReady());
}

TEST_F(TacmapTest, SavedOptionsRoundTripInTheirOrderAndAZoomOutOfRangeIsClamped) {
    setLayout("<CP60><savedConfig/></CP60>");
    tinyxml2::XMLElement* saved =
        firstChildElement(firstChildElement(&layoutDocument, "CP60"), "savedConfig");
    TACMAP first = makeMap();
    first.mapZoom = 4;
    first.mapNorthUp = false;
    first.mapShowPPT = true;
    first.mapInvert = true;
    // With the white picture chosen, the invert flag is written as it stands; on the colour
    // picture it would be saved as false.
    first.mapColour = false;
    first.mapShow = true;
    first.mapShowBE = false;
    first.mapShowLines = false;
    first.mapShowStpt = true;
    first.saveOptions(saved);
    // The children are joined in document order, so a changed order fails the test just as a
    // changed value does.
    std::string order;
    for (const tinyxml2::XMLElement* child = saved->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        order += std::string(child->Name()) + "=" + elementText(child) + " ";
    }
    EXPECT_EQ(order, "mapZoom=4 mapNorthUp=false mapShowPPT=true mapInvert=true mapColour=false mapShow=true "
                     "mapShowBE=false mapShowLines=false mapShowStpt=true ");

    TACMAP second = makeMap();
    second.loadOptions(saved);
    EXPECT_EQ(second.mapZoom, 4);
    EXPECT_EQ(std::tie(second.mapNorthUp, second.mapShowPPT, second.mapInvert, second.mapColour,
                       second.mapShow, second.mapShowBE, second.mapShowLines, second.mapShowStpt),
              std::make_tuple(false, true, true, false, true, false, false, true));
    EXPECT_EQ(second.foreground, sf::Color::Black) << "the white chart takes black symbols";

    // Zoom 9 is pulled down to 5 and -2 up to 0. As mapZoom is the only element here, the options
    // that have none must all read as false.
    const struct {
        const char* zoom;
        int expected;
    } zooms[] = {{"3", 3}, {"9", 5}, {"-2", 0}};
    for (const auto& z : zooms) {
        setLayout(std::string("<CP60><savedConfig><mapZoom>") + z.zoom + "</mapZoom></savedConfig></CP60>");
        TACMAP map = makeMap();
        map.loadOptions(firstChildElement(firstChildElement(&layoutDocument, "CP60"), "savedConfig"));
        EXPECT_EQ(map.mapZoom, z.expected) << z.zoom;
        EXPECT_FALSE(map.mapNorthUp || map.mapShowPPT || map.mapInvert || map.mapColour || map.mapShow ||
                     map.mapShowBE || map.mapShowLines || map.mapShowStpt);
    }

    // A readable mapZoom decides whether the saved options are used at all, so this mapNorthUp of
    // false is ignored and the preset of true remains.
    setLayout("<CP60><savedConfig><mapNorthUp>false</mapNorthUp></savedConfig></CP60>");
    TACMAP presets = makeMap();
    presets.loadOptions(firstChildElement(firstChildElement(&layoutDocument, "CP60"), "savedConfig"));
    EXPECT_TRUE(presets.mapNorthUp) << "without a readable mapZoom the presets stay";
}

TEST_F(TacmapTest, InvertOnTheColourPictureIsKeptButNeitherShownNorSaved) {
    writeTheater(2048, 64);
    setLayout("<CP60><savedConfig/></CP60>");
    tinyxml2::XMLElement* saved =
        firstChildElement(firstChildElement(&layoutDocument, "CP60"), "savedConfig");
    TACMAP map = makeMap();
    ASSERT_TRUE(map.load());
    // setInvert stores the flag whatever the picture, but the shader inverts only the white one.
    // The stored value is therefore still there after a later switch to white.
    map.setInvert(true);
    EXPECT_TRUE(map.mapInvert);
    EXPECT_FALSE(map.isShaderInverted());
    map.toggleOption(3);
    EXPECT_TRUE(map.mapInvert) << "option 3 changes nothing on the colour picture";
    map.saveOptions(saved);
    EXPECT_EQ(getChildText(saved, "mapInvert"), "false");
}

TEST_F(TacmapTest, ColourSwitchDecodesOffTheFrameThreadAndInstallsOnIt) {
    writeTheater(2048, 64);
    TACMAP map = makeMap();
    ASSERT_TRUE(map.load());
    const std::string colourKey = map.getMapKey();
    // Option 4 flips the colour. Path, key and foreground change at once, while the new picture is
    // decoded in the background, so the map has nothing to draw until it is installed.
    map.toggleOption(4);
    EXPECT_FALSE(map.mapColour);
    EXPECT_EQ(map.getMapPath(), "gauges/cp60/maps/TestWhite.png");
    EXPECT_EQ(map.foreground, sf::Color::Black);
    EXPECT_NE(map.getMapKey(), colourKey) << "each picture has a key of its own";
    EXPECT_FALSE(map.isReady()) << "no picture to draw while it decodes";
    EXPECT_FALSE(TextureRegistry::contains(colourKey)) << "the last holder let the colour picture go";
    // finishReload waits for the decode and installs the texture on the calling thread, which
    // makes the following checks independent of timing.
    map.finishReload();
    EXPECT_TRUE(map.isReady());
    EXPECT_EQ(getTexture(map.getMapKey()).getSize(), sf::Vector2u(2048, 64));
    EXPECT_EQ(getTexture(map.getMapKey()).copyToImage().getPixel(5, 5), sf::Color::White);

    map.toggleOption(4);
    EXPECT_EQ(map.getMapPath(), "gauges/cp60/maps/Test.png");
    // The way back goes through update, as in a running display: each call may find the decode
    // finished and install it. The deadline turns a decode that never ends into a failed check
    // instead of an endless loop.
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (map.isReloading() && std::chrono::steady_clock::now() < deadline) {
        map.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(map.isReady());
    EXPECT_EQ(getTexture(map.getMapKey()).copyToImage().getPixel(5, 5), sf::Color::Blue);
}

TEST_F(TacmapTest, AMapDeletedWhileItsPictureDecodesWaitsForIt) {
    // A picture of 2048 by 2048 takes longer to decode than the flat ones used elsewhere, so each
    // reset is likely to meet a decode still in progress. The test passes when nothing crashes and
    // no message box was recorded.
    writeTheater(2048, 2048);
    for (int i = 0; i < 3; ++i) {
        auto map = std::make_unique<TACMAP>(sf::Vector2f(512, 512), sf::Vector2f(0, 0));
        ASSERT_TRUE(map->load());
        map->toggleOption(4);
        map.reset();
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(TacmapTest, TexturesSharedWithAnotherUserStayUntilTheLastOneGoes) {
    writeTheater(2048, 64);
    // This hold plays the part of another user of the dashed line. The registry keeps a texture as
    // long as at least one holder of its key remains.
    holdTextureKey("LINE_DASHED");
    auto first = std::make_unique<TACMAP>(sf::Vector2f(512, 512), sf::Vector2f(0, 0));
    auto second = std::make_unique<TACMAP>(sf::Vector2f(436, 436), sf::Vector2f(0, 0));
    ASSERT_TRUE(first->load());
    ASSERT_TRUE(second->load());
    const std::string mapKey = first->getMapKey();
    // The second map holds the same keys, so the first one's end must release nothing. After the
    // second goes, only the dashed line is left, until its own hold is released.
    first.reset();
    for (const std::string& key : {mapKey, std::string("LINE_DASHED"), std::string("TACMAP_RINGS")}) {
        EXPECT_TRUE(TextureRegistry::contains(key)) << key;
    }
    EXPECT_EQ(getTexture(mapKey).getSize().x, 2048u);
    second.reset();
    EXPECT_FALSE(TextureRegistry::contains(mapKey));
    EXPECT_FALSE(TextureRegistry::contains("TACMAP_RINGS"));
    EXPECT_TRUE(TextureRegistry::contains("LINE_DASHED")) << "the display still draws it";
    releaseTextureKey("LINE_DASHED");
    EXPECT_FALSE(TextureRegistry::contains("LINE_DASHED"));
}

TEST_F(TacmapTest, TheShaderIsBuiltOnceAndAMissingOneIsLoggedOnce) {
    writeTheater(2048, 64);
    std::filesystem::rename(folder.file("shaders/tadmap.frag"), folder.file("shaders/tadmap.frag.away"));
    TACMAP map = makeMap();
    // Each load tries and fails again for want of the shader, but the log may carry the message
    // once only.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(map.load());
    }
    const std::string log = clientLog();
    const std::string failure = "Unable to create fragment shader: " + folder.file("shaders/tadmap.frag");
    // This has to stop the test when the message is absent: npos + 1 wraps round to 0, and the
    // next check would then pass although nothing had been logged.
    ASSERT_NE(log.find(failure), std::string::npos);
    EXPECT_EQ(log.find(failure, log.find(failure) + 1), std::string::npos);

    std::filesystem::rename(folder.file("shaders/tadmap.frag.away"), folder.file("shaders/tadmap.frag"));
    EXPECT_TRUE(map.load());
    std::filesystem::remove(folder.file("shaders/tadmap.frag"));
    EXPECT_TRUE(map.load()) << "a built shader is not read again";
}

TEST(TacmapActions, NamesAndColoursByTheActionByte) {
    // Only the low byte of the id counts: 256 reads as 0 and gives "NAV", and -1 reads as 255 and
    // gives "---". Ids without a name, such as 27 and -128, give an empty text in white.
    const struct {
        int id;
        const char* name;
        sf::Color colour;
    } actions[] = {
        {0, "NAV", sf::Color::White},   {1, "TakeOff", sf::Color::Green}, {7, "Land", sf::Color::Yellow},
        {14, "GNDStk", sf::Color::Red}, {18, "Bomb", sf::Color::Red},     {19, "SEAD", sf::Color::White},
        {26, "JAM", sf::Color::White},  {27, "", sf::Color::White},       {255, "---", sf::Color::Red},
        {-1, "---", sf::Color::Red},    {256, "NAV", sf::Color::White},   {-128, "", sf::Color::White}};
    for (const auto& a : actions) {
        EXPECT_EQ(actionName(a.id), a.name) << a.id;
        EXPECT_EQ(actionColour(a.id), a.colour) << a.id;
    }
}

} // namespace

// The circle is centred on the origin. A point outside it yields 0 whatever the line does, and so
// does a line that passes beyond the radius. Off the centre, a line at height 6 meets radius 10 at
// x = -8 and 8, since 100 - 36 = 64. The first result is the one nearer to end a, so reversed ends
// swap the two. Ends that coincide give no direction, and must return 0 rather than divide by a
// zero length.
TEST(TacmapCourseLine, LineCircleIntersectionsByCase) {
    struct Case {
        const char* what;
        sf::Vector2f point, a, b;
        float radius;
        int count;
        sf::Vector2f first, second;
    };
    const Case cases[] = {
        {"through the centre", {0, 0}, {-20, 0}, {20, 0}, 10, 2, {-10, 0}, {10, 0}},
        {"off the centre", {0, 6}, {-20, 6}, {20, 6}, 10, 2, {-8, 6}, {8, 6}},
        {"reversed ends", {0, 0}, {0, 20}, {0, -20}, 10, 2, {0, 10}, {0, -10}},
        {"tangent", {0, 10}, {-20, 10}, {20, 10}, 10, 1, {0, 10}, {}},
        {"point outside the circle", {0, 11}, {-20, 11}, {20, 11}, 10, 0, {}, {}},
        {"line misses from a point inside", {0, 0}, {-20, 12}, {20, 12}, 10, 0, {}, {}},
        {"ends coincide (a map of no size)", {0, 0}, {0, 0}, {0, 0}, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values that no case expects, so an output the function failed to write shows up in the
        // comparison.
        sf::Vector2f out1{-99, -99};
        sf::Vector2f out2{-99, -99};
        ASSERT_EQ(lineCircleIntersections(c.point, c.a, c.b, {0, 0}, c.radius, out1, out2), c.count);
        if (c.count >= 1) {
            EXPECT_NEAR(out1.x, c.first.x, 1e-4);
            EXPECT_NEAR(out1.y, c.first.y, 1e-4);
        }
        if (c.count == 2) {
            EXPECT_NEAR(out2.x, c.second.x, 1e-4);
            EXPECT_NEAR(out2.y, c.second.y, 1e-4);
        }
    }
}

namespace {

// A powered map on a 2048-pixel theater, the ownship at 1 000 000 feet east and north.
class TacmapDrawTest : public TacmapTest {
protected:
    void SetUp() override {
        TacmapTest::SetUp();
        writeTheater(2048, 2048);
        flightData.powerBits = 0x2;
        // the record's default asks for the picture alone
        flightData.hsiBits = 0;
        flightData.posEast = 1e6f;
        flightData.posNorth = 1e6f;
    }
    // Returns what one draw call leaves in the window. The magenta ground keeps pixels the map did
    // not touch from passing for map colours. The grab comes before display, because the back
    // buffer's content is undefined after the swap.
    sf::Image drawMap(TACMAP& map) {
        window->clear(sf::Color(255, 0, 255));
        map.draw(*window);
        sf::Texture grabbed;
        grabbed.create(window->getSize().x, window->getSize().y);
        grabbed.update(*window);
        window->display();
        return grabbed.copyToImage();
    }
};

TEST_F(TacmapDrawTest, TheViewCentresTheOwnshipAndTurnsWithTheHeadingUnlessNorthUp) {
    TACMAP map = makeMap();
    // loadOptions with a null element keeps the values already set and then loads, so options are
    // assigned before it.
    map.mapZoom = 0;
    map.loadOptions(nullptr);
    flightData.currentHeading = 90;
    const sf::Vector2f ownship = map.toMap(1e6f, 1e6f);
    const float zoom = map.getZoomFactors()[0];
    const sf::Vector2f centre(10 + 256, 20 + 256);
    const struct {
        bool northUp;
        float rotation;
        // At heading 90 the right of the ownship is south, so north shows to the left. Zoom 0
        // shrinks the 100 picture pixels to about 42 on screen.
        sf::Vector2f northOnScreen; // where a point 100 picture pixels north of the ownship shows
    } cases[] = {{true, 0, {0, -100}}, {false, 90, {-100, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.northUp);
        map.mapNorthUp = c.northUp;
        // The frame is drawn first so that mapView and screenPoint are read for the option and
        // heading just set.
        drawMap(map);
        const sf::View view = map.mapView(window->getSize());
        EXPECT_FLOAT_EQ(view.getCenter().x, ownship.x);
        EXPECT_FLOAT_EQ(view.getCenter().y, ownship.y);
        EXPECT_FLOAT_EQ(view.getSize().x, 512 * zoom);
        EXPECT_FLOAT_EQ(view.getRotation(), c.rotation);
        EXPECT_EQ(map.screenPoint(ownship), centre);
        const sf::Vector2f north = map.screenPoint(ownship + sf::Vector2f(0, -100)) - centre;
        EXPECT_NEAR(north.x, c.northOnScreen.x / zoom, 1);
        EXPECT_NEAR(north.y, c.northOnScreen.y / zoom, 1);
    }
}

TEST_F(TacmapDrawTest, TheFirstBullseyeRingAtZoomZeroLiesAboutFortySevenPixelsOut) {
    // the bullseye sits at the grid origin, the picture's lower-left corner; the ownship flies over it
    flightData.posEast = 0;
    flightData.posNorth = 0;
    TACMAP map = makeMap();
    map.mapZoom = 0;
    map.mapShowPPT = false;
    map.mapShowLines = false;
    map.loadOptions(nullptr);
    const sf::Image image = drawMap(map);
    const int cx = 10 + 256;
    const int cy = 20 + 256;
    // 46.9 pixels out along the diagonal between two spokes, where no label lies
    const int onRing = static_cast<int>(46.9f / std::sqrt(2.0f));
    const sf::Color line(32, 32, 32);
    EXPECT_GT(countNear(image, {cx + onRing - 2, cy + onRing - 2, 5, 5}, line, 20), 0);
    EXPECT_EQ(countNear(image, {cx + onRing - 8, cy + onRing - 8, 3, 3}, line, 20), 0);
}

TEST_F(TacmapDrawTest, RingLabelsLieOnTheirRingsAndTurnWithTheMap) {
    std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                          std::filesystem::copy_options::recursive);
    // The fonts are read from the test's folder, so they are copied before loadFonts; the labels
    // cannot be drawn without them.
    TextRenderer::instance().loadFonts();
    // the ownship over the bullseye at the grid origin; at zoom 2 the first ring is 187.5 pixels out and
    // the second lies beyond the rectangle's edges
    flightData.posEast = 0;
    flightData.posNorth = 0;
    TACMAP map = makeMap();
    map.mapZoom = 2;
    map.mapShowPPT = false;
    map.mapShowLines = false;
    map.loadOptions(nullptr);
    const float ring = 111.6f / map.getZoomFactors()[2];
    const sf::Vector2f centre(10 + 256, 20 + 256);
    const sf::Color label(0, 254, 90);
    // right of and below a label's top-left corner its glyphs show; the neighbouring labels stay clear
    const auto labelAt = [&](const sf::Image& image, sf::Vector2f corner) {
        return countNear(image, {static_cast<int>(corner.x) + 16, static_cast<int>(corner.y) + 2, 24, 16},
                         label, 40) > 0;
    };
    const sf::Vector2f up = centre + sf::Vector2f(0, -ring);
    // The square root of 0.5 is the sine and cosine of 45 degrees, so this corner is about 133
    // pixels left of and above the centre.
    const sf::Vector2f upLeft = centre + ring * sf::Vector2f(-std::sqrt(0.5f), -std::sqrt(0.5f));
    const struct {
        bool northUp;
        bool atUp, atUpLeft;
    } cases[] = {{true, true, false}, {false, false, true}};
    // The heading stays the same for both cases, so only the north-up option can move the label.
    flightData.currentHeading = 45;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.northUp);
        map.mapNorthUp = c.northUp;
        const sf::Image image = drawMap(map);
        // 0/30 straight up from the bullseye north-up; heading-up at 45 degrees north lies up and left
        EXPECT_EQ(labelAt(image, up), c.atUp);
        EXPECT_EQ(labelAt(image, upLeft), c.atUpLeft);
    }
}

TEST_F(TacmapDrawTest, WithoutAPictureTheCartridgeSymbolsDoNotPileUpOnTheOwnship) {
    std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                          std::filesystem::copy_options::recursive);
    TextRenderer::instance().loadFonts();
    // the ownship 100 000 feet north and east of the bullseye at the grid origin: on a picture the spokes,
    // rings and labels cross the top of the map; without one every place projects onto the ownship
    flightData.posEast = 1e5f;
    flightData.posNorth = 1e5f;
    const sf::Color line(32, 32, 32);
    const sf::Color label(0, 254, 90);
    // the top of the rectangle, clear of the ownship and the attitude symbol
    const sf::IntRect top{10, 20, 512, 140};
    // "NoPicture" is a valid name without files: load succeeds with a picture of no size, and the
    // symbols must be left out.
    const struct {
        const char* theater;
        bool symbols;
    } cases[] = {{"Test", true}, {"NoPicture", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theater);
        setCurrentTheaterName(c.theater);
        TACMAP map = makeMap();
        map.mapZoom = 0;
        map.loadOptions(nullptr);
        const sf::Image image = drawMap(map);
        EXPECT_EQ(countNear(image, top, line, 8) > 0, c.symbols);
        EXPECT_EQ(countNear(image, top, label, 40) > 0, c.symbols);
    }
}

TEST_F(TacmapDrawTest, ABullseyeLabelStartingLeftOfTheMapStillShowsItsPartInside) {
    std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                          std::filesystem::copy_options::recursive);
    TextRenderer::instance().loadFonts();
    TACMAP map = makeMap();
    map.mapZoom = 0;
    map.mapShowPPT = false;
    map.mapShowLines = false;
    map.loadOptions(nullptr);
    // the bullseye (grid origin) 322.9 pixels left of the centre: "90/30" starts 20 pixels left of the map
    // at the centre's height and reaches in, "90/60" starts 37 pixels inside
    flightData.posEast = 322.9f * map.getZoomFactors()[0] * TACMAP::theaterFeet / 2048;
    flightData.posNorth = 0;
    const sf::Image image = drawMap(map);
    const sf::Color label(0, 254, 90);
    EXPECT_GT(countNear(image, {10, 278, 24, 18}, label, 40), 0);
    // The label must be cut off at the map's left edge, x = 10, and leave the ten columns beside
    // it untouched.
    EXPECT_EQ(countNear(image, {0, 278, 10, 18}, label, 40), 0);
}

TEST_F(TacmapDrawTest, WithoutPowerTheMapIsBlackAndTriesToLoad) {
    TACMAP map = makeMap();
    flightData.powerBits = 0;
    const sf::Image image = drawMap(map);
    // A tolerance of 0 over the whole rectangle allows no symbol or picture pixel through. The map
    // is ready afterwards although the test never called load, so draw itself loads even without
    // power.
    EXPECT_EQ(countNear(image, {10, 20, 512, 512}, sf::Color::Black, 0), 512 * 512);
    EXPECT_TRUE(map.isReady());
}

TEST_F(TacmapDrawTest, TheOverlayFollowsTheNavigationModeAndReplacesTheRangeRings) {
    TACMAP map = makeMap();
    map.loadOptions(nullptr);
    // Without a current steerpoint no pointer is drawn that could reach into the sampled area.
    flightData.currentSteerpoint = -1;
    const int cx = 10 + 256;
    const int cy = 20 + 256;
    // the range-ring picture's outer ring, along the diagonal
    const int outer = static_cast<int>(236 / std::sqrt(2.0f));
    const sf::IntRect ringArea{cx + outer - 4, cy - outer - 4, 9, 9};
    EXPECT_GT(countNear(drawMap(map), ringArea, sf::Color::White, 60), 0);

    map.navOverlay = true;
    // Drawing corrects the source to suit the mode. Mode 0 turns source 0 into 1, mode 1 turns 2
    // into 1 and mode 2 turns 1 into 0, while a source that suits the mode, such as 2 in mode 2,
    // is kept.
    const struct {
        std::uint8_t navMode;
        int before, after;
    } cases[] = {{0, 0, 1}, {1, 2, 1}, {2, 1, 0}, {2, 2, 2}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.navMode) << " from " << c.before);
        flightData.navMode = c.navMode;
        map.navSource = c.before;
        const sf::Image image = drawMap(map);
        EXPECT_EQ(map.navSource, c.after);
        EXPECT_EQ(countNear(image, ringArea, sf::Color::White, 60), 0);
    }
}

TEST_F(TacmapDrawTest, TheSteerpointPointerNeedsAListedSlotButNotTheDrawnRoute) {
    TACMAP map = makeMap();
    map.loadOptions(nullptr);
    map.navOverlay = true;
    // The route is switched off, so white below the centre can only come from the pointer.
    map.mapShowStpt = false;
    flightData.navMode = 2;
    flightData.bearingToBeacon = 0;
    auto& slots = KIVO_client::instance().dtc.steerpoints;
    slots[3].index = 3;
    slots[3].x = 1e6f;
    slots[3].y = 1.1e6f;
    const int cx = 10 + 256;
    const int cy = 20 + 256;
    // the pointer's tail, below the centre while the bearing is 0
    const sf::IntRect tail{cx - 4, cy + 168, 9, 20};
    // Slot 3 is the only one listed. Slot 2 exists but is empty, -1 selects none and 24 is one
    // past the end, so none of these three may show a pointer.
    const struct {
        int steerpoint;
        bool pointer;
    } cases[] = {{3, true}, {-1, false}, {2, false}, {24, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steerpoint);
        flightData.currentSteerpoint = c.steerpoint;
        EXPECT_EQ(countNear(drawMap(map), tail, sf::Color::White, 60) > 0, c.pointer);
    }
    // The cartridge is shared by the whole program, so the slots are emptied for the tests that
    // follow.
    slots = {};
}

TEST_F(TacmapDrawTest, ThreatMarksOutliveANewCartridgeWithoutReadingPastItsList) {
    auto& ppts = KIVO_client::instance().dtc.ppts;
    ppts.resize(2);
    for (DtcPpt& threat : ppts) {
        // a name from the network that fills its field, with no terminator before the bytes that follow it
        std::memset(static_cast<void*>(&threat), 'Z', sizeof threat);
        threat.x = 1e6f;
        threat.y = 1e6f;
        threat.radius = 100000;
        std::memcpy(threat.name, "SA-6 BATTX", sizeof threat.name);
    }
    TACMAP map = makeMap();
    map.loadOptions(nullptr);
    ASSERT_EQ(map.getPptMarks().size(), 2u);
    // Labels number the threats from 56 upwards. The name must end with its field and not run on
    // into the bytes behind it.
    EXPECT_EQ(TACMAP::pptLabel(map.getPptMarks()[0]), "56/SA-6 BATTX");
    const int cx = 10 + 256;
    const int cy = 20 + 256;
    // A mark's radius is kept in picture pixels: 100 000 feet are about 61, and zoom 1 makes that
    // 51 in the window.
    const int radius = static_cast<int>(map.getPptMarks()[0].radius / map.getZoomFactors()[1]);
    // The marks stay at two until the next draw while the list already has one, so pptLabel has to
    // check the list before it reads a name.
    ppts.resize(1);
    EXPECT_EQ(TACMAP::pptLabel(map.getPptMarks()[1]), "57/") << "its threat is no longer listed";
    const sf::Image image = drawMap(map);
    EXPECT_GT(countNear(image, {cx + radius - 3, cy - 1, 3, 3}, sf::Color::Red, 60), 0);
    ppts.clear();
    // Nothing is compared here; drawing with an emptied list just has to complete.
    drawMap(map);
}

TEST_F(TacmapDrawTest, ThreatMarksMadeBeforeThePictureArePlacedOnceItLoads) {
    auto& ppts = KIVO_client::instance().dtc.ppts;
    ppts.resize(1);
    ppts[0].x = 1e6f;
    ppts[0].y = 1.2e6f;
    ppts[0].radius = 50000;
    setCurrentTheaterName("");
    TACMAP map = makeMap();
    // With no theater there is no picture size to project with, so the marks made now cannot have
    // their final place. The draw after the load has to compute position and radius again.
    map.loadOptions(nullptr);
    setCurrentTheaterName("Test");
    ASSERT_TRUE(map.load());
    drawMap(map);
    ASSERT_EQ(map.getPptMarks().size(), 1u);
    const PptMark& mark = map.getPptMarks()[0];
    EXPECT_EQ(sf::Vector2f(mark.x, mark.y), map.toMap(1e6f, 1.2e6f));
    EXPECT_FLOAT_EQ(mark.radius, map.feetToMap(50000));
    ppts.clear();
}

// The MPCD's map is made when the client starts, before the cartridge is read at the first frame or arrives
// from the server: its threats appear with the cartridge, and follow a cartridge that changes them.
TEST_F(TacmapDrawTest, ThreatMarksFollowACartridgeThatArrivesAfterTheMap) {
    auto& ppts = KIVO_client::instance().dtc.ppts;
    ppts.clear();
    TACMAP map = makeMap();
    map.loadOptions(nullptr);
    drawMap(map);
    ASSERT_TRUE(map.getPptMarks().empty());
    ppts.resize(2);
    ppts[0].x = 1e6f;
    ppts[0].y = 1.2e6f;
    ppts[0].radius = 50000;
    ppts[1].x = 1.1e6f;
    ppts[1].y = 1.0e6f;
    ppts[1].radius = 20000;
    drawMap(map);
    ASSERT_EQ(map.getPptMarks().size(), 2u);
    EXPECT_EQ(sf::Vector2f(map.getPptMarks()[1].x, map.getPptMarks()[1].y), map.toMap(1.1e6f, 1.0e6f));
    // The number of threats stays the same and only a radius changes, so comparing list sizes
    // would not be enough to notice it.
    ppts[1].radius = 30000;
    drawMap(map);
    EXPECT_FLOAT_EQ(map.getPptMarks()[1].radius, map.feetToMap(30000));
    ppts.clear();
    drawMap(map);
    EXPECT_TRUE(map.getPptMarks().empty());
}

} // namespace

// The map keeps its symbols' geometry between frames; a change made between two frames must show in the
// next one just as a map made afresh with it shows it.
TEST_F(TacmapDrawTest, AChangeBetweenFramesDrawsWhatAFreshMapDraws) {
    auto& dtc = KIVO_client::instance().dtc;
    // Shifts threats east and steerpoints west by the same distance and renames the threats. The
    // counts stay equal between calls, so kept geometry must be renewed by content and not by
    // number.
    const auto placeCartridge = [&](float shift, const char* name) {
        dtc.ppts.assign(3, DtcPpt{});
        for (std::size_t i = 0; i < dtc.ppts.size(); ++i) {
            dtc.ppts[i].x = 1e6f + shift + 40000 * static_cast<float>(i);
            dtc.ppts[i].y = 1e6f - 30000 * static_cast<float>(i);
            dtc.ppts[i].radius = 20000;
            std::snprintf(dtc.ppts[i].name, sizeof dtc.ppts[i].name, "%s%zu", name, i);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            dtc.steerpoints[i].index = static_cast<std::int8_t>(i);
            dtc.steerpoints[i].x = 1e6f - shift + 30000 * static_cast<float>(i);
            dtc.steerpoints[i].y = 1e6f + 25000 * static_cast<float>(i);
        }
    };
    const auto configure = [](TACMAP& map) {
        map.mapShowStpt = true;
        map.mapNorthUp = false;
        map.loadOptions(nullptr);
    };
    flightData.currentHeading = 30;
    flightData.currentSteerpoint = 1;
    placeCartridge(0, "SA-");
    TACMAP kept = makeMap();
    configure(kept);
    drawMap(kept);

    placeCartridge(15000, "ZSU");
    kept.zoomIn();
    kept.toggleOption(1);
    // Option 4 comes before option 3, because option 3 does nothing while the colour picture is
    // chosen. The final setInvert(true) fixes the flag whatever the toggle left.
    kept.toggleOption(4);
    kept.finishReload();
    kept.toggleOption(3);
    kept.setInvert(true);
    flightData.currentHeading = 75;
    const sf::Image changed = drawMap(kept);

    // The reference map is made after all the changes and has drawn no earlier frame, so it can
    // hold no old geometry. It gets the same calls in the same order as the kept one.
    TACMAP fresh = makeMap();
    configure(fresh);
    fresh.zoomIn();
    fresh.toggleOption(1);
    fresh.toggleOption(4);
    fresh.finishReload();
    fresh.toggleOption(3);
    fresh.setInvert(true);
    const sf::Image expected = drawMap(fresh);
    // Equal sizes are required first, since the loops read both images by the bounds of one.
    ASSERT_EQ(changed.getSize(), expected.getSize());
    // Differences are counted and checked once, so a mismatch gives one failure with its extent
    // instead of one for each pixel.
    int differing = 0;
    for (unsigned y = 0; y < expected.getSize().y; ++y) {
        for (unsigned x = 0; x < expected.getSize().x; ++x) {
            differing += changed.getPixel(x, y) != expected.getPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    dtc = {};
}
