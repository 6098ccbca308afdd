/*
 * Gives gauge drawing tests a real window to render into and surroundings they control: a program
 * folder with copied shaders and definitions, a fake pointer, button and clock, and a cockpit
 * texture of known colours. A test derives from DisplayFixture, sets a layout, loads its gauge and
 * calls frame() for the pixels, which near() can compare. SetUp() installs callbacks that capture
 * the fixture, so TearDown() must replace them before the fixture is destroyed. Layout, flight
 * data, textures and touch mode are process-wide and would otherwise leak from one test into the
 * next.
 */
#pragma once

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/TextureRegistry.h"
#include "runtime/Gauge.h"
#include "runtime/GaugeButton.h"
#include "runtime/KIVOWindow.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include "RenderBench.h"
#include "TempFolder.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The shared cockpit texture as four 128 x 128 quadrants: red, green / blue, white.
inline void fillSharedTexture() {
    sf::Image picture;
    picture.create(256, 256);
    const sf::Color colours[] = {sf::Color::Red, sf::Color::Green, sf::Color::Blue, sf::Color::White};
    for (unsigned y = 0; y < 256; ++y) {
        for (unsigned x = 0; x < 256; ++x) {
            // Integer division turns the pixel into a quadrant number: (200, 50) gives 0 * 2 + 1 =
            // 1, green, and (50, 200) gives 1 * 2 + 0 = 2, blue.
            picture.setPixel(x, y, colours[(y / 128) * 2 + x / 128]);
        }
    }
    sf::Texture& shared = SharedMemoryExtractor::instance().sharedTexture();
    // The texture needs its size before update(), which copies the picture into storage that must
    // already be large enough.
    shared.create(256, 256);
    shared.update(picture);
}

// Compares channel by channel and ignores alpha. With the default tolerance 240 matches 252 but
// not 253.
inline bool near(sf::Color a, sf::Color b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A program folder with the shipped shaders, definitions and pictures, one display window "KIVO" that the
// gauges find, and a fake pointer that the regions read.
class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown() still runs.
        ASSERT_TRUE(ensureDisplay());
        namespace fs = std::filesystem;
        fs::copy(KIVO_PROGRAM_DIR "/shaders", folder.file("shaders"), fs::copy_options::recursive);
        fs::copy(KIVO_PROGRAM_DIR "/gauges", folder.file("gauges"), fs::copy_options::recursive);
        window = createWindow("KIVO", 1000, 600, false, false, true, false, false);
        setGaugeWindowLookup(
            [this](const std::string& name) { return name == "KIVO" ? window.get() : nullptr; });
        RegionInput input;
        // Both pointers give the same point, so window and desktop coordinates are not told apart
        // in this fixture.
        input.windowPointer = [this](const sf::Window&) { return pointer; };
        input.desktopPointer = [this] { return pointer; };
        input.leftButtonDown = [this] { return leftDown; };
        input.movePointer = [this](sf::Vector2i point) { pointer = point; };
        input.now = [this] { return now; };
        input.send = [this](const std::string& name) { sent.push_back(name); };
        setRegionInput(input);
        TextureRegistry::clear();
        fillSharedTexture();
        flightData.dataValid = true;
        flightData.lightBits2 = 0;
    }
    void TearDown() override {
        useTouchScreen = false;
        // Empty input drops the callbacks that refer to this fixture and returns the regions to
        // the real mouse.
        setRegionInput({});
        setGaugeWindowLookup({});
        // every test starts from the record's defaults, whatever fields its gauge moved
        resetFlightData(flightData);
        layoutDocument.clear();
    }
    void setLayout(const std::string& text) {
        layoutDocument.clear();
        // A failed assertion only leaves this helper; the calling test runs on with whatever was
        // parsed.
        ASSERT_EQ(layoutDocument.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    }
    static std::string section(const std::string& name, const std::string& placement,
                               const std::string& extra = "") {
        return "<" + name + "><window>KIVO</window><visible>true</visible>" + placement + extra + "</" +
               name + ">";
    }
    static std::string placed(float x, float y, float w, float h) {
        std::ostringstream text;
        text << "<posx>" << x << "</posx><posy>" << y << "</posy><width>" << w << "</width><height>" << h
             << "</height>";
        return text.str();
    }
    // Clears the window to clear, draws gauge once and reads the picture back.
    sf::Image frame(Gauge& gauge, sf::Color clear = sf::Color(255, 0, 255)) {
        window->clear(clear);
        gauge.draw(window.get());
        sf::Texture grabbed;
        grabbed.create(window->getSize().x, window->getSize().y);
        grabbed.update(*window);
        window->display();
        return grabbed.copyToImage();
    }
    std::string clientLog() const {
        std::ifstream file(logFilePath(LogClient));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::string generalLog() const {
        std::ifstream file(logFilePath(LogGeneral));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Declared before the window, so the folder is destroyed after it.
    TempProgramFolder folder;
    std::unique_ptr<KIVOWindow> window;
    sf::Vector2i pointer{-100, -100};
    bool leftDown = false;
    sf::Time now = sf::seconds(100);
    std::vector<std::string> sent;
};
