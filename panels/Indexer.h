#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <array>
#include <cstdint>
#include <string>

// An indexer of three lamps stacked top to bottom, each lit by one bit of lightBits over the dark column.
class Indexer : public Gauge {
public:
    Indexer(std::string name, const char* key, const char* path, std::array<std::uint32_t, 3> masks);

    // Registers the atlas, reads the placement and shows the dark column.
    bool load() override;
    // Draws the dark column and each lit lamp over its place.
    void draw(KIVOWindow* target) override;
    // Sizes the column and one lamp, a third of its height.
    void setSize(float width, float height) override;

private:
    const char* key;
    const char* path;
    std::array<std::uint32_t, 3> masks;
    sf::RectangleShape lampShape;
};
