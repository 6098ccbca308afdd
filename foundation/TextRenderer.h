#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class DrawQueue;

// The four gauge fonts (0 F16_PFont, 1 DroidSansMono, 2 lucon, 3 digital) and the text object every gauge
// text is drawn through. The style (font, size, colour) set by setStyle holds until the next change; the
// helpers that outline or rotate put that back afterwards. Each drawing thread (frame thread, UI thread)
// gets its own text object and font set, because a text's glyph cache changes on every draw and one caller's
// style and draws must not interleave with another's. Texts are Windows-1252 bytes, whatever the locale.
class TextRenderer {
public:
    // The one renderer of the process; the fonts are not loaded by this.
    static TextRenderer& instance();

    // Loads the four fonts below the program folder once; a font that fails is logged to the main log as
    // "Unable to load <path>" and draws nothing. Then font 1, size 16, white. Always true.
    bool loadFonts();

    // Font index 0 to 3, character size size truncated toward zero, fill colour.
    void setStyle(int font, float size, sf::Color colour);
    // The fill colour alone.
    void setColor(sf::Color colour);

    // Text with its top-left origin at position.
    void drawAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f position);
    void drawAt(DrawQueue& queue, const std::string& text, sf::Vector2f position);
    // drawAt with an outline, which is removed again afterwards.
    void drawOutlinedAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f position,
                        sf::Color outline, float thickness);
    // Text centred across the whole target's width, its top at y.
    void drawCentredX(sf::RenderTarget& target, const std::string& text, float y);
    // The visible glyphs centred in the box, origin and position in whole pixels.
    void drawInBox(sf::RenderTarget& target, const std::string& text, sf::Vector2f boxPosition,
                   sf::Vector2f boxSize);
    // drawInBox with an outline, which is removed again afterwards.
    void drawOutlinedInBox(sf::RenderTarget& target, const std::string& text, sf::Vector2f boxPosition,
                           sf::Vector2f boxSize, sf::Color outline, float thickness);
    // Text rotated by angle, centred on the centre of the box turned by angle about its top-left corner.
    void drawRotatedInBox(sf::RenderTarget& target, const std::string& text, sf::Vector2f boxPosition,
                          sf::Vector2f boxSize, float angle);
    // The visible glyphs centred on point.
    void drawCentredAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f point);
    // The right edge of text's glyphs in the current style; draws nothing.
    float textWidth(const std::string& text);

    // printf-style helpers; the output is cut to 1023 characters.
    void printAt(sf::RenderTarget& target, sf::Vector2f position, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // The formatted text ends at position.x.
    void printRightAligned(sf::RenderTarget& target, sf::Vector2f position, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void printOutlinedAt(sf::RenderTarget& target, sf::Vector2f position, float thickness, sf::Color outline,
                         const char* format, ...) __attribute__((format(printf, 6, 7)));
    void printInBox(sf::RenderTarget& target, sf::Vector2f boxPosition, sf::Vector2f boxSize,
                    const char* format, ...) __attribute__((format(printf, 5, 6)));

    // The calling thread's text object, as the next draw will use it.
    sf::Text& textObject();
    // A copy of the text object holding text in the current style, with its top-left origin, or with the
    // whole-pixel centre of its glyphs as origin (as drawCentredAt places it) when centred; thickness other
    // than 0 outlines it. For drawings that lay a text out once and only move it from frame to frame.
    sf::Text keptText(const std::string& text, bool centred = false, sf::Color outline = sf::Color::Black,
                      float thickness = 0);
    // Whether a kept text still has the current font, size and colour.
    bool keptTextCurrent(const sf::Text& kept);

private:
    TextRenderer() = default;
    struct ThreadText;
    ThreadText& local();

    // the font files' bytes, empty for a font that did not load; fixed once fontsLoaded is set
    std::array<std::vector<char>, 4> fontData;
    std::atomic<bool> fontsLoaded = false;
    std::mutex loadMutex;
};

// Text one character below the other from position, stepping by the current character size.
void drawVerticalText(sf::RenderTarget& target, const char* text, sf::Vector2f position);
