// The data server on loopback with the simulator double in this process: handshakes and what each kind
// of client receives, the silent peer, idle and hostile peers by the hundred, the client that stops
// reading, the client that reads slowly, a texture area replaced under the server, a port that is taken,
// stop with clients connected, the server beside a local client, and the mission data read from the
// pilot's files.

#include "EndlessStream.h"
#include "IdlePeers.h"
#include "RenderBench.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "Cockpit.h"
#include "Prefix.h"
#include "SimAreas.h"
#include "SimWindow.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "runtime/KIVO_server.h"
#include "simlink/FalconInstall.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpListener.hpp>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

unsigned short freePort() {
    sf::TcpListener probe;
    if (probe.listen(sf::Socket::AnyPort) != sf::Socket::Done) {
        return 0;
    }
    return probe.getLocalPort();
}

// One client connection that reads whole packets with a time-out.
class Connection {
public:
    // Connects without a handshake.
    bool connect(unsigned short port) {
        if (socket.connect(sf::IpAddress::LocalHost, port, sf::seconds(5)) != sf::Socket::Done) {
            return false;
        }
        selector.add(socket);
        return true;
    }
    bool open(unsigned short port, const std::string& handshake) {
        if (!connect(port)) {
            return false;
        }
        sf::Packet packet;
        buildHandshake(packet, handshake);
        return socket.send(packet) == sf::Socket::Done;
    }
    // False when nothing whole arrived in time or the server closed the connection.
    bool receive(sf::Packet& packet, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!selector.wait(sf::milliseconds(50))) {
                continue;
            }
            const sf::Socket::Status status = socket.receive(packet);
            if (status == sf::Socket::Done) {
                return true;
            }
            if (status == sf::Socket::Disconnected || status == sf::Socket::Error) {
                closed = true;
                return false;
            }
        }
        return false;
    }
    // The next packet of a kind, skipping others; false when none came in time.
    bool receiveKind(MessageKind kind, sf::Packet& packet, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!receive(packet, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     end - std::chrono::steady_clock::now()))) {
                return false;
            }
            if (messageKind(packet) == kind) {
                return true;
            }
        }
        return false;
    }
    // The status text of the next kind-4 packet, "" when none came.
    std::string nextStatus(std::chrono::milliseconds limit = 5s) {
        sf::Packet packet;
        std::string text;
        if (receiveKind(MessageKind::status, packet, limit)) {
            decodeStatusMessage(packet, text);
        }
        return text;
    }
    // True when the server closed the connection within the time, whatever came before.
    bool closedByServer(std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        sf::Packet packet;
        while (!closed && std::chrono::steady_clock::now() < end) {
            receive(packet, 100ms);
        }
        return closed;
    }

    sf::TcpSocket socket;
    sf::SocketSelector selector;
    bool closed = false;
};

// A TCP connection whose receive buffer is tiny and which never reads.
class NonReader {
public:
    explicit NonReader(unsigned short port) : handle(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int small = 4096;
        ::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NonReader() { ::close(handle); }
    bool send(const std::string& handshake) const {
        sf::Packet packet;
        buildHandshake(packet, handshake);
        std::vector<unsigned char> wire(4 + packet.getDataSize());
        const std::uint32_t length = htonl(static_cast<std::uint32_t>(packet.getDataSize()));
        std::memcpy(wire.data(), &length, 4);
        std::memcpy(wire.data() + 4, packet.getData(), packet.getDataSize());
        return ::send(handle, wire.data(), wire.size(), 0) == static_cast<ssize_t>(wire.size());
    }

    int handle;
    bool connected = false;
};

// A TCP connection with a tiny receive buffer that takes a few kilobytes at a time and keeps the whole
// packets it got, until the server closes it.
class SlowReader {
public:
    SlowReader(unsigned short port, const std::string& handshake) : connection(port) {
        if (connection.connected && connection.send(handshake)) {
            reader = std::thread([this] { read(); });
        }
    }
    ~SlowReader() { finish(); }
    // Waits for the end of the connection (bounded by the server's own stall rule).
    void finish() {
        if (reader.joinable()) {
            reader.join();
        }
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return packets.size();
    }

    std::mutex mutex;
    std::vector<std::vector<unsigned char>> packets;
    // bytes that came after the last whole packet
    std::size_t leftOver = 0;

private:
    void read() {
        std::vector<unsigned char> stream;
        unsigned char chunk[4096];
        while (true) {
            const ssize_t got = ::recv(connection.handle, chunk, sizeof chunk, 0);
            if (got <= 0) {
                break;
            }
            stream.insert(stream.end(), chunk, chunk + got);
            std::size_t at = 0;
            while (stream.size() - at >= 4) {
                const std::size_t length = (std::size_t(stream[at]) << 24) |
                                           (std::size_t(stream[at + 1]) << 16) |
                                           (std::size_t(stream[at + 2]) << 8) | stream[at + 3];
                if (stream.size() - at - 4 < length) {
                    break;
                }
                std::lock_guard lock(mutex);
                packets.emplace_back(stream.begin() + at + 4, stream.begin() + at + 4 + length);
                at += 4 + length;
            }
            stream.erase(stream.begin(), stream.begin() + at);
            std::this_thread::sleep_for(2ms);
        }
        std::lock_guard lock(mutex);
        leftOver = stream.size();
    }

    NonReader connection;
    std::thread reader;
};

constexpr int textureSide = 256;

class DataServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display);
        std::string error;
        ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), textureSide, error)) << error;
        setFalconFolder(simdouble::installFolderOf(prefix.path()));
        ASSERT_TRUE(areas.create(textureSide, false, error)) << error;
        ASSERT_TRUE(window.open("", 64, 64, error)) << error;
        showCockpit(true);
        areas.paintTexture(1, frame.area1);
        port = freePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        server.stop();
        server.setHandshakeLimits(WaitingLimits{});
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
    }

    void showCockpit(bool shown) {
        frame.intellivibe.in3dCockpit = shown ? 1 : 0;
        frame.area2.vehicleAcd = simdouble::aircraftNumber;
        frame.area1.lightBits = 0x80000001u;
        areas.publish(frame);
    }

    void configure(bool runServer = false) {
        folder.write("conf/KIVO64.xml", "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n"
                                        "<Server refreshRate=\"60\" port=\"" +
                                            std::to_string(port) +
                                            "\"><texturehook>false</texturehook>"
                                            "<keyserver>false</keyserver></Server>\n"
                                            "<Client refreshRate=\"60\" runserver=\"" +
                                            (runServer ? "true" : "false") + "\"/>\n</APPS>\n");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }

    void startServing() {
        configure();
        server.start();
        ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerServing; }, 10s));
        // listening starts right after the state says serving
        ASSERT_TRUE(waitFor([&] { return server.isRunning() && canConnect(); }, 10s));
    }

    bool canConnect() const {
        sf::TcpSocket probe;
        return probe.connect(sf::IpAddress::LocalHost, port, sf::seconds(1)) == sf::Socket::Done;
    }

    std::string serverLog() const {
        std::ifstream file(logFilePath(LogServer));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Incompressible pixels, so that a client that does not read keeps owing bytes.
    void paintNoise(unsigned seed) {
        std::mt19937 noise(seed);
        unsigned char* pixels = areas.texturePixels();
        for (std::size_t i = 0; i < std::size_t(textureSide) * textureSide * 4; ++i) {
            pixels[i] = static_cast<unsigned char>(noise());
        }
    }

    // Rewrites every cockpit file of the prefix line by line; edit returns the lines to keep instead.
    void editCockpitFiles(const std::function<std::string(const std::string&)>& edit) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path())) {
            if (entry.path().filename() != "3dckpit.dat") {
                continue;
            }
            std::ifstream in(entry.path());
            std::string kept;
            for (std::string line; std::getline(in, line);) {
                kept += edit(line);
            }
            in.close();
            std::ofstream(entry.path()) << kept;
        }
    }

    const bool display = ensureDisplay();
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    std::string previousFalconFolder = falconFolder();
    simdouble::SimAreas areas;
    simdouble::SimWindow window;
    simdouble::SimFrame frame;
    MessageRecorder boxes;
    KIVO_server& server = KIVO_server::instance();
    unsigned short port = 0;
};

// The texture's pixels inside rect, rows one after the other.
std::vector<unsigned char> cropOf(const unsigned char* pixels, int side, const simdouble::CockpitRect& rect) {
    std::vector<unsigned char> crop;
    for (int row = rect.top; row < rect.top + rect.height; ++row) {
        const unsigned char* start = pixels + (std::size_t(row) * side + rect.left) * 4;
        crop.insert(crop.end(), start, start + std::size_t(rect.width) * 4);
    }
    return crop;
}

TEST_F(DataServer, EachHandshakeGetsItsMessagesAndClientsAreCountedByMachine) {
    startServing();

    Connection full;
    ASSERT_TRUE(full.open(port, handshakeFlightData));
    sf::Packet packet;
    ASSERT_TRUE(full.receiveKind(MessageKind::missionData, packet));
    MissionHeader header;
    EXPECT_TRUE(decodeMissionHeader(packet, header));
    EXPECT_EQ(header.theater, simdouble::theaterName);
    // the train follows at once, then the flight data of the next cycle
    for (int i = 0; i < trainSteerpoints; ++i) {
        SteerpointItem item;
        ASSERT_TRUE(full.receive(packet));
        ASSERT_TRUE(decodeSteerpointItem(packet, item)) << "steerpoint " << i;
    }
    for (int i = trainSteerpoints; i < trainPackets; ++i) {
        ASSERT_TRUE(full.receive(packet)) << "train packet " << i;
    }
    ASSERT_TRUE(full.receive(packet));
    FlightDataRecord record;
    ASSERT_TRUE(readFlightData(packet, record));
    EXPECT_EQ(record.lightBits, 0x80000001u);

    Connection light;
    ASSERT_TRUE(light.open(port, handshakeLightFlightData));
    ASSERT_TRUE(light.receiveKind(MessageKind::flightData, packet));
    std::uint32_t bits[3] = {};
    ASSERT_TRUE(readLightsMessage(packet, bits[0], bits[1], bits[2]));
    EXPECT_EQ(bits[0], 0x80000001u);

    Connection texture;
    ASSERT_TRUE(texture.open(port, handshakeTexture));
    ASSERT_TRUE(texture.receiveKind(MessageKind::textureInfo, packet));
    TextureInfo info;
    ASSERT_TRUE(decodeTextureInfo(packet, info));
    EXPECT_EQ(info.size, textureSide);
    ASSERT_TRUE(texture.receive(packet));
    std::vector<unsigned char> whole(std::size_t(textureSide) * textureSide * 4);
    ASSERT_EQ(decodeTextureMessage(packet, whole.data(), int(whole.size())), int(whole.size()));
    EXPECT_EQ(std::memcmp(whole.data(), areas.texturePixels(), whole.size()), 0);

    // machines are counted per list: flight and texture from one address give 2, more from it none
    EXPECT_TRUE(waitFor([&] { return server.getClientCount() == 2; }, 5s)) << server.getClientCount();

    for (std::size_t kind = 0; kind < handshakeDisplays.size(); ++kind) {
        SCOPED_TRACE(handshakeDisplays[kind]);
        Connection single;
        ASSERT_TRUE(single.open(port, handshakeDisplays[kind]));
        ASSERT_TRUE(single.receiveKind(MessageKind::textureInfo, packet));
        ASSERT_TRUE(single.receiveKind(MessageKind::texture, packet));
        const int display = static_cast<int>(handshakeDisplayRects[kind]);
        const simdouble::CockpitRect rect = simdouble::displayRect(display, textureSide);
        const std::vector<unsigned char> expected = cropOf(areas.texturePixels(), textureSide, rect);
        std::vector<unsigned char> crop(expected.size() + 16);
        ASSERT_EQ(decodeTextureMessage(packet, crop.data(), int(crop.size())), int(expected.size()));
        crop.resize(expected.size());
        EXPECT_EQ(crop, expected);
    }
    EXPECT_EQ(server.getClientCount(), 2);

    Connection stranger;
    ASSERT_TRUE(stranger.open(port, "WHATEVER"));
    EXPECT_TRUE(stranger.closedByServer());

    // outside the cockpit: full clients hear "UI", light ones keep their lamp words; back inside, the
    // mission data and the texture information come again
    showCockpit(false);
    EXPECT_EQ(full.nextStatus(), statusUi);
    EXPECT_EQ(texture.nextStatus(), statusUi);
    ASSERT_TRUE(light.receiveKind(MessageKind::flightData, packet));
    EXPECT_TRUE(readLightsMessage(packet, bits[0], bits[1], bits[2]));
    showCockpit(true);
    EXPECT_TRUE(full.receiveKind(MessageKind::missionData, packet));
    EXPECT_TRUE(texture.receiveKind(MessageKind::textureInfo, packet));

    EXPECT_NE(serverLog().find("New MICRO client connected"), std::string::npos);
    EXPECT_NE(serverLog().find("TINY FLIGHT DATA client connected"), std::string::npos);
}

TEST_F(DataServer, SilentPeerAndNonReadingClientHoldUpNobody) {
    paintNoise(7);
    startServing();

    Connection silent;
    ASSERT_TRUE(silent.connect(port));
    NonReader stuck(port);
    ASSERT_TRUE(stuck.connected);
    ASSERT_TRUE(stuck.send(handshakeTexture));

    Connection reader;
    ASSERT_TRUE(reader.open(port, handshakeTexture));
    sf::Packet packet;
    ASSERT_TRUE(reader.receiveKind(MessageKind::texture, packet)) << "the silent peer held up the handshakes";
    // the reader goes on reading, so that only the other one stalls
    ASSERT_TRUE(waitFor(
        [&] {
            reader.receive(packet, 20ms);
            return server.textureClientCount() == 1;
        },
        20s))
        << "the client that stops reading is still served";
    EXPECT_NE(serverLog().find("Texture data client disconnected"), std::string::npos);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(reader.receiveKind(MessageKind::texture, packet)) << "frame " << i << " after the drop";
    }
    EXPECT_EQ(server.getClientCount(), 1);

    // the silent peer is closed once its handshake is overdue
    EXPECT_TRUE(silent.closedByServer(10s));
}

// Idle peers by the hundred and one that streams bytes without end: a real display client still gets its
// handshake through and its flight data, and the idle ones cost no thread.
TEST_F(DataServer, IdlePeersAndAnEndlessStreamHoldUpNoHandshakeAndCostNoThread) {
    server.setHandshakeLimits(WaitingLimits{4096, 60s});
    startServing();
    EndlessStream endless(port);
    ASSERT_TRUE(waitFor([&] { return endless.closedConnections() >= 2; }, 10s));
    const int threadsBefore = threadCount();

    IdlePeers idle;
    ASSERT_TRUE(idle.open(port, 300));
    ASSERT_TRUE(waitFor([&] { return server.waitingHandshakeCount() >= 300; }, 10s))
        << server.waitingHandshakeCount();
    EXPECT_EQ(threadCount(), threadsBefore);

    Connection full;
    ASSERT_TRUE(full.open(port, handshakeFlightData));
    sf::Packet packet;
    EXPECT_TRUE(full.receiveKind(MessageKind::flightData, packet)) << "the handshake was not taken";
    EXPECT_EQ(idle.closedCount(), 0u) << "served only once idle peers were given up on";
    EXPECT_EQ(server.flightClientCount(), 1);
}

TEST_F(DataServer, ClosesTheOldestWaitingHandshakeAboveTheLimit) {
    server.setHandshakeLimits(WaitingLimits{4, 60s});
    startServing();
    // the start's own connection probe may still be waiting
    ASSERT_TRUE(waitFor([&] { return server.waitingHandshakeCount() == 0; }, 10s));
    IdlePeers idle;
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(idle.open(port, 1));
        ASSERT_TRUE(waitFor([&] { return server.waitingHandshakeCount() == i; }, 5s));
    }
    // the oldest is closed as the newest is accepted, long before any deadline, so by the time the
    // newest is served its end has arrived
    Connection newest;
    ASSERT_TRUE(newest.open(port, handshakeTexture));
    sf::Packet packet;
    ASSERT_TRUE(newest.receiveKind(MessageKind::textureInfo, packet));
    EXPECT_TRUE(idle.closedByServer(0));
    for (std::size_t i = 1; i < idle.size(); ++i) {
        EXPECT_FALSE(idle.closedByServer(i)) << i;
    }
    EXPECT_TRUE(waitFor([&] { return server.waitingHandshakeCount() == 3; }, 5s));
}

TEST_F(DataServer, ClosesIdlePeersAfterTheDeadline) {
    startServing();
    IdlePeers idle;
    ASSERT_TRUE(idle.open(port, 100));
    ASSERT_TRUE(waitFor([&] { return server.waitingHandshakeCount() >= 100; }, 5s));
    EXPECT_EQ(idle.closedCount(), 0u);
    // the deadline is about two seconds from each accept
    EXPECT_TRUE(waitFor([&] { return idle.closedCount() == idle.size(); }, 4s)) << idle.closedCount();
    EXPECT_EQ(server.waitingHandshakeCount(), 0);
}

// A sync-mode client on a slow path: it reads one packet in the time the server makes ten, and still
// gets whole, current frames instead of being dropped.
TEST_F(DataServer, ClientReadingAtATenthOfTheRateKeepsReceivingWholeFrames) {
    std::mt19937 noise(11);
    unsigned char* pixels = areas.texturePixels();
    const std::size_t bytes = std::size_t(textureSide) * textureSide * 4;
    for (std::size_t i = 0; i < bytes; ++i) {
        pixels[i] = static_cast<unsigned char>(noise());
    }
    startServing();
    Connection slow;
    ASSERT_TRUE(slow.open(port, handshakeTexture));
    sf::Packet packet;
    ASSERT_TRUE(slow.receiveKind(MessageKind::textureInfo, packet));
    std::vector<unsigned char> whole(bytes);
    const auto serverPeriod = std::chrono::milliseconds(1000 / 60);
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(10 * serverPeriod);
        ASSERT_TRUE(slow.receive(packet)) << "packet " << i << (slow.closed ? ": dropped" : "");
        ASSERT_EQ(messageKind(packet), MessageKind::texture) << "packet " << i;
        ASSERT_EQ(decodeTextureMessage(packet, whole.data(), int(whole.size())), int(whole.size())) << i;
        ASSERT_EQ(std::memcmp(whole.data(), pixels, bytes), 0) << "packet " << i;
    }
    EXPECT_EQ(server.textureClientCount(), 1);
    EXPECT_EQ(serverLog().find("Texture data client disconnected"), std::string::npos);
}

// The simulator replaces its texture area through a moment without one, and the new one is smaller: the
// server sends nothing while there is no picture (no "UI" in the 3D cockpit), maps the new area, and
// announces its size to every texture client before frames of that size.
TEST_F(DataServer, ReplacedTextureAreaIsMappedAgainAndAnnouncedBeforeFramesOfItsSize) {
    startServing();
    Connection texture;
    ASSERT_TRUE(texture.open(port, handshakeTexture));
    sf::Packet packet;
    TextureInfo info;
    ASSERT_TRUE(texture.receiveKind(MessageKind::textureInfo, packet));
    ASSERT_TRUE(decodeTextureInfo(packet, info));
    EXPECT_EQ(info.size, textureSide);
    ASSERT_TRUE(texture.receiveKind(MessageKind::texture, packet));

    std::string error;
    ASSERT_FALSE(areas.recreateTexture(0, error)) << "the area stays missing";
    bool quiet = false;
    bool saidUi = false;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!quiet && std::chrono::steady_clock::now() < end) {
        if (!texture.receive(packet, 300ms)) {
            quiet = true;
        } else if (messageKind(packet) == MessageKind::status) {
            saidUi = true;
        }
    }
    EXPECT_TRUE(quiet) << "frames or status texts go on without a texture area";
    EXPECT_FALSE(saidUi);
    ASSERT_FALSE(texture.closed);

    const int side = textureSide / 2;
    ASSERT_TRUE(simdouble::layOutPrefix(prefix.path(), side, error)) << error;
    ASSERT_TRUE(areas.recreateTexture(side, error)) << error;
    areas.paintTexture(2, frame.area1);
    const std::size_t bytes = std::size_t(side) * side * 4;
    const auto showsNewPicture = [&](Connection& client) {
        std::vector<unsigned char> whole(bytes);
        return waitFor(
            [&] {
                return client.receiveKind(MessageKind::texture, packet, 1s) &&
                       decodeTextureMessage(packet, whole.data(), int(whole.size())) == int(bytes) &&
                       std::memcmp(whole.data(), areas.texturePixels(), bytes) == 0;
            },
            5s);
    };
    ASSERT_TRUE(texture.receive(packet));
    ASSERT_EQ(messageKind(packet), MessageKind::textureInfo) << "the new size comes before its frames";
    ASSERT_TRUE(decodeTextureInfo(packet, info));
    EXPECT_EQ(info.size, side);
    EXPECT_TRUE(showsNewPicture(texture));

    Connection later;
    ASSERT_TRUE(later.open(port, handshakeTexture));
    ASSERT_TRUE(later.receiveKind(MessageKind::textureInfo, packet));
    ASSERT_TRUE(decodeTextureInfo(packet, info));
    EXPECT_EQ(info.size, side);
    EXPECT_TRUE(showsNewPicture(later));
}

// Rectangles are the current run's: one the cockpit no longer gives is empty, not the last run's.
TEST_F(DataServer, ANewRunForgetsTheLastRunsRectangles) {
    const int hms = static_cast<int>(RttDisplay::hms);
    const auto hmsOf = [&](Connection& client) {
        sf::Packet packet;
        TextureInfo info;
        EXPECT_TRUE(client.receiveKind(MessageKind::textureInfo, packet) && decodeTextureInfo(packet, info));
        return sf::IntRect(info.rects[4 * hms], info.rects[4 * hms + 1], info.rects[4 * hms + 2],
                           info.rects[4 * hms + 3]);
    };
    startServing();
    Connection first;
    ASSERT_TRUE(first.open(port, handshakeTexture));
    const simdouble::CockpitRect given = simdouble::displayRect(hms, textureSide);
    EXPECT_EQ(hmsOf(first), sf::IntRect(given.left, given.top, given.width, given.height));
    server.stop();

    editCockpitFiles([](const std::string& line) { return line.rfind("hms", 0) == 0 ? "" : line + "\n"; });
    startServing();
    Connection second;
    ASSERT_TRUE(second.open(port, handshakeTexture));
    EXPECT_EQ(hmsOf(second), sf::IntRect());
}

TEST_F(DataServer, TakenPortLeavesTheServerNotServingUntilTheNextStart) {
    sf::TcpListener holder;
    ASSERT_EQ(holder.listen(port), sf::Socket::Done);
    configure();
    server.start();
    ASSERT_TRUE(waitFor([&] { return !server.isRunning(); }, 10s));
    EXPECT_EQ(server.getServerState(), ServerStopped);
    const std::string line = "Error listening on port " + std::to_string(port) + ", trying to reset socket.";
    const std::string log = serverLog();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
    ASSERT_TRUE(waitFor([&] { return !boxes.boxes().empty(); }, 5s));
    EXPECT_EQ(boxes.boxes().back().text, "Could not listen on port " + std::to_string(port));
    EXPECT_EQ(boxes.boxes().back().style, 16);

    // the next start cleans up the ended run and serves once the port is free
    holder.close();
    server.start();
    ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerServing && canConnect(); }, 10s));
}

// "QUIT" is the last message on every connection: a slow texture reader gets the rest of its frame and
// then "QUIT", however many clients have stopped reading, and the flight data stops after it.
TEST_F(DataServer, StopWithClientsConnectedSaysQuitLastReturnsAndCanStartAgainOnThePort) {
    paintNoise(5);
    startServing();
    Connection flight;
    ASSERT_TRUE(flight.open(port, handshakeFlightData));
    sf::Packet packet;
    ASSERT_TRUE(flight.receiveKind(MessageKind::flightData, packet));
    SlowReader slow(port, handshakeTexture);
    Connection silent;
    ASSERT_TRUE(silent.connect(port));
    std::vector<std::unique_ptr<NonReader>> stuck;
    for (int i = 0; i < 4; ++i) {
        stuck.push_back(std::make_unique<NonReader>(port));
        ASSERT_TRUE(stuck.back()->send(i % 2 == 0 ? handshakeTexture : "HUD"));
    }
    ASSERT_TRUE(waitFor([&] { return slow.count() >= 3 && server.textureClientCount() == 5; }));

    auto stopped = std::async(std::launch::async, [&] { server.stop(); });
    ASSERT_EQ(stopped.wait_for(20s), std::future_status::ready) << "stop hangs";
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.getServerState(), ServerStopped);
    EXPECT_EQ(flight.nextStatus(), statusQuit);
    EXPECT_FALSE(flight.receive(packet)) << "a message after \"QUIT\"";
    EXPECT_TRUE(flight.closed);

    slow.finish();
    EXPECT_EQ(slow.leftOver, 0u) << "a frame was cut";
    ASSERT_FALSE(slow.packets.empty());
    sf::Packet last;
    last.append(slow.packets.back().data(), slow.packets.back().size());
    std::string text;
    EXPECT_TRUE(decodeStatusMessage(last, text));
    EXPECT_EQ(text, statusQuit);

    // a new run listens on the same port at once
    server.start();
    ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerServing; }, 10s));
    Connection again;
    ASSERT_TRUE(waitFor([&] { return again.open(port, handshakeFlightData); }, 5s)) << serverLog();
    EXPECT_TRUE(again.receiveKind(MessageKind::flightData, packet));
    EXPECT_NE(serverLog().find("* KIVO server START"), std::string::npos);
}

// The stall rule holds in every cycle, also in those that send nothing, as while the texture area is
// missing.
TEST_F(DataServer, AClientThatTakesNothingIsDroppedAlsoWhileNoFrameIsSent) {
    paintNoise(3);
    startServing();
    NonReader stuck(port);
    ASSERT_TRUE(stuck.send(handshakeTexture));
    Connection reader;
    ASSERT_TRUE(reader.open(port, handshakeTexture));
    ASSERT_TRUE(waitFor([&] { return server.textureClientCount() == 2; }));
    sf::Packet packet;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(reader.receiveKind(MessageKind::texture, packet)) << "frame " << i;
    }
    std::string error;
    ASSERT_FALSE(areas.recreateTexture(0, error)) << "the area stays missing";
    EXPECT_TRUE(waitFor([&] { return server.textureClientCount() == 1; }, 15s));
    EXPECT_NE(serverLog().find("Texture data client disconnected"), std::string::npos);
    EXPECT_FALSE(reader.closed);
}

// The reader keeps a rectangle that reaches beyond the texture as the cockpit file has it; the layout the
// server sends and the crop of that display are clipped to the texture.
TEST_F(DataServer, RectanglesBeyondTheTextureAreClippedInTheLayoutAndTheCrops) {
    editCockpitFiles([](const std::string& line) {
        return line.rfind("hud", 0) == 0 ? std::string("hud 0 0 0 0 0 0 0 0 0 200 10 300 50\n") : line + "\n";
    });
    startServing();
    const int hud = static_cast<int>(RttDisplay::hud);
    const sf::IntRect clipped(200, 10, textureSide - 200, 40);
    Connection whole;
    ASSERT_TRUE(whole.open(port, handshakeTexture));
    sf::Packet packet;
    ASSERT_TRUE(whole.receiveKind(MessageKind::textureInfo, packet));
    // read as sent, since the client's decoder would clip it too
    std::uint8_t kind = 0;
    std::int32_t size = 0;
    std::int32_t values[4 * rttDisplayCount] = {};
    packet >> kind >> size;
    for (std::int32_t& value : values) {
        packet >> value;
    }
    ASSERT_TRUE(packet);
    EXPECT_EQ(size, textureSide);
    EXPECT_EQ(sf::IntRect(values[4 * hud], values[4 * hud + 1], values[4 * hud + 2], values[4 * hud + 3]),
              clipped);

    Connection single;
    ASSERT_TRUE(single.open(port, "HUD"));
    ASSERT_TRUE(single.receiveKind(MessageKind::textureInfo, packet));
    ASSERT_TRUE(single.receiveKind(MessageKind::texture, packet));
    const std::vector<unsigned char> expected =
        cropOf(areas.texturePixels(), textureSide,
               simdouble::CockpitRect{clipped.left, clipped.top, clipped.width, clipped.height});
    std::vector<unsigned char> crop(expected.size() + 16);
    ASSERT_EQ(decodeTextureMessage(packet, crop.data(), int(crop.size())), int(expected.size()));
    crop.resize(expected.size());
    EXPECT_EQ(crop, expected);
}

TEST_F(DataServer, BesideALocalClientItWaitsForItAndSurvivesItsEnd) {
    configure(true);
    server.start();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.getServerState(), ServerWaitingForSimulator);
    EXPECT_FALSE(canConnect()) << "listens before the local client opened the memory";

    // what the local client does: open the areas, then mark the data valid in the cockpit
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    extractor.resetForRun(true, false);
    ASSERT_TRUE(waitFor([&] { return extractor.open() == 1; }, 5s));
    flightData.dataValid = true;
    ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerServing && canConnect(); }, 10s));
    Connection flight;
    Connection texture;
    ASSERT_TRUE(flight.open(port, handshakeFlightData));
    ASSERT_TRUE(texture.open(port, handshakeTexture));
    sf::Packet packet;
    ASSERT_TRUE(flight.receiveKind(MessageKind::flightData, packet));
    ASSERT_TRUE(texture.receiveKind(MessageKind::texture, packet));

    // the client ends its run and closes its mappings while the server goes on
    extractor.close();
    EXPECT_EQ(flight.nextStatus(), statusUi);
    EXPECT_EQ(texture.nextStatus(), statusUi);
    EXPECT_TRUE(server.isRunning());
    server.stop();
    // "UI" goes on being sent while the cockpit is not shown, so more of it may come before the end
    std::string last;
    do {
        last = flight.nextStatus();
    } while (last == statusUi);
    EXPECT_EQ(last, statusQuit);
}

TEST_F(DataServer, OwnExtractionEndsWithTheSimulatorWindow) {
    startServing();
    Connection flight;
    ASSERT_TRUE(flight.open(port, handshakeFlightData));
    sf::Packet packet;
    ASSERT_TRUE(flight.receiveKind(MessageKind::flightData, packet));
    window.close();
    EXPECT_TRUE(flight.closedByServer());
    EXPECT_EQ(server.getExtractionState(), 0);
    EXPECT_EQ(server.getServerState(), ServerServing);
    EXPECT_TRUE(server.isRunning());
}

// ---- sending without waiting

// A loopback connection whose both ends have tiny buffers: the server's end as a KIVOSocket, the peer raw.
struct TightPair {
    TightPair() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                               ::listen(listener, 1) == 0 &&
                               ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        const int small = 4096;
        const int connecting = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(connecting, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (listening && ::connect(connecting, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const int accepted = ::accept(listener, nullptr, nullptr);
            ::setsockopt(accepted, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            server.adopt(accepted);
            peer = connecting;
        } else {
            ::close(connecting);
        }
        ::close(listener);
    }
    ~TightPair() { ::close(peer); }
    // Reads one whole packet's payload from the peer's end; empty when the connection ended.
    std::vector<unsigned char> readPacket() const {
        unsigned char length[4];
        if (!readAll(length, 4)) {
            return {};
        }
        std::vector<unsigned char> payload((std::size_t(length[0]) << 24) | (std::size_t(length[1]) << 16) |
                                           (std::size_t(length[2]) << 8) | length[3]);
        return readAll(payload.data(), payload.size()) ? payload : std::vector<unsigned char>{};
    }
    bool readAll(unsigned char* into, std::size_t size) const {
        for (std::size_t got = 0; got < size;) {
            const ssize_t result = ::recv(peer, into + got, size - got, 0);
            if (result <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(result);
        }
        return true;
    }

    KIVOSocket server;
    int peer = -1;
};

// A packet of size bytes, each equal to tag.
sf::Packet taggedPacket(std::size_t size, unsigned char tag) {
    sf::Packet packet;
    const std::vector<unsigned char> bytes(size, tag);
    packet.append(bytes.data(), bytes.size());
    return packet;
}

WireFrame taggedFrame(std::size_t size, unsigned char tag) {
    WireFrame frame;
    frame.set(taggedPacket(size, tag));
    return frame;
}

// Frames offered faster than the peer reads are skipped whole, never cut or interleaved; posted
// messages are never skipped and keep their order.
TEST(KIVOSocketSends, BusyClientsSkipFramesButGetEveryPostedMessageWhole) {
    TightPair pair;
    ASSERT_GE(pair.peer, 0);
    constexpr int frames = 120;
    constexpr std::size_t frameBytes = 64 * 1024;
    // tags: frames 0 to 119, posted messages 200 and up, the last one 255
    std::vector<std::vector<unsigned char>> received;
    std::thread reader([&] {
        while (true) {
            std::vector<unsigned char> payload = pair.readPacket();
            if (payload.empty()) {
                return;
            }
            const bool last = payload[0] == 255;
            received.push_back(std::move(payload));
            if (last) {
                return;
            }
            std::this_thread::sleep_for(2ms);
        }
    });
    for (int i = 0; i < frames; ++i) {
        EXPECT_TRUE(pair.server.offer(taggedFrame(frameBytes, static_cast<unsigned char>(i))));
        if (i % 30 == 0) {
            EXPECT_TRUE(pair.server.post(taggedFrame(100, static_cast<unsigned char>(200 + i / 30))));
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(pair.server.post(taggedFrame(10, 255)));
    EXPECT_TRUE(pair.server.finish(10s));
    // the reader then ends, also when something was lost or not sent
    ::shutdown(pair.server.handle(), SHUT_WR);
    reader.join();

    int lastFrame = -1;
    int nextPosted = 200;
    int framesSeen = 0;
    for (const auto& payload : received) {
        const int tag = payload[0];
        EXPECT_EQ(std::count(payload.begin(), payload.end(), payload[0]), std::ptrdiff_t(payload.size()))
            << "packet " << tag << " is mixed with another";
        if (tag < frames) {
            EXPECT_EQ(payload.size(), frameBytes);
            EXPECT_GT(tag, lastFrame);
            lastFrame = tag;
            ++framesSeen;
        } else if (tag != 255) {
            EXPECT_EQ(tag, nextPosted++);
            EXPECT_EQ(payload.size(), 100u);
        }
    }
    EXPECT_EQ(nextPosted, 204) << "a posted message was skipped";
    EXPECT_LT(framesSeen, frames) << "no frame was skipped for the busy reader";
    EXPECT_GT(framesSeen, 1);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back()[0], 255);
    EXPECT_EQ(pair.server.stalledFor(KIVOSocket::Clock::now()), KIVOSocket::Clock::duration::zero());
}

TEST(KIVOSocketSends, APeerThatTakesNothingStallsAndAClosedOneBreaks) {
    TightPair pair;
    ASSERT_GE(pair.peer, 0);
    ASSERT_TRUE(pair.server.offer(taggedFrame(256 * 1024, 1)));
    const auto now = KIVOSocket::Clock::now();
    EXPECT_GE(pair.server.stalledFor(now + 10s), 10s);
    EXPECT_TRUE(pair.server.offer(taggedFrame(16, 2))) << "skipped, not broken";
    EXPECT_FALSE(pair.server.finish(100ms));

    ::close(pair.peer);
    pair.peer = -1;
    EXPECT_TRUE(waitFor([&] { return !pair.server.post(taggedFrame(16, 3)); }, 5s));
}

// Reads whole packets from the peer's end until a packet tagged 255 or the end of the connection.
std::vector<std::vector<unsigned char>> readUntilLast(const TightPair& pair) {
    std::vector<std::vector<unsigned char>> received;
    while (true) {
        std::vector<unsigned char> payload = pair.readPacket();
        if (payload.empty()) {
            return received;
        }
        received.push_back(std::move(payload));
        if (received.back()[0] == 255) {
            return received;
        }
    }
}

// A client that is still taking a frame keeps one layout and one mission train waiting, the newest of
// each, and nothing after its last message; the frame it is taking stays as it was when offered.
TEST(KIVOSocketSends, WaitingLayoutsAndTrainsAreReplacedAndNothingFollowsTheLastMessage) {
    TightPair pair;
    ASSERT_GE(pair.peer, 0);
    constexpr std::size_t frameBytes = 256 * 1024;
    WireFrame frame = taggedFrame(frameBytes, 1);
    ASSERT_TRUE(pair.server.offer(frame));
    ASSERT_TRUE(pair.server.owes());
    frame.set(taggedPacket(frameBytes, 2));
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(pair.server.post(taggedFrame(1000, i == 499 ? 99 : 10), PostedSort::layout));
        ASSERT_TRUE(pair.server.post(taggedFrame(3000, i == 499 ? 98 : 20), PostedSort::missionData));
        ASSERT_TRUE(pair.server.offer(frame));
    }
    EXPECT_LE(pair.server.owedBytes(), frameBytes + 4 + 4000 + 8);
    ASSERT_TRUE(pair.server.postLast(taggedFrame(10, 255)));
    EXPECT_TRUE(pair.server.post(taggedFrame(10, 30)));
    EXPECT_TRUE(pair.server.offer(frame));

    std::thread reader;
    std::vector<std::vector<unsigned char>> received;
    reader = std::thread([&] { received = readUntilLast(pair); });
    EXPECT_TRUE(pair.server.finish(10s));
    ::shutdown(pair.server.handle(), SHUT_WR);
    reader.join();
    std::vector<std::pair<int, std::size_t>> seen;
    for (const auto& payload : received) {
        EXPECT_EQ(std::count(payload.begin(), payload.end(), payload[0]), std::ptrdiff_t(payload.size()));
        seen.emplace_back(payload[0], payload.size());
    }
    const std::vector<std::pair<int, std::size_t>> expected = {
        {1, frameBytes}, {99, 1000}, {98, 3000}, {255, 10}};
    EXPECT_EQ(seen, expected);
}

TEST(KIVOSocketSends, AClientTooFarBehindIsGivenUp) {
    TightPair pair;
    ASSERT_GE(pair.peer, 0);
    ASSERT_TRUE(pair.server.offer(taggedFrame(256 * 1024, 1)));
    int posted = 0;
    while (posted < 100 && pair.server.post(taggedFrame(32 * 1024, 2))) {
        ++posted;
    }
    EXPECT_LT(posted, 100);
    EXPECT_TRUE(pair.server.overrun());
    EXPECT_LE(pair.server.owedBytes(), 256 * 1024 + 4 + KIVOSocket::maxQueuedBytes);
}

// ---- the handshake reader

std::vector<unsigned char> wireOf(const sf::Packet& packet) {
    std::vector<unsigned char> wire(4 + packet.getDataSize());
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(packet.getDataSize()));
    std::memcpy(wire.data(), &length, 4);
    std::memcpy(wire.data() + 4, packet.getData(), packet.getDataSize());
    return wire;
}

std::vector<unsigned char> handshakeWire(const std::string& text) {
    sf::Packet packet;
    buildHandshake(packet, text);
    return wireOf(packet);
}

TEST(HandshakeReader, AcceptsTheKnownNamesByteByByteAndRejectsTheRest) {
    struct Case {
        std::vector<unsigned char> wire;
        HandshakeReader::Status expected;
        bool texture;
        int kind;
    };
    std::vector<unsigned char> overlong = {0xFF, 0xFF, 0xFF, 0xF0};
    std::vector<unsigned char> innerCountTooLong = {0, 0, 0, 7, 0, 0, 0, 9, 'H', 'U', 'D'};
    std::vector<unsigned char> tooShortForACount = {0, 0, 0, 2, 0, 0};
    const std::vector<Case> cases = {
        {handshakeWire("FLIGHTDATA"), HandshakeReader::Status::accepted, false, fullClientKind},
        {handshakeWire("LIGHTFLIGHTDATA"), HandshakeReader::Status::accepted, false, lightClientKind},
        {handshakeWire("TEXTURE"), HandshakeReader::Status::accepted, true, fullClientKind},
        {handshakeWire("DED"), HandshakeReader::Status::accepted, true, 5},
        {handshakeWire("texture"), HandshakeReader::Status::rejected, false, 0},
        {handshakeWire(std::string(200, 'A')), HandshakeReader::Status::rejected, false, 0},
        {overlong, HandshakeReader::Status::rejected, false, 0},
        {innerCountTooLong, HandshakeReader::Status::rejected, false, 0},
        {tooShortForACount, HandshakeReader::Status::rejected, false, 0},
    };
    for (const Case& c : cases) {
        HandshakeReader reader;
        HandshakeReader::Status status = HandshakeReader::Status::incomplete;
        for (std::size_t i = 0; i < c.wire.size() && status == HandshakeReader::Status::incomplete; ++i) {
            status = reader.feed(&c.wire[i], 1);
        }
        EXPECT_EQ(status, c.expected) << c.wire.size() << " bytes";
        EXPECT_EQ(reader.wanted(), 0u);
        if (status == HandshakeReader::Status::accepted) {
            EXPECT_EQ(reader.handshake().texture, c.texture);
            EXPECT_EQ(reader.handshake().kind, c.kind);
        }
    }
    // bytes beyond the packet are not the handshake's
    HandshakeReader reader;
    std::vector<unsigned char> more = handshakeWire("HUD");
    more.push_back('x');
    EXPECT_EQ(reader.feed(more.data(), more.size()), HandshakeReader::Status::rejected);
}

// ---- the mission data

class MissionFiles : public ::testing::Test {
protected:
    std::string cartridge(const std::string& text) const {
        folder.write("Ghost.ini", text);
        return folder.file("Ghost.ini");
    }
    std::string briefing(int rows) const {
        std::string text = "Mission\nSteerpoints:\n\t#\tAction\tTime\t4\t5\t6\t7\t8\tAlt\n";
        for (int i = 0; i < rows; ++i) {
            text += "\t" + std::to_string(i + 1) + "\tNav\t08:00:" + std::to_string(10 + i) +
                    "extra\t4\t5\t6\t7\t8\t" + std::to_string(100 * i) + "\n";
        }
        folder.write("Briefing.txt", text + "\nafter the table\n");
        return folder.file("Briefing.txt");
    }
    TempFolder folder;
};

TEST_F(MissionFiles, CartridgeValuesAndDefaults) {
    const MissionTrain train = readMissionTrain(cartridge("[STPT]\n"
                                                          "target_0=100.5,200.25,3000,2\n"
                                                          "target_1=0,0,0,0\n"
                                                          "target_3=,,5,,6\n"
                                                          "lineSTPT_0=7,8\n"
                                                          "ppt_0=1,2,skipped,15000, LongThreatName\n"
                                                          "ppt_1=1,2,3,4\n"
                                                          "[ICP]\n"),
                                                folder.file("none.txt"));
    const SteerpointItem& first = train.steerpoints[0];
    EXPECT_EQ(first.a, 200.25f);
    EXPECT_EQ(first.b, 100.5f);
    EXPECT_EQ(first.altitude, -3000.0f);
    EXPECT_EQ(first.action, 2);
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(train.steerpoints[1].slot, -1) << "four zeros";
    EXPECT_EQ(train.steerpoints[2].slot, 2) << "missing key";
    EXPECT_EQ(train.steerpoints[2].a, 0.0f);
    // runs of commas are one separator
    EXPECT_EQ(train.steerpoints[3].b, 5.0f);
    EXPECT_EQ(train.steerpoints[3].a, 6.0f);
    EXPECT_EQ(train.linePoints[0].a, 8.0f);
    EXPECT_EQ(train.linePoints[0].b, 7.0f);
    EXPECT_EQ(train.ppts[0].c, 15000.0f);
    EXPECT_EQ(train.ppts[0].name, "LongThrea");
    EXPECT_EQ(train.ppts[1].name, "");
    EXPECT_EQ(train.ppts[2].name, " ");
    EXPECT_EQ(train.alowAgl, 500);
    EXPECT_EQ(train.alowMsl, 14000);
    EXPECT_EQ(train.bingo, 0.0f);

    const MissionTrain icp = readMissionTrain(
        cartridge("[ICP]\nAlow AGL=300\nAlow MSL=9000\nBingo_Fuel=2500.5\n"), folder.file("none.txt"));
    EXPECT_EQ(icp.alowAgl, 300);
    EXPECT_EQ(icp.alowMsl, 9000);
    EXPECT_EQ(icp.bingo, 2500.5f);

    // a path the simulator's reader could not open gives every default
    const MissionTrain far = readMissionTrain(folder.file(std::string(300, 'x')), "");
    EXPECT_EQ(far.steerpoints[5].slot, 5);
    EXPECT_EQ(far.alowAgl, 500);
}

TEST_F(MissionFiles, BriefingRowsAreCutOrFilledToTwentyFour) {
    const struct {
        int rows;
        int real;
    } cases[] = {{30, 24}, {3, 3}, {-1, 0}};
    for (const auto& c : cases) {
        const std::string path = c.rows < 0 ? folder.file("missing.txt") : briefing(c.rows);
        const MissionTrain train = readMissionTrain("", path);
        for (int i = 0; i < trainBriefingRows; ++i) {
            const BriefingRowItem& row = train.briefing[i];
            if (i < c.real) {
                EXPECT_EQ(row.value, 100.0f * i) << c.rows << " rows, row " << i;
                EXPECT_EQ(row.time, "08:00:" + std::to_string(10 + i).substr(0, 2)) << "cut to 8";
            } else {
                EXPECT_EQ(row.value, briefingFillerValue) << c.rows << " rows, row " << i;
                EXPECT_EQ(row.time, "---");
            }
        }
    }
}

} // namespace
