#pragma once

#include <SFML/Graphics/PrimitiveType.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/Graphics/View.hpp>

#include <cstddef>
#include <vector>

// A drawing's draws of one frame, recorded in painter's order and handed to the target in an order that
// paints the same pixels with far fewer changes of texture. The software OpenGL driver rebuilds its whole
// fragment state at each such change, which costs as much as hundreds of small triangles, while a draw call
// of the same texture costs about a microsecond.
//
// Each draw is issued exactly as it would have been (its vertices, transform and view); only the order of
// draws that touch no common pixel changes, so overlapping ones keep their order. A draw without a texture
// may be issued with a font page, sampling the page's opaque white texels about (1, 1): the colours come out
// the same. Draws that paint nothing (wholly transparent under alpha blending, or outside their view's
// viewport) are left out.
class DrawQueue {
public:
    // A shape's fill and outline vertices about its origin, made once and placed by each add.
    struct KeptShape {
        std::vector<sf::Vertex> fill;
        std::vector<sf::Vertex> outline;
        const sf::Texture* texture = nullptr;
    };
    // The vertices shape draws itself with, in its local coordinates.
    static void keep(const sf::Shape& shape, KeptShape& kept);

    // Forgets what was recorded and records for target, in the views target has at each add.
    void begin(sf::RenderTarget& target);
    // Vertices as target.draw(vertices, count, type, states) draws them.
    void add(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type,
             const sf::RenderStates& states = sf::RenderStates::Default);
    // A shape as it draws itself: its fill, then its outline.
    void add(const sf::Shape& shape);
    // A kept shape placed by transform, its fill and its outline in these colours.
    void add(const KeptShape& shape, const sf::Transform& transform, sf::Color fill, sf::Color outline);
    // A text as it draws itself (copied; a text without a loaded font draws nothing).
    void add(const sf::Text& text);
    // Draws what was recorded and forgets it; the target keeps the view it had before.
    void flush();

    // Runs of one texture the last flush issued (the changes of texture it cost, plus one).
    std::size_t lastRuns() const { return runs; }
    // Draws the last flush issued.
    std::size_t lastDraws() const { return draws; }

private:
    enum class Kind { vertices, text };
    struct Item {
        Kind kind;
        // vertices: the range of the pool; text: the index into the texts
        std::size_t first;
        std::size_t count;
        sf::PrimitiveType type;
        sf::RenderStates states;
        std::size_t view;
        // window pixels the draw may touch, within its viewport
        sf::FloatRect bounds;
    };
    struct Batch {
        // issued with this texture; null: none yet, any font page may still take its draws
        const sf::Texture* texture = nullptr;
        sf::BlendMode blend;
        const sf::Shader* shader = nullptr;
        std::vector<std::size_t> items;
        // all its items' bounds together, to pass over a batch quickly
        sf::FloatRect reach;
    };

    // Records a draw touching at most local (in its states' and view's coordinates); false when nothing of
    // it lies inside the viewport, so that it is left out.
    bool record(Item item, const sf::FloatRect& local);
    void addColoured(const std::vector<sf::Vertex>& vertices, const sf::RenderStates& states,
                     sf::PrimitiveType type, sf::Color colour);
    std::size_t currentView();
    // Whether the item may be issued in the batch.
    bool fits(const Batch& batch, const Item& item) const;
    bool isPage(const sf::Texture* texture) const;

    sf::RenderTarget* target = nullptr;
    std::vector<sf::View> views;
    std::vector<Item> items;
    std::vector<sf::Vertex> pool;
    std::vector<sf::Text> texts;
    std::size_t textCount = 0;
    // font pages whose texels about (1, 1) are opaque white
    std::vector<const sf::Texture*> pages;
    std::vector<Batch> batches;
    // a shape's vertices while they are made
    KeptShape scratch;
    std::size_t runs = 0;
    std::size_t draws = 0;
};
