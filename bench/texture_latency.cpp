// The remote display client's texture latency: from the last byte of a texture message being read by the
// client to the frame that uploaded and drew it, per message, on loopback with the simulator double, the
// data server and the client all at 60 Hz. Reported as median and p99 beside the frame period.
// - TextureLatency/0: the texture connection read by its own thread; /1: sync, read by the frame thread.
//   Beside the whole read-to-draw time, the medians of its parts: decoding (last byte read to the picture
//   handed over), waiting for the frame (to the frame taking it), uploading, and drawing (the frame's drawing
//   and showing after the upload).
// - TextureLatencySlowReader: sync with the client at 20 Hz, so it reads one message per frame while the
//   server sends 60; the bytes the kernel holds on the texture connection show the backlog, which the
//   read-to-draw time cannot see.

#include "Prefix.h"
#include "RenderBench.h"
#include "SimDoubleProcess.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "foundation/ConfigDocument.h"
#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "simlink/FalconInstall.h"
#include "simlink/KeyFile.h"

#include <SFML/Network/TcpListener.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int rate = 60;
constexpr double sampleSeconds = 8.0;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

template <typename Condition> bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

unsigned short freePort() {
    sf::TcpListener probe;
    return probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done
               ? probe.getLocalPort()
               : 0;
}

// Bytes the kernel holds on loopback connections to or from port: send and receive queues together.
long queuedBytes(unsigned short port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    long total = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        const auto portOf = [](const std::string& address) {
            return std::strtoul(address.substr(address.find(':') + 1).c_str(), nullptr, 16);
        };
        if (state != "01" || (portOf(local) != port && portOf(remote) != port)) {
            continue;
        }
        const std::size_t colon = queues.find(':');
        total += std::strtol(queues.substr(0, colon).c_str(), nullptr, 16) +
                 std::strtol(queues.substr(colon + 1).c_str(), nullptr, 16);
    }
    return total;
}

// A program folder with one display window that holds the left MFD, and a remote client of a data server
// on this machine.
void writeProgramFolder(TempProgramFolder& folder, unsigned short port, bool sync, int clientRate) {
    for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
        if (!fs::exists(folder.file(data))) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
    }
    const std::string portText = std::to_string(port);
    folder.write("conf/KIVO64.xml",
                 "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n"
                 "<Server refreshRate=\"" +
                     std::to_string(rate) + "\" port=\"" + portText +
                     "\"><texturehook>false</texturehook><keyserver>false</keyserver></Server>\n"
                     "<Client refreshRate=\"" +
                     std::to_string(clientRate) +
                     "\" runserver=\"false\"><texturehook>false</texturehook>"
                     "<server port=\"" +
                     portText + "\"" + (sync ? " sync=\"true\"" : "") +
                     ">127.0.0.1</server><layout>latency.xml</layout></Client>\n</APPS>\n");
    folder.write(
        "layouts/latency.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WINDOWS><WINDOW><name>MAIN</name>"
        "<width>440</width><height>440</height><posx>0</posx><posy>0</posy>"
        "<fullscreen>false</fullscreen><border>false</border><visible>true</visible>"
        "<background>102030</background><antialias>false</antialias></WINDOW></WINDOWS>\n"
        "<LEFT_MFD><visible>true</visible><window>MAIN</window><posx>0</posx><posy>0</posy>"
        "<width>436</width><height>436</height><bezel>false</bezel><type>default</type></LEFT_MFD>\n");
}

struct Latencies {
    std::vector<double> milliseconds;
    std::vector<double> decoding, waiting, uploading, drawing;
    std::uint64_t frames = 0;
    long mostQueuedBytes = 0;
    std::string error;
};

// One run: the double, the server and the client started afresh, then every newly drawn texture timed
// for sampleSeconds. The frame's stamp is polled every 50 us, which bounds the error of each sample.
Latencies measure(bool sync, int clientRate) {
    Latencies result;
    if (!ensureDisplay()) {
        result.error = "no display";
        return result;
    }
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ::setenv("KIVO_REGISTRY", prefix.file("system.reg").c_str(), 1);
    const unsigned short port = freePort();
    writeProgramFolder(folder, port, sync, clientRate);
    if (!configDocument.load(folder.file("conf/KIVO64.xml"))) {
        result.error = "configuration not loaded";
        return result;
    }
    SimDoubleProcess simulator{{"--prefix", prefix.path(), "--rate", std::to_string(rate), "--scenario",
                                KIVO_E2E_FIXTURES "/steady.txt"}};
    if (!simulator.started() || !waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s) ||
        !waitFor([] { return platform::SharedMemory().openReadOnly(simTextureName); }, 10s)) {
        result.error = "the simulator double did not start";
        return result;
    }
    const std::string previousFalconFolder = falconFolder();
    setFalconFolder(simdouble::installFolderOf(prefix.path()));
    readKeyFile(simdouble::keyFileName);
    registerDisplayGauges();

    KIVO_server& server = KIVO_server::instance();
    KIVO_client& client = KIVO_client::instance();
    server.start();
    if (!waitFor([&] { return server.getServerState() == ServerServing; }, 20s)) {
        result.error = "the server did not serve";
    } else {
        client.start();
        if (!waitFor([&] { return client.drawnTextureArrival() != 0; }, 20s)) {
            result.error = "the client drew no texture";
        } else {
            const std::uint64_t firstFrame = client.framesDrawn();
            const Clock::time_point until =
                Clock::now() + std::chrono::milliseconds(int(sampleSeconds * 1000));
            std::int64_t last = client.drawnTextureArrival();
            int polls = 0;
            while (Clock::now() < until) {
                const std::int64_t arrival = client.drawnTextureArrival();
                if (arrival != last) {
                    result.milliseconds.push_back((nowNs() - arrival) / 1e6);
                    last = arrival;
                    const KIVO_client::TextureTiming t = client.drawnTextureTiming();
                    if (t.arrival == arrival) {
                        result.decoding.push_back((t.published - t.arrival) / 1e6);
                        result.waiting.push_back((t.taken - t.published) / 1e6);
                        result.uploading.push_back((t.uploaded - t.taken) / 1e6);
                        result.drawing.push_back((t.drawn - t.uploaded) / 1e6);
                    }
                }
                if (++polls % 2000 == 0) {
                    result.mostQueuedBytes = std::max(result.mostQueuedBytes, queuedBytes(port));
                }
                std::this_thread::sleep_for(50us);
            }
            result.frames = client.framesDrawn() - firstFrame;
        }
    }
    client.stop();
    server.stop();
    simulator.terminate(5000ms);
    setFalconFolder(previousFalconFolder);
    configDocument.clear();
    return result;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    const std::size_t at =
        std::min(values.size() - 1, static_cast<std::size_t>(q * (values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at];
}

void report(benchmark::State& state, const Latencies& run) {
    state.counters["median_ms"] = quantile(run.milliseconds, 0.5);
    state.counters["p99_ms"] = quantile(run.milliseconds, 0.99);
    state.counters["max_ms"] = quantile(run.milliseconds, 1.0);
    state.counters["decode_median_ms"] = quantile(run.decoding, 0.5);
    state.counters["wait_median_ms"] = quantile(run.waiting, 0.5);
    state.counters["upload_median_ms"] = quantile(run.uploading, 0.5);
    state.counters["draw_median_ms"] = quantile(run.drawing, 0.5);
    state.counters["frame_period_ms"] = 1000.0 / rate;
    state.counters["textures_drawn_per_s"] = run.milliseconds.size() / sampleSeconds;
    state.counters["frames_per_s"] = run.frames / sampleSeconds;
    state.counters["most_kernel_queued_kib"] = run.mostQueuedBytes / 1024.0;
}

void TextureLatency(benchmark::State& state) {
    for (auto _ : state) {
        const Latencies run = measure(state.range(0) != 0, rate);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        report(state, run);
    }
}
BENCHMARK(TextureLatency)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void TextureLatencySlowReader(benchmark::State& state) {
    for (auto _ : state) {
        const Latencies run = measure(true, 20);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        report(state, run);
    }
}
BENCHMARK(TextureLatencySlowReader)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
