#pragma once

#include "tests/runtime/DisplayTestSupport.h"

#include "panels/Panels.h"
#include "runtime/Gauge.h"
#include "runtime/GaugeFactory.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <cstdlib>
#include <string>

// The display fixture with the shipped atlases at hand, to tell which atlas cell a drawn lamp shows.
class PanelFixture : public DisplayFixture {
protected:
    void TearDown() override {
        setGaugeLookup({});
        DisplayFixture::TearDown();
    }
    // The factory's gauges for the layout, loaded in creation order as the client loads them.
    GaugeList build(const std::string& layout) {
        registerPanels();
        setLayout(layout);
        GaugeList gauges;
        GaugeFactory::instance().createGauges(gauges, false);
        GaugeFactory::lookUpGaugesIn(gauges);
        for (const auto& gauge : gauges) {
            gauge->load();
        }
        return gauges;
    }
    // The shipped picture at path below the program folder.
    sf::Image atlas(const std::string& path) const {
        sf::Image image;
        EXPECT_TRUE(image.loadFromFile(folder.file(path))) << path;
        return image;
    }
    // The mean channel difference between the window pixels of area and the atlas cell stretched over it.
    static double cellDifference(const sf::Image& shown, sf::IntRect area, const sf::Image& picture,
                                 sf::IntRect cell) {
        long total = 0;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                const sf::Color a = shown.getPixel(area.left + x, area.top + y);
                const sf::Color b =
                    picture.getPixel(cell.left + (2 * x + 1) * cell.width / (2 * area.width),
                                     cell.top + (2 * y + 1) * cell.height / (2 * area.height));
                total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        }
        return static_cast<double>(total) / (3.0 * area.width * area.height);
    }
    // Whether area shows cell: far nearer to it than to other.
    static bool showsCell(const sf::Image& shown, sf::IntRect area, const sf::Image& picture,
                          sf::IntRect cell, sf::IntRect other) {
        const double near = cellDifference(shown, area, picture, cell);
        return near < 12 && near * 3 < cellDifference(shown, area, picture, other);
    }
    // Whether two frames agree in area.
    static bool sameArea(const sf::Image& a, const sf::Image& b, sf::IntRect area) {
        return cellDifference(a, area, b, area) < 1;
    }
};
