#include "runtime/TextureHandOver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t pictureBytes = 256 * 256 * 4;

// The frame's side of the hand-over: accepts pictures of its size into its own buffer.
struct Frame {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(pictureBytes);
    std::optional<TextureHandOver::Stamp> take(TextureHandOver& handOver) {
        return handOver.take([this](std::vector<unsigned char>& picture) {
            if (picture.size() != pixels.size()) {
                return false;
            }
            pixels.swap(picture);
            return true;
        });
    }
};

// A decoder writing every byte of each picture with its number while the frame takes them: a picture the
// frame gets is always one whole picture, and the numbers only grow.
TEST(TextureHandOver, TheFrameOnlyEverSeesWholePictures) {
    TextureHandOver handOver;
    std::atomic<bool> done{false};
    std::thread decoder([&] {
        for (int n = 1; n <= 400; ++n) {
            std::vector<unsigned char>& picture = handOver.writeBuffer();
            picture.resize(pictureBytes);
            std::fill(picture.begin(), picture.end(), static_cast<unsigned char>(n % 251));
            handOver.publish({n, n});
        }
        done = true;
    });
    Frame frame;
    std::int64_t last = 0;
    int taken = 0;
    while (!done.load() || taken == 0) {
        if (const auto stamp = frame.take(handOver)) {
            ASSERT_GT(stamp->arrival, last) << "a picture was taken twice or out of order";
            last = stamp->arrival;
            const auto expected = static_cast<unsigned char>(stamp->arrival % 251);
            ASSERT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                    [&](unsigned char b) { return b == expected; }))
                << "picture " << stamp->arrival << " was mixed with another";
            ++taken;
        }
    }
    decoder.join();
    // the last picture is never lost, however the threads met
    if (const auto stamp = frame.take(handOver)) {
        last = stamp->arrival;
    }
    EXPECT_EQ(last, 400);
    EXPECT_FALSE(frame.take(handOver)) << "a taken picture is not taken again";
}

// A picture of a size the frame has no texture for yet stays until the frame has one, and a newer one
// replaces it; waiting ends when one is published.
TEST(TextureHandOver, APictureOfAnotherSizeWaitsAndWakesTheWaiter) {
    TextureHandOver handOver;
    Frame frame;
    handOver.writeBuffer().assign(pictureBytes / 4, 7);
    handOver.publish({1, 1});
    EXPECT_FALSE(frame.take(handOver));
    frame.pixels.resize(pictureBytes / 4);
    const auto stamp = frame.take(handOver);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->arrival, 1);
    EXPECT_EQ(frame.pixels.front(), 7);

    const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    EXPECT_FALSE(handOver.waitForPicture(soon));
    std::thread decoder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        handOver.writeBuffer().assign(pictureBytes / 4, 9);
        handOver.publish({2, 2});
    });
    EXPECT_TRUE(handOver.waitForPicture(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    decoder.join();
    handOver.clear();
    EXPECT_FALSE(frame.take(handOver)) << "a cleared picture is not taken";
}

} // namespace
