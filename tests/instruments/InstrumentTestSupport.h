#pragma once

#include "tests/runtime/DisplayTestSupport.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <string>

// The display fixture with the layout loaded from a real file, as the client loads it, so that what gauges
// save can be read back from the file.
class InstrumentFixture : public DisplayFixture {
protected:
    void TearDown() override {
        DisplayFixture::TearDown();
        layoutFileName.clear();
    }
    void loadLayoutFile(const std::string& sections) {
        folder.write("layouts/test.xml", "<?xml version=\"1.0\"?>\n" + sections + "\n");
        layoutFileName = "test.xml";
        ASSERT_TRUE(layoutDocument.load(folder.file("layouts/test.xml")));
    }
    std::string savedLayout() const { return folder.read("layouts/test.xml"); }
};

// Pixels of area whose colour is within tolerance of colour.
inline int countNear(const sf::Image& image, sf::IntRect area, sf::Color colour, int tolerance = 30) {
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (near(image.getPixel(x, y), colour, tolerance)) {
                ++count;
            }
        }
    }
    return count;
}

// The mean of a pixel's three channels.
inline int brightness(sf::Color c) {
    return (c.r + c.g + c.b) / 3;
}
