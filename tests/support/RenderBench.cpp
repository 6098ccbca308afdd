/*
 * Renders test drawings off screen through SFML and reads them back as pixels that GoogleTest
 * assertions can check. The first bench opens the display for the whole program, and later ones
 * reuse that result. The probes go through image(), which finishes the drawing and copies the
 * texture into captured, so each sees what was drawn before it. A bench whose texture could not be
 * made keeps an empty captured picture, and the probes then fall back to their out-of-range or
 * nothing-found results.
 */
#include "RenderBench.h"

#include "Xvfb.h"

#include <SFML/Window/Context.hpp>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Alpha counts like the colour channels, and the limit is inclusive: with tolerance 8, 100 matches
// 108 but not 109.
bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

std::string describe(sf::Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

std::string testFileName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "RenderBench";
    // Parameterised tests have slashes in their names, which would point the path into folders
    // that need not exist: "Sizes/Bench.Draws/0" becomes "Sizes_Bench.Draws_0".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

// Mesa unloads its driver when the last GL context closes at exit, and the leak checker then cannot name
// the driver's own leftovers to suppress them; a driver that stays mapped can be named.
void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD finds only a library that is already mapped, and RTLD_NODELETE then
            // marks that one to stay until the process ends.
            if (name.find("_dri.so") != std::string::npos) {
                ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero keeps the walk going; any other value would end it at this library.
            return 0;
        },
        nullptr);
}

// The display of the whole test program. Its context keeps one connection open from the first test to
// exit: an X server resets when its last client leaves and refuses connections while it does.
struct TestDisplay {
    std::unique_ptr<XvfbServer> server;
    // declared after the server, so it closes first
    std::unique_ptr<sf::Context> context;
    bool ready = false;
};

// The order matters: DISPLAY has to name a running server before the context is made, since SFML
// connects to the display named there.
TestDisplay openTestDisplay() {
    TestDisplay display;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        display.server =
            std::make_unique<XvfbServer>(std::vector<std::string>{"-screen", "0", "1280x1024x24"});
        // No name means no server to connect to, so ready stays false and no context is tried.
        if (display.server->name().empty()) {
            return display;
        }
        ::setenv("DISPLAY", display.server->name().c_str(), 1);
    }
    display.context = std::make_unique<sf::Context>();
    // Only now is the driver loaded; before the context existed the walk would have found nothing
    // to pin.
    pinGlDriver();
    display.ready = true;
    return display;
}

} // namespace

bool ensureDisplay() {
    // Initialised once, even with several threads calling; a failure is kept too and not tried
    // again.
    static const TestDisplay display = openTestDisplay();
    return display.ready;
}

RenderBench::RenderBench(unsigned width, unsigned height, sf::Color background) {
    created = displayReady && texture.create(width, height);
    if (created) {
        clear(background);
    }
}

RenderBench::~RenderBench() {
    if (created && ::testing::Test::HasFailure()) {
        const std::string path = save();
        std::fprintf(stderr, "RenderBench: the picture of the failed test is %s\n", path.c_str());
    }
}

void RenderBench::clear(sf::Color colour) {
    target().clear(colour);
}

// Every call copies the whole picture back and overwrites captured, so a reference from an earlier
// call shows the newer picture. Loops should fetch it once, as countPixels does, rather than call
// pixel() repeatedly.
const sf::Image& RenderBench::image() {
    if (created) {
        texture.display();
        captured = texture.getTexture().copyToImage();
    }
    return captured;
}

sf::Color RenderBench::pixel(unsigned x, unsigned y) {
    const sf::Image& picture = image();
    // SFML's getPixel does not check its coordinates, so the check is made here.
    if (x >= picture.getSize().x || y >= picture.getSize().y) {
        return sf::Color::Transparent;
    }
    return picture.getPixel(x, y);
}

unsigned RenderBench::countPixels(const sf::IntRect& area, sf::Color colour, int tolerance) {
    const sf::Image& picture = image();
    const int width = int(picture.getSize().x), height = int(picture.getSize().y);
    unsigned count = 0;
    // The area is clipped to the picture: left -5 with width 10 visits columns 0 to 4.
    for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, width); ++x) {
            if (near(picture.getPixel(unsigned(x), unsigned(y)), colour, tolerance)) {
                ++count;
            }
        }
    }
    return count;
}

sf::IntRect RenderBench::inkBounds(sf::Color background, int tolerance) {
    const sf::Image& picture = image();
    // The edges start inside out, so the first differing pixel sets all four, and right still
    // being -1 afterwards means there was none.
    int left = int(picture.getSize().x), top = int(picture.getSize().y), right = -1, bottom = -1;
    for (int y = 0; y < int(picture.getSize().y); ++y) {
        for (int x = 0; x < int(picture.getSize().x); ++x) {
            if (!near(picture.getPixel(unsigned(x), unsigned(y)), background, tolerance)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // right and bottom are the last differing pixels themselves, hence the + 1: columns 3 to 7
    // give a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

::testing::AssertionResult RenderBench::pixelNear(unsigned x, unsigned y, sf::Color expected, int tolerance) {
    const sf::Color actual = pixel(x, y);
    if (near(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(actual)
                                         << ", expected " << describe(expected);
}

std::string RenderBench::save(const std::string& suffix) {
    const char* folder = std::getenv("KIVO_TEST_OUTPUT");
    const std::string path = std::string(folder && *folder ? folder : ".") + "/" + testFileName() +
                             (suffix.empty() ? "" : "-" + suffix) + ".png";
    image().saveToFile(path);
    return path;
}
