/*
 * Swaps the decoder's finished buffer with the waiting one under the lock; fresh marks a picture
 * not yet taken.
 */
#include "runtime/TextureHandOver.h"

#include <utility>

void TextureHandOver::publish(Stamp stamp) {
    const std::lock_guard lock(guard);
    std::swap(writing, ready);
    readyStamp = stamp;
    fresh = true;
    published.notify_all();
}

bool TextureHandOver::waitForPicture(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(guard);
    // The predicate returns at once for a waiting picture and ignores spurious wake-ups.
    return published.wait_until(lock, until, [this] { return fresh; });
}

void TextureHandOver::clear() {
    const std::lock_guard lock(guard);
    fresh = false;
}
