#pragma once

// What the display client's end-to-end tests share: the simulator double taken as the simulator, the
// client's windows read back from the X server, the panel picture of their layout, and the comparison of what
// each texture display shows with the double's cockpit texture.

#include "Cockpit.h"
#include "Prefix.h"
#include "SimDoubleProcess.h"
#include "WaitFor.h"

#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FalconInstall.h"
#include "simlink/KeyFile.h"
#include "simlink/SimFlightData.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Xlib's macros clash with SFML's names, so its headers come last.
#include "platform/linux/X11Display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace e2e {

using namespace std::chrono_literals;

inline std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits until the double offers its window and cockpit texture, then does what the program's start-up does
// before a client or server runs: finds the simulator and its keys.
inline void takeDoubleAsSimulator(const SimDoubleProcess& simulator, const std::string& prefix) {
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
    ASSERT_TRUE(waitFor([] { return platform::SharedMemory().openReadOnly(simTextureName); }, 10s));
    setFalconFolder(simdouble::installFolderOf(prefix));
    ASSERT_TRUE(readKeyFile(simdouble::keyFileName));
    registerDisplayGauges();
}

// An area of a drawable as the X server holds it; nothing when it cannot be read.
inline std::optional<sf::Image> capture(unsigned long drawable, int x, int y, int width, int height) {
    platform::X11DisplayPtr display = platform::openX11Display();
    if (!display) {
        return std::nullopt;
    }
    XImage* image = nullptr;
    {
        platform::X11ErrorTrap trap(display.get());
        image = XGetImage(display.get(), drawable, x, y, width, height, AllPlanes, ZPixmap);
        if (!trap.succeeded() && image != nullptr) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (image == nullptr) {
        return std::nullopt;
    }
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) {
            return sf::Uint8{0};
        }
        const int shift = __builtin_ctzl(mask);
        return static_cast<sf::Uint8>(((pixel & mask) >> shift) * 255 / (mask >> shift));
    };
    sf::Image picture;
    picture.create(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            picture.setPixel(column, row,
                             sf::Color(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                       channel(pixel, image->blue_mask)));
        }
    }
    XDestroyImage(image);
    return picture;
}

// A window's top-left corner on the screen.
inline sf::Vector2i screenPosition(unsigned long window) {
    platform::X11DisplayPtr display = platform::openX11Display();
    int x = -1;
    int y = -1;
    ::Window child = 0;
    if (display) {
        XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    }
    return {x, y};
}

inline unsigned long rootWindow() {
    platform::X11DisplayPtr display = platform::openX11Display();
    return display ? DefaultRootWindow(display.get()) : 0;
}

// Moves the pointer to a screen point and presses (or releases) the left button there.
inline void pointerButton(sf::Vector2i point, bool down) {
    platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    XTestFakeMotionEvent(display.get(), -1, point.x, point.y, CurrentTime);
    XTestFakeButtonEvent(display.get(), 1, down ? True : False, CurrentTime);
    XSync(display.get(), False);
}

// The double's cockpit texture as it stands in its shared memory now.
inline std::optional<sf::Image> doubleTexture() {
    const int side = simdouble::defaultTextureSize;
    platform::SharedMemory area;
    if (!area.openReadOnly(simTextureName, simTextureHeaderBytes + std::size_t(side) * side * 4)) {
        return std::nullopt;
    }
    sf::Image picture;
    picture.create(side, side, area.data() + simTextureHeaderBytes);
    return picture;
}

inline bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How well the pixels of shown inside area agree with the rectangle from of source stretched over it. A
// sample agrees when one of the source pixels around the one it maps to has its colour, which absorbs the
// rounding of the stretch. Ink samples are those whose source pixel stands out from background: the frame,
// label and mark that tell one display from another.
struct Agreement {
    int samples = 0;
    int agreeing = 0;
    int ink = 0;
    int inkAgreeing = 0;

    double all() const { return samples > 0 ? double(agreeing) / samples : 0.0; }
    double inked() const { return ink > 0 ? double(inkAgreeing) / ink : 0.0; }
};

inline std::ostream& operator<<(std::ostream& out, const Agreement& a) {
    return out << a.agreeing << "/" << a.samples << " samples, " << a.inkAgreeing << "/" << a.ink << " ink";
}

inline Agreement agreement(const sf::Image& shown, sf::IntRect area, const sf::Image& source,
                           sf::IntRect from, sf::Color background) {
    Agreement result;
    const auto clamp = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    for (int y = area.top + 1; y < area.top + area.height - 1; y += 2) {
        for (int x = area.left + 1; x < area.left + area.width - 1; x += 2) {
            const int sx = from.left + int((x - area.left + 0.5) * from.width / area.width);
            const int sy = from.top + int((y - area.top + 0.5) * from.height / area.height);
            const sf::Color seen = shown.getPixel(x, y);
            bool agrees = false;
            for (int dy = -1; dy <= 1 && !agrees; ++dy) {
                for (int dx = -1; dx <= 1 && !agrees; ++dx) {
                    const int px = clamp(sx + dx, from.left, from.left + from.width - 1);
                    const int py = clamp(sy + dy, from.top, from.top + from.height - 1);
                    agrees = near(source.getPixel(px, py), seen, 40);
                }
            }
            ++result.samples;
            result.agreeing += agrees ? 1 : 0;
            if (!near(source.getPixel(sx, sy), background, 60)) {
                ++result.ink;
                result.inkAgreeing += agrees ? 1 : 0;
            }
        }
    }
    return result;
}

// Leaves a picture in $KIVO_TEST_OUTPUT (or the current folder) for a person to look at; name tells the
// test and the picture apart.
inline void saveForInspection(const sf::Image& picture, const std::string& name) {
    const char* folder = std::getenv("KIVO_TEST_OUTPUT");
    picture.saveToFile(std::string(folder && *folder ? folder : ".") + "/" + name + ".png");
}

inline sf::IntRect textureRect(int display) {
    const simdouble::CockpitRect r = simdouble::displayRect(display, simdouble::defaultTextureSize);
    return {r.left, r.top, r.width, r.height};
}

// The double paints every display on this colour.
inline const sf::Color displayBackground(12, 16, 20);
// What a masked window is cleared with.
inline const sf::Color maskedBackground(47, 52, 56);

inline constexpr int panelWidth = 600;
inline constexpr int panelHeight = 320;
// The panel picture is transparent from here to its bottom-right corner.
inline constexpr int cutLeft = 450;
inline constexpr int cutTop = 220;

// The layout's panel picture: grey, with its bottom-right corner from the cut on transparent.
inline sf::Image cutPanelPicture() {
    sf::Image picture;
    picture.create(panelWidth, panelHeight, sf::Color(90, 90, 90, 255));
    for (int y = cutTop; y < panelHeight; ++y) {
        for (int x = cutLeft; x < panelWidth; ++x) {
            picture.setPixel(x, y, sf::Color(0, 0, 0, 0));
        }
    }
    return picture;
}

// A texture display of the e2e layout: the window it is on, its area there and the rectangle of the
// double's texture it shows.
struct DisplaySpot {
    const char* name;
    bool onMain;
    sf::IntRect area;
    int rect;
};

inline const DisplaySpot layoutDisplays[] = {
    {"LEFT_MFD", true, {0, 0, 436, 436}, 3}, {"RIGHT_MFD", true, {450, 0, 436, 436}, 4},
    {"HUD", false, {0, 0, 220, 220}, 0},     {"DED", false, {230, 0, 300, 100}, 5},
    {"PFD", false, {230, 110, 300, 100}, 6},
};

// The windows and the double's texture as last captured, with each display's agreement.
struct DisplayShots {
    std::optional<sf::Image> main;
    std::optional<sf::Image> panel;
    std::optional<sf::Image> texture;
    std::vector<Agreement> found;
};

// Captures the windows until every display shows its own rectangle of the double's texture or the limit
// passes. The double keeps painting, so the comparison is repeated until one capture agrees; the mark and
// counter moving between the client's frame and the texture read here are what the thresholds leave room
// for.
inline DisplayShots captureDisplays(unsigned long mainHandle, sf::Vector2i panelAt,
                                    std::chrono::milliseconds limit) {
    DisplayShots shots;
    shots.found.resize(std::size(layoutDisplays));
    const auto displaysAgree = [&] {
        // The panel is shaped, so it is read through the screen, where its cut corner shows what lies under
        // it.
        shots.main = capture(mainHandle, 0, 0, 900, 440);
        shots.panel = capture(rootWindow(), panelAt.x, panelAt.y, panelWidth, panelHeight);
        shots.texture = doubleTexture();
        if (!shots.main || !shots.panel || !shots.texture) {
            return false;
        }
        bool all = true;
        for (std::size_t i = 0; i < std::size(layoutDisplays); ++i) {
            const DisplaySpot& d = layoutDisplays[i];
            shots.found[i] = agreement(d.onMain ? *shots.main : *shots.panel, d.area, *shots.texture,
                                       textureRect(d.rect), displayBackground);
            all =
                all && shots.found[i].all() > 0.9 && shots.found[i].ink > 200 && shots.found[i].inked() > 0.6;
        }
        return all;
    };
    waitFor(displaysAgree, limit);
    return shots;
}

// Every display agrees with its rectangle, and the comparison tells the displays apart: the left MFD's
// area does not pass for the right MFD.
inline void expectDisplaysAgree(const DisplayShots& shots) {
    ASSERT_TRUE(shots.main && shots.panel && shots.texture)
        << "the windows or the double's texture cannot be read";
    for (std::size_t i = 0; i < std::size(layoutDisplays); ++i) {
        EXPECT_GT(shots.found[i].all(), 0.9) << layoutDisplays[i].name << ": " << shots.found[i];
        EXPECT_GT(shots.found[i].ink, 200) << layoutDisplays[i].name << ": " << shots.found[i];
        EXPECT_GT(shots.found[i].inked(), 0.6) << layoutDisplays[i].name << ": " << shots.found[i];
    }
    EXPECT_LT(
        agreement(*shots.main, layoutDisplays[0].area, *shots.texture, textureRect(4), displayBackground)
            .inked(),
        0.5);
}

} // namespace e2e
