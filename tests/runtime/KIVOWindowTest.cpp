/*
 * Tests masks and windows by creating real windows on an X display and reading back what the
 * server or the drawn pixels show. The mask tests follow one path: a picture is turned into
 * rectangles, these are applied as the window's shape and stored in a cache file, and both results
 * are compared with the picture pixel by pixel. They share the global program folder, which a
 * temporary folder stands in for. The remaining tests look at title bars, size limits, the icon,
 * the background, key combinations and events, where input comes from injected keys or a second X
 * connection and takes effect only once the window is polled.
 */
#include "runtime/KIVOWindow.h"
#include "runtime/WindowRegion.h"

#include "InputTestDisplay.h"
#include "RenderBench.h"
#include "TempFolder.h"

#include "foundation/Globals.h"
#include "platform/KeyInjector.h"
#include "platform/SimulatorWindow.h"
#include "platform/linux/X11Display.h"

#include "WaitFor.h"
#include "WindowCloseRequest.h"

#include <SFML/Graphics/View.hpp>
#include <X11/Xatom.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

using platform::ShapeRect;

// A 60 x 40 mask picture: a transparent notch at the top left, a transparent hole in the middle and a
// transparent right column.
sf::Image maskPicture() {
    sf::Image picture;
    picture.create(60, 40, sf::Color::White);
    for (unsigned y = 0; y < 40; ++y) {
        for (unsigned x = 0; x < 60; ++x) {
            // Both areas are half-open ranges: the notch is 20 x 10 pixels, and the hole covers x
            // 25 to 34 and y 15 to 24.
            const bool notch = x < 20 && y < 10;
            const bool hole = x >= 25 && x < 35 && y >= 15 && y < 25;
            if (notch || hole || x == 59) {
                picture.setPixel(x, y, sf::Color::Transparent);
            }
        }
    }
    return picture;
}

// True when the rectangles cover exactly the picture's pixels that are not fully transparent.
::testing::AssertionResult coversOpaquePixels(const std::vector<ShapeRect>& shape, const sf::Image& picture) {
    // Callers hand over rectangles alone, so the bounds stay empty and the comparison has to
    // succeed without them.
    WindowRegion region{shape, {}};
    if (regionMatchesPicture(region, picture)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << shape.size() << " rectangles do not match the picture's pixels";
}

// Each test gets a fresh fixture with its own folder and picture but no cache file, so the first
// mask() call in a test has to build the region unless the test writes a cache itself.
class MaskedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureDisplay());
        // The folder must exist before the picture is saved, since saveToFile does not create
        // directories.
        std::filesystem::create_directories(programFolder + "/images");
        ASSERT_TRUE(picture.saveToFile(picturePath));
        window = createWindow("panel", 60, 40, false, true, true, true, false);
        ASSERT_TRUE(window->isOpen());
    }

    // Asks the X server for the shape instead of trusting what was sent to it. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    std::vector<ShapeRect> shape() {
        std::vector<ShapeRect> rectangles;
        EXPECT_TRUE(platform::getWindowShape(window->getSystemHandle(), rectangles));
        return rectangles;
    }
    bool mask() { return applyWindowMask(window->getSystemHandle(), nullptr, "default.xml", "panel.png"); }

    // Must stay the first member: it redirects programFolder, and the two paths below are built
    // from that value in declaration order. Being destroyed last, it also outlives the window.
    TempProgramFolder folder;
    sf::Image picture = maskPicture();
    const std::string picturePath = programFolder + "/images/default_panel.png";
    const std::string cachePath = programFolder + "/images/default_panel.rgn";
    std::unique_ptr<KIVOWindow> window;
};

TEST_F(MaskedWindow, ShapeIsTheOpaquePixelsAndIsCached) {
    EXPECT_EQ(regionCachePath("default.xml", "panel.png"), cachePath);
    ASSERT_TRUE(mask());
    EXPECT_TRUE(coversOpaquePixels(shape(), picture));

    const auto cached = loadRegionFile(cachePath);
    ASSERT_TRUE(cached);
    // The file is a 32-byte header followed by 16 bytes per rectangle, so the five rectangles this
    // picture yields take 32 + 80 = 112 bytes.
    EXPECT_EQ(std::filesystem::file_size(cachePath), 32 + 16 * cached->rectangles.size());
    EXPECT_TRUE(coversOpaquePixels(cached->rectangles, picture));
    // The bounds end at 59 although the picture is 60 wide, because its last column is fully
    // transparent.
    EXPECT_EQ(cached->bounds, (ShapeRect{0, 0, 59, 40}));

    // with the picture gone the cache alone gives the shape
    std::filesystem::remove(picturePath);
    auto other = createWindow("panel2", 60, 40, false, true, true, true, false);
    ASSERT_TRUE(applyWindowMask(other->getSystemHandle(), nullptr, "default.xml", "panel.png"));
    std::vector<ShapeRect> otherShape;
    ASSERT_TRUE(platform::getWindowShape(other->getSystemHandle(), otherShape));
    EXPECT_TRUE(coversOpaquePixels(otherShape, picture));
}

// Cache files that must not be used: each is ignored by the reader and replaced when the window is masked.
std::vector<std::pair<const char*, std::string>> brokenCaches() {
    // Numbers take four bytes, lowest byte first. The kind sits at byte 4, the rectangle count at
    // byte 8 and the bounds at bytes 16 to 31; rectangles start at byte 32. This base header is
    // well formed but counts no rectangles.
    std::string header(32, '\0');
    header[0] = 32;
    header[4] = 1;
    // The top byte of the count alone gives 0x7F000000, or 2,130,706,432. At 16 bytes each that
    // would be about 34 GB, so the count has to be checked against the file before memory is
    // reserved for it.
    std::string huge = header;
    huge[11] = 0x7F; // a count of about two thousand million rectangles
    std::string outside = header + std::string(16, '\0');
    outside[8] = 1;
    outside[24] = 60; // bounds (0, 0, 60, 40), the rectangle reaching to x 70
    outside[28] = 40;
    outside[32 + 8] = 70;
    outside[32 + 12] = 40;
    std::string wrongKind = header;
    wrongKind[4] = 2;
    // The last case announces one rectangle, which needs 32 + 16 = 48 bytes, but stops at 40, in
    // the middle of its coordinates.
    return {{"empty", ""},
            {"short header", header.substr(0, 20)},
            {"wrong kind", wrongKind},
            {"huge count", huge},
            {"rectangle outside its bounds", outside},
            {"count without rectangles", outside.substr(0, 40)}};
}

TEST_F(MaskedWindow, CacheThatDoesNotMatchOrIsBrokenIsRebuilt) {
    // A well-formed cache for a fully opaque 60 x 40 picture. Loading it succeeds, so only the
    // comparison with the actual picture can reveal that it is stale.
    WindowRegion whole{{{0, 0, 60, 40}}, {0, 0, 60, 40}};
    ASSERT_TRUE(saveRegionFile(whole, cachePath));
    ASSERT_TRUE(loadRegionFile(cachePath));
    ASSERT_TRUE(mask());
    EXPECT_TRUE(coversOpaquePixels(shape(), picture));
    const auto rewritten = loadRegionFile(cachePath);
    ASSERT_TRUE(rewritten);
    EXPECT_TRUE(coversOpaquePixels(rewritten->rectangles, picture));

    // Every round overwrites the good cache left by the previous one, so each broken file is met
    // by the reader first and then by mask(), which must leave a loadable file behind.
    for (const auto& [what, bytes] : brokenCaches()) {
        folder.write("images/default_panel.rgn", bytes);
        EXPECT_FALSE(loadRegionFile(cachePath)) << what;
        ASSERT_TRUE(mask()) << what;
        EXPECT_TRUE(coversOpaquePixels(shape(), picture)) << what;
        EXPECT_TRUE(loadRegionFile(cachePath)) << what;
    }
}

TEST_F(MaskedWindow, BuildingShowsProgress) {
    // With no cache present the region has to be built, which is when the progress window is drawn
    // into. The grey pixel near its corner shows that this happened.
    sf::RenderWindow progress(sf::VideoMode(320, 200), "Creating mask...", sf::Style::Titlebar);
    ASSERT_TRUE(applyWindowMask(window->getSystemHandle(), &progress, "default.xml", "panel.png"));
    sf::Texture shot;
    ASSERT_TRUE(shot.create(320, 200));
    shot.update(progress);
    EXPECT_EQ(shot.copyToImage().getPixel(5, 5), sf::Color(160, 160, 160));
}

TEST_F(MaskedWindow, FailsWithoutPictureOrWithANameThatLeavesTheFolder) {
    std::filesystem::remove(picturePath);
    // Neither picture nor cache exists here, so masking reports failure and must not leave a cache
    // file that a later call would accept.
    EXPECT_FALSE(mask());
    EXPECT_FALSE(std::filesystem::exists(cachePath));

    ASSERT_TRUE(picture.saveToFile(programFolder + "/default_up.png"));
    EXPECT_FALSE(applyWindowMask(window->getSystemHandle(), nullptr, "default.xml", "../up.png"));
    EXPECT_FALSE(applyWindowMask(window->getSystemHandle(), nullptr, "../default.xml", "panel.png"));
}

// Equal neighbouring rows share one rectangle: the 7 x 5 opaque picture gives one instead of five.
// A fully transparent picture gives an empty list, not an error.
TEST(WindowRegion, OpaquePictureIsOneRectangleAndRowsMergeIntoBands) {
    sf::Image opaque;
    opaque.create(7, 5, sf::Color::Red);
    const WindowRegion whole = regionFromPicture(opaque);
    EXPECT_EQ(whole.rectangles, (std::vector<ShapeRect>{{0, 0, 7, 5}}));
    EXPECT_EQ(whole.bounds, (ShapeRect{0, 0, 7, 5}));

    const sf::Image picture = maskPicture();
    // The first band runs from x 20 to 58, the second and fourth from 0 to 58, and the third
    // splits into 0 to 24 and 35 to 58: 1 + 1 + 2 + 1 = 5.
    const WindowRegion region = regionFromPicture(picture);
    EXPECT_TRUE(coversOpaquePixels(region.rectangles, picture));
    // bands of rows 0-9, 10-14, 15-24 (split by the hole) and 25-39
    EXPECT_EQ(region.rectangles.size(), 5u);

    sf::Image clear;
    clear.create(4, 4, sf::Color::Transparent);
    EXPECT_TRUE(regionFromPicture(clear).rectangles.empty());
}

class DisplayWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureDisplay()); }
};

TEST_F(DisplayWindow, ReplacedWindowIsClosed) {
    std::map<std::string, std::unique_ptr<KIVOWindow>> windows;
    windows["KIVO"] = createWindow("KIVO", 100, 80, false, true, true, false, false);
    const platform::WindowHandle first = windows["KIVO"]->getSystemHandle();
    ASSERT_TRUE(platform::windowExists(first));
    // The new window is created before the assignment destroys the old one, so two windows of the
    // same name exist for a moment. The old handle was saved above because it cannot be asked for
    // afterwards.
    windows["KIVO"] = createWindow("KIVO", 100, 80, false, false, true, false, true);
    EXPECT_FALSE(platform::windowExists(first));
    EXPECT_TRUE(platform::windowExists(windows["KIVO"]->getSystemHandle()));
}

// The window manager and the task bar show the program's icon, which the build draws into images/.
TEST_F(DisplayWindow, CarriesTheProgramIcon) {
    TempProgramFolder folder;
    std::filesystem::create_directories(programFolder + "/images");
    std::filesystem::copy_file(std::string(KIVO_PROGRAM_DIR) + "/images/kivo64.png",
                               programFolder + "/images/kivo64.png");
    auto window = createWindow("KIVO", 100, 80, false, true, true, false, false);
    platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads just the first two values of the property, the width and height that precede the
    // icon's pixels. Xlib returns 32-bit items as unsigned long even where that type has 64 bits,
    // hence the cast below.
    ASSERT_EQ(XGetWindowProperty(display.get(), window->getSystemHandle(),
                                 XInternAtom(display.get(), "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL,
                                 &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 2u);
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    EXPECT_EQ(size[0], 48u);
    EXPECT_EQ(size[1], 48u);
    XFree(data);
}

TEST_F(DisplayWindow, SizesOutsideTheSystemsRangeAreClamped) {
    auto window = createWindow("tiny", 0, 0, false, false, false, false, false);
    ASSERT_TRUE(window->isOpen());
    // X refuses windows without width or height, so a request for 0 x 0 has to become 1 x 1.
    EXPECT_EQ(window->getSize(), sf::Vector2u(1, 1));
    EXPECT_FALSE(window->visible);
}

TEST_F(DisplayWindow, TitleBarOnlyForABorderedPlainWindow) {
    struct Case {
        bool fullscreen, border, masked, titleBar;
    };
    // Full screen and a mask each suppress the title bar even when a border is requested. Without
    // a title bar both border offsets must be zero.
    for (const Case c : {Case{false, true, false, true}, Case{true, true, false, false},
                         Case{false, true, true, false}, Case{false, false, false, false}}) {
        auto window = createWindow("w", 50, 50, c.fullscreen, c.border, true, c.masked, false);
        EXPECT_EQ(window->hasTitleBar(), c.titleBar);
        if (!c.titleBar) {
            EXPECT_EQ(window->borderOffsetX, 0);
            EXPECT_EQ(window->borderOffsetY, 0);
        }
    }
}

TEST_F(DisplayWindow, ClearsWithColourThenPicture) {
    TempFolder folder;
    sf::Image picture;
    picture.create(10, 10, sf::Color::Green);
    ASSERT_TRUE(picture.saveToFile(folder.file("bg.png")));
    auto window = createWindow("bg", 40, 30, false, false, true, false, false);
    window->background = sf::Color::Blue;
    window->setBackgroundImage(folder.file("bg.png"));
    window->clearWithBackground();
    sf::Texture shot;
    ASSERT_TRUE(shot.create(40, 30));
    // Copies the window's drawn pixels, so it has to follow clearWithBackground(). The 10 x 10
    // picture lies unscaled at the top left: (5, 5) is green, while (20, 20) keeps the blue
    // beneath it.
    shot.update(*window);
    const sf::Image image = shot.copyToImage();
    EXPECT_EQ(image.getPixel(5, 5), sf::Color::Green);
    EXPECT_EQ(image.getPixel(20, 20), sf::Color::Blue);

    window->setBackgroundImage(folder.file("missing.png"));
    // A file that fails to load replaces the earlier picture with an empty one of size 0 x 0; the
    // pointer itself stays set.
    ASSERT_TRUE(window->backgroundImage);
    EXPECT_EQ(window->backgroundImage->getSize(), sf::Vector2u(0, 0));
}

// Keys pressed on a private X server and read back through the window's key combinations.
class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(useInputTestDisplay()); }

    static constexpr std::uint16_t scanF9 = 0x43;
    static constexpr std::uint16_t scanF10 = 0x44;
    static constexpr std::uint16_t scanF11 = 0x57;

    // Releases all three keys whatever the test did, since a key left down would still be held for
    // the next user of the display. The test below ends with F11 pressed.
    void TearDown() override {
        for (const std::uint16_t key : {scanF9, scanF10, scanF11}) {
            platform::injectKeyEvent(key, false);
        }
    }
    // A failed ASSERT leaves only this helper, so the calling test is marked as failed but carries
    // on.
    static void press(std::uint16_t key) { ASSERT_TRUE(platform::injectKeyEvent(key, true)); }
    static void release(std::uint16_t key) { ASSERT_TRUE(platform::injectKeyEvent(key, false)); }
};

TEST_F(WindowKeys, ShowHideToggleActOncePerPressShowFirst) {
    auto window = createWindow("keys", 50, 50, false, true, false, false, false);
    window->setShowKey("F9");
    window->setHideKey("F10");
    window->setToggleKey("F11");
    ASSERT_FALSE(window->visible);

    press(scanF11);
    window->pollKeys();
    EXPECT_TRUE(window->visible);
    window->pollKeys(); // still held: no second toggle
    EXPECT_TRUE(window->visible);
    release(scanF11);
    // This poll lets the window notice the release; without it the next F11 press could look like
    // the same one still being held.
    window->pollKeys();

    press(scanF10);
    window->pollKeys();
    EXPECT_FALSE(window->visible);
    release(scanF10);

    press(scanF9);
    press(scanF11);
    // Show and toggle are pressed together while the window is hidden. Show wins and toggle is not
    // applied on top of it, which would hide the window again.
    window->pollKeys();
    EXPECT_TRUE(window->visible);
    release(scanF9);
    window->pollKeys();
    // the toggle key was already held while show acted, so it has not been pressed anew
    EXPECT_TRUE(window->visible);
}

// Events that another client of a private X server causes, as a window manager would.
TEST(WindowEvents, CloseFocusAndResizeAreTakenOffTheQueue) {
    ASSERT_TRUE(useInputTestDisplay());
    auto window = createWindow("events", 100, 80, false, true, true, false, false);
    const platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    Display* x = display.get();
    const Window handle = window->getSystemHandle();
    // Events arrive some time after the request that caused them, so the queue is polled again
    // before each check until the condition holds or waitFor gives up.
    const auto until = [&](auto ready) {
        return waitFor([&] {
            window->pollEvents();
            return ready();
        });
    };

    askWindowToClose(x, handle);
    EXPECT_TRUE(until([&] { return window->takeCloseRequest(); }));
    EXPECT_FALSE(window->takeCloseRequest()) << "one request is taken once";
    EXPECT_TRUE(window->isOpen()) << "the client decides whether to close";

    // X accepts the focus only for a viewable window, which is why this one is created visible.
    // XSync makes the server process the request before the waiting starts.
    XSetInputFocus(x, handle, RevertToNone, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(until([&] { return window->focused; }));
    XSetInputFocus(x, None, RevertToNone, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(until([&] { return !window->focused; }));

    XResizeWindow(x, handle, 160, 120);
    XSync(x, False);
    EXPECT_TRUE(until([&] { return window->getSize() == sf::Vector2u(160, 120); }));
    // SFML keeps the old view after a resize and would stretch the picture, so the view must
    // follow the window: 160 x 120 with its centre at (80, 60).
    EXPECT_EQ(window->getView().getSize(), sf::Vector2f(160, 120)) << "one picture pixel per window pixel";
    EXPECT_EQ(window->getView().getCenter(), sf::Vector2f(80, 60));
}

} // namespace
