/*
 * Checks setting and reading back a window's shape, and reading its frame extents, against a
 * private X server. The fixture's connection makes the window, gives it properties and destroys
 * it, while the platform functions see only its id. Shape rectangles hold left, top, right and
 * bottom edges, not sizes.
 */
#include "platform/WindowMask.h"

#include "Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Included last: its macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using platform::ShapeRect;

// A private X server made $DISPLAY, with one plain window on it.
class WindowMask : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.name().empty());
        ::setenv("DISPLAY", server.name().c_str(), 1);
        platform::prepareWindowThreads();
        display = XOpenDisplay(server.name().c_str());
        ASSERT_NE(display, nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 80, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    XvfbServer server{{"-screen", "0", "640x480x24"}};
    Display* display = nullptr;
    Window window = 0;
};

TEST_F(WindowMask, ShapeSetIsTheShapeReadBack) {
    std::vector<ShapeRect> shape;
    ASSERT_TRUE(platform::getWindowShape(window, shape));
    // A window without a shape of its own reads as one rectangle covering it.
    EXPECT_EQ(shape, (std::vector<ShapeRect>{{0, 0, 100, 80}}));

    // Two separate pieces in rows 0 to 5, then the full width down to 80. The list is sorted by
    // top, then left, and no two rectangles can merge, so it can come back unchanged.
    const std::vector<ShapeRect> cut{{10, 0, 30, 5}, {50, 0, 60, 5}, {0, 5, 100, 80}};
    ASSERT_TRUE(platform::setWindowShape(window, cut));
    ASSERT_TRUE(platform::getWindowShape(window, shape));
    EXPECT_EQ(shape, cut);
}

TEST_F(WindowMask, RefusesWhatTheServerCannotTake) {
    // 40000 is past 32767, the largest signed 16-bit coordinate of the X protocol.
    EXPECT_FALSE(platform::setWindowShape(window, {{0, 0, 40000, 10}}));
    // The right edge, 10, lies left of the left edge, 20, giving a width of -10.
    EXPECT_FALSE(platform::setWindowShape(window, {{20, 0, 10, 10}}));
    EXPECT_FALSE(platform::setWindowShape(0, {{0, 0, 10, 10}}));

    XDestroyWindow(display, window);
    XSync(display, False);
    std::vector<ShapeRect> shape;
    EXPECT_FALSE(platform::setWindowShape(window, {{0, 0, 10, 10}}));
    EXPECT_FALSE(platform::getWindowShape(window, shape));
}

TEST_F(WindowMask, FrameExtentsComeFromTheWindowManagersProperty) {
    EXPECT_EQ(platform::windowFrameExtents(window).top, 0);

    // what a window manager publishes for its frame: left, right, top, bottom
    const long extents[4] = {4, 6, 28, 4};
    // Format 32 means an array of long to Xlib, even where long has 64 bits.
    XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(display, False);
    const platform::FrameExtents frame = platform::windowFrameExtents(window);
    EXPECT_EQ(frame.left, 4);
    EXPECT_EQ(frame.right, 6);
    EXPECT_EQ(frame.top, 28);
    EXPECT_EQ(frame.bottom, 4);

    XDestroyWindow(display, window);
    XSync(display, False);
    // A destroyed window reads as zero, like one without the property.
    EXPECT_EQ(platform::windowFrameExtents(window).top, 0);
}

} // namespace
