#pragma once

// A window manager of the tests' own, as small as the focus handling needs: it maps the windows it is
// asked to map, announces _NET_ACTIVE_WINDOW and grants such a request only after a delay (or never), so
// that the focus changes late, as under a real window manager.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

class TestWindowManager {
public:
    // Manages the windows of the X display displayName from a thread of its own, granting each activation
    // request focusDelay after it came; nothing grants it.
    TestWindowManager(const std::string& displayName, std::optional<std::chrono::milliseconds> focusDelay);
    ~TestWindowManager();
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    // False when it could not take the display's root (no display, or another manager has it).
    bool managing() const { return ready; }
    // Changes the delay for requests that come from now on.
    void setFocusDelay(std::optional<std::chrono::milliseconds> focusDelay);
    // Activation requests received so far.
    int activationRequests() const { return requests; }

private:
    void run(void* display);

    bool ready = false;
    std::atomic<bool> stopping{false};
    std::atomic<long long> delayMs{-1}; // -1: never
    std::atomic<int> requests{0};
    std::thread thread;
};
