// The extractor's per-frame work: one flight-data conversion, and the copy of the simulator's cockpit
// texture area into the shared texture, measured beside a plain memcpy of the same bytes.

#include "Scenario.h"
#include "SimAreas.h"
#include "SimWindow.h"
#include "Xvfb.h"

#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Side of the square cockpit texture in pixels. The areas and the extractor's texture are both
// created with it, and the byte count of the two copy benchmarks follows from it.
constexpr int textureSide = 2048;

// A private X server when there is no display. Built before the first texture, so that it outlives the
// graphics library's own display connection at exit.
void ensureDisplay() {
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    if (display != nullptr && *display != 0) {
        return;
    }
    static XvfbServer server({"-screen", "0", "640x480x24"});
    ::setenv("DISPLAY", server.name().c_str(), 1);
}

// The double's areas and window.
struct Simulator {
    Simulator() {
        // Comes before the window is opened and the texture created. The server's static is also
        // complete before this object is, so at exit it is destroyed after it.
        ensureDisplay();
        std::string error;
        // The chain stops at the first step that fails, and the message printed below is the one
        // that step left in error.
        ready = scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error) &&
                areas.create(textureSide, false, error) && window.open("", 64, 64, error);
        if (!ready) {
            std::fprintf(stderr, "bench_extractor: %s\n", error.c_str());
            return;
        }
        const simdouble::SimFrame frame = scenario.frameAt(26);
        areas.publish(frame);
        areas.paintTexture(1, frame.area1);
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        extractor.resetForRun(true, false);
        extractor.createTexture(textureSide, false);
        // Having the areas up is not enough: the extractor must also open them and hold a texture
        // 2048 wide, or the byte rates would be worked out from the wrong size.
        ready = extractor.open() == 1 && extractor.sharedTexture().getSize().x == textureSide;
    }

    simdouble::Scenario scenario;
    simdouble::SimAreas areas;
    simdouble::SimWindow window;
    bool ready = false;
};

// Built on the first call and shared by the three benchmarks. Each calls it ahead of its timed
// loop, so the setup is never measured.
Simulator& simulator() {
    static Simulator instance;
    return instance;
}

void ConvertFlightData(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    const SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    FlightDataRecord record;
    for (auto _ : state) {
        convertFlightData(record, *extractor.area1View(), *extractor.area2View());
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ConvertFlightData);

// Four bytes a pixel: 2048 * 2048 * 4 = 16777216 bytes. The cast comes first so that the product
// is computed in std::size_t, not int.
constexpr std::size_t textureBytes = std::size_t(textureSide) * textureSide * 4;

void CockpitTextureCopy(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    for (auto _ : state) {
        if (!extractor.updateLocalTexture()) {
            state.SkipWithError("texture not copied");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textureBytes));
}
BENCHMARK(CockpitTextureCopy)->Unit(benchmark::kMillisecond);

void PlainMemcpy(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    const SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    // The vector zero-fills its buffer here, so the first write to that memory falls outside the
    // timing.
    std::vector<unsigned char> target(textureBytes);
    for (auto _ : state) {
        // The pixels start pixelOffset() bytes into the view, so the copy begins there.
        std::memcpy(target.data(), extractor.textureView() + extractor.pixelOffset(), textureBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textureBytes));
}
BENCHMARK(PlainMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
