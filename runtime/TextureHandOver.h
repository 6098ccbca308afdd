#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// The newest cockpit picture, handed from the thread that decodes the texture connection to the frame
// thread that uploads it. The decoder writes a buffer no other thread sees and publishes it whole by
// swapping it in under the lock; the frame thread takes it by another swap. So no picture is ever written
// while it is read, and decoding never holds up a frame.
class TextureHandOver {
public:
    // Times of one picture, steady-clock nanoseconds since its epoch.
    struct Stamp {
        std::int64_t arrival = 0;   // the last byte of its message was read
        std::int64_t published = 0; // decoded and handed over
    };

    // The decoder's own buffer; only the decoding thread touches it between publishes.
    std::vector<unsigned char>& writeBuffer() { return writing; }
    // Makes the write buffer the newest picture; one not taken yet is replaced, its buffer written next.
    void publish(Stamp stamp);
    // When a picture newer than the last one taken is waiting and exchange(buffer) accepts it (exchanges
    // it with the frame's buffer), gives its stamp. A picture exchange refuses, one of a size the frame
    // has no texture for yet, stays for a later take.
    template <typename Exchange> std::optional<Stamp> take(Exchange&& exchange) {
        const std::lock_guard lock(guard);
        if (!fresh || !exchange(ready)) {
            return std::nullopt;
        }
        fresh = false;
        return readyStamp;
    }
    // Forgets a waiting picture; for a new connection.
    void clear();
    // Waits until a picture is waiting or until the time; true when one is.
    bool waitForPicture(std::chrono::steady_clock::time_point until);

private:
    std::mutex guard;
    std::condition_variable published;
    std::vector<unsigned char> writing;
    std::vector<unsigned char> ready;
    Stamp readyStamp;
    bool fresh = false;
};
