#pragma once

#include <chrono>
#include <thread>

// Asks ready every 20 ms until it holds or limit has passed; it asks at least once, so a limit of 0 asks
// without waiting. False when the limit passed first.
template <typename Predicate>
bool waitFor(Predicate ready, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
