// What the key-file viewer does at start: read a pilot's 1500-line key file from disk into the keyboard's
// binding lists, sorted, and build the conflict list. Reported per file.

#include "KeyFileFixture.h"
#include "TempFolder.h"

#include "viewer/KeyBindings.h"
#include "viewer/KeyboardKeys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void readPilotKeyFile(benchmark::State& state) {
    TempFolder folder;
    const keyfixture::KeyFile file = keyfixture::pilotKeyFile(1500);
    folder.write("pilot.key", file.text);
    std::vector<KeyboardKey> keys;
    buildKeyboardKeys(keys);
    std::vector<KeyBinding> conflicts;
    for (auto _ : state) {
        if (!readKeyBindings(folder.file("pilot.key"), keys, conflicts)) {
            state.SkipWithError("the key file did not open");
            break;
        }
        benchmark::DoNotOptimize(conflicts.data());
    }
    state.counters["lines"] = file.lines;
    state.counters["conflicts"] = static_cast<double>(conflicts.size());
}
BENCHMARK(readPilotKeyFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
