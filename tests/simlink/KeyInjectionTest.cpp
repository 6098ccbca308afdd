#include "ChildProcess.h"
#include "InputTestDisplay.h"
#include "SimDoubleFixture.h"
#include "TempFolder.h"
#include "TestWindowManager.h"
#include "WaitFor.h"

#include "foundation/Log.h"
#include "platform/KeyInjector.h"

#include "platform/Process.h"
#include "platform/SimulatorWindow.h"
#include "simlink/CallbackBinding.h"
#include "simlink/FalconInstall.h"
#include "simlink/KeyFile.h"
#include "simlink/KeySender.h"
#include "simlink/SharedMemoryExtractor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

// Xlib's macros clash with the test framework's and SFML's names, so its headers come last.
#include "platform/linux/X11Display.h"

#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> result;
    std::string line;
    while (std::getline(file, line)) {
        result.push_back(line);
    }
    return result;
}

// "press 0x2A 0" without the callback field.
std::string event(const std::string& line) {
    return line.substr(0, line.rfind(' '));
}

std::string event(bool press, std::uint16_t code, int modifiers) {
    char text[32];
    std::snprintf(text, sizeof text, "%s 0x%02X %d", press ? "press" : "release", code, modifiers);
    return text;
}

// The key file's modifier number of an entry.
int fileModifiers(const KeyFileEntry& entry) {
    return (entry.shift ? 1 : 0) | (entry.ctrl ? 2 : 0) | (entry.alt ? 4 : 0);
}

// What the double's window sees of one stroke: Shift, Alt and Control go down in that order around the
// key and come up in the reverse order; each event carries the modifiers held before it.
std::vector<std::string> strokeEvents(const KeyFileEntry& entry) {
    struct Modifier {
        bool used;
        std::uint16_t code;
        int bit;
    };
    const std::vector<Modifier> modifiers = {
        {entry.shift, 0x2A, 1}, {entry.alt, 0x38, 4}, {entry.ctrl, 0x1D, 2}};
    std::vector<std::string> events;
    int held = 0;
    for (const auto& m : modifiers) {
        if (m.used) {
            events.push_back(event(true, m.code, held));
            held |= m.bit;
        }
    }
    events.push_back(event(true, entry.scanCode, held));
    events.push_back(event(false, entry.scanCode, held));
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        if (m->used) {
            events.push_back(event(false, m->code, held));
            held &= ~m->bit;
        }
    }
    return events;
}

TEST(KeyInjection, CallbacksReachTheSimulatorWindowAsTheirKeys) {
    ASSERT_TRUE(useInputTestDisplay());
    SimulatorAreasLock areas;
    TempFolder prefix;
    const std::string log = prefix.file("keys.log");
    auto simulator = std::async(std::launch::async, [&] {
        return platform::runProcessAndWait(
            {KIVO_SIMDOUBLE, "--prefix", prefix.path(), "--key-log", log, "--duration", "6", "--rate", "100"},
            "");
    });

    platform::WindowHandle window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = platform::findSimulatorWindow()) != 0; }, 5s));
    fs::path keyFile;
    for (const auto& install : fs::directory_iterator(prefix.file("drive_c"))) {
        for (const auto& file : fs::directory_iterator(install.path() / "User" / "Config")) {
            if (file.path().extension() == ".key") {
                setFalconFolder(install.path().string());
                keyFile = file.path();
            }
        }
    }
    ASSERT_FALSE(keyFile.empty());
    ASSERT_TRUE(readKeyFile(keyFile.stem().string()));
    const auto map = keyFileMap();
    std::vector<std::pair<std::string, KeyFileEntry>> bound;
    for (const auto& [name, entry] : *map) {
        if (!entry.isUnbound()) {
            bound.emplace_back(name, entry);
        }
    }
    // the double's key file must exercise modifiers and an extended key
    ASSERT_TRUE(
        std::any_of(bound.begin(), bound.end(), [](auto& b) { return fileModifiers(b.second) == 3; }));
    ASSERT_TRUE(std::any_of(bound.begin(), bound.end(), [](auto& b) { return b.second.scanCode >= 0x80; }));
    simulatorWindow = window;

    // The window takes the focus once it is mapped; until then a stroke goes nowhere.
    const auto plain =
        std::find_if(bound.begin(), bound.end(), [](auto& b) { return fileModifiers(b.second) == 0; });
    ASSERT_NE(plain, bound.end());
    ASSERT_TRUE(waitFor(
        [&] {
            sendSimCallback(plain->first);
            return waitFor([&] { return lines(log).size() >= 2; }, 300ms);
        },
        5s));
    std::this_thread::sleep_for(200ms);
    const std::size_t start = lines(log).size();

    std::vector<std::string> expected;
    for (const auto& [name, entry] : bound) {
        sendSimCallback(name);
        for (const auto& e : strokeEvents(entry)) {
            expected.push_back(e);
        }
    }
    sendSimCallback("SimNoSuchCallback");
    CallbackBinding binding(bound.front().first, "falcon");
    binding.fire();
    for (const auto& e : strokeEvents(bound.front().second)) {
        expected.push_back(e);
    }

    ASSERT_TRUE(waitFor([&] { return lines(log).size() >= start + expected.size(); }, 3s));
    std::this_thread::sleep_for(100ms);
    const std::vector<std::string> logged = lines(log);
    ASSERT_EQ(logged.size(), start + expected.size());
    std::size_t at = start;
    for (const auto& e : expected) {
        EXPECT_EQ(event(logged[at]), e) << "line " << at;
        ++at;
    }
    // The double reads its key file itself: each key names back the callback that was sent.
    for (const auto& [name, entry] : bound) {
        const std::string line = event(true, entry.scanCode, fileModifiers(entry)) + " " + name;
        EXPECT_NE(std::find(logged.begin() + start, logged.end(), line), logged.end()) << line;
    }

    simulatorWindow = 0;
    setFalconFolder("");
    publishKeyFileMap({});
    EXPECT_EQ(simulator.get(), 0);
}

// Windows of the test's own on its own connection, each recording the key codes pressed in it.
class KeyWindows {
public:
    KeyWindows() : display(platform::openX11Display()) {}
    ~KeyWindows() {
        for (const auto& [window, keys] : pressed) {
            XDestroyWindow(display.get(), window);
        }
        XSync(display.get(), False);
    }

    bool connected() const { return display != nullptr; }

    // A mapped window of WM_CLASS windowClass; 0 when it was not shown within a few seconds.
    Window open(const char* windowClass) {
        const Window window =
            XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 300, 200, 0, 0, 0);
        std::string name = windowClass;
        XClassHint hint{name.data(), name.data()};
        XSetClassHint(display.get(), window, &hint);
        XSelectInput(display.get(), window, KeyPressMask | ExposureMask);
        XMapWindow(display.get(), window);
        pressed[window];
        XEvent event{};
        const bool shown = waitFor(
            [&] {
                XSync(display.get(), False);
                return XCheckTypedWindowEvent(display.get(), window, Expose, &event) != 0;
            },
            5s);
        return shown ? window : 0;
    }

    void close(Window window) {
        XDestroyWindow(display.get(), window);
        XSync(display.get(), False);
        pressed.erase(window);
    }

    // Gives window the focus directly, as the window manager does when the pilot touches it.
    void focus(Window window) {
        XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
        XSync(display.get(), False);
    }

    // The key codes pressed in window so far, in order.
    const std::vector<unsigned>& keys(Window window) {
        XSync(display.get(), False);
        XEvent event{};
        while (XCheckMaskEvent(display.get(), KeyPressMask, &event)) {
            pressed[event.xkey.window].push_back(event.xkey.keycode);
        }
        return pressed[window];
    }

private:
    platform::X11DisplayPtr display;
    std::map<Window, std::vector<unsigned>> pressed;
};

// X key codes of the keys below: evdev code + 8.
constexpr unsigned leftControlKey = 0x1D + 8;
constexpr unsigned keyH = 0x23 + 8;
constexpr unsigned keyA = 0x1E + 8;

int logLinesWith(const std::string& text, int target = LogClient) {
    std::ifstream log(logFilePath(target));
    int count = 0;
    for (std::string line; std::getline(log, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Under a window manager the focus moves some time after it was asked for: the key must wait for it, and
// go nowhere when it never comes or the window cannot be brought up.
TEST(KeyInjection, TypesOnlyOnceTheWindowManagerHasHandedOverTheFocus) {
    ASSERT_TRUE(useInputTestDisplay());
    TempProgramFolder folder;
    TestWindowManager manager(std::getenv("DISPLAY"), 30ms);
    ASSERT_TRUE(manager.managing());
    KeyWindows windows;
    ASSERT_TRUE(windows.connected());
    const Window simulator = windows.open("FalconDisplay");
    const Window touched = windows.open("KIVO64");
    ASSERT_NE(simulator, 0u);
    ASSERT_NE(touched, 0u);
    publishKeyFileMap({{"SimHSINav", KeyFileEntry{0x23, false, false, true, true}}});
    simulatorWindow = simulator;

    windows.focus(touched);
    sendSimCallback("SimHSINav");
    ASSERT_TRUE(waitFor([&] { return windows.keys(simulator).size() >= 2; }, 5s));
    EXPECT_EQ(windows.keys(simulator), (std::vector<unsigned>{leftControlKey, keyH}));
    EXPECT_TRUE(windows.keys(touched).empty());

    // A stroke typed directly goes to the touched window; arriving first there, it shows that the
    // callbacks before it typed nothing.
    const auto typedNothingBefore = [&](std::size_t earlier) {
        sendKeyStroke(0x1E, false, false, false);
        return waitFor([&] { return windows.keys(touched).size() > earlier; }, 5s) &&
               windows.keys(touched).size() == earlier + 1 && windows.keys(touched).back() == keyA;
    };

    manager.setFocusDelay(std::nullopt);
    windows.focus(touched);
    const int asked = manager.activationRequests();
    sendSimCallback("SimHSINav");
    // A held button sends a callback each frame; after the miss above they only look for the focus,
    // where waiting out the budget each time would take 5 x 200 ms.
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 5; ++frame) {
        sendSimCallback("SimHSINav");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(waitFor([&] { return manager.activationRequests() == asked + 6; }, 5s));
    EXPECT_TRUE(typedNothingBefore(0));
    EXPECT_EQ(logLinesWith("SimHSINav not sent: the simulator window did not get the focus."), 1);

    // Once the window is seen with the focus again, callbacks wait for it as before.
    manager.setFocusDelay(30ms);
    ASSERT_TRUE(waitFor(
        [&] {
            sendSimCallback("SimHSINav");
            return waitFor([&] { return windows.keys(simulator).size() >= 4; }, 100ms);
        },
        5s));
    windows.focus(touched);
    sendSimCallback("SimHSINav");
    EXPECT_TRUE(waitFor([&] { return windows.keys(simulator).size() >= 6; }, 5s));
    EXPECT_EQ(windows.keys(simulator).size(), 6u);

    // a window that is gone cannot be brought to the front
    windows.focus(touched);
    const Window gone = windows.open("FalconDisplay");
    windows.close(gone);
    simulatorWindow = gone;
    sendSimCallback("SimHSINav");
    EXPECT_TRUE(typedNothingBefore(1));
    EXPECT_EQ(windows.keys(simulator).size(), 6u);

    simulatorWindow = 0;
    publishKeyFileMap({});
}

// The X server acts on some Control+Alt combinations itself (console switch, video mode, the end of the
// session when so configured), and made-up input goes through its keymap too: such a callback must never
// be typed.
TEST(KeyInjection, CombinationsTheServerActsOnAreNotTyped) {
    ASSERT_TRUE(useInputTestDisplay());
    struct Case {
        std::uint16_t scanCode;
        bool shift, alt, ctrl;
        bool reserved;
    };
    const std::vector<Case> cases = {
        {0x3B, false, true, true, true}, // F1
        {0x43, false, true, true, true}, // F9
        {0x58, false, true, true, true}, // F12
        {0x4E, false, true, true, true}, // keypad plus: next video mode
        {0x4A, false, true, true, true}, // keypad minus: previous video mode
        {0x3B, false, false, true, false}, {0x3B, false, true, false, false},
        {0x3B, true, true, true, false}, // Shift selects another level, which switches nothing
        {0x4E, false, false, true, false}, {0x1E, false, true, true, false},
        {0x0E, false, true, true, false}, // Backspace ends the session only when so configured
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isReservedKeyStroke(c.scanCode, c.shift, c.alt, c.ctrl), c.reserved)
            << std::hex << c.scanCode << " shift " << c.shift << " alt " << c.alt << " ctrl " << c.ctrl;
    }
    const auto setOption = [](const std::string& option) {
        ChildProcess setxkbmap({"setxkbmap", "-option", option});
        return setxkbmap.wait(10s) == 0;
    };
    ASSERT_TRUE(setOption("terminate:ctrl_alt_bksp"));
    EXPECT_TRUE(platform::isReservedKeyStroke(0x0E, false, true, true));
    bool reserved = false;
    EXPECT_FALSE(platform::injectKeyStroke(0x0E, false, true, true, &reserved));
    EXPECT_TRUE(reserved);
    ASSERT_TRUE(setOption(""));

    TempProgramFolder folder;
    KeyWindows windows;
    ASSERT_TRUE(windows.connected());
    const Window simulator = windows.open("FalconDisplay");
    ASSERT_NE(simulator, 0u);
    const KeyFileEntry yawTrim{0x43, false, true, true, true};
    publishKeyFileMap({{"SimYawTrimRight", yawTrim}});
    simulatorWindow = simulator;
    windows.focus(simulator);
    sendSimCallback("SimYawTrimRight");
    sendSimCallback("SimYawTrimRight");
    reserved = false;
    EXPECT_FALSE(platform::injectKeyStroke(0x43, false, true, true, &reserved));
    EXPECT_TRUE(reserved);
    sendKeyStroke(0x1E, false, false, false);
    ASSERT_TRUE(waitFor([&] { return !windows.keys(simulator).empty(); }, 5s));
    EXPECT_EQ(windows.keys(simulator), std::vector<unsigned>{keyA});
    EXPECT_EQ(logLinesWith("SimYawTrimRight not sent"), 1);

    // each log says it once, and again for a key file read anew
    sendCallbackKey("SimYawTrimRight", yawTrim, LogServer);
    sendCallbackKey("SimYawTrimRight", yawTrim, LogServer);
    EXPECT_EQ(logLinesWith("SimYawTrimRight not sent", LogServer), 1);
    publishKeyFileMap({{"SimYawTrimRight", yawTrim}});
    sendSimCallback("SimYawTrimRight");
    EXPECT_EQ(logLinesWith("SimYawTrimRight not sent"), 2);

    simulatorWindow = 0;
    publishKeyFileMap({});
}

} // namespace
