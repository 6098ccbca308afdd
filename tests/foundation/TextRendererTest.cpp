/*
 * Draws text into off-screen pictures and checks both the pixels and the state left in the
 * renderer's text object. Fonts are loaded once per process, and later calls to loadFonts leave
 * everything as it is, so the suite loads them up front and the missing-font case needs a process
 * of its own. A style set with setStyle stays in force for later draws on the same thread, while
 * rotation and outline apply to a single draw. The usual order is therefore load, set a style,
 * draw, then measure the ink.
 */
#include "foundation/TextRenderer.h"
#include "foundation/Globals.h"

#include "RenderBench.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <locale>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Passed both to the bench and to inkBounds; the two must agree, or the background itself would be
// measured as ink.
const sf::Color background = sf::Color::Black;

// The program folder's fonts, loaded once for the whole test program.
class TextRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        // programFolder is a global, so it points at the real program only during the load and is
        // then put back for the other tests.
        const std::string previous = programFolder;
        programFolder = KIVO_PROGRAM_DIR;
        TextRenderer::instance().loadFonts();
        programFolder = previous;
    }

    // instance() gives each thread its own renderer; this reference belongs to the thread that
    // runs the test.
    TextRenderer& text = TextRenderer::instance();
};

// Horizontal centre and vertical centre of the ink.
sf::Vector2f inkCentre(const sf::IntRect& r) {
    // Divided as floats so that odd sizes keep their half pixel: a left edge of 10 and a width of
    // 5 give 12.5.
    return {float(r.left) + float(r.width) / 2, float(r.top) + float(r.height) / 2};
}

TEST_F(TextRendererTest, SecondLoadKeepsTheStyleAndReadsNothing) {
    text.setStyle(3, 20.f, sf::Color::Red);
    // This folder holds no fonts, so a load that really read files would report failures in its
    // log. The empty log at the end shows that nothing was tried.
    TempProgramFolder empty;
    EXPECT_TRUE(text.loadFonts());
    EXPECT_EQ(text.textObject().getCharacterSize(), 20u);
    EXPECT_EQ(text.textObject().getFillColor(), sf::Color::Red);
    EXPECT_EQ(empty.read("logs/log.txt"), "");
}

TEST_F(TextRendererTest, SizeIsTruncatedToWholePixels) {
    // 12.9 becomes 12; rounding would give 13.
    text.setStyle(1, 12.9f, sf::Color::White);
    EXPECT_EQ(text.textObject().getCharacterSize(), 12u);
}

TEST_F(TextRendererTest, BoxCentringPutsTheGlyphsWithinAPixelOfTheCentre) {
    RenderBench bench(60, 40, background);
    ASSERT_TRUE(bench.ready());
    text.setStyle(1, 16.f, sf::Color::White);
    text.drawInBox(bench.target(), "8", {10, 10}, {40, 20});
    // The box starts at (10, 10) and measures 40 by 20, so its centre is (10 + 20, 10 + 10). The
    // text is placed there and shifted back by its origin.
    EXPECT_EQ(text.textObject().getPosition(), sf::Vector2f(30, 20));
    const sf::Vector2f origin = text.textObject().getOrigin();
    // A fractional origin would put the glyphs between pixels and blur them.
    EXPECT_EQ(origin.x, std::trunc(origin.x));
    EXPECT_EQ(origin.y, std::trunc(origin.y));
    const sf::IntRect ink = bench.inkBounds(background, 40);
    ASSERT_GT(ink.width, 0);
    EXPECT_NEAR(inkCentre(ink).x, 30, 1.0);
    EXPECT_NEAR(inkCentre(ink).y, 20, 1.0);
}

// The width measured is that of the text drawn, also for bytes above ASCII.
TEST_F(TextRendererTest, RightAlignedTextsEndAtTheSameX) {
    for (const char* shown : {"5", "12345", "270\xB0", "5 \x80"}) {
        RenderBench bench(240, 40, background);
        ASSERT_TRUE(bench.ready());
        text.setStyle(1, 16.f, sf::Color::White);
        text.printRightAligned(bench.target(), {200, 10}, "%s", shown);
        const sf::IntRect ink = bench.inkBounds(background, 40);
        EXPECT_NEAR(float(ink.left + ink.width), 200, 1.0) << shown;
        // The measured bounds must end at 200 almost exactly, while the ink above gets a pixel of
        // tolerance because a glyph need not fill its bounds to the edge.
        EXPECT_NEAR(text.textObject().getGlobalBounds().left + text.textObject().getGlobalBounds().width, 200,
                    1e-3)
            << shown;
    }
}

TEST_F(TextRendererTest, RotationAndOutlineDoNotOutliveTheirDraw) {
    RenderBench bench(200, 100, background);
    ASSERT_TRUE(bench.ready());
    text.setStyle(1, 16.f, sf::Color::White);
    text.drawRotatedInBox(bench.target(), "NEUTRAL", {50, 20}, {100, 40}, 30);
    // The text object is shared by later draws on this thread, so a rotation left behind would
    // tilt them too.
    EXPECT_EQ(text.textObject().getRotation(), 0);
    text.drawOutlinedAt(bench.target(), "OUT", {10, 70}, sf::Color::Red, 2);
    EXPECT_EQ(text.textObject().getOutlineThickness(), 0);
    EXPECT_GT(bench.countPixels({0, 60, 80, 40}, sf::Color::Red, 60), 0u);

    RenderBench after(200, 40, background);
    text.drawAt(after.target(), "HHHHHHHHHH", {10, 10});
    const sf::IntRect ink = after.inkBounds(background, 40);
    // Ten level letters are far wider than tall. Were the 30 degrees still in force, the height
    // would be more than half the width and this would fail.
    EXPECT_GT(ink.width, 4 * ink.height);
    EXPECT_EQ(after.countPixels({0, 0, 200, 40}, sf::Color::Red, 60), 0u);
}

TEST_F(TextRendererTest, RotatedTextCentresOnTheTurnedBoxCentre) {
    RenderBench bench(200, 200, background);
    ASSERT_TRUE(bench.ready());
    text.setStyle(1, 16.f, sf::Color::White);
    text.drawRotatedInBox(bench.target(), "O", {50, 50}, {80, 0}, 90);
    // the box's half size (40, 0) turned a quarter clockwise about its top-left corner
    EXPECT_NEAR(inkCentre(bench.inkBounds(background, 40)).x, 50, 1.5);
    // Y grows downwards, so (40, 0) becomes (0, 40) and the centre lies at (50, 50 + 40).
    EXPECT_NEAR(inkCentre(bench.inkBounds(background, 40)).y, 90, 1.5);
}

TEST_F(TextRendererTest, VerticalTextStepsByTheCharacterSize) {
    RenderBench bench(40, 80, background);
    ASSERT_TRUE(bench.ready());
    text.setStyle(1, 16.f, sf::Color::White);
    drawVerticalText(bench.target(), "", {5, 0});
    // Empty text must leave the picture untouched.
    EXPECT_EQ(bench.inkBounds(background).width, 0);
    drawVerticalText(bench.target(), "ABC", {5, 0});
    // One letter in each band of 16 pixels, the character size: A from y 0, B from 16, C from 32.
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(bench.countPixels({0, 16 * row, 40, 16}, sf::Color::White, 60), 0u) << row;
    }
    EXPECT_EQ(bench.countPixels({0, 48, 40, 32}, sf::Color::White, 200), 0u);
    // The text object stays where the last letter was drawn: two steps of 16 below y 0.
    EXPECT_EQ(text.textObject().getPosition(), sf::Vector2f(5, 32));
}

TEST_F(TextRendererTest, FormattedTextIsCutTo1023Characters) {
    RenderBench bench(20, 20, background);
    ASSERT_TRUE(bench.ready());
    const std::string longText(2000, 'x');
    text.printAt(bench.target(), {0, 0}, "%s", longText.c_str());
    // 1023 characters and the terminating zero make 1024 bytes; longer text is cut and not
    // refused.
    EXPECT_EQ(text.textObject().getString().getSize(), 1023u);
}

TEST_F(TextRendererTest, EachDrawingThreadKeepsItsOwnStyle) {
    std::promise<void> styled, otherDrew;
    text.setStyle(1, 30.f, sf::Color::Red);
    std::thread ui([&] {
        styled.get_future().wait();
        RenderBench bench(60, 40, background);
        // Called on this thread, so it must return another renderer than the one the test holds;
        // otherwise the green style of size 12 would replace the red one of size 30.
        TextRenderer& own = TextRenderer::instance();
        own.setStyle(0, 12.f, sf::Color::Green);
        own.drawAt(bench.target(), "UI", {5, 5});
        otherDrew.set_value();
    });
    styled.set_value();
    otherDrew.get_future().wait();
    // The other thread is completely done before the test draws again, so what is checked is
    // leftover state and not a race.
    ui.join();
    RenderBench bench(80, 50, background);
    ASSERT_TRUE(bench.ready());
    // Drawn without a new setStyle, so colour and size come from the call made before the other
    // thread ran.
    text.drawAt(bench.target(), "HH", {5, 5});
    EXPECT_GT(bench.countPixels({0, 0, 80, 50}, sf::Color::Red, 60), 0u);
    EXPECT_EQ(bench.countPixels({0, 0, 80, 50}, sf::Color::Green, 60), 0u);
    EXPECT_EQ(text.textObject().getCharacterSize(), 30u);
}

// Texts are Windows-1252 bytes: the degree sign, the euro sign and the en dash each draw a glyph of their
// own, whatever locale the process runs in.
TEST_F(TextRendererTest, BytesAboveAsciiDrawAsWindows1252Characters) {
    // The text, the same text without its last byte, and the Unicode character which that byte
    // must become.
    struct Case {
        const char* text;
        const char* withoutIt;
        char32_t codePoint;
    };
    // The bytes 0x80 and 0x96 are the telling cases: their code points differ from their byte
    // values, so copying the value across would give 0x80 where 0x20AC is expected.
    const Case cases[] = {{"1\xB0", "1", 0xB0}, {"1\x80", "1", 0x20AC}, {"1\x96", "1", 0x2013}};
    // The C++ and the C locale are both set to the plain one, which has no characters above ASCII,
    // so a conversion that leaned on either would fail here.
    const std::locale previous = std::locale::global(std::locale::classic());
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    text.setStyle(1, 20.f, sf::Color::White);
    for (const Case& c : cases) {
        RenderBench with(80, 40, background);
        ASSERT_TRUE(with.ready());
        text.drawAt(with.target(), c.text, {5, 5});
        const sf::String drawn = text.textObject().getString();
        // One byte gives one character; a UTF-8 reading would not give this count.
        ASSERT_EQ(drawn.getSize(), 2u) << c.text;
        EXPECT_EQ(drawn[1], c.codePoint) << c.text;
        RenderBench without(80, 40, background);
        text.drawAt(without.target(), c.withoutIt, {5, 5});
        // The right code point could still draw nothing, so the extra ink shows that the font has
        // a glyph for it.
        EXPECT_GT(with.inkBounds(background, 40).width, without.inkBounds(background, 40).width) << c.text;
    }
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
}

// Loads the fonts of a program folder without lucon.ttf; returns how many checks failed.
int loadWithoutLucon() {
    TempProgramFolder folder;
    fs::create_directories(folder.file("fonts"));
    // Three of the four fonts; leaving out the fourth is the point of this check.
    for (const char* name : {"F16_PFont.TTF", "DroidSansMono.ttf", "digital.ttf"}) {
        fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/fonts/" + name, folder.file("fonts/") + name);
    }
    TextRenderer& renderer = TextRenderer::instance();
    renderer.loadFonts();
    // Counted by hand and printed to standard error, because the caller sees only the exit status
    // of the process this runs in.
    int failures = 0;
    if (folder.read("logs/log.txt").find(": Unable to load \\fonts\\lucon.ttf\n") == std::string::npos) {
        std::fprintf(stderr, "log: %s\n", folder.read("logs/log.txt").c_str());
        ++failures;
    }
    for (int font = 0; font < 4; ++font) {
        RenderBench bench(100, 40, background);
        renderer.setStyle(font, 20.f, sf::Color::White);
        renderer.drawAt(bench.target(), "88", {5, 5});
        const bool drew = bench.inkBounds(background).width > 0;
        // Fails in both directions: font 2, the missing one, must draw nothing, and the other
        // three must draw something.
        if (drew != (font != 2)) {
            std::fprintf(stderr, "font %d drew: %d, see %s\n", font, drew,
                         bench.save(std::to_string(font)).c_str());
            ++failures;
        }
    }
    return failures;
}

// Fonts load once per process, so this runs in a fresh copy of the test program. The copy leaves with
// _Exit: what the GL driver keeps until exit is not this test's concern.
TEST(TextRendererFonts, MissingFontIsLoggedAndTheOthersStillDraw) {
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // fonts already loaded, and the load without lucon.ttf would then do nothing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(loadWithoutLucon()), ::testing::ExitedWithCode(0), "");
}

} // namespace
