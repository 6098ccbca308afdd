#pragma once

// The display client: shows the gauges of the current layout in its display windows and redraws them
// every period from the simulator's data, read on this machine or received from a data server.

#include "runtime/DataCartridge.h"
#include "runtime/GaugeFactory.h"
#include "runtime/KIVOWindow.h"
#include "runtime/TextureHandOver.h"
#include "simlink/CallbackBinding.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/NetworkMessages.h"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/Packet.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <tinyxml2.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The period a missing, zero, negative or unreadable refresh rate gives: 30 frames a second.
inline constexpr float defaultClientPeriod = 1.0f / 30.0f;

// How long one attempt to reach the data server may take.
inline constexpr float serverConnectSeconds = 5.0f;

// The client's settings as start read them; every gauge's texture loads and the key sender use a copy.
struct ClientSettings {
    std::uint32_t noMipmap = 1;
    std::uint32_t noSmooth = 1;
    bool remote = false;
    bool textureHook = false;
    bool local = true;
    bool sync = false;
    bool exportCP60Textures = true;
    std::int32_t port = 0;
    float period = defaultClientPeriod;
    std::string serverHost;
};

// Client status values.
enum ClientState : int {
    ClientStopped = 0,
    ClientWaitingForSimulator = 1,
    ClientConnecting = 2,
    ClientRunningLocal = 3,
    ClientConnected = 4,
};

class KIVO_client {
public:
    // The one client, built on first use.
    static KIVO_client& instance();
    KIVO_client(const KIVO_client&) = delete;
    KIVO_client& operator=(const KIVO_client&) = delete;

    // A copy of the settings.
    ClientSettings getSettings() const;
    // Reads the configuration and the layout, opens the windows, builds the gauges and starts the frame
    // thread. Runs on the thread that dispatches the windows' events. Nothing when already running.
    void start();
    // Ends the frame thread, closes the windows and forgets the textures; then stops the data server when
    // the client was started to run it (APPS/Client runserver "true"). Nothing when stopped.
    void stop();
    // The display window of a name, null when the layout has none.
    KIVOWindow* windowByName(const std::string& name) const;
    // The first gauge of a name, null when none; only while the client runs.
    Gauge* findGauge(const std::string& name) const;
    // Waits for the frame thread when it runs.
    void joinRunThread();

    // True between start and stop.
    bool isRunning() const { return running.load(); }
    // One of ClientState.
    int getStatus() const { return status.load(); }
    // Set when the user asked to close the client; the UI or tray loop acts on it.
    bool isCloseRequested() const { return closeRequested.load(); }
    // Set by the UI's exit command; cleared by the one who carries it out.
    void setCloseRequested(bool requested) { closeRequested.store(requested); }
    // Returns whether a close was requested and clears the request, so that it is carried out once.
    bool takeCloseRequest() { return closeRequested.exchange(false); }
    // True while the frame thread runs.
    bool isFrameThreadRunning() const { return frameThreadActive.load(); }
    // The number of frames drawn since start.
    std::uint64_t framesDrawn() const { return frameCount.load(); }
    // Remote mode: when the last byte of the texture message the last drawn frame showed was read, in
    // steady_clock nanoseconds since its epoch; 0 before the first. Lets a bench time texture latency.
    std::int64_t drawnTextureArrival() const { return drawnArrival.load(); }
    // Where the time of the last drawn texture went, steady-clock nanoseconds since its epoch: its last
    // byte read, decoded and handed over, taken by the frame and uploaded, and the frame drawn and shown.
    struct TextureTiming {
        std::int64_t arrival = 0;
        std::int64_t published = 0;
        std::int64_t taken = 0;
        std::int64_t uploaded = 0;
        std::int64_t drawn = 0;
    };
    TextureTiming drawnTextureTiming() const {
        std::lock_guard lock(timingMutex);
        return drawnTiming;
    }

    // Bullseye position for the tactical map, in the campaign grid: both halves of one update.
    sf::Vector2i getBullseye() const {
        const std::uint64_t both = bullseye.load();
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(both >> 32)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(both))};
    }
    // Sets the bullseye as mission data does; the tools that draw the map without a simulator use it too.
    void setBullseye(std::int32_t x, std::int32_t y) {
        bullseye.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
                       static_cast<std::uint32_t>(y));
    }
    // The data cartridge; the frame thread fills it, gauges read it on the same thread.
    DataCartridge dtc;

    // What the command table runs once the gauges exist, before the frame thread starts: it looks up its
    // gauge targets. Set by the layer that owns the commands.
    static void setGaugesBuiltHook(std::function<void()> hook);

    // Replaces how a pass asks whether the right button was pressed over a window that has the focus; tests
    // give their own. An empty function puts back the mouse and focus of the windowing system.
    static void setCloseClickInput(std::function<bool(const KIVOWindow& window)> input);

    // Hands the cockpit texture's nine rectangles (left, top, width, height each) to the texture gauges.
    void assignRttRects(const std::array<int, 36>& values);
    // One pass over the windows: events, keys, background, every gauge, display, close prompt.
    void renderWindows();

private:
    // Builds the data server first, so that it outlives the client: the client's destructor may stop it.
    KIVO_client();
    ~KIVO_client();

    void readSettings();
    void createWindows();
    // Opens the window of one entry of a layout of windowCount windows. False when its mask could not be
    // made (the window then runs unmasked).
    bool createLayoutWindow(const tinyxml2::XMLElement* element, int windowCount);
    void readBullseye();
    void run();
    void startLocal(sf::Clock& clock);
    bool waitForSimulator(sf::Clock& clock);
    bool localFrame();
    void firstFrameWork();
    void fireBindings();
    void endRun(bool local);
    void pace(sf::Clock& clock);
    bool askToClose(KIVOWindow& window);

    // One connection to the data server. The attempt to connect gives up when the client stops; packets
    // are read with a cap on their size, also on a non-blocking socket, where one may come in parts; and
    // the stopping thread can wake a receive that blocks.
    class ServerConnection : public sf::TcpSocket {
    public:
        // Done, Error (refused or unreachable: worth another attempt), NotReady (no answer in time) or
        // Disconnected (the client stopped).
        sf::Socket::Status connectTo(const sf::IpAddress& address, unsigned short port, sf::Time timeout,
                                     const std::atomic<bool>& keepGoing);
        // Done with one whole packet, NotReady while a non-blocking socket has no whole packet yet, else
        // the failure. A packet larger than maxBytes breaks the connection for good, since the stream
        // cannot be followed past it.
        sf::Socket::Status receivePacket(sf::Packet& packet, std::size_t maxBytes);
        // Wakes a receive blocked on this connection and fails every later one; any thread.
        void interrupt();
        // Closes the connection once no thread uses it.
        void release();

    private:
        void forgetPartialPacket();

        std::mutex handleMutex;
        bool broken = false;
        std::array<unsigned char, 4> header{};
        std::size_t headerRead = 0;
        std::vector<char> body;
        std::size_t bodySize = 0;
        std::size_t bodyRead = 0;
    };

    void startRemote();
    void remoteFrame();
    bool connectToServer(ServerConnection& connection);
    void flightDataThread();
    void textureThread();
    bool receiveTextureMessage();
    // Frame thread: takes the newest decoded picture into the pixel buffer and uploads it, if there is one
    // of the texture's size; under the texture lock.
    void uploadNewPicture();
    void receiveDTC(DataCartridge& received);
    void receiveBriefing(DataCartridge& received);
    void publishDataCartridge(const DataCartridge& received);
    // Hands a record the flight-data thread read to the frame thread, which copies it into flightData at
    // the start of its next frame; the record's validity goes into flightData at once.
    void publishFlightData(const FlightDataRecord& record);
    // Clears the validity of flightData and of a record not yet taken over; any receive thread.
    void invalidateFlightData();
    void interruptConnections();
    void joinReceiveThreads();

    mutable std::mutex settingsMutex;
    ClientSettings settings;

    std::map<std::string, std::unique_ptr<KIVOWindow>> windows;
    KIVOWindow* mainWindow = nullptr;

    std::atomic<bool> running{false};
    // The data server runs with this client and stops with it.
    std::atomic<bool> serverRunsWithClient{false};
    std::atomic<int> status{ClientStopped};
    std::atomic<bool> closeRequested{false};
    std::atomic<bool> closePromptOpen{false};
    std::atomic<bool> frameThreadActive{false};
    std::atomic<std::uint64_t> frameCount{0};
    std::atomic<std::int64_t> drawnArrival{0};
    mutable std::mutex timingMutex;
    TextureTiming drawnTiming;
    // the times of the picture now in the pixel buffer; the frame thread's own
    TextureTiming bufferTiming;
    // the decoded pictures on their way from the texture connection to the pixel buffer
    TextureHandOver textureHandOver;
    // one value, since the frame thread draws what the network thread receives
    // x in the high half, y in the low one: a pair of int32 is not lock-free as an atomic of its own
    std::atomic<std::uint64_t> bullseye{0};
    bool firstFrame = true;
    // windows over which the right button was down in the last pass; the frame thread's own
    std::set<const KIVOWindow*> rightButtonHeld;

    GaugeList gauges;
    std::vector<CallbackBinding> bindings;
    std::atomic<bool> textureExtractionNeeded{false};
    std::atomic<bool> dataExtractionNeeded{false};
    std::thread runThread;

    ServerConnection flightSocket;
    ServerConnection textureSocket;
    std::thread flightThread;
    // runs textureThread
    std::thread textureReceiver;
    // sync mode: the texture connection is open and the frame thread reads it
    std::atomic<bool> textureSyncReady{false};
    // the texture connection said "QUIT" or failed
    std::atomic<bool> textureEnded{false};
    // the largest texture side a kind 6 of this connection announced, 0 before; sizes the packet cap
    int receivedTextureSize = 0;
    // the side the last kind 6 announced, 0 before; the frames that follow it have that side
    int announcedTextureSize = 0;
    // What the receive threads hand to the frame thread, which owns the gauges and the data cartridge.
    std::mutex receivedMutex;
    // the last texture information; the frame thread makes the texture and hands out its rectangles
    std::optional<TextureInfo> receivedTextureInfo;
    std::optional<DataCartridge> receivedDtc;
    // the last record the flight-data thread read; the frame thread copies it into flightData, which the
    // gauges read while drawing
    std::optional<FlightDataRecord> receivedFlightData;
};
