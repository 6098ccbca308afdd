// The built KIVO64_Bindings run as a person runs it: on an X server of its own, with a key file, its window
// read back from the server after the pointer moved over a key.

#include "ChildProcess.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros clash with the test framework's names, so its headers come last.
// clang-format off
#include "WindowCloseRequest.h"
#include "platform/linux/X11Display.h"
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace {

using namespace std::chrono_literals;

using Rgb = std::array<int, 3>;

// An area of a window as the X server holds it, row by row.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::optional<Screenshot> capture(Display* x, Window window, int width, int height) {
    platform::X11ErrorTrap trap(x);
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!trap.succeeded() || image == nullptr) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return std::nullopt;
    }
    Screenshot shot{width, height, {}};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            shot.pixels.push_back({int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)});
        }
    }
    XDestroyImage(image);
    return shot;
}

// The top-level window titled title, 0 while there is none.
Window windowTitled(Display* x, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
            found = title == name ? children[i] : 0;
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The decorations a window asks its window manager for (the Motif hints' third field), -1 when unset.
long motifDecorations(Display* x, Window window) {
    const Atom hints = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long decorations = -1;
    if (XGetWindowProperty(x, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32 && count >= 3) {
        decorations = reinterpret_cast<long*>(data)[2];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return decorations;
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

std::string describe(Rgb c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

ChildProcess runViewer(const TempFolder& folder, const std::vector<std::string>& arguments,
                       std::vector<std::string> environment) {
    std::vector<std::string> command = {KIVO_BINDINGS};
    command.insert(command.end(), arguments.begin(), arguments.end());
    for (const std::string& entry : withoutExitLeakCheck()) {
        environment.push_back(entry);
    }
    return ChildProcess(command, environment, folder.file("output.txt"));
}

TEST(BindingsProgram, WrongArgumentsOrAKeyFileThatDoesNotOpenEndWithCodeOneAfterTheirMessage) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "Please, specify key file (.key)"},
        {{"one.key", "two.key"}, "Please, specify key file (.key)"},
        {{folder.file("missing.key")}, "Unable to load key file"},
        {{folder.path()}, "Unable to load key file"},
    };
    for (const Case& c : cases) {
        ChildProcess viewer = runViewer(folder, c.arguments, {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(viewer.started());
        EXPECT_EQ(viewer.wait(30s), 1) << folder.read("output.txt");
        EXPECT_NE(folder.read("output.txt").find("KIVO64 Bindings: " + c.message), std::string::npos)
            << folder.read("output.txt");
    }
}

// Key A (window rectangle 91, 223, 42 x 45) holds two plain bindings without modifiers, so the second
// conflicts; S beside it holds one; D is unbound.
TEST(BindingsProgram, ShowsTheKeyboardItsMarksAndTheDetailsOfTheKeyUnderThePointer) {
    XvfbServer server({"-screen", "0", "1280x800x24"});
    ASSERT_FALSE(server.name().empty());
    TempFolder folder;
    folder.write("Config/pilot.key", "SimFirst -1 0 0X1E 0 0 0 1 \"First on A\"\n"
                                     "SimSecond -1 0 0X1E 0 0 0 1 \"Second on A\"\n"
                                     "SimShiftA -1 0 0X1E 1 0 0 1 \"Shifted A\"\n"
                                     "SimOnS -1 0 0X1F 0 0 0 1 \"Only on S\"\n");
    ChildProcess viewer = runViewer(folder, {folder.file("Config/pilot.key")},
                                    {"DISPLAY=" + server.name(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(viewer.started());
    platform::X11DisplayPtr x = platform::openX11Display(server.name().c_str());
    ASSERT_TRUE(x);
    Window window = 0;
    ASSERT_TRUE(
        waitFor([&] { return (window = windowTitled(x.get(), "KIVO64 Bindings - pilot.key")) != 0; }, 30s))
        << folder.read("output.txt");
    // a title bar with a close button, but neither a minimise (0x20) nor a maximise (0x40) button
    long decorations = -1;
    EXPECT_TRUE(waitFor([&] { return (decorations = motifDecorations(x.get(), window)) != -1; }, 10s));
    EXPECT_EQ(decorations & 0x60, 0) << decorations;

    // a spot on each key's face away from its legend
    const auto face = [](int left, int top) { return std::array<int, 2>{left + 42 - 9, top + 45 - 13}; };
    const auto keyA = face(91, 223);
    const auto keyS = face(136, 223);
    const auto keyD = face(181, 223);
    std::optional<Screenshot> shot;
    const auto settled = [&] {
        shot = capture(x.get(), window, 1044, 600);
        return shot && near(shot->at(5, 300), {223, 223, 223}, 0) && shot->at(keyS[0], keyS[1])[1] > 200;
    };
    ASSERT_TRUE(waitFor(settled, 30s)) << folder.read("output.txt");
    const Rgb conflicting = shot->at(keyA[0], keyA[1]);
    const Rgb bound = shot->at(keyS[0], keyS[1]);
    const Rgb unbound = shot->at(keyD[0], keyD[1]);
    EXPECT_GT(conflicting[0], 200) << describe(conflicting);
    EXPECT_LT(conflicting[1], 150) << describe(conflicting);
    EXPECT_LT(unbound[1], bound[1] - 60) << describe(unbound) << describe(bound);
    EXPECT_TRUE(near(unbound, {unbound[0], unbound[0], unbound[0]}, 12)) << describe(unbound);
    // the details panel is empty while no key is under the pointer
    EXPECT_TRUE(near(shot->at(400, 407), {20, 20, 20}, 0)) << describe(shot->at(400, 407));

    int left = 0;
    int top = 0;
    Window child = 0;
    XTranslateCoordinates(x.get(), window, DefaultRootWindow(x.get()), 0, 0, &left, &top, &child);
    XTestFakeMotionEvent(x.get(), -1, left + 112, top + 245, CurrentTime);
    XSync(x.get(), False);
    const auto detailsShown = [&] {
        shot = capture(x.get(), window, 1044, 600);
        return shot && near(shot->at(400, 407), {255, 255, 0}, 0);
    };
    ASSERT_TRUE(waitFor(detailsShown, 10s)) << describe(shot->at(400, 407));
    // the highlight's green ring outside the key, the tail from the key's centre down to the panel, the
    // shifted binding's green text in the second line
    EXPECT_TRUE(near(shot->at(89, 245), {0, 255, 0}, 10)) << describe(shot->at(89, 245));
    EXPECT_TRUE(near(shot->at(116, 386), {20, 20, 20}, 0)) << describe(shot->at(116, 386));
    bool greenText = false;
    for (int column = 22; column < 200 && !greenText; ++column) {
        for (int row = 420; row < 442 && !greenText; ++row) {
            greenText = near(shot->at(column, row), {0, 255, 0}, 40);
        }
    }
    EXPECT_TRUE(greenText);

    askWindowToClose(x.get(), window);
    EXPECT_EQ(viewer.wait(30s), 0) << folder.read("output.txt");
}

} // namespace
