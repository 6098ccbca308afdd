// The data server under load, on loopback with the simulator double in this process and the clients in a
// child process, so that this process's CPU time is the server's own:
// - ServerTextureClients/N: server CPU time per texture frame with N full texture clients; a frame is
//   compressed once, so 16 clients should cost little more than 1.
// - ServerChurn: 32 clients connecting and leaving and one that stops reading, beside steady texture
//   readers whose frame rate is compared with a quiet run; the server's resident memory before and after.
// - ServerIdlePeers, KeyServerIdlePeers: with 1000 idle connections and one peer streaming an endless
//   line, the time from a real client's connect to its first flight-data packet (data server at 60 Hz)
//   or to the whole reply to its request (key server), and this process's threads without and with the
//   idle connections. These run in this process, the clients on plain sockets.

#include "EndlessStream.h"
#include "IdlePeers.h"
#include "Prefix.h"
#include "RenderBench.h"
#include "Scenario.h"
#include "SimAreas.h"
#include "SimWindow.h"
#include "TempFolder.h"

#include "foundation/ConfigDocument.h"
#include "platform/SharedMemory.h"
#include "runtime/KIVO_server.h"
#include "runtime/KeyServer.h"
#include "simlink/FalconInstall.h"
#include "simlink/NetworkMessages.h"

#include <SFML/Network/TcpListener.hpp>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The same side length goes to layOutPrefix and to areas.create in Simulator, so change it here
// and not at either call.
constexpr int textureSide = 1200;
constexpr int serverRate = 30;

// User plus system time of the whole process, all threads included. RUSAGE_SELF leaves child
// processes out, which is why the forked clients don't add to the server's figure.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double userSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
}

// The second field of statm is the resident size in pages, so it is scaled by the page size: with
// 4096-byte pages, 500 pages give 500 * 4 = 2000 KiB. If the file can't be read the result is 0.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// ---- the client side, run in the child process with plain sockets only

int connectOnce(unsigned short port, const char* handshake, bool tinyBuffer) {
    // One attempt without a retry: returns the connected socket, which the caller must close, or
    // -1 when nobody listens. The handshake is sent before returning, so the caller can read
    // straight away.
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (tinyBuffer) {
        // The small receive buffer is set before connect because TCP settles its window scaling
        // during the connection setup. With so little room here, unread data soon backs up to the
        // sender.
        const int small = 4096;
        ::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(handle);
        return -1;
    }
    // Wire form: a 4-byte length of all that follows, a 4-byte text length, then the text without
    // its terminator, both numbers in network byte order. For "HUD" the text is 3 bytes, so the
    // packet length is 7, the text length 3 and the whole buffer 11 bytes.
    const std::uint32_t text = static_cast<std::uint32_t>(std::strlen(handshake));
    std::vector<unsigned char> wire(8 + text);
    const std::uint32_t packetLength = htonl(4 + text);
    const std::uint32_t textLength = htonl(text);
    std::memcpy(wire.data(), &packetLength, 4);
    std::memcpy(wire.data() + 4, &textLength, 4);
    std::memcpy(wire.data() + 8, handshake, text);
    ::send(handle, wire.data(), wire.size(), MSG_NOSIGNAL);
    return handle;
}

// TCP may deliver a packet in pieces, so this loops until size bytes have arrived. False means the
// peer closed, an error occurred or the socket's receive timeout ran out; bytes taken before that
// are already gone from the stream. A size of 0 succeeds without touching the socket.
bool readAll(int handle, unsigned char* into, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(handle, into, size, 0);
        if (got <= 0) {
            return false;
        }
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The server listens only once it found the simulator, a moment after its start.
int connectTo(unsigned short port, const char* handshake, bool tinyBuffer = false) {
    // At least one attempt is made, then one every 20 ms for up to 5 seconds. The result is -1 if
    // the server still refuses, so callers check the handle before reading.
    const Clock::time_point until = Clock::now() + 5s;
    int handle = connectOnce(port, handshake, tinyBuffer);
    while (handle < 0 && Clock::now() < until) {
        std::this_thread::sleep_for(20ms);
        handle = connectOnce(port, handshake, tinyBuffer);
    }
    return handle;
}

// Reads packets until the deadline or the end of the connection; counts the kind-3 ones.
int readFrames(int handle, Clock::time_point until, int limit = -1) {
    // Without this 200 ms receive timeout a silent server would block recv for good and the
    // deadline would not be looked at again.
    timeval wait{0, 200000};
    ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::vector<unsigned char> payload;
    int frames = 0;
    // frames never becomes negative, so the default limit of -1 means no limit. The limit counts
    // kind-3 packets only; a connection that gets none runs until the deadline or the end of the
    // stream.
    while (Clock::now() < until && frames != limit) {
        unsigned char length[4];
        if (!readAll(handle, length, 4)) {
            // A timeout while waiting for the next packet is just a quiet spell, so go round and
            // check the deadline again.
            if (errno == EAGAIN) {
                continue;
            }
            break;
        }
        std::uint32_t size = 0;
        std::memcpy(&size, length, 4);
        payload.resize(ntohl(size));
        // A timeout inside a payload ends the reading, unlike one before the length: the position
        // in the stream is lost and the next four bytes would not be a length.
        if (!readAll(handle, payload.data(), payload.size())) {
            break;
        }
        frames += !payload.empty() && payload[0] == 3 ? 1 : 0;
    }
    return frames;
}

// readers steady texture readers for seconds; with churn, 32 more connect and leave all the while and one
// stops reading. Writes each steady reader's frame count to out.
void runClients(unsigned short port, int readers, bool churn, double seconds, int out) {
    // One deadline for all threads, taken at the start, so the time spent waiting for the server
    // to listen counts against the run.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    // Sized once before the threads start. Each reader writes only its own element, so no lock is
    // needed, and the vector must not grow while they run.
    std::vector<int> counts(readers, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < readers; ++i) {
        // i is captured by value because the loop variable changes while the threads are still
        // running; the rest is shared by reference and outlives them through the joins below.
        threads.emplace_back([&, i] {
            const int handle = connectTo(port, handshakeTexture);
            counts[i] = handle < 0 ? 0 : readFrames(handle, until);
            ::close(handle);
        });
    }
    int stuck = -1;
    std::atomic<bool> churning{churn};
    if (churn) {
        // This connection sends its handshake and is then never read. It stays open until all the
        // other threads have finished, so the server has to cope with it for the whole run.
        stuck = connectTo(port, handshakeTexture, true);
        const char* kinds[] = {handshakeFlightData, handshakeTexture, "HUD", handshakeLightFlightData};
        for (int i = 0; i < 32; ++i) {
            threads.emplace_back([&, i] {
                for (int round = 0; churning && Clock::now() < until; ++round) {
                    // Each thread walks through the four kinds and the threads start at different
                    // ones: thread 5 begins with kind 1, then takes 2, 3 and 0. The 32 threads
                    // therefore start with 8 on each kind.
                    const int handle = connectTo(port, kinds[(i + round) % 4]);
                    if (handle >= 0) {
                        // A visit ends after two kind-3 packets or 150 ms, whichever comes first,
                        // and never runs past the common deadline.
                        readFrames(handle, std::min(until, Clock::now() + 150ms), 2);
                        ::close(handle);
                    }
                }
            });
        }
    }
    // The counts are complete only after the joins; the array is then written to the pipe in
    // reader order, which serve relies on.
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (stuck >= 0) {
        ::close(stuck);
    }
    ::write(out, counts.data(), counts.size() * sizeof(int));
}

// ---- the server side

struct Simulator {
    // Builds everything the server needs to find a running simulator. The members are already
    // constructed when this body runs, so the folders exist even if a step fails and ready stays
    // false.
    Simulator() {
        ready = ensureDisplay();
        std::string error;
        // The steps short-circuit: the first failure skips the rest, and error keeps that step's
        // message.
        ready = ready && simdouble::layOutPrefix(prefix.path(), textureSide, error) &&
                scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error) &&
                areas.create(textureSide, false, error) && window.open("", 64, 64, error);
        if (!ready) {
            std::fprintf(stderr, "bench_server_clients: %s\n", error.c_str());
            return;
        }
        ::setenv("KIVO_REGISTRY", prefix.file("system.reg").c_str(), 1);
        setFalconFolder(simdouble::installFolderOf(prefix.path()));
        // One fixed moment of the scenario is published for all runs, with the cockpit flag forced
        // on and ejecting forced off, whatever the scenario says at that point.
        simdouble::SimFrame frame = scenario.frameAt(26);
        frame.intellivibe.in3dCockpit = 1;
        frame.intellivibe.ejecting = 0;
        areas.publish(frame);
        areas.paintTexture(1, frame.area1);
    }

    // Members are destroyed in reverse order, so the window and the areas go before the two
    // folders.
    TempProgramFolder folder;
    TempFolder prefix;
    simdouble::Scenario scenario;
    simdouble::SimAreas areas;
    simdouble::SimWindow window;
    bool ready = false;
};

// Built on the first call and shared by the benchmarks of this process. serve reaches it before
// forking, so the child doesn't build a second one.
Simulator& simulator() {
    static Simulator instance;
    return instance;
}

// Binding to any port lets the system pick a free one; the probe is closed again so that the
// server can bind it. The port is returned because the clients need the same number that the
// configuration holds. Callers do this before starting the server.
unsigned short configureServer(int rate = serverRate) {
    sf::TcpListener probe;
    probe.listen(sf::Socket::AnyPort);
    const unsigned short port = probe.getLocalPort();
    probe.close();
    simulator().folder.write("conf/KIVO64.xml",
                             "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n"
                             "<Server refreshRate=\"" +
                                 std::to_string(rate) + "\" port=\"" + std::to_string(port) +
                                 "\"><texturehook>false</texturehook>"
                                 "<keyserver>false</keyserver></Server>\n"
                                 "<Client refreshRate=\"60\" runserver=\"false\"/>\n</APPS>\n");
    configDocument.load(simulator().folder.file("conf/KIVO64.xml"));
    return port;
}

// frames holds one count per steady reader, in reader order. It is empty only when serve could not
// create its pipe; a child that dies early leaves zeros.
struct RunResult {
    std::vector<int> frames;
    double serverCpu = 0;
    long residentBefore = 0;
    long residentMid = 0;
    long residentAfter = 0;
    double userCpu = 0;
};

// Forks the clients while this process has no server thread yet, then serves them for seconds.
RunResult serve(int readers, bool churn, double seconds) {
    RunResult result;
    const unsigned short port = configureServer();
    int channel[2];
    if (::pipe(channel) != 0) {
        return result;
    }
    // fork copies only the calling thread. A lock held by another thread at that moment would stay
    // locked in the child, so the server starts after this line.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The child leaves through _exit, which skips static destructors: the simulator object it
        // inherited still belongs to the parent. The parent in turn closes its write end, so that
        // its read sees the end of the pipe if the child dies.
        runClients(port, readers, churn, seconds, channel[1]);
        ::_exit(0);
    }
    ::close(channel[1]);
    KIVO_server& server = KIVO_server::instance();
    server.start();
    // Start-up is kept out of the figures: the baselines below are taken only once the server
    // serves. The isRunning test ends the wait if the server gives up.
    while (server.isRunning() && server.getServerState() != ServerServing) {
        std::this_thread::sleep_for(5ms);
    }
    result.residentBefore = residentKiB();
    const double before = cpuSeconds();
    const double userBefore = userSeconds();
    // Samples memory at three tenths of the run: 10 seconds * 300 gives 3000 ms, hence the 3 s in
    // the churn counter's name. A 3-second run samples at 900 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 300)));
    result.residentMid = residentKiB();
    result.frames.assign(readers, 0);
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(result.frames.data());
    // This read also serves as the wait for the run's end, as the child writes only after its
    // threads have finished. A pipe read may return less than asked for, hence the loop.
    while (got < readers * sizeof(int)) {
        const ssize_t n = ::read(channel[0], bytes + got, readers * sizeof(int) - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Taken before stop, so the server's shutdown is not charged to the frames.
    result.serverCpu = cpuSeconds() - before;
    result.userCpu = userSeconds() - userBefore;
    result.residentAfter = residentKiB();
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    server.stop();
    return result;
}

void ServerTextureClients(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    double cpu = 0;
    double user = 0;
    double frames = 0;
    for (auto _ : state) {
        const RunResult run = serve(clients, false, 3.0);
        cpu += run.serverCpu;
        user += run.userCpu;
        // One reader's count stands for the frames the server produced. Adding up all 16 readers
        // would divide the cost by the number of clients and hide the very growth this benchmark
        // looks for.
        frames += run.frames.empty() ? 0 : run.frames[0];
    }
    // With 0.9 s of CPU time over 90 frames this gives 10 ms per frame. If no frame arrived the
    // counter is 0 and not a division by zero.
    state.counters["server_cpu_ms_per_frame"] = frames > 0 ? 1000.0 * cpu / frames : 0;
    state.counters["server_user_ms_per_frame"] = frames > 0 ? 1000.0 * user / frames : 0;
    state.counters["frames_per_s"] = frames / (3.0 * state.iterations());
}
// The iteration count is fixed because each one takes a full 3-second run. Real time is used since
// the benchmark's own thread mostly sleeps or waits on the pipe.
BENCHMARK(ServerTextureClients)->Arg(1)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void ServerChurn(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    constexpr int readers = 4;
    for (auto _ : state) {
        const RunResult quiet = serve(readers, false, 3.0);
        const RunResult busy = serve(readers, true, 10.0);
        // The slowest reader decides, so a single starved client shows up where an average would
        // hide it. Each run is divided by its own length, which makes the 3-second and the
        // 10-second run comparable.
        const auto rate = [](const RunResult& run, double seconds) {
            double lowest = 1e9;
            for (int frames : run.frames) {
                lowest = std::min(lowest, frames / seconds);
            }
            return lowest;
        };
        const double quietRate = rate(quiet, 3.0);
        const double busyRate = rate(busy, 10.0);
        state.counters["quiet_fps"] = quietRate;
        state.counters["churn_slowest_reader_fps"] = busyRate;
        state.counters["churn_vs_quiet"] = quietRate > 0 ? busyRate / quietRate : 0;
        state.counters["rss_before_kib"] = static_cast<double>(busy.residentBefore);
        state.counters["rss_3s_kib"] = static_cast<double>(busy.residentMid);
        state.counters["rss_after_kib"] = static_cast<double>(busy.residentAfter);
    }
}
BENCHMARK(ServerChurn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- idle and hostile peers

constexpr std::size_t idlePeers = 1000;
// With 10 iterations this gives up to 200 samples, enough for the 99th percentile to differ from
// the maximum.
constexpr int samplesPerRound = 20;

// 1000 idle peers hold 2000 descriptors in this process, and the default soft limit may be 1024.
void raiseOpenFileLimit(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < wanted) {
        // A process may raise its soft limit only up to the hard one, so the request is capped: a
        // hard limit of 4096 turns 8192 into 4096. A soft limit that is already higher is left
        // alone.
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void setReceiveTimeout(int handle, std::chrono::seconds limit) {
    timeval wait{static_cast<time_t>(limit.count()), 0};
    ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

double millisecondsSince(Clock::time_point began) {
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// Milliseconds from the connect to the first flight-data packet of a full client; -1 when none came.
double firstFlightPacketMs(unsigned short port) {
    // The clock starts before the connect, so time spent waiting to be accepted counts as latency.
    // connectOnce does not retry, so the server must already be listening.
    const Clock::time_point began = Clock::now();
    const int handle = connectOnce(port, handshakeFlightData, false);
    if (handle < 0) {
        return -1;
    }
    // A server that stays silent for 5 seconds makes the read fail, and the sample counts as a
    // failure instead of hanging the benchmark.
    setReceiveTimeout(handle, 5s);
    std::vector<unsigned char> payload;
    double elapsed = -1;
    while (elapsed < 0) {
        unsigned char length[4];
        std::uint32_t size = 0;
        if (!readAll(handle, length, 4)) {
            break;
        }
        std::memcpy(&size, length, 4);
        payload.resize(ntohl(size));
        if (!readAll(handle, payload.data(), payload.size())) {
            break;
        }
        // Packets of other kinds that arrive first are read and dropped, but their time is part of
        // the result.
        if (!payload.empty() && payload[0] == static_cast<unsigned char>(MessageKind::flightData)) {
            elapsed = millisecondsSince(began);
        }
    }
    ::close(handle);
    return elapsed;
}

// Milliseconds from the connect to the end of the key server's reply; -1 when no reply came.
double keyReplyMs(unsigned short port) {
    const Clock::time_point began = Clock::now();
    const int handle = connectLoopback(port);
    if (handle < 0) {
        return -1;
    }
    setReceiveTimeout(handle, 5s);
    const std::string request = "GET /page.html HTTP/1.1\r\n\r\n";
    ::send(handle, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char chunk[4096];
    ssize_t got = 0;
    // The server's closing of the connection marks the end of the reply, so the loop reads until
    // recv returns 0 or fails.
    while ((got = ::recv(handle, chunk, sizeof chunk, 0)) > 0) {
        reply.append(chunk, static_cast<std::size_t>(got));
    }
    const double elapsed = millisecondsSince(began);
    ::close(handle);
    // A valid sample needs both an orderly close and a 200 status at the very start of the reply.
    // A timeout leaves got at -1 and an error page fails the prefix test; both give -1.
    return got == 0 && reply.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 ? elapsed : -1;
}

// Each round opens 1000 fresh idle peers, so that none reaches its deadline while the samples are taken.
template <typename Waiting, typename Sample>
void measureUnderIdlePeers(benchmark::State& state, unsigned short port, Waiting waiting, Sample sample) {
    // Lives until the function returns, so the endless line accompanies every sample. Sampling
    // waits until two of its connections have been closed, or for 10 seconds at most.
    EndlessStream endless(port);
    const Clock::time_point until = Clock::now() + 10s;
    while (endless.closedConnections() < 2 && Clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    std::vector<double> times;
    int failures = 0;
    std::size_t closedEarly = 0;
    int threadsWithout = 0;
    int threadsWith = 0;
    for (auto _ : state) {
        threadsWithout = threadCount();
        // Declared inside the loop so that the peers are released at the end of each round. The
        // thread count without them has to be taken before this line.
        IdlePeers idle;
        if (!idle.open(port, idlePeers)) {
            state.SkipWithError("could not open the idle connections");
            return;
        }
        const Clock::time_point accepted = Clock::now() + 10s;
        // An opened connection may still sit in the listen queue. Waiting until the server itself
        // counts 1000 makes sure that the samples meet the full load; after 10 seconds the round
        // goes on regardless.
        while (waiting() < static_cast<int>(idlePeers) && Clock::now() < accepted) {
            std::this_thread::sleep_for(1ms);
        }
        threadsWith = threadCount();
        for (int i = 0; i < samplesPerRound; ++i) {
            const double elapsed = sample(port);
            if (elapsed < 0) {
                ++failures;
            } else {
                times.push_back(elapsed);
            }
        }
        // Read while the peers still exist. A count above 0 means that some samples ran with fewer
        // idle connections than intended.
        closedEarly += idle.closedCount();
    }
    std::sort(times.begin(), times.end());
    const auto percentile = [&](double fraction) {
        // Takes the sorted value at fraction * size, held inside the array. For 200 samples p99 is
        // index 198, the second largest, and the median is index 100. Failed samples are not in
        // here, so read the figures together with the failures counter.
        return times.empty() ? -1.0 : times[std::min(times.size() - 1, std::size_t(fraction * times.size()))];
    };
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = times.empty() ? -1.0 : times.back();
    state.counters["samples"] = static_cast<double>(times.size());
    state.counters["failures"] = failures;
    state.counters["idle_closed_early"] = static_cast<double>(closedEarly);
    state.counters["threads_without_idle"] = threadsWithout;
    state.counters["threads_with_idle"] = threadsWith;
    state.counters["endless_line_closed"] = endless.closedConnections();
}

void ServerIdlePeers(benchmark::State& state) {
    if (!simulator().ready) {
        state.SkipWithError("no simulator double");
        return;
    }
    raiseOpenFileLimit(8192);
    const unsigned short port = configureServer(60);
    KIVO_server& server = KIVO_server::instance();
    server.start();
    const Clock::time_point until = Clock::now() + 10s;
    int probe = -1;
    // Connects until one attempt succeeds, which proves that the server listens; the samples need
    // that because they don't retry. The probe is closed before the idle peers are opened.
    while (server.isRunning() && probe < 0 && Clock::now() < until) {
        probe = connectLoopback(port);
        std::this_thread::sleep_for(5ms);
    }
    if (probe >= 0) {
        ::close(probe);
    }
    // The server's count of waiting handshakes tells the shared routine when the idle peers have
    // arrived.
    measureUnderIdlePeers(
        state, port, [&] { return server.waitingHandshakeCount(); }, firstFlightPacketMs);
    server.stop();
}
BENCHMARK(ServerIdlePeers)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void KeyServerIdlePeers(benchmark::State& state) {
    raiseOpenFileLimit(8192);
    // Written before the server starts, as keyReplyMs asks for this page and accepts only a 200
    // reply. Only the simulator object's folder is used, so ready is not checked here.
    simulator().folder.write("htdocs/page.html", "<html><body>page</body></html>\n");
    KeyServer server;
    // Port 0 leaves the choice to the system, so the real number is asked from the server
    // afterwards.
    if (!server.start(0)) {
        state.SkipWithError("the key server could not listen");
        return;
    }
    measureUnderIdlePeers(
        state, server.port(), [&] { return server.waitingConnections(); }, keyReplyMs);
    server.stop();
}
BENCHMARK(KeyServerIdlePeers)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
