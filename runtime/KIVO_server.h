#pragma once

// The data server: streams the simulator's flight data, mission data and cockpit texture to display
// clients on other machines, and starts the key server beside it.

#include "runtime/PendingConnections.h"
#include "simlink/AdoptedTcpSocket.h"
#include "simlink/CockpitRtt.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/NetworkMessages.h"
#include "simlink/ReusableTcpListener.h"
#include "simlink/SimulatorAreas.h"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One or more packets in their wire form (length field first), built once and sent unchanged to many
// clients. The bytes are shared with the clients still sending them and never change under them: setting
// a frame again while a client holds its bytes gives the frame new ones.
class WireFrame {
public:
    using Bytes = std::shared_ptr<const std::vector<char>>;

    // Holds packet alone.
    void set(const sf::Packet& packet);
    // Adds packet after the ones held, so that they go out together, one right after the other.
    void append(const sf::Packet& packet);
    // Leaves nothing to send, as for a cycle whose frame could not be built.
    void clear();
    bool empty() const { return !bytes || bytes->empty(); }
    // The wire bytes.
    const char* data() const { return bytes ? bytes->data() : nullptr; }
    std::size_t size() const { return bytes ? bytes->size() : 0; }
    // The wire bytes, for a client that keeps them until they are sent.
    Bytes shared() const { return bytes; }

private:
    // Bytes no client holds, ready to be written.
    std::vector<char>& unshared();

    std::shared_ptr<std::vector<char>> bytes;
};

// What a posted message is: a newer one of the same sort takes the place of one that has not begun to go
// out, so a client that reads slowly never piles up layouts or mission data it would only skip.
enum class PostedSort { single, layout, missionData };

// One client connection with the kind its handshake asked for. Sends never wait: what the socket cannot
// take yet is kept and finished before anything else goes out, so a packet is never split by another.
class KIVOSocket : public AdoptedTcpSocket {
public:
    using Clock = std::chrono::steady_clock;

    // Most bytes that may wait behind the message going out; a client further behind is given up on.
    static constexpr std::size_t maxQueuedBytes = 256 * 1024;

    ~KIVOSocket() override = default;

    // Sends what is still owed, then frame when nothing is owed any more; a client still taking an earlier
    // message skips this one and gets a later one. False when the connection broke.
    bool offer(const WireFrame& frame);
    // Sends what is still owed, then frame, keeping what the socket cannot take yet: never skipped, but it
    // replaces a waiting message of the same sort. False when the connection broke or the client is more
    // than maxQueuedBytes behind (see overrun).
    bool post(const WireFrame& frame, PostedSort sort = PostedSort::single);
    // Posts frame as the last message: nothing offered or posted afterwards goes out.
    bool postLast(const WireFrame& frame);
    // Sends what is still owed without waiting; false when the connection broke.
    bool sendOwed();
    // Sends what is still owed, waiting up to limit for the socket; true when nothing is owed any more.
    bool finish(std::chrono::milliseconds limit);
    // True while bytes are owed on a connection that has not broken.
    bool owes() const { return !owed.empty() && !broken; }
    // Bytes still to send.
    std::size_t owedBytes() const;
    // How long the client has owed bytes without taking any; zero while it owes nothing.
    Clock::duration stalledFor(Clock::time_point now) const;
    // True once a post found the client too far behind.
    bool overrun() const { return tooFarBehind; }

    // fullClientKind, lightClientKind on the flight list, or 0 to 5 for a single-display client.
    int kind = fullClientKind;

private:
    // A message that has not gone out whole yet.
    struct Owed {
        WireFrame::Bytes bytes;
        std::size_t sent = 0;
        PostedSort sort = PostedSort::single;
    };

    // Writes frame and keeps the rest of it as owed.
    bool start(const WireFrame& frame, PostedSort sort);

    std::deque<Owed> owed;
    Clock::time_point lastProgress;
    bool broken = false;
    bool tooFarBehind = false;
    bool lastPosted = false;
};

// Reads a client's handshake packet from the bytes as they arrive, without trusting its length field.
class HandshakeReader {
public:
    enum class Status { incomplete, accepted, rejected };

    // How many more bytes the packet needs; never more than a whole handshake.
    std::size_t wanted() const;
    // Takes up to wanted() bytes; more are refused as a broken handshake.
    Status feed(const unsigned char* data, std::size_t size);
    // What the handshake asked for, once accepted.
    const Handshake& handshake() const { return result; }

private:
    std::vector<unsigned char> bytes;
    Handshake result;
    Status status = Status::incomplete;
};

// The mission data that follows message kind 5, as the pilot's files give it.
struct MissionTrain {
    std::array<SteerpointItem, trainSteerpoints> steerpoints{};
    std::array<LinePointItem, trainLinePoints> linePoints{};
    std::array<PptItem, trainPpts> ppts{};
    std::int32_t alowAgl = 500;
    std::int32_t alowMsl = 14000;
    float bingo = 0;
    std::array<BriefingRowItem, trainBriefingRows> briefing{};
};

// Reads the pilot's data-cartridge file and the briefing; missing values and rows get their defaults.
MissionTrain readMissionTrain(const std::string& dtcPath, const std::string& briefingPath);

// Server states.
enum ServerState : int { ServerStopped = 0, ServerWaitingForSimulator = 1, ServerServing = 2 };

class KIVO_server {
public:
    // The one data server, built on first use.
    static KIVO_server& instance();
    KIVO_server(const KIVO_server&) = delete;
    KIVO_server& operator=(const KIVO_server&) = delete;

    // Reads the settings and starts the accept thread, which waits for the simulator and then serves.
    // Callers test isRunning first.
    void start();
    // Says "QUIT" to every client, ends every thread and closes every connection. Also cleans up after a
    // run whose accept thread ended by itself.
    void stop();

    // True between start and stop, false again when the server gave up (no simulator, no port).
    bool isRunning() const { return running.load(); }
    // One of ServerState.
    int getServerState() const { return serverState.load(); }
    // Client machines: distinct addresses of the full and light connections, counted per list.
    int getClientCount() const { return flightMachines.load() + textureMachines.load(); }
    // Connections on each list; single-display clients included.
    int flightClientCount() const;
    int textureClientCount() const;
    // The last poll result: 0 simulator gone, 1 3D cockpit shown, 2 elsewhere.
    int getExtractionState() const { return extractionState.load(); }
    // Connections accepted that have not sent their whole handshake yet.
    int waitingHandshakeCount() const { return waitingHandshakes.load(); }
    // How many connections may wait for their handshake and for how long; taken at the next start, and
    // only to be set while the server is stopped.
    void setHandshakeLimits(WaitingLimits limits) { handshakeLimits = limits; }

private:
    KIVO_server() = default;
    ~KIVO_server();

    using Clients = std::list<std::unique_ptr<KIVOSocket>>;
    // One list of clients and the lock that guards it.
    struct ClientList {
        Clients& clients;
        std::mutex& mutex;
    };
    struct Pending;
    // One crop of the texture for the single-display clients of a kind, compressed once per cycle.
    struct TextureRegion {
        sf::IntRect rect;
        TextureMessageBuilder builder;
        WireFrame frame;
    };

    void readSettings();
    void acceptLoop();
    bool openAreas();
    int waitForSimulator();
    bool waitForLocalClient();
    bool listenOnPort();
    void closeListener();
    void acceptConnections();
    void dispatch(std::unique_ptr<KIVOSocket> socket, const Handshake& handshake);

    void flightDataLoop();
    int poll();
    int pollLocalClient(bool build);
    void sendFlightData();
    void sendDtcHeader();
    void sendDtc(const sf::Packet& header);

    void textureLoop();
    void sendTextureInfo();
    bool loadTextureRects();
    void setupRegions();
    // Builds this cycle's whole frame, or none; false when the texture is not mapped this cycle.
    bool buildTextureMessage();
    // Builds this cycle's crops, or none when the texture is not mapped.
    void updateRegions(bool mapped);
    void sendTextures(bool inCockpit);

    void sendQuit();
    void joinAndClean();
    void drop(Clients& clients, Clients::iterator& at, const char* line);
    void recountFlight();
    void recountTexture();
    // Waits for the next cycle, meanwhile sending what clients are owed as their sockets take it.
    void pace(std::chrono::steady_clock::time_point& cycle, const ClientList& list);
    // Sends what the clients of lists owe as their sockets take it, until nothing is owed or until; a
    // client that has taken nothing for giveUpAfter no longer holds up the wait.
    void sendOwedUntil(std::initializer_list<ClientList> lists, std::chrono::steady_clock::time_point until,
                       std::chrono::steady_clock::duration giveUpAfter);

    std::atomic<bool> running{false};
    bool keyServer = false;
    bool keyServerStarted = false;
    bool runServer = false;
    bool textureExtraction = false;
    bool textureHook = false;
    float period = 1.0f / 30.0f;
    // Set while stop says "QUIT": a client that connects meanwhile hears it too.
    std::atomic<bool> quitting{false};
    std::atomic<int> extractionState{2};
    std::atomic<int> serverState{ServerStopped};
    std::atomic<int> waitingHandshakes{0};
    WaitingLimits handshakeLimits;
    std::atomic<int> flightMachines{0};
    std::atomic<int> textureMachines{0};
    ReusableTcpListener listener;
    std::uint32_t port = 0;
    std::atomic<bool> dtcPending{true};
    std::atomic<bool> textureInfoPending{true};

    // The server maps the simulator's areas itself, so that a display client of the same process that
    // closes its own mappings never pulls them from under the server's threads.
    SimulatorAreas areas;

    // Flight thread's own.
    DedScrapeState dedState;
    sf::Packet flightPacket;
    WireFrame flightFrame;

    // Texture thread's own, except regions, which textureClientsMutex guards.
    RttRects rects{};
    int textureSize = 0;
    TextureMessageBuilder wholeBuilder;
    sf::Packet texturePacket;
    WireFrame textureFrame;
    std::array<std::unique_ptr<TextureRegion>, handshakeDisplays.size()> regions;

    mutable std::mutex flightClientsMutex;
    mutable std::mutex textureClientsMutex;
    Clients flightClients;
    Clients textureClients;

    std::thread acceptThread;
    std::thread flightThread;
    std::thread textureThread;
};
