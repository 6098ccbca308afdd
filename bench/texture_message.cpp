// The data server's per-cycle texture work: building one kind-3 message of the whole cockpit texture,
// measured beside a plain LZ4 compression of the same frame, and one display crop.

#include "simlink/NetworkMessages.h"

#include <lz4.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// One frame is 2048 * 2048 * 4 = 16,777,216 bytes, which fits the int sizes that LZ4 takes.
constexpr int textureSide = 2048;

// Dark background, a few bright display areas with lines and text-like detail, and some noise: about
// what a cockpit texture compresses like.
const std::vector<unsigned char>& frame() {
    // Filled on the first call and shared afterwards. The benchmarks fetch it before their timed
    // loops, so building it is not measured.
    static const std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> p(static_cast<std::size_t>(textureSide) * textureSide * 4, 0);
        unsigned int noise = 12345;
        for (int y = 0; y < textureSide; ++y) {
            for (int x = 0; x < textureSide; ++x) {
                unsigned char* px = &p[(static_cast<std::size_t>(y) * textureSide + x) * 4];
                // The frame is a 4 by 4 grid of 512-pixel tiles laid out like a chessboard: tile
                // (0, 0) sums to 0 and is a display, tile (1, 0) sums to 1 and stays black.
                const bool display = (x / 512 + y / 512) % 2 == 0;
                // Unsigned arithmetic wraps, and the seed is fixed, so each run gets the same
                // pixels and message sizes stay comparable between runs.
                noise = noise * 1103515245u + 12345u;
                if (display && ((x % 37) < 2 || (y % 23) < 2 || ((noise >> 16) & 0xF) == 0)) {
                    px[0] = 40;
                    // The remainder is 0 to 55, so green stays within 200 to 255 and fits the
                    // byte.
                    px[1] = static_cast<unsigned char>(200 + (noise >> 24) % 56);
                    px[2] = 60;
                }
                px[3] = 255;
            }
        }
        return p;
    }();
    return pixels;
}

void BM_TextureMessageWhole(benchmark::State& state) {
    const std::vector<unsigned char>& pixels = frame();
    TextureMessageBuilder builder;
    sf::Packet packet;
    for (auto _ : state) {
        builder.buildWhole(packet, pixels.data(), pixels.size(), textureSide);
        benchmark::DoNotOptimize(packet.getData());
    }
    state.counters["bytes"] = static_cast<double>(packet.getDataSize());
    // Throughput counts the uncompressed frame here and in BM_PlainLz4Whole, so the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(pixels.size()));
}
BENCHMARK(BM_TextureMessageWhole)->Unit(benchmark::kMillisecond);

void BM_PlainLz4Whole(benchmark::State& state) {
    const std::vector<unsigned char>& pixels = frame();
    const int sourceBytes = static_cast<int>(pixels.size());
    // The bound covers incompressible input, so the compression cannot run out of room.
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(sourceBytes)));
    int compressed = 0;
    for (auto _ : state) {
        compressed = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), block.data(),
                                          sourceBytes, static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["bytes"] = static_cast<double>(compressed);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(pixels.size()));
}
BENCHMARK(BM_PlainLz4Whole)->Unit(benchmark::kMillisecond);

void BM_TextureMessageCrop(benchmark::State& state) {
    const std::vector<unsigned char>& pixels = frame();
    TextureMessageBuilder builder;
    sf::Packet packet;
    for (auto _ : state) {
        // This square is exactly tile (0, 0), a bright one, so the crop holds detail rather than
        // plain black.
        builder.buildCrop(packet, pixels.data(), pixels.size(), textureSide, {0, 0, 512, 512});
        benchmark::DoNotOptimize(packet.getData());
    }
}
BENCHMARK(BM_TextureMessageCrop)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, which has to stand outside the unnamed namespace to be the program's entry point.
BENCHMARK_MAIN();
