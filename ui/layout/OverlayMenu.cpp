/*
 * Keeps a popup menu as a list of text rows and a top left corner. Opening places it within the
 * window and closing empties the list. Hit testing and drawing share the same bounds and rowAt, so
 * the row lit under the pointer is the one itemAt returns there.
 */
#include "ui/layout/OverlayMenu.h"

#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"

#include <algorithm>

namespace {

const sf::Color menuFill(245, 245, 245);
const sf::Color menuFrame(90, 90, 90);
const sf::Color rowHighlight(40, 100, 190);
const sf::Color textColour(20, 20, 20);
const float textSize = 14;
const float textIndent = 8;

} // namespace

void OverlayMenu::open(std::vector<std::string> items, sf::Vector2f pointer, sf::Vector2u windowSize) {
    rows = std::move(items);
    const float height = rowHeight * float(rows.size());
    position = pointer;
    if (position.x + width > float(windowSize.x)) {
        position.x = float(windowSize.x) - width;
    }
    // The menu moves up just as far as it must: with 120 pixels of rows and the pointer at y 560
    // in a window 600 high, the top goes to 480.
    if (position.y + height > float(windowSize.y)) {
        position.y = float(windowSize.y) - height;
    }
    // a window smaller than the menu shows its first rows and left side
    position.x = std::max(position.x, 0.f);
    position.y = std::max(position.y, 0.f);
}

void OverlayMenu::close() {
    rows.clear();
}

sf::FloatRect OverlayMenu::bounds() const {
    return {position.x, position.y, width, rowHeight * float(rows.size())};
}

bool OverlayMenu::contains(sf::Vector2f point) const {
    const sf::FloatRect r = bounds();
    return shown() && point.x >= r.left && point.x <= r.left + r.width && point.y >= r.top &&
           point.y <= r.top + r.height;
}

std::optional<std::size_t> OverlayMenu::rowAt(sf::Vector2f point) const {
    if (!contains(point)) {
        return std::nullopt;
    }
    // The cast drops the fraction: if rows were 20 high, a point 45 below the top would fall in
    // row 2. The exact bottom edge would give one row too many, which the limit below takes back.
    const auto row = static_cast<std::size_t>((point.y - position.y) / rowHeight);
    // the bottom edge belongs to the last row
    return std::min(row, rows.size() - 1);
}

std::optional<std::string> OverlayMenu::itemAt(sf::Vector2f point) const {
    const auto row = rowAt(point);
    if (!row) {
        return std::nullopt;
    }
    return rows[*row];
}

void OverlayMenu::draw(sf::RenderTarget& target, sf::Vector2f pointer) const {
    if (!shown()) {
        return;
    }
    const sf::FloatRect r = bounds();
    drawFilledRect(target, {r.left, r.top}, {r.width, r.height}, menuFill);
    // Empty while the pointer is outside the menu, and then no row is lit.
    const auto hovered = rowAt(pointer);
    TextRenderer& text = TextRenderer::instance();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const sf::Vector2f rowPosition(r.left, r.top + rowHeight * float(i));
        const bool lit = hovered && *hovered == i;
        if (lit) {
            drawFilledRect(target, rowPosition, {width, rowHeight}, rowHighlight);
        }
        text.setStyle(1, textSize, lit ? sf::Color::White : textColour);
        // the font's line box is about the text size high; centre it in the row
        text.drawAt(target, rows[i],
                    {rowPosition.x + textIndent, rowPosition.y + (rowHeight - textSize) / 2 - 1});
    }
    // Drawn last, since a lit row spans the full width and would cover the frame's sides.
    drawRectOutline(target, {r.left, r.top}, {r.width, r.height}, menuFrame);
}
