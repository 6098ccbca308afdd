#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>
#include <string>
#include <vector>

// The overlay editor's right-click menu: a plain list of rows drawn on the overlay window itself. It opens
// at the pointer, kept wholly inside the window, picks a row when the left button goes down on it, and is
// closed by its owner.
class OverlayMenu {
public:
    static constexpr float rowHeight = 20;
    static constexpr float width = 150;

    // Shows items with the top-left corner at pointer, moved left or up as far as the window needs.
    void open(std::vector<std::string> items, sf::Vector2f pointer, sf::Vector2u windowSize);
    void close();
    bool shown() const { return !rows.empty(); }

    const std::vector<std::string>& items() const { return rows; }
    sf::FloatRect bounds() const;
    // Edges included, as the pointer sees them.
    bool contains(sf::Vector2f point) const;
    // The row under point, nothing outside the menu.
    std::optional<std::string> itemAt(sf::Vector2f point) const;

    // The row under pointer is highlighted.
    void draw(sf::RenderTarget& target, sf::Vector2f pointer) const;

private:
    std::optional<std::size_t> rowAt(sf::Vector2f point) const;

    std::vector<std::string> rows;
    sf::Vector2f position;
};
