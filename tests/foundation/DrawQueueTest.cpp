#include "foundation/DrawQueue.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"

#include "RenderBench.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned side = 320;
const sf::Color ground(10, 60, 30);

// What a scene draws, either straight onto the target or into a queue on it.
class Painter {
public:
    explicit Painter(sf::RenderTarget& drawn, DrawQueue* into = nullptr) : target(drawn), queue(into) {}
    void shape(const sf::Shape& s) { queue ? queue->add(s) : target.draw(s); }
    void text(const sf::Text& t) { queue ? queue->add(t) : target.draw(t); }
    void vertices(const sf::Vertex* v, std::size_t n, sf::PrimitiveType type,
                  const sf::RenderStates& states) {
        queue ? queue->add(v, n, type, states) : target.draw(v, n, type, states);
    }
    void view(const sf::View& v) { target.setView(v); }
    sf::RenderTarget& target;
    DrawQueue* queue;
};

// Pixels where two pictures of one size differ.
int differingPixels(const sf::Image& a, const sf::Image& b) {
    int differing = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y) {
        for (unsigned x = 0; x < a.getSize().x; ++x) {
            differing += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

class DrawQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        const std::string previous = programFolder;
        programFolder = KIVO_PROGRAM_DIR;
        TextRenderer::instance().loadFonts();
        programFolder = previous;
    }

    void SetUp() override {
        sf::Image checks;
        checks.create(16, 16);
        for (unsigned y = 0; y < 16; ++y) {
            for (unsigned x = 0; x < 16; ++x) {
                checks.setPixel(x, y,
                                (x + y) % 2 ? sf::Color(200, 40, 40, 255) : sf::Color(40, 40, 200, 160));
            }
        }
        ASSERT_TRUE(picture.loadFromImage(checks));
        picture.setSmooth(true);
    }

    sf::Text label(const std::string& words, float size, sf::Vector2f at, sf::Color colour) {
        TextRenderer& renderer = TextRenderer::instance();
        renderer.setStyle(1, size, colour);
        sf::Text t = renderer.keptText(words, false, sf::Color::Black, 1);
        t.setPosition(at);
        return t;
    }

    sf::RectangleShape sprite(sf::Vector2f at, float turn) {
        sf::RectangleShape s({24, 24});
        s.setTexture(&picture);
        s.setOrigin(12, 12);
        s.setPosition(at);
        s.setRotation(turn);
        return s;
    }

    static sf::CircleShape circle(sf::Vector2f at, float radius, sf::Color fill, sf::Color outline) {
        sf::CircleShape c(radius, 30);
        c.setOrigin(radius, radius);
        c.setPosition(at);
        c.setFillColor(fill);
        c.setOutlineColor(outline);
        c.setOutlineThickness(1);
        return c;
    }

    // A map-like scene: symbols of two pictures and two font sizes among circles and lines, some
    // overlapping, some transparent, some outside the clipped area, in a clipped view and the whole one.
    void scene(Painter& p) {
        const sf::View whole = p.target.getDefaultView();
        sf::View clipped({20, 20, 240, 240});
        clipped.setViewport({20.f / side, 20.f / side, 240.f / side, 240.f / side});
        p.view(clipped);
        for (int i = 0; i < 6; ++i) {
            const sf::Vector2f at(40.f + 37.f * static_cast<float>(i),
                                  50.f + 29.f * static_cast<float>(i % 3));
            p.shape(sprite(at, 11.f * static_cast<float>(i)));
            p.shape(circle(at, 9 + 4.f * static_cast<float>(i), sf::Color(255, 0, 0, 30), sf::Color::Red));
            p.shape(circle(at, 6, sf::Color::Transparent, sf::Color::White));
            p.text(label("5" + std::to_string(i) + "/SA", 14, at + sf::Vector2f(-10, 8), sf::Color::Cyan));
        }
        // rings about a centre, and spokes, under labels of another size
        for (int k = 1; k <= 3; ++k) {
            p.shape(circle({150, 170}, 30.f * static_cast<float>(k), sf::Color::Transparent,
                           sf::Color(32, 32, 32)));
            p.text(label(std::to_string(30 * k), 11, {150.f + 30.f * static_cast<float>(k), 170},
                         sf::Color::Green));
        }
        for (int d = 0; d < 4; ++d) {
            const sf::Vertex spoke[2] = {
                sf::Vertex({60.f + 20.f * static_cast<float>(d), 260}, sf::Color::Yellow),
                sf::Vertex({240, 90.f + 15.f * static_cast<float>(d)}, sf::Color::Yellow)};
            p.vertices(spoke, 2, sf::Lines, sf::RenderStates::Default);
        }
        // wholly outside the clipped area, and a transparent triangle over everything
        p.shape(sprite({300, 300}, 0));
        p.text(label("far", 14, {280, 5}, sf::Color::White));
        const sf::Vertex veil[3] = {sf::Vertex({0, 0}, sf::Color::Transparent),
                                    sf::Vertex({320, 0}, sf::Color::Transparent),
                                    sf::Vertex({0, 320}, sf::Color::Transparent)};
        p.vertices(veil, 3, sf::Triangles, sf::RenderStates::Default);
        p.view(whole);
        // boxes with outlines and texts over them, on the whole target
        for (int i = 0; i < 3; ++i) {
            sf::RectangleShape box({70, 18});
            box.setPosition(10.f + 100.f * static_cast<float>(i), 280);
            box.setFillColor(sf::Color(90, 90, 90, 220));
            box.setOutlineColor(sf::Color::White);
            box.setOutlineThickness(1);
            box.setTexture(i == 1 ? &picture : nullptr);
            p.shape(box);
            p.text(label("BOX " + std::to_string(i), 12, box.getPosition() + sf::Vector2f(3, 1),
                         sf::Color::White));
        }
    }

    sf::Texture picture;
};

// Each draw is issued as it was, only draws that touch no common pixel trade places, and untextured ones
// sample a font page's white: the picture is the same to the byte, with far fewer runs of one texture.
TEST_F(DrawQueueTest, PaintsWhatTheDrawsOneByOnePaintWithFewerTextureRuns) {
    RenderBench direct(side, side, ground);
    RenderBench queued(side, side, ground);
    ASSERT_TRUE(direct.ready());
    ASSERT_TRUE(queued.ready());
    Painter plain(direct.target());
    scene(plain);
    direct.target().setView(direct.target().getDefaultView());

    DrawQueue queue;
    queue.begin(queued.target());
    Painter recording(queued.target(), &queue);
    scene(recording);
    queued.target().setView(queued.target().getDefaultView());
    queue.flush();

    const int differing = differingPixels(direct.image(), queued.image());
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
        direct.save("direct");
        queued.save("queued");
    }
    // one by one, the six symbols alone change texture three times each, the boxes' draws twice each
    EXPECT_LE(queue.lastRuns(), 10u);
    // 75 one by one: the transparent fills, the veil and the symbols outside the clipped area are left out
    EXPECT_LE(queue.lastDraws(), 55u);
    EXPECT_GE(queue.lastDraws(), 45u);
}

// A draw over an earlier one of another texture stays over it, however well it would join a run before.
TEST_F(DrawQueueTest, AnOverlappingDrawKeepsItsPlace) {
    RenderBench bench(64, 64, ground);
    ASSERT_TRUE(bench.ready());
    DrawQueue queue;
    queue.begin(bench.target());
    sf::RectangleShape under = sprite({20, 20}, 0);
    queue.add(under);
    queue.add(circle({20, 20}, 10, sf::Color::White, sf::Color::White));
    // same picture as the first, over the circle: it may not join the first run
    sf::RectangleShape over = sprite({20, 20}, 0);
    over.setSize({8, 8});
    queue.add(over);
    // same picture, apart from both: it joins the first run
    queue.add(sprite({50, 50}, 0));
    queue.flush();
    EXPECT_EQ(queue.lastRuns(), 3u);
    EXPECT_EQ(queue.lastDraws(), 5u);
    // the small square is drawn over the white circle
    EXPECT_NE(bench.pixel(14, 14), sf::Color::White);
    EXPECT_EQ(bench.pixel(22, 28), sf::Color::White);
    // the view the target had before the flush is the one it has after
    EXPECT_EQ(bench.target().getView().getCenter(), bench.target().getDefaultView().getCenter());
}

// Untextured draws take a font page's texels about (1, 1) for white; the font library keeps them so.
TEST_F(DrawQueueTest, FontPagesHoldOpaqueWhiteAboutTheirSecondTexel) {
    for (const float size : {11.f, 20.f, 37.f}) {
        const sf::Text t = label("A9/", size, {0, 0}, sf::Color::Green);
        ASSERT_NE(t.getFont(), nullptr);
        (void)t.getLocalBounds();
        const sf::Image page = t.getFont()->getTexture(t.getCharacterSize()).copyToImage();
        for (unsigned y = 0; y < 2; ++y) {
            for (unsigned x = 0; x < 2; ++x) {
                EXPECT_EQ(page.getPixel(x, y), sf::Color::White) << size << " at " << x << "," << y;
            }
        }
    }
}

// Draws scene straight onto one picture and through a queue onto another; the pixels that differ.
template <typename Scene> int queuedDiffers(Scene scene, unsigned width, unsigned height) {
    RenderBench direct(width, height, ground);
    RenderBench queued(width, height, ground);
    if (!direct.ready() || !queued.ready()) {
        ADD_FAILURE() << "no render texture";
        return -1;
    }
    // queued first, so that glyphs the scene is the first to ask for join the font pages between add and
    // flush
    DrawQueue queue;
    queue.begin(queued.target());
    Painter recording(queued.target(), &queue);
    scene(recording);
    queue.flush();
    Painter plain(direct.target());
    scene(plain);
    const int differing = differingPixels(direct.image(), queued.image());
    if (differing != 0) {
        direct.save("direct");
        queued.save("queued");
    }
    return differing;
}

// A text grown by its scale colours pixels as far beyond its glyphs' bounds as its padded quads reach; a
// draw of another texture there, drawn after it, stays over it.
TEST_F(DrawQueueTest, AScaledTextKeepsItsPlaceUnderADrawBesideItsGlyphs) {
    const auto paint = [this](Painter& p) {
        p.shape(sprite({440, 300}, 0));
        TextRenderer& renderer = TextRenderer::instance();
        renderer.setStyle(1, 12, sf::Color::White);
        sf::Text big = renderer.keptText("I", false, sf::Color::Black, 0);
        big.setScale(30, 30);
        big.move(0, 20 - big.getGlobalBounds().top);
        p.text(big);
        const sf::FloatRect glyphs = big.getGlobalBounds();
        sf::RectangleShape beside = sprite({glyphs.left + glyphs.width + 6 + 12, glyphs.top + 6}, 0);
        p.shape(beside);
    };
    EXPECT_EQ(queuedDiffers(paint, 480, 320), 0);
}

// A font page grows while the queue holds draws that sample its white; they still come out the same.
TEST_F(DrawQueueTest, AFontPageGrowingBeforeTheFlushKeepsItsWhite) {
    sf::Vector2u first;
    sf::Vector2u last;
    const auto paint = [&](Painter& p) {
        const auto square = [&p](sf::Vector2f at, sf::Color colour) {
            sf::RectangleShape s({14, 14});
            s.setPosition(at);
            s.setFillColor(colour);
            p.shape(s);
        };
        square({2, 2}, sf::Color::Red);
        std::string all;
        for (int c = 0x21; c < 0x7f; ++c) {
            all += static_cast<char>(c);
        }
        for (int c = 0xa1; c <= 0xff; ++c) {
            all += static_cast<char>(c);
        }
        for (std::size_t row = 0; row * 24 < all.size(); ++row) {
            TextRenderer& renderer = TextRenderer::instance();
            renderer.setStyle(static_cast<int>(row % 2), 23, sf::Color::Cyan);
            sf::Text t =
                renderer.keptText(all.substr(row * 24, 24), false, sf::Color::Blue, row % 3 ? 1.f : 0.f);
            t.setPosition(20, 2 + 22.f * static_cast<float>(row));
            p.text(t);
            if (p.queue) {
                const sf::Vector2u page = t.getFont()->getTexture(t.getCharacterSize()).getSize();
                first = row == 0 ? page : first;
                last = page;
            }
            square({2, 20 + 22.f * static_cast<float>(row)}, sf::Color(0, 200, 0, 180));
        }
    };
    EXPECT_EQ(queuedDiffers(paint, 480, 320), 0);
    EXPECT_GT(last.y, first.y) << "the page grew while the queue held its draws";
}

} // namespace
