/*
 * Checks the RWR gauge by writing a layout section, building the gauge from it, drawing it into
 * the test window and reading single pixels back. The layout has to be written before the gauge is
 * built, since two of the tests read the image path before load(). The picture comes from a
 * rectangle of a shared texture and the background from an image file; the tests tell them apart
 * by where their pixels lie. The log file is shared between rounds, so the loops that search it
 * remove it first.
 */
#include "panels/RWR.h"

#include "foundation/Globals.h"
#include "foundation/LayoutPaths.h"

#include "CellProbe.h"

#include <filesystem>

namespace {

// The green quadrant of the shared test texture, standing for the simulator's rwr rectangle.
const sf::IntRect greenRect(128, 0, 128, 128);
// Neither the dark glass nor the green picture has this colour, so a pixel that still shows it was
// not drawn over.
const sf::Color clearColour(255, 0, 255);

using RWRTest = PanelFixture;

// The picture takes 0.86 of the gauge's size: 200 gives 172, and half of the remaining 28 moves it
// in by 14, from (10, 20) to (24, 34).
TEST_F(RWRTest, PictureShrinksAndCentresOnTheBackground) {
    setLayout(section("RWR", placed(10, 20, 200, 200)));
    RWR gauge("RWR");
    ASSERT_TRUE(gauge.load());
    EXPECT_EQ(gauge.getImageShape().getPosition(), sf::Vector2f(10, 20));
    EXPECT_EQ(gauge.getImageShape().getSize(), sf::Vector2f(200, 200));
    EXPECT_EQ(gauge.getPictureShape().getSize(), sf::Vector2f(172, 172));
    EXPECT_EQ(gauge.getPictureShape().getPosition(), sf::Vector2f(24, 34));
    EXPECT_TRUE(gauge.getButtons().empty());

    const std::unique_ptr<RWR> embedded = RWR::makeEmbedded();
    EXPECT_EQ(embedded->getName(), "RWR");
    EXPECT_TRUE(embedded->isEmbedded());
    EXPECT_TRUE(embedded->hasShader()) << "the ATD's picture is always blended";
    // Size and position are set by hand here, without load(). The embedded picture is smaller,
    // 0.66 of the size: 132 of 200, moved in by 34 to (44, 54).
    embedded->setSize(200, 200);
    embedded->setPosition(10, 20);
    EXPECT_EQ(embedded->getPictureShape().getSize(), sf::Vector2f(132, 132));
    EXPECT_EQ(embedded->getPictureShape().getPosition(), sf::Vector2f(44, 54));
}

TEST_F(RWRTest, ShowsItsRectangleOfTheCockpitTextureWhileDataValidElseBlack) {
    setLayout(section("RWR", placed(10, 20, 200, 200)));
    RWR gauge("RWR");
    ASSERT_TRUE(gauge.load());
    EXPECT_TRUE(gauge.getImagePath().empty());
    EXPECT_TRUE(gauge.hasShader());
    EXPECT_EQ(clientLog().find("fragment shader"), std::string::npos) << clientLog();

    // before the client hands out the texture there is nothing to show but the dark glass
    EXPECT_TRUE(near(frame(gauge).getPixel(110, 120), sf::Color::Black));

    gauge.setTexture(&SharedMemoryExtractor::instance().sharedTexture());
    gauge.setTextureRect(greenRect);
    sf::Image shown = frame(gauge, clearColour);
    // The picture covers x 24 to 195 and y 34 to 205, so these two pixels lie just inside opposite
    // corners. Testing both catches a wrong size as well as a wrong place.
    EXPECT_TRUE(near(shown.getPixel(26, 36), sf::Color::Green));
    EXPECT_TRUE(near(shown.getPixel(194, 204), sf::Color::Green));
    EXPECT_TRUE(near(shown.getPixel(20, 30), clearColour)) << "no background without an image";

    // Texture and rectangle stay set, so the black can only come from the flag.
    flightData.dataValid = false;
    shown = frame(gauge, clearColour);
    EXPECT_TRUE(near(shown.getPixel(26, 36), sf::Color::Black));
    EXPECT_TRUE(near(shown.getPixel(194, 204), sf::Color::Black));
    EXPECT_TRUE(near(shown.getPixel(20, 30), clearColour));
}

TEST_F(RWRTest, BackgroundStaysWhenTheDataGoes) {
    setLayout(section("RWR", placed(0, 0, 200, 200), "<image>gauges/rwr.png</image>"));
    RWR gauge("RWR");
    ASSERT_TRUE(gauge.load());
    ASSERT_TRUE(gauge.hasBackground());
    gauge.setTexture(&SharedMemoryExtractor::instance().sharedTexture());
    gauge.setTextureRect(greenRect);

    // the top-left screw of the bezel lies outside the picture
    const auto screwShown = [](const sf::Image& shown) {
        // With the gauge at (0, 0) the picture starts at 14, so (9, 9) lies in the margin that
        // only the background covers.
        const sf::Color screw = shown.getPixel(9, 9);
        return screw.r > 60 && screw.g > 60 && screw.b > 60 && !near(screw, clearColour);
    };
    sf::Image shown = frame(gauge, clearColour);
    EXPECT_TRUE(screwShown(shown));
    EXPECT_TRUE(near(shown.getPixel(100, 100), sf::Color::Green));

    flightData.dataValid = false;
    shown = frame(gauge, clearColour);
    EXPECT_TRUE(screwShown(shown));
    EXPECT_FALSE(near(shown.getPixel(100, 100), sf::Color::Green));
    EXPECT_FALSE(near(shown.getPixel(100, 100), clearColour)) << "the scope glass, not a hole";
}

TEST_F(RWRTest, ImagePathIsRelativeToTheProgramFolderUnlessAbsolute) {
    namespace fs = std::filesystem;
    const std::string absolute = folder.file("elsewhere/rwr.png");
    fs::create_directories(folder.file("elsewhere"));
    fs::copy_file(folder.file("gauges/rwr.png"), absolute);
    const struct {
        std::string image;
        bool loads;
    } cases[] = {
        {"gauges/rwr.png", true},
        {absolute, true},
        {"elsewhere/rwr.png", true},
        {"elsewhere\\rwr.png", true},
        {"C:\\pics\\rwr.png", false},
        {"x", false},
        {"images/none.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        // A texture registered in the round before could let a bad path pass as loaded, and old
        // log lines would be found by the searches below, so both go before the gauge is built.
        TextureRegistry::clear();
        fs::remove(folder.file("logs/client_log.txt"));
        setLayout(section("RWR", placed(0, 0, 200, 200), "<image>" + c.image + "</image>"));
        RWR gauge("RWR");
        EXPECT_EQ(gauge.getImagePath(), c.image);
        EXPECT_TRUE(gauge.load()) << "a picture that does not load does not fail the gauge";
        EXPECT_EQ(gauge.hasBackground(), c.loads);
        if (c.loads) {
            EXPECT_EQ(clientLog().find("Unable"), std::string::npos) << clientLog();
        } else {
            // the file the editors resolve the same text to
            EXPECT_NE(clientLog().find("Unable to global load " + resolveLayoutPath(c.image)), std::string::npos)
                << clientLog();
        }
        // No texture is handed to the gauge and the data is invalid, so the centre differs from
        // black only when the background has loaded.
        flightData.dataValid = false;
        const sf::Color centre = frame(gauge, clearColour).getPixel(100, 100);
        // without its picture the gauge is drawn as if it had none: black glass, no white sheet
        EXPECT_EQ(near(centre, sf::Color::Black), !c.loads);
        EXPECT_FALSE(near(centre, sf::Color::White));
    }
}

TEST_F(RWRTest, EmptyOrAbsentImageMeansNoBackground) {
    // The word NULL counts as no image, just like an empty or missing element. load() still
    // succeeds and registers no texture under the gauge's name.
    for (const std::string extra : {"", "<image></image>", "<image>NULL</image>"}) {
        SCOPED_TRACE(extra);
        setLayout(section("RWR", placed(0, 0, 200, 200), extra));
        RWR gauge("RWR");
        EXPECT_TRUE(gauge.getImagePath().empty());
        ASSERT_TRUE(gauge.load());
        EXPECT_FALSE(TextureRegistry::contains("RWR"));
    }
}

TEST_F(RWRTest, BlendsOverABackgroundAndInTheAtdAndShowsThePictureAsItIsAlone) {
    const struct {
        const char* missing; // the shader file taken away
        const char* image;
        bool embedded;
        bool shader;
    } cases[] = {
        {"blend.frag", "gauges/rwr.png", false, false},
        {"blend.frag", "", false, true},
        {"blend.frag", "", true, false},
        {"noblend.frag", "", false, false},
        {"noblend.frag", "gauges/rwr.png", false, true},
        {"noblend.frag", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " " + c.image + (c.embedded ? " embedded" : ""));
        // Puts back the file removed in the round before, so that just one is missing in each
        // round.
        std::filesystem::copy(KIVO_PROGRAM_DIR "/shaders", folder.file("shaders"),
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
        std::filesystem::remove(folder.file(std::string("shaders/") + c.missing));
        std::filesystem::remove(folder.file("logs/client_log.txt"));
        setLayout(section("RWR", placed(0, 0, 200, 200), std::string("<image>") + c.image + "</image>"));
        const std::unique_ptr<RWR> gauge = c.embedded ? RWR::makeEmbedded() : std::make_unique<RWR>("RWR");
        // The shader is expected without a call of load(), so it has to be made while the gauge is
        // built; that is why the files and the log are prepared before.
        EXPECT_EQ(gauge->hasShader(), c.shader);
        const bool logged =
            clientLog().find("Unable to create fragment shader: " +
                             programPath(std::string("/shaders/") + c.missing)) != std::string::npos;
        EXPECT_EQ(logged, !c.shader) << clientLog();
    }
}

TEST_F(RWRTest, HiddenOrOnAnotherWindowDrawsNothing) {
    setLayout(section("RWR", placed(0, 0, 200, 200)));
    RWR gauge("RWR");
    ASSERT_TRUE(gauge.load());
    // Invalid data gives black glass without any texture, which is enough to tell a drawn gauge
    // from the clear colour.
    flightData.dataValid = false;
    ASSERT_TRUE(near(frame(gauge, clearColour).getPixel(100, 100), sf::Color::Black));
    gauge.setVisible(false);
    EXPECT_TRUE(near(frame(gauge, clearColour).getPixel(100, 100), clearColour));
    // Visible again, so that the missing window is the only reason left for drawing nothing.
    gauge.setVisible(true);
    gauge.setWindow(nullptr);
    EXPECT_TRUE(near(frame(gauge, clearColour).getPixel(100, 100), clearColour)) << "not this window's gauge";
}

} // namespace
