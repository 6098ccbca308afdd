/*
 * Checks finding the simulator's window, testing whether it exists and bringing it to the front,
 * all against a private X server. Windows are made over the fixture's own connection, while the
 * platform functions get at most a window id and must learn the rest from the server. Xlib buffers
 * requests, so XSync comes before every check that depends on an earlier change.
 */
#include "platform/SimulatorWindow.h"

#include "Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// Included last: its macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/linux/X11Display.h"

namespace {

// A private X server made $DISPLAY, and a connection to it for making windows.
class SimulatorWindow : public ::testing::Test {
protected:
    // A failed assertion skips the test body but not TearDown, which is why TearDown checks for a
    // null display.
    void SetUp() override {
        ASSERT_FALSE(server.name().empty());
        ::setenv("DISPLAY", server.name().c_str(), 1);
        display = XOpenDisplay(server.name().c_str());
        ASSERT_NE(display, nullptr);
    }
    // Closing the connection also destroys the windows made over it. The server member goes after
    // TearDown, so it outlives the connection.
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // A parent of 0 stands for the root window. The window is mapped and known to the server on
    // return, so other connections can find it.
    Window makeWindow(const char* instance, const char* windowClass, Window parent = 0) {
        const Window window = XCreateSimpleWindow(display, parent != 0 ? parent : DefaultRootWindow(display),
                                                  0, 0, 100, 100, 0, 0, 0);
        XClassHint hint{};
        // XClassHint takes non-const char pointers, so the names are copied into strings that live
        // past XSetClassHint.
        std::string name = instance;
        std::string type = windowClass;
        hint.res_name = name.data();
        hint.res_class = type.data();
        XSetClassHint(display, window, &hint);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    XvfbServer server{{"-screen", "0", "640x480x24"}};
    Display* display = nullptr;
};

TEST_F(SimulatorWindow, FoundByInstanceOrClass) {
    EXPECT_EQ(platform::findSimulatorWindow(), 0u);
    makeWindow("other", "Other");
    EXPECT_EQ(platform::findSimulatorWindow(), 0u);

    const Window byClass = makeWindow("falcon", "FalconDisplay");
    EXPECT_EQ(platform::findSimulatorWindow(), byClass);
    // With the class match gone, the next find can only come from the instance name.
    XDestroyWindow(display, byClass);
    XSync(display, False);
    EXPECT_EQ(platform::findSimulatorWindow(), 0u);

    const Window byInstance = makeWindow("FalconDisplay", "Wine");
    EXPECT_EQ(platform::findSimulatorWindow(), byInstance);
}

// Window managers put a client inside a frame of their own, so a search of the root's direct
// children would miss it.
TEST_F(SimulatorWindow, FoundInsideAWindowManagerFrame) {
    const Window frame = makeWindow("frame", "Decoration");
    const Window client = makeWindow("FalconDisplay", "FalconDisplay", frame);
    EXPECT_EQ(platform::findSimulatorWindow(), client);
}

// A destroyed window's id and 0 both have to give false, and a stale id must not end the process
// through an X error.
TEST_F(SimulatorWindow, ExistsUntilDestroyed) {
    const Window window = makeWindow("FalconDisplay", "FalconDisplay");
    EXPECT_TRUE(platform::windowExists(window));
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_FALSE(platform::windowExists(window));
    EXPECT_FALSE(platform::windowExists(0));
    EXPECT_FALSE(platform::bringWindowToFront(window));
}

TEST_F(SimulatorWindow, BroughtToFrontWithoutAWindowManager) {
    const Window simulator = makeWindow("FalconDisplay", "FalconDisplay");
    // Made later, this window is stacked above the simulator and then gets the focus, so both
    // checks below fail unless the call changes something.
    const Window other = makeWindow("other", "Other");
    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);

    ASSERT_TRUE(platform::bringWindowToFront(simulator));
    XSync(display, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, simulator);

    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count), 0);
    // Keeps count - 1 from wrapping round on an empty list.
    ASSERT_GT(count, 0u);
    // XQueryTree lists children from bottom to top, so the last one is uppermost.
    EXPECT_EQ(children[count - 1], simulator) << "the top of the stacking order";
    XFree(children);
}

TEST_F(SimulatorWindow, WindowManagerIsAskedToActivate) {
    const Window simulator = makeWindow("FalconDisplay", "FalconDisplay");
    // This connection plays the window manager: it announces the request and takes the root's redirect.
    const Window root = DefaultRootWindow(display);
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // Format 32 data is read as an array of long, which is the size of an Atom.
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&active), 1);
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);

    ASSERT_TRUE(platform::bringWindowToFront(simulator));
    XEvent event{};
    bool asked = false;
    // Polls for about a second at most: 100 rounds with 10 ms of sleep. XPending keeps XNextEvent
    // from blocking, and events other than the request are dropped.
    for (int i = 0; i < 100 && !asked; ++i) {
        while (XPending(display) > 0 && !asked) {
            XNextEvent(display, &event);
            asked = event.type == ClientMessage && event.xclient.message_type == active &&
                    event.xclient.window == simulator;
        }
        if (!asked) {
            usleep(10000);
        }
    }
    EXPECT_TRUE(asked);
}

} // namespace

namespace {

// Outside any trap, an X error on any connection (a library's own, looking at a window that just went away)
// is written out and the process goes on; Xlib's own handler would end it.
TEST_F(SimulatorWindow, AnErrorOutsideATrapDoesNotEndTheProcess) {
    const platform::X11DisplayPtr ours = platform::openX11Display();
    ASSERT_TRUE(ours);
    const Window gone = makeWindow("other", "Other");
    XDestroyWindow(display, gone);
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ::testing::internal::CaptureStderr();
    // The query runs on the fixture's connection, not on ours, and waits for its answer, so the
    // error has been handled when it returns 0.
    EXPECT_EQ(XQueryTree(display, gone, &root, &parent, &children, &count), 0);
    XSync(display, False);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("X error ignored: BadWindow"), std::string::npos);
}

} // namespace
