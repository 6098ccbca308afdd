#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <string>

// Makes sure the test program has an X display for OpenGL: the one in DISPLAY, else a private Xvfb started
// once and kept for the whole program. Call it before the first texture, font or render texture is made.
bool ensureDisplay();

// An off-screen picture for tests that draw: draw into target(), then probe pixels. When the running test
// has failed by the time the bench goes away, the picture is saved as <suite>.<test>.png in $KIVO_TEST_OUTPUT
// (or the current folder) so that a person can look at it.
class RenderBench {
public:
    RenderBench(unsigned width, unsigned height, sf::Color background = sf::Color::Black);
    ~RenderBench();
    RenderBench(const RenderBench&) = delete;
    RenderBench& operator=(const RenderBench&) = delete;

    // False when no render texture could be made (no display, no OpenGL).
    bool ready() const { return created; }
    // The picture to draw into; every probe reads back what was drawn so far.
    sf::RenderTexture& target() { return texture; }
    // Fills the whole picture with colour.
    void clear(sf::Color colour);
    // The picture as drawn so far.
    const sf::Image& image();
    // One pixel of the picture.
    sf::Color pixel(unsigned x, unsigned y);
    // Pixels inside area whose colour is within tolerance of colour on every channel.
    unsigned countPixels(const sf::IntRect& area, sf::Color colour, int tolerance = 8);
    // The smallest rectangle holding every pixel that differs from background by more than tolerance;
    // empty when there is none.
    sf::IntRect inkBounds(sf::Color background, int tolerance = 8);
    // Passes when pixel (x, y) is within tolerance of expected on every channel.
    ::testing::AssertionResult pixelNear(unsigned x, unsigned y, sf::Color expected, int tolerance = 8);
    // Saves the picture named after the running test, with suffix before ".png"; returns the file's path.
    std::string save(const std::string& suffix = "");

private:
    // before the render texture, whose own texture already needs the display
    bool displayReady = ensureDisplay();
    sf::RenderTexture texture;
    sf::Image captured;
    bool created = false;
};
