#pragma once

#include "runtime/Gauge.h"

#include <SFML/System/Vector2.hpp>

#include <string>
#include <vector>

// The F/A-18 engine and fuel display (layout section ENGINE_BLOCK): both engines' readings, the fuel
// quantities, the bingo value and the nozzle positions on one page; type "F18E" is the E page, anything
// else the C page, which also shows the time of day.
class EngineBlock : public Gauge {
public:
    enum Page { cPage = 0, ePage = 1 };

    explicit EngineBlock(const std::string& name);

    // Sizes the page; the C page computes its text sizes and anchors.
    void setSize(float width, float height) override;
    // Places the page and fixes the C page's anchors in window pixels.
    void setPosition(float x, float y) override;
    // Registers the page's picture.
    bool load() override;
    // Draws the picture, the readings and the nozzle pointers or rings.
    void draw(KIVOWindow* target) override;

    // The page chosen at construction.
    Page getPage() const { return static_cast<Page>(type); }
    // The C page's text positions in window pixels.
    const std::vector<sf::Vector2f>& getAnchors() const { return anchors; }

private:
    void drawCPage(KIVOWindow& target);
    void drawEPage(KIVOWindow& target);
    // Design point p on the page in window pixels.
    sf::Vector2f at(float x, float y) const;

    std::vector<float> textSizes;
    std::vector<sf::Vector2f> anchors;
};
