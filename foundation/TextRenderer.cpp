/*
 * Draws text through one sf::Text per thread. loadFonts reads and checks the font files once and
 * publishes their bytes; local then builds a thread's own fonts from those bytes when that thread
 * first asks after the load. A drawing helper sets string, origin and position on the thread's
 * text and passes it on, and the print functions format into a buffer before calling such a
 * helper. The text keeps what the last helper left in it, so the helpers set those three anew and
 * count on outline thickness and rotation being back at 0.
 */
#include "foundation/TextRenderer.h"

#include "foundation/DrawQueue.h"

#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"

#include <SFML/Graphics/Font.hpp>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The position here is the font number that setStyle takes and the index into fontData and
// ThreadText::fonts, so the order must stay.
const char* const fontPaths[4] = {"\\fonts\\F16_PFont.TTF", "\\fonts\\DroidSansMono.ttf",
                                  "\\fonts\\lucon.ttf", "\\fonts\\digital.ttf"};

// Includes the terminating null, which vsnprintf writes even when it cuts the output.
constexpr std::size_t formatBufferBytes = 1024;

// Cuts toward zero, so 60.5 becomes 60 and -2.5 becomes -2. Glyphs placed at fractions of a pixel
// would be smoothed across neighbouring pixels.
sf::Vector2f wholePixels(sf::Vector2f v) {
    return {std::trunc(v.x), std::trunc(v.y)};
}

// A file that cannot be opened gives an empty vector, the same as an empty file; loadFonts treats
// both as a failed font.
std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SFML would widen the bytes through the C++ locale, and the "C" locale has no character above 0x7F.
sf::String windows1252String(const std::string& text) {
    // One code point per byte, so the length stays the same; byte 0x80 becomes 0x20AC.
    std::basic_string<sf::Uint32> wide(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        wide[i] = windows1252CodePoint(static_cast<unsigned char>(text[i]));
    }
    return wide;
}

// Origin at the whole-pixel centre of the glyphs' own bounds.
void centreOrigin(sf::Text& text) {
    // Local bounds start at the visible glyphs, not at 0. With left 1, top 4, width 30 and height
    // 11 the centre is (16, 9.5) and the origin (16, 9). String, font, size and outline must be
    // set before this, since they all change the bounds.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(wholePixels({bounds.left + bounds.width / 2, bounds.top + bounds.height / 2}));
}

// A font that failed to load would still draw a speck per glyph; its texts draw nothing instead.
void drawText(sf::RenderTarget& target, const sf::Text& text) {
    // The font is null while a thread's text is still as constructed, before the fonts are loaded.
    if (text.getFont() != nullptr && !text.getFont()->getInfo().family.empty()) {
        target.draw(text);
    }
}

} // namespace

// What one thread draws with. No lock guards it, since only its own thread reaches it through
// local.
struct TextRenderer::ThreadText {
    std::array<sf::Font, 4> fonts;
    // Stays false while the fonts are not loaded, so that a later call of local can still build
    // the set.
    bool built = false;
    // declared after the fonts it points to, so it goes first
    sf::Text text;
};

TextRenderer& TextRenderer::instance() {
    static TextRenderer renderer;
    return renderer;
}

// Before the fonts are loaded this returns the text unbuilt. The build sets font 1, size 16 and
// white, so a style that the thread set earlier is lost.
TextRenderer::ThreadText& TextRenderer::local() {
    static thread_local ThreadText perThread;
    // The acquire pairs with the release in loadFonts: a thread that sees true also sees the
    // finished fontData, which it then reads without the mutex.
    if (!perThread.built && fontsLoaded.load(std::memory_order_acquire)) {
        for (std::size_t i = 0; i < fontData.size(); ++i) {
            if (!fontData[i].empty()) {
                // SFML does not copy the bytes but reads glyphs from them as they are needed, so
                // fontData must stay unchanged for as long as the fonts are in use.
                perThread.fonts[i].loadFromMemory(fontData[i].data(), fontData[i].size());
            }
        }
        perThread.text.setFont(perThread.fonts[1]);
        perThread.text.setCharacterSize(16);
        perThread.text.setFillColor(sf::Color::White);
        perThread.built = true;
    }
    return perThread;
}

bool TextRenderer::loadFonts() {
    // Makes a second caller wait until the first has finished, after which it finds the flag set
    // and returns.
    std::lock_guard lock(loadMutex);
    if (fontsLoaded.load()) {
        return true;
    }
    for (std::size_t i = 0; i < fontData.size(); ++i) {
        std::vector<char> data = readFile(programPath(fontPaths[i]));
        // Only tests that the bytes are a usable font. Each thread loads its own copy in local,
        // because fonts are not shared between threads.
        sf::Font probe;
        if (data.empty() || !probe.loadFromMemory(data.data(), data.size())) {
            writeLog(LogGeneral, std::string("Unable to load ") + fontPaths[i]);
            // The entry stays empty and the other fonts still load. As the flag is set all the
            // same, a failed font is not tried again.
            continue;
        }
        fontData[i] = std::move(data);
    }
    // Has to follow the last write to fontData, because other threads start reading it as soon as
    // they see the flag.
    fontsLoaded.store(true, std::memory_order_release);
    // Builds the calling thread's set now, so that its first draw does not have to.
    local();
    return true;
}

sf::Text& TextRenderer::textObject() {
    return local().text;
}

// The copy still points to a font of the calling thread's set, so it must be used on that thread
// and not outlive it. The outline is set before centring because it widens the bounds.
sf::Text TextRenderer::keptText(const std::string& text, bool centred, sf::Color outline, float thickness) {
    sf::Text kept = local().text;
    kept.setString(windows1252String(text));
    kept.setOutlineColor(outline);
    kept.setOutlineThickness(thickness);
    kept.setPosition(0, 0);
    kept.setRotation(0);
    if (centred) {
        centreOrigin(kept);
    } else {
        kept.setOrigin(0, 0);
    }
    return kept;
}

// Fonts are compared by address, and each thread has its own, so a text kept on one thread does
// not count as current on another. String and outline are not compared.
bool TextRenderer::keptTextCurrent(const sf::Text& kept) {
    const sf::Text& t = local().text;
    return kept.getFont() == t.getFont() && kept.getCharacterSize() == t.getCharacterSize() &&
           kept.getFillColor() == t.getFillColor();
}

void TextRenderer::setStyle(int font, float size, sf::Color colour) {
    ThreadText& t = local();
    // A number outside 0 to 3 keeps the present font, while size and colour still change.
    if (font >= 0 && std::size_t(font) < t.fonts.size()) {
        t.text.setFont(t.fonts[std::size_t(font)]);
    }
    // 16.9 gives 16. The size must not be negative, as such a float has no defined conversion to
    // unsigned.
    t.text.setCharacterSize(unsigned(size));
    t.text.setFillColor(colour);
}

void TextRenderer::setColor(sf::Color colour) {
    local().text.setFillColor(colour);
}

namespace {

sf::Text& placedAt(sf::Text& t, const std::string& text, sf::Vector2f position) {
    t.setString(windows1252String(text));
    // The centring helpers leave their own origin in the shared text, which would shift this one.
    t.setOrigin(0, 0);
    t.setPosition(position);
    return t;
}

} // namespace

void TextRenderer::drawAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f position) {
    drawText(target, placedAt(local().text, text, position));
}

void TextRenderer::drawAt(DrawQueue& queue, const std::string& text, sf::Vector2f position) {
    // The text handed over is the thread's shared one, which the next helper changes again.
    queue.add(placedAt(local().text, text, position));
}

void TextRenderer::drawOutlinedAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f position,
                                  sf::Color outline, float thickness) {
    sf::Text& t = local().text;
    t.setOutlineColor(outline);
    t.setOutlineThickness(thickness);
    drawAt(target, text, position);
    // With thickness 0 no outline is drawn, so the outline colour can stay as it is.
    t.setOutlineThickness(0);
}

void TextRenderer::drawCentredX(sf::RenderTarget& target, const std::string& text, float y) {
    sf::Text& t = local().text;
    t.setString(windows1252String(text));
    const sf::FloatRect bounds = t.getLocalBounds();
    // Target width 800, left 1 and width 99: the origin is 50.5, so the glyphs run from 350.5 to
    // 449.5, centred on 400.
    t.setOrigin(bounds.left + bounds.width / 2, 0);
    t.setPosition(float(target.getSize().x) / 2, y);
    drawText(target, t);
}

void TextRenderer::drawInBox(sf::RenderTarget& target, const std::string& text, sf::Vector2f boxPosition,
                             sf::Vector2f boxSize) {
    sf::Text& t = local().text;
    t.setString(windows1252String(text));
    centreOrigin(t);
    // A box at (10, 20) of size (101, 50) has its centre at (60.5, 45), so the text goes to (60,
    // 45).
    t.setPosition(wholePixels(boxPosition + boxSize / 2.f));
    drawText(target, t);
}

void TextRenderer::drawOutlinedInBox(sf::RenderTarget& target, const std::string& text,
                                     sf::Vector2f boxPosition, sf::Vector2f boxSize, sf::Color outline,
                                     float thickness) {
    sf::Text& t = local().text;
    t.setOutlineColor(outline);
    t.setOutlineThickness(thickness);
    drawInBox(target, text, boxPosition, boxSize);
    t.setOutlineThickness(0);
}

void TextRenderer::drawRotatedInBox(sf::RenderTarget& target, const std::string& text,
                                    sf::Vector2f boxPosition, sf::Vector2f boxSize, float angle) {
    sf::Text& t = local().text;
    t.setString(windows1252String(text));
    centreOrigin(t);
    // Half the box size is the way from its corner to its centre; turning that and adding the
    // corner gives the centre of the turned box. The text's local bounds ignore rotation, so
    // centreOrigin works for any angle.
    t.setPosition(wholePixels(boxPosition + rotatePoint(boxSize / 2.f, {0, 0}, angle)));
    t.setRotation(angle);
    drawText(target, t);
    t.setRotation(0);
}

void TextRenderer::drawCentredAt(sf::RenderTarget& target, const std::string& text, sf::Vector2f point) {
    sf::Text& t = local().text;
    t.setString(windows1252String(text));
    centreOrigin(t);
    t.setPosition(point);
    drawText(target, t);
}

// Measuring replaces the string in the thread's text object, so a caller using textObject must set
// its own again.
float TextRenderer::textWidth(const std::string& text) {
    sf::Text& t = local().text;
    t.setString(windows1252String(text));
    const sf::FloatRect bounds = t.getLocalBounds();
    return bounds.left + bounds.width;
}

void TextRenderer::printAt(sf::RenderTarget& target, sf::Vector2f position, const char* format, ...) {
    char buffer[formatBufferBytes];
    va_list values;
    va_start(values, format);
    std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    drawAt(target, buffer, position);
}

void TextRenderer::printRightAligned(sf::RenderTarget& target, sf::Vector2f position, const char* format,
                                     ...) {
    char buffer[formatBufferBytes];
    va_list values;
    va_start(values, format);
    std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    // Measured and drawn in the same style: with a right edge of 32 and position.x 200 the text
    // starts at 168 and ends at 200.
    drawAt(target, buffer, {position.x - textWidth(buffer), position.y});
}

void TextRenderer::printOutlinedAt(sf::RenderTarget& target, sf::Vector2f position, float thickness,
                                   sf::Color outline, const char* format, ...) {
    char buffer[formatBufferBytes];
    va_list values;
    va_start(values, format);
    std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    drawOutlinedAt(target, buffer, position, outline, thickness);
}

void TextRenderer::printInBox(sf::RenderTarget& target, sf::Vector2f boxPosition, sf::Vector2f boxSize,
                              const char* format, ...) {
    char buffer[formatBufferBytes];
    va_list values;
    va_start(values, format);
    std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    drawInBox(target, buffer, boxPosition, boxSize);
}

// text must not be null and ends at its null byte. With size 16 the third character is drawn 32
// below position.
void drawVerticalText(sf::RenderTarget& target, const char* text, sf::Vector2f position) {
    sf::Text& t = TextRenderer::instance().textObject();
    const float step = float(t.getCharacterSize());
    t.setOrigin(0, 0);
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        t.setString(sf::String(sf::Uint32(windows1252CodePoint(static_cast<unsigned char>(text[i])))));
        t.setPosition(position.x, position.y + float(i) * step);
        drawText(target, t);
    }
}
