/*
 * Runs a capture window on a second thread while the test thread taps keys into the test display,
 * then compares what the capture returns. The capture is handed a callback that counts its passes,
 * so the shared counter shows from outside whether its loop is waiting, spinning or blocked. The
 * last test holds the joystick lock itself to stall first the capture loops and then a binding's
 * poll.
 */
#include "InputTestDisplay.h"
#include "WaitFor.h"

#include "platform/KeyInjector.h"
#include "simlink/CallbackBinding.h"
#include "simlink/KeyCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

class KeyCaptureTest : public ::testing::Test {
protected:
    std::atomic<int> passes{0};

    void SetUp() override { ASSERT_TRUE(useInputTestDisplay()); }

    // The callback runs on the capture's thread and uses the fixture, which outlives it: a future
    // from std::async waits in its destructor until the capture has returned.
    CapturePass counter() {
        return [this] { ++passes; };
    }

    // Taps the key (pressed and released at once, so only the window's event queue can see it) until the
    // capture answers; false when it never does.
    template <typename T>
    bool tapUntilAnswered(std::future<T>& answer, std::uint16_t scanCode, bool shift, bool alt, bool ctrl) {
        // A stroke sent before the window is up is lost, hence the repeated taps, each after a
        // wait. 100 rounds of 100 ms give up after about 10 s.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (answer.wait_for(100ms) == std::future_status::ready) {
                return true;
            }
            platform::injectKeyStroke(scanCode, shift, alt, ctrl);
        }
        return answer.wait_for(0ms) == std::future_status::ready;
    }
};

TEST_F(KeyCaptureTest, ReturnsTheFirstKeyWithItsPrefixesInCaptureOrder) {
    struct Case {
        std::uint16_t scanCode;
        bool shift, alt, ctrl;
        std::string text;
    };
    // The prefixes come out as SHIFT, CTRL, ALT, whatever the order of the flags here. LSystem and
    // Escape are answers too, although KeyCombo::parse finds no key for them.
    const std::vector<Case> cases = {
        {0x3F, false, false, true, "CTRL-F5"},      {0x10, true, true, true, "SHIFT-CTRL-ALT-Q"},
        {0x1B, false, true, false, "ALT-RBracket"}, {0xDB, true, false, false, "SHIFT-LSystem"},
        {0x01, false, false, false, "Escape"},      {0xD3, false, false, false, "Delete"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        passes = 0;
        auto answer = std::async(std::launch::async, [this] { return captureKeyCombo(counter()); });
        ASSERT_TRUE(tapUntilAnswered(answer, c.scanCode, c.shift, c.alt, c.ctrl)) << c.text;
        EXPECT_EQ(answer.get(), c.text);
        // the window waits for its frames instead of spinning
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A capture that took 0.5 s may make 10 + 200 * 0.5 = 110 passes.
        EXPECT_LE(passes, 10 + 200 * seconds) << c.text;
    }
}

TEST_F(KeyCaptureTest, ModifierKeysAloneAreNoAnswer) {
    auto answer = std::async(std::launch::async, [] { return captureKeyCombo(); });
    for (const std::uint16_t modifier : {0x2A, 0x1D, 0x38, 0x36, 0x9D, 0xB8}) {
        for (int tap = 0; tap < 3; ++tap) {
            platform::injectKeyStroke(modifier, false, false, false);
            std::this_thread::sleep_for(30ms);
        }
    }
    // Still pending after 18 taps; the Z that follows shows that the capture was listening and not
    // stuck.
    EXPECT_EQ(answer.wait_for(200ms), std::future_status::timeout);
    ASSERT_TRUE(tapUntilAnswered(answer, 0x2C, false, false, false));
    EXPECT_EQ(answer.get(), "Z");
}

TEST_F(KeyCaptureTest, DeviceButtonWindowAnswersEscapeAndDelete) {
    auto escape = std::async(std::launch::async, [this] { return captureDeviceButton(counter()); });
    ASSERT_TRUE(tapUntilAnswered(escape, 0x01, false, false, false));
    EXPECT_EQ(escape.get(), std::vector<std::string>{"ESC"});

    auto remove = std::async(std::launch::async, [] { return captureDeviceButton(); });
    // Delete stays down while A is tapped, and the answer must still be DEL.
    ASSERT_TRUE(platform::injectKeyEvent(0xD3, true));
    const bool answered = tapUntilAnswered(remove, 0x1E, false, false, false);
    // Released before answered is checked, because a failed assertion would leave the key held for
    // later tests.
    ASSERT_TRUE(platform::injectKeyEvent(0xD3, false));
    ASSERT_TRUE(answered);
    EXPECT_EQ(remove.get(), std::vector<std::string>{"DEL"});
}

// Polling a window's events rewrites SFML's one joystick table, which the display client's frame thread
// reads at the same time: the capture windows and the bindings take turns through one lock.
TEST_F(KeyCaptureTest, CaptureWindowsAndBindingsTakeTurnsAtTheJoystickTable) {
    using Capture = std::function<void()>;
    const std::vector<Capture> captures = {[this] { captureKeyCombo(counter()); },
                                           [this] { captureDeviceButton(counter()); }};
    for (const Capture& capture : captures) {
        passes = 0;
        auto answer = std::async(std::launch::async, capture);
        ASSERT_TRUE(waitFor([this] { return passes > 0; }, 5s));
        std::unique_lock<std::mutex> held(joystickStateMutex());
        // the pass under way may end; the next one waits at the event polling
        const int before = passes;
        std::this_thread::sleep_for(300ms);
        EXPECT_LE(passes, before + 1);
        held.unlock();
        EXPECT_TRUE(waitFor([&] { return passes > before + 1; }, 5s));
        ASSERT_TRUE(tapUntilAnswered(answer, 0x01, false, false, false));
    }

    CallbackBinding binding("SimTrigger", "falcon");
    binding.joystick = 0;
    binding.button = 0;
    // Taken before the poll starts, so the poll has to wait for it.
    std::unique_lock<std::mutex> held(joystickStateMutex());
    auto polled = std::async(std::launch::async, [&] { return binding.poll(); });
    EXPECT_EQ(polled.wait_for(300ms), std::future_status::timeout);
    held.unlock();
    EXPECT_FALSE(polled.get());
}

} // namespace
