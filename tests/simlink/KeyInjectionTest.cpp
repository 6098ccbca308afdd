#include "InputTestDisplay.h"
#include "SimDoubleFixture.h"
#include "TempFolder.h"
#include "WaitFor.h"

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
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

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

} // namespace
