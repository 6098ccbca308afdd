#pragma once

#include <cstdint>
#include <string>

namespace simdouble {

// A colour as its four RGBA bytes.
struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// Paints into RGBA pixels held elsewhere (rows top to bottom, 4 bytes a pixel); everything is clipped to
// the picture, so callers may draw partly outside it.
class Canvas {
public:
    Canvas(unsigned char* pixels, int width, int height);

    // Fills a rectangle.
    void fill(int left, int top, int width, int height, Colour colour);
    // Draws a rectangle's outline thickness pixels wide, inside the rectangle.
    void frame(int left, int top, int width, int height, int thickness, Colour colour);
    // Draws text with the built-in 5 x 7 font, each font pixel scale x scale; letters are upper-cased and
    // unknown characters drawn as a box.
    void text(int left, int top, const std::string& text, int scale, Colour colour);

    // Width and height in pixels of text drawn at scale.
    static int textWidth(const std::string& text, int scale);
    static int textHeight(int scale);

private:
    unsigned char* pixels;
    int width;
    int height;
};

} // namespace simdouble
