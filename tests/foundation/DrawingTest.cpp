/*
 * Draws rings, lines, rectangles, circles, triangles and stretched sprites onto a picture of known
 * background and reads pixels back, so that wrong geometry shows as a wrong colour at a known
 * place. The pixel tests draw through the target of a RenderBench, then probe it with pixelNear or
 * measure the painted area with inkBounds. Ring vertices, view settings, sprite corners and
 * rotatePoint are also compared as plain numbers, without reading a pixel. The sprite tests depend
 * on the global programFolder, which their fixture sets before a test and puts back after it.
 */
#include "foundation/Drawing.h"
#include "foundation/ElasticSprite.h"
#include "foundation/Globals.h"
#include "foundation/Ring.h"

#include "RenderBench.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

namespace {

const sf::Color background = sf::Color::Black;
const sf::Color ink = sf::Color::White;

// The tolerance absorbs float rounding: points on a circle or turned by an angle seldom land
// exactly on whole numbers.
void expectNear(sf::Vector2f actual, sf::Vector2f expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

// Even indices lie on the outer edge and odd ones on the inner, so 74 vertices are 37 pairs
// bounding 36 segments, the last pair repeating the first on a full ring. With radius 10 the
// centre is at (10, 10): vertex 0 is at 12 o'clock, (10, 0), and its partner, at half the radius,
// is (10, 5).
TEST(Ring, StripAlternatesOuterAndInnerEdgesAndCloses) {
    sf::Ring ring(10, 0.5f);
    const auto& v = ring.getVertices();
    ASSERT_EQ(v.size(), 74u);
    expectNear(v[0].position, {10, 0});
    expectNear(v[1].position, {10, 5});
    expectNear(v[72].position, v[0].position);
    expectNear(v[73].position, v[1].position);

    // a quarter from 3 o'clock to 6 o'clock
    ring.setSectorSize(0.25f);
    // Size and offset are fractions of a full turn, the offset running clockwise from 12 o'clock.
    // An offset of 0.25 starts at (20, 10), and a further 0.25 ends at 6 o'clock, where the inner
    // edge is at 10 + 5 = 15.
    ring.setSectorOffset(0.25f);
    expectNear(ring.getVertices()[0].position, {20, 10});
    expectNear(ring.getVertices()[73].position, {10, 15});

    // Recolouring must leave the sector's geometry alone. Vertex 20 lies partway round the strip,
    // so a rebuild with the default sector would move it.
    const sf::Vector2f before = ring.getVertices()[20].position;
    ring.setColor(sf::Color::Green);
    EXPECT_EQ(ring.getVertices()[20].position, before);
    EXPECT_EQ(ring.getVertices()[20].color, sf::Color::Green);
}

// The ring is drawn with render states that carry their own shift of 50 to the right, and that
// shift must have no effect. Were it applied, the centre would move to (100, 50) and the last
// probe, at x = 130, would find ink. The probe at x = 60 is 10 from the centre, inside the hole of
// radius 20.
TEST(Ring, DrawsByItsOwnTransformOnly) {
    RenderBench bench(200, 120, background);
    ASSERT_TRUE(bench.ready());
    sf::Ring ring(40, 0.5f);
    ring.setPosition(10, 10);
    ring.setSectorSize(0.5f);
    sf::RenderStates moved;
    moved.transform.translate(50, 0);
    bench.target().draw(ring, moved);
    // centre (50, 50); the right half from 12 to 6 o'clock, 20 to 40 from the centre
    EXPECT_TRUE(bench.pixelNear(50 + 30, 50, ink));
    EXPECT_TRUE(bench.pixelNear(50 - 30, 50, background));
    EXPECT_TRUE(bench.pixelNear(50 + 10, 50, background));
    EXPECT_TRUE(bench.pixelNear(100 + 30, 50, background));
}

// Pins down which side of its nominal edge a stroke falls. The line of thickness 4 at y = 20
// covers rows 18 to 21. The filled circle's outline of 3 lies outside its radius, from 20 to 23,
// while the inset outline of 2 lies inside, from 18 to 20. One-pixel strokes are given half
// coordinates: centred on 40.5, a line fills exactly row 40, where a whole number would straddle
// two rows.
TEST(Shapes, LinesRectanglesAndCircles) {
    RenderBench bench(200, 120, background);
    ASSERT_TRUE(bench.ready());
    auto& t = bench.target();
    drawThickLine(t, {10, 20}, {60, 20}, 4, ink);
    drawThickLine(t, {10, 40.5f}, {60, 40.5f}, 1, ink);
    drawFilledRect(t, {80, 10}, {20, 10}, sf::Color::Red);
    drawRectOutline(t, {110.5f, 10.5f}, {20, 10}, sf::Color::Green);
    drawFilledCircle(t, {40, 80}, 20, sf::Color::Blue, 3, sf::Color::Red);
    drawInsetCircleOutline(t, {120, 80}, 20, 2, ink);

    struct Probe {
        unsigned x, y;
        sf::Color colour;
    } const probes[] = {
        {30, 18, ink},
        {30, 21, ink},
        {30, 23, background},
        {30, 16, background},
        {30, 40, ink},
        {30, 39, background},
        {30, 41, background},
        {85, 15, sf::Color::Red},
        {79, 15, background},
        {100, 15, background},
        {120, 10, sf::Color::Green},
        {110, 15, sf::Color::Green},
        {120, 15, background},
        {40, 80, sf::Color::Blue},
        {40 + 21, 80, sf::Color::Red},
        {40 + 25, 80, background},
        {120 + 19, 80, ink},
        {120 + 21, 80, background},
        {120 + 16, 80, background},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(bench.pixelNear(p.x, p.y, p.colour)) << "probe " << p.x << "," << p.y;
    }
}

// With radius 10 about (50, 50) the marker fills the box from 40 to 60 both ways. Near the tip it
// is barely 3 pixels wide, so x = 57 is background there, while near the base it reaches about 9
// to either side and x = 57 is ink. Swapping the two rows for the flipped marker tests both
// directions with the same probes.
TEST(Shapes, TriangleMarkerPointsUpOrFlippedDown) {
    for (bool flip : {false, true}) {
        RenderBench bench(100, 100, background);
        ASSERT_TRUE(bench.ready());
        drawTriangle(bench.target(), {50, 50}, 0, 10, flip, ink, 0);
        const unsigned tipY = flip ? 58 : 42, baseY = flip ? 42 : 58;
        EXPECT_TRUE(bench.pixelNear(50, tipY, ink)) << flip;
        EXPECT_TRUE(bench.pixelNear(57, tipY, background)) << flip;
        EXPECT_TRUE(bench.pixelNear(57, baseY, ink)) << flip;
        // From here on this rectangle hides the colour of the same name, so the draw and the
        // probes that need the colour have to stay above it.
        const sf::IntRect ink = bench.inkBounds(background, 60);
        EXPECT_NEAR(ink.left, 40, 1) << flip;
        EXPECT_NEAR(ink.top, 40, 1) << flip;
        EXPECT_NEAR(ink.width, 20, 1) << flip;
        EXPECT_NEAR(ink.height, 20, 1) << flip;
    }
    RenderBench bench(100, 100, background);
    drawTriangle(bench.target(), {50, 50}, 90, 10, false, ink, 0);
    // turned a quarter clockwise about its middle: the tip points right
    EXPECT_TRUE(bench.pixelNear(58, 50, ink));
    EXPECT_TRUE(bench.pixelNear(42, 57, ink));
    EXPECT_TRUE(bench.pixelNear(58, 57, background));
}

// The picture is 8 wide, half white and half black, so at scale 1 the pattern repeats every 8
// pixels: white at 2, 10 and 18, black 4 further on. At scale 2 the period is 16, which makes x =
// 6 white and x = 10 black. Red at x = 70 shows that the line ends at 64.
TEST(Shapes, TexturedLineRepeatsThePictureEveryWidthTimesScale) {
    sf::Image dash;
    dash.create(8, 4, sf::Color::Black);
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
            dash.setPixel(x, y, sf::Color::White);
        }
    }
    RenderBench bench(80, 40, sf::Color::Red);
    ASSERT_TRUE(bench.ready());
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(dash));
    // The line is longer than the picture, and without repeating, SFML would stretch the picture's
    // last column over the rest of it.
    texture.setRepeated(true);
    drawTexturedLine(bench.target(), {0, 10}, {64, 10}, 4, sf::Color::White, texture, 1);
    drawTexturedLine(bench.target(), {0, 30}, {64, 30}, 4, sf::Color::White, texture, 2);
    for (unsigned x : {2u, 10u, 18u}) {
        EXPECT_TRUE(bench.pixelNear(x, 10, sf::Color::White)) << x;
        EXPECT_TRUE(bench.pixelNear(x + 4, 10, sf::Color::Black)) << x;
    }
    EXPECT_TRUE(bench.pixelNear(2, 30, sf::Color::White));
    EXPECT_TRUE(bench.pixelNear(6, 30, sf::Color::White));
    EXPECT_TRUE(bench.pixelNear(10, 30, sf::Color::Black));
    EXPECT_TRUE(bench.pixelNear(70, 10, sf::Color::Red));
}

// The viewport is the rectangle as a fraction of the target: 100 / 800 = 0.125, 50 / 600 = 0.0833,
// 200 / 800 = 0.25 and 100 / 600 = 0.1667. As the view has the same size as the rectangle, one
// unit stays one pixel and (155, 65) still names the same place while clipped.
TEST(Shapes, ClipViewKeepsCoordinatesAndCutsOutsideTheRectangle) {
    RenderBench bench(800, 600, background);
    ASSERT_TRUE(bench.ready());
    auto& t = bench.target();
    const sf::View whole = t.getView();
    const sf::View previous = setClipView(t, {100, 50, 200, 100});
    EXPECT_EQ(previous.getCenter(), whole.getCenter());
    // This refers to the target's current view, so its values are read before the view is set
    // again below.
    const sf::View& clip = t.getView();
    EXPECT_EQ(clip.getCenter(), sf::Vector2f(200, 100));
    EXPECT_EQ(clip.getSize(), sf::Vector2f(200, 100));
    EXPECT_NEAR(clip.getViewport().left, 0.125, 1e-6);
    EXPECT_NEAR(clip.getViewport().top, 0.0833, 1e-4);
    EXPECT_NEAR(clip.getViewport().width, 0.25, 1e-6);
    EXPECT_NEAR(clip.getViewport().height, 0.1667, 1e-4);

    drawFilledRect(t, {0, 0}, {800, 600}, ink);
    drawFilledRect(t, {150, 60}, {10, 10}, sf::Color::Red);
    EXPECT_EQ(bench.inkBounds(background), sf::IntRect(100, 50, 200, 100));
    EXPECT_TRUE(bench.pixelNear(155, 65, sf::Color::Red));

    // Clipping lasts until the caller puts the returned view back; (10, 590) lies outside the
    // rectangle and can turn green only after that.
    t.setView(previous);
    drawFilledRect(t, {0, 0}, {800, 600}, sf::Color::Green);
    EXPECT_TRUE(bench.pixelNear(10, 590, sf::Color::Green));
}

// The first argument is an offset from the centre, not a position: (0, -10) is 10 above (50, 50),
// and a quarter turn brings it to (60, 50).
TEST(Shapes, RotatePointTurnsClockwiseOnScreen) {
    expectNear(rotatePoint({0, -10}, {50, 50}, 90), {60, 50});
    expectNear(rotatePoint({0, -10}, {50, 50}, 180), {50, 60});
}

// Points the global programFolder at the program's own files while a test runs. Other tests in the
// same process share that global, so the old value is restored even when a test fails.
class ElasticSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = programFolder;
        programFolder = KIVO_PROGRAM_DIR;
    }
    void TearDown() override { programFolder = previous; }

    // 64 x 64, black with a white column at u = 0.5 and a red row at v = 0.5
    static sf::Image crossPicture() {
        sf::Image image;
        image.create(64, 64, sf::Color::Black);
        for (unsigned i = 0; i < 64; ++i) {
            for (unsigned d = 30; d < 34; ++d) {
                image.setPixel(d, i, sf::Color::White);
                image.setPixel(i, d, sf::Color::Red);
            }
        }
        return image;
    }

    std::string previous;
};

TEST_F(ElasticSpriteTest, WithoutOffsetsThePictureIsAPlainRectangle) {
    RenderBench bench(120, 120, sf::Color::Blue);
    ASSERT_TRUE(bench.ready());
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(crossPicture()));
    sf::ElasticSprite sprite;
    ASSERT_TRUE(sprite.usesShader());
    sprite.setTexture(&texture);
    sprite.setTextureRect({0, 0, 64, 64});
    sprite.setPosition(20, 20);
    bench.target().draw(sprite);
    EXPECT_EQ(bench.inkBounds(sf::Color::Blue), sf::IntRect(20, 20, 64, 64));
    EXPECT_TRUE(bench.pixelNear(20 + 32, 20 + 5, sf::Color::White));
    EXPECT_TRUE(bench.pixelNear(20 + 5, 20 + 32, sf::Color::Red));
    EXPECT_TRUE(bench.pixelNear(20 + 10, 20 + 10, sf::Color::Black));

    // moving the sprite alone moves its corners
    sprite.setPosition(30, 20);
    // The corners are read with no draw since the move, so they may not wait for one to be brought
    // up to date. Corner 0 is the top left and corner 2 the bottom right, (30 + 64, 20 + 64).
    EXPECT_EQ(sprite.getCornerPositions()[0], sf::Vector2f(30, 20));
    EXPECT_EQ(sprite.getCornerPositions()[2], sf::Vector2f(94, 84));
}

TEST_F(ElasticSpriteTest, NarrowedTopEdgeForeshortensWithoutShearing) {
    RenderBench bench(120, 120, sf::Color::Blue);
    ASSERT_TRUE(bench.ready());
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(crossPicture()));
    sf::ElasticSprite sprite;
    sprite.setTexture(&texture);
    sprite.setTextureRect({0, 0, 64, 64});
    sprite.setPosition(20, 20);
    // Corners 0 and 3 are the ends of the top edge; moving them 16 inwards leaves it running from
    // x = 36 to 68, still centred on 52. The rows probed below keep clear of y = 41, where the
    // diagonals of this shape cross and a perspective mapping puts the red row.
    sprite.setVertexOffset(0, {16, 0});
    sprite.setVertexOffset(3, {-16, 0});
    bench.target().draw(sprite);
    // the picture's middle column stays straight down the middle; a two-triangle mapping bends it
    for (unsigned y : {24u, 36u, 46u, 60u, 80u}) {
        EXPECT_TRUE(bench.pixelNear(52, y, sf::Color::White, 40)) << y;
        EXPECT_TRUE(bench.pixelNear(46, y, sf::Color::Black, 40)) << y;
    }
    // the top is narrowed to 32 pixels, the bottom keeps 64
    EXPECT_TRUE(bench.pixelNear(20 + 14, 21, sf::Color::Blue));
    EXPECT_TRUE(bench.pixelNear(20 + 18, 21, sf::Color::Black));
    EXPECT_TRUE(bench.pixelNear(21, 82, sf::Color::Black));
}

} // namespace
