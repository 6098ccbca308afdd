// The display client in remote mode against a data server of the test's own on loopback: every message
// is made with the system's builders (or broken on purpose), and the test watches what the client makes of
// it in the flight-data record, the data cartridge, the cockpit texture's pixels and its gauges.

#include "runtime/KIVO_client.h"

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "runtime/GaugeFactory.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/NetworkMessages.h"
#include "simlink/SharedMemoryExtractor.h"
#include "simlink/SimFlightData.h"

#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the client handed to the texture gauge, and on which thread.
struct RectTrace {
    std::mutex mutex;
    std::vector<sf::IntRect> rects;
    std::vector<std::thread::id> threads;
    std::thread::id drawThread;
    const sf::Texture* texture = nullptr;
};
RectTrace rectTrace;

// While set, the frame thread waits in the gauge's draw (at most 10 s); drawHeld says it is there.
std::atomic<bool> holdDraw{false};
std::atomic<bool> drawHeld{false};

class RectGauge : public Gauge {
public:
    using Gauge::Gauge;
    void setTexture(const sf::Texture* texture) override {
        std::lock_guard lock(rectTrace.mutex);
        rectTrace.texture = texture;
    }
    void setTextureRect(sf::IntRect rect) override {
        std::lock_guard lock(rectTrace.mutex);
        rectTrace.rects.push_back(rect);
        rectTrace.threads.push_back(std::this_thread::get_id());
    }
    void draw(KIVOWindow*) override {
        {
            std::lock_guard lock(rectTrace.mutex);
            rectTrace.drawThread = std::this_thread::get_id();
        }
        drawHeld = holdDraw.load();
        waitFor([] { return !holdDraw.load(); });
        drawHeld = false;
    }
};

// The airspeed the gauges last drew with, read on the frame thread as every gauge reads the record.
std::atomic<float> drawnKias{0};

class DataGauge : public Gauge {
public:
    using Gauge::Gauge;
    void draw(KIVOWindow*) override { drawnKias = flightData.kias; }
};

// One accepted client connection of the test server.
struct Peer {
    std::unique_ptr<sf::TcpSocket> socket = std::make_unique<sf::TcpSocket>();
    std::string handshake;

    bool send(sf::Packet& packet) { return socket->send(packet) == sf::Socket::Done; }
    // A length field and then exactly these bytes, whatever they hold.
    bool sendRaw(std::uint32_t length, const std::vector<char>& bytes) {
        std::vector<char> wire = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
        wire.insert(wire.end(), bytes.begin(), bytes.end());
        return socket->send(wire.data(), wire.size()) == sf::Socket::Done;
    }
    bool sendBytes(const std::vector<char>& bytes) { return sendRaw(std::uint32_t(bytes.size()), bytes); }
    bool sendStatus(const std::string& text) {
        sf::Packet packet;
        buildStatusMessage(packet, text);
        return send(packet);
    }
};

std::vector<char> bytesOf(const sf::Packet& packet) {
    const char* data = static_cast<const char*>(packet.getData());
    return std::vector<char>(data, data + packet.getDataSize());
}

// A data server on loopback that accepts when told to and reads each client's handshake.
class TestServer {
public:
    TestServer() {
        listening = listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done;
    }

    unsigned short port() const { return listener.getLocalPort(); }
    bool isListening() const { return listening; }

    // The next client with its handshake text; an empty handshake when none came in time.
    Peer accept() {
        Peer peer;
        sf::SocketSelector selector;
        selector.add(listener);
        if (!selector.wait(sf::seconds(10)) || listener.accept(*peer.socket) != sf::Socket::Done) {
            return peer;
        }
        sf::SocketSelector reading;
        reading.add(*peer.socket);
        sf::Packet packet;
        std::string text;
        if (reading.wait(sf::seconds(10)) && peer.socket->receive(packet) == sf::Socket::Done &&
            getText(packet, text, maxHandshakeBytes)) {
            peer.handshake = text;
        }
        return peer;
    }

    // The two connections of a client with flight and texture gauges, in whatever order they came.
    bool acceptBoth(Peer& flight, Peer& texture) {
        for (int i = 0; i < 2; ++i) {
            Peer peer = accept();
            if (peer.handshake == handshakeFlightData) {
                flight = std::move(peer);
            } else if (peer.handshake == handshakeTexture) {
                texture = std::move(peer);
            }
        }
        return !flight.handshake.empty() && !texture.handshake.empty();
    }

private:
    sf::TcpListener listener;
    bool listening = false;
};

void sendMissionData(Peer& peer, const MissionHeader& header, const std::vector<SteerpointItem>& steerpoints,
                     const std::vector<PptItem>& ppts, float bingo,
                     const std::vector<BriefingRowItem>& briefing) {
    sf::Packet packet;
    buildMissionHeader(packet, header);
    peer.send(packet);
    for (int i = 0; i < trainSteerpoints; ++i) {
        SteerpointItem item;
        item.slot = i;
        buildSteerpointItem(packet, i < int(steerpoints.size()) ? steerpoints[i] : item);
        peer.send(packet);
    }
    for (int i = 0; i < trainLinePoints; ++i) {
        buildLinePointItem(packet, {float(i), float(-i)});
        peer.send(packet);
    }
    for (int i = 0; i < trainPpts; ++i) {
        buildPptItem(packet, i < int(ppts.size()) ? ppts[i] : PptItem{});
        peer.send(packet);
    }
    buildIntegerItem(packet, 600);
    peer.send(packet);
    buildIntegerItem(packet, 15000);
    peer.send(packet);
    buildFloatItem(packet, bingo);
    peer.send(packet);
    for (int i = 0; i < trainBriefingRows; ++i) {
        buildBriefingRowItem(packet, i < int(briefing.size()) ? briefing[i]
                                                              : BriefingRowItem{briefingFillerValue, "---"});
        peer.send(packet);
    }
}

void sendFlightData(Peer& peer, float kias) {
    SimFlightData area1{};
    SimFlightData2 area2{};
    area1.kias = kias;
    DedScrapeState state;
    sf::Packet packet;
    buildFlightDataMessage(packet, area1, area2, state);
    peer.send(packet);
}

// A picture of side size whose bytes tell it from another of a different seed.
std::vector<unsigned char> picture(int size, int seed) {
    std::vector<unsigned char> pixels(std::size_t(size) * size * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>((i * 7 + seed * 31) % 251);
    }
    return pixels;
}

TextureInfo textureInfo(int size) {
    TextureInfo info;
    info.size = size;
    for (int display = 0; display < rttDisplayCount; ++display) {
        info.rects[4 * display] = display;
        info.rects[4 * display + 1] = 2 * display;
        info.rects[4 * display + 2] = 16;
        info.rects[4 * display + 3] = 8;
    }
    return info;
}

// The texture and the pixel buffer are made and filled on the client's threads under this lock.
sf::Vector2u textureSize() {
    std::lock_guard lock(textureMutex);
    return SharedMemoryExtractor::instance().sharedTexture().getSize();
}

int pixelBytes() {
    std::lock_guard lock(textureMutex);
    return SharedMemoryExtractor::instance().pixelBufferBytes();
}

bool pixelsEqual(const std::vector<unsigned char>& expected) {
    std::lock_guard lock(textureMutex);
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    return extractor.pixelBufferBytes() == int(expected.size()) &&
           std::memcmp(extractor.pixelBuffer(), expected.data(), expected.size()) == 0;
}

class ClientRemote : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(useInputTestDisplay());
        ASSERT_TRUE(server.isListening());
        GaugeFactory::instance().registerCreator(
            "SPEEDBRAKE", [](const std::string& name) { return std::make_unique<DataGauge>(name); });
        GaugeFactory::instance().registerCreator(
            "RWR", [](const std::string& name) { return std::make_unique<RectGauge>(name); });
        {
            std::lock_guard lock(rectTrace.mutex);
            rectTrace.rects.clear();
            rectTrace.threads.clear();
            rectTrace.texture = nullptr;
        }
        // what an earlier test's run left in the shared texture
        {
            std::lock_guard lock(textureMutex);
            SharedMemoryExtractor::instance().sharedTexture() = sf::Texture();
        }
        SharedMemoryExtractor::instance().setTextureRects({});
        folder.write("layouts/test.xml", "<WINDOWS><WINDOW><name>A</name><width>64</width><height>64</height>"
                                         "<visible>true</visible></WINDOW></WINDOWS>"
                                         "<SPEEDBRAKE><window>A</window></SPEEDBRAKE>"
                                         "<RWR><window>A</window></RWR>");
        configure(std::to_string(server.port()));
    }
    void TearDown() override {
        holdDraw = false;
        client.stop();
        configDocument.clear();
        layoutDocument.clear();
    }

    void configure(const std::string& port, const std::string& host = "127.0.0.1",
                   const std::string& sync = "false") {
        folder.write("conf/KIVO64.xml", "<APPS><Server><texturehook>false</texturehook></Server>"
                                        "<Client refreshRate=\"60\"><server port=\"" +
                                            port + "\" sync=\"" + sync + "\">" + host +
                                            "</server><layout>test.xml</layout></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
    std::string clientLog() const { return folder.read("logs/client_log.txt"); }
    bool logHas(const std::string& text) const { return clientLog().find(text) != std::string::npos; }
    std::size_t logCount(const std::string& text) const {
        const std::string log = clientLog();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }
    // Lets the frame thread take over what the receive threads handed it.
    bool framesPass(std::uint64_t count = 3) {
        const std::uint64_t start = client.framesDrawn();
        return waitFor([&] { return client.framesDrawn() >= start + count; });
    }

    TempProgramFolder folder;
    TestServer server;
    KIVO_client& client = KIVO_client::instance();
};

TEST_F(ClientRemote, FlightConnectionFillsTheRecordAndTheDataCartridge) {
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture)) << flight.handshake << "/" << texture.handshake;
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientConnected; }));
    EXPECT_TRUE(logHas("Flight data connecting to server."));
    EXPECT_TRUE(waitFor([&] { return logHas("Flight data extraction connected."); }));

    // Broken or unknown messages leave the record as it was and the connection goes on.
    sendFlightData(flight, 350);
    ASSERT_TRUE(waitFor([] { return flightData.dataValid && drawnKias == 350; }));
    sf::Packet full;
    {
        SimFlightData area1{};
        SimFlightData2 area2{};
        area1.kias = 999;
        DedScrapeState state;
        buildFlightDataMessage(full, area1, area2, state);
    }
    std::vector<char> shortFlight = bytesOf(full);
    shortFlight.resize(100);
    flight.sendBytes(shortFlight);
    flight.sendBytes({char(9), char(1), char(2)});
    flight.sendBytes({});
    sendFlightData(flight, 351);
    ASSERT_TRUE(waitFor([] { return drawnKias == 351; })) << drawnKias;

    SteerpointItem first{2000.25f, 1000.5f, 500, 2, 0};
    SteerpointItem noPosition{0, 0, 0, 1, -1};
    SteerpointItem badSlot{7, 7, 7, 7, 99};
    std::vector<SteerpointItem> steerpoints(trainSteerpoints);
    for (int i = 0; i < trainSteerpoints; ++i) {
        steerpoints[i].slot = i;
    }
    steerpoints[0] = first;
    steerpoints[3] = noPosition;
    steerpoints[5] = {5, 5, 5, 0, 5};
    const std::vector<PptItem> ppts = {
        {10, 20, 5000, "SA6"}, {0, 0, 100, "NOWHERE"}, {1, 0, 3, "LONGNAME12"}};
    const std::vector<BriefingRowItem> briefing = {
        {1, "12:00:00"}, {briefingFillerValue, "99:99:99"}, {3, "12:30:00"}};
    sendMissionData(flight, {"Israel", 100, 200}, steerpoints, ppts, 2500, briefing);
    ASSERT_TRUE(waitFor([&] { return logHas("receiveDTC - done"); }));
    EXPECT_TRUE(logHas("receiveBriefing - done"));
    ASSERT_TRUE(framesPass());
    EXPECT_EQ(currentTheaterName(), "Israel");
    EXPECT_EQ(client.getBullseye(), sf::Vector2i(100, 200));
    const DataCartridge& dtc = client.dtc;
    EXPECT_EQ(dtc.steerpoints[0].x, 2000.25f);
    EXPECT_EQ(dtc.steerpoints[0].y, 1000.5f);
    EXPECT_EQ(dtc.steerpoints[0].altitude, 500);
    EXPECT_EQ(dtc.steerpoints[0].action, 2);
    EXPECT_EQ(dtc.steerpoints[0].index, 0);
    EXPECT_EQ(dtc.steerpoints[3].index, -1);
    EXPECT_EQ(dtc.steerpoints[3].action, 1);
    EXPECT_EQ(dtc.linePoints[4].x, 4);
    EXPECT_EQ(dtc.linePoints[4].y, -4);
    ASSERT_EQ(dtc.ppts.size(), 2u) << "a threat without a position is left out";
    EXPECT_STREQ(dtc.ppts[0].name, "SA6");
    EXPECT_EQ(dtc.ppts[0].radius, 5000);
    EXPECT_STREQ(dtc.ppts[1].name, "LONGNAME1");
    EXPECT_EQ(dtc.alowAgl, 600);
    EXPECT_EQ(dtc.alowMsl, 15000);
    EXPECT_EQ(dtc.bingo, 2500);
    EXPECT_EQ(dtc.steerpoints[0].briefingValue, 1);
    EXPECT_STREQ(dtc.steerpoints[0].time, "12:00:00");
    EXPECT_EQ(dtc.steerpoints[1].briefingValue, 0) << "a filler row keeps the slot";
    EXPECT_STREQ(dtc.steerpoints[1].time, "--:--:--");
    EXPECT_STREQ(dtc.steerpoints[2].time, "12:30:00");

    // A theater that is no plain file name keeps theater and bullseye, but its train is still read as a
    // train; a bullseye with one zero is not taken; a steerpoint naming a slot outside the list is refused.
    steerpoints[0].a = 42;
    steerpoints[5] = badSlot;
    sendMissionData(flight, {"../../etc", 300, 400}, steerpoints, ppts, 2500, briefing);
    sendMissionData(flight, {"Korea KTO", 0, 5}, steerpoints, ppts, 2600, briefing);
    sendFlightData(flight, 352);
    ASSERT_TRUE(waitFor([] { return drawnKias == 352; }));
    ASSERT_TRUE(framesPass());
    EXPECT_EQ(logCount("receiveDTC - done"), 3u);
    EXPECT_EQ(currentTheaterName(), "Korea KTO");
    EXPECT_EQ(client.getBullseye(), sf::Vector2i(100, 200));
    EXPECT_EQ(client.dtc.steerpoints[0].x, 42);
    EXPECT_EQ(client.dtc.steerpoints[5].x, 5);
    EXPECT_EQ(client.dtc.bingo, 2600);

    flight.sendStatus("UI");
    ASSERT_TRUE(waitFor([] { return !flightData.dataValid && drawnKias == 0; }));
    flight.sendStatus("QUIT");
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientStopped; }));
    EXPECT_TRUE(waitFor([&] { return logHas("Flight data extraction stop."); }));
}

TEST_F(ClientRemote, TextureConnectionFillsThePixelsAndHandsOutTheRectangles) {
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture));
    ASSERT_TRUE(waitFor([&] { return logHas("Texture extraction connected."); }));
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    TextureMessageBuilder builder;
    sf::Packet packet;
    const int side = 64;

    // A picture before any texture info has nowhere to go.
    const std::vector<unsigned char> early = picture(side, 1);
    ASSERT_TRUE(builder.buildWhole(packet, early.data(), early.size(), side));
    texture.send(packet);
    texture.sendStatus("ignored");

    const TextureInfo info = textureInfo(side);
    buildTextureInfoMessage(packet, info);
    texture.send(packet);
    ASSERT_TRUE(waitFor([&] { return pixelBytes() == side * side * 4; }));
    // the rectangles may be handed out before the first frame is drawn
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(rectTrace.mutex);
        return !rectTrace.rects.empty() && rectTrace.drawThread != std::thread::id();
    }));
    {
        std::lock_guard lock(rectTrace.mutex);
        EXPECT_EQ(rectTrace.rects.back(), sf::IntRect(7, 14, 16, 8)) << "the RWR gets rectangle 7";
        EXPECT_EQ(rectTrace.threads.back(), rectTrace.drawThread) << "gauges change on the frame thread";
        EXPECT_EQ(rectTrace.texture, &extractor.sharedTexture());
    }
    EXPECT_EQ(extractor.rects()[int(RttDisplay::mfdleft)], sf::IntRect(3, 6, 16, 8));
    EXPECT_EQ(textureSize(), sf::Vector2u(side, side));

    const std::vector<unsigned char> first = picture(side, 2);
    ASSERT_TRUE(builder.buildWhole(packet, first.data(), first.size(), side));
    texture.send(packet);
    ASSERT_TRUE(waitFor([&] { return pixelsEqual(first); }));

    // A block that does not decode changes nothing that counts, texture info with a rectangle reaching
    // beyond the texture is taken with that rectangle clipped; the next good picture still comes through.
    std::vector<char> garbage = {char(MessageKind::texture)};
    garbage.insert(garbage.end(), 300, char(0xF0));
    texture.sendBytes(garbage);
    TextureInfo outside = info;
    outside.rects[4 * 7 + 2] = side + 1;
    buildTextureInfoMessage(packet, outside);
    texture.send(packet);
    const std::vector<unsigned char> second = picture(side, 3);
    ASSERT_TRUE(builder.buildWhole(packet, second.data(), second.size(), side));
    texture.send(packet);
    ASSERT_TRUE(waitFor([&] { return pixelsEqual(second); }));
    ASSERT_TRUE(framesPass());
    {
        std::lock_guard lock(rectTrace.mutex);
        EXPECT_EQ(rectTrace.rects.back(), sf::IntRect(7, 14, side - 7, 8));
    }

    // "UI" and "QUIT" on the texture connection clear the record's validity.
    sendFlightData(flight, 300);
    ASSERT_TRUE(waitFor([] { return flightData.dataValid; }));
    texture.sendStatus("UI");
    ASSERT_TRUE(waitFor([] { return !flightData.dataValid; }));
    sendFlightData(flight, 301);
    ASSERT_TRUE(waitFor([] { return flightData.dataValid && drawnKias == 301; }));
    texture.sendStatus("QUIT");
    ASSERT_TRUE(waitFor([&] { return logHas("Texture data extraction stop."); }));
    EXPECT_TRUE(waitFor([] { return !flightData.dataValid; }));
    EXPECT_EQ(client.getStatus(), ClientConnected) << "the texture connection does not own the status";
    // The two connections are read apart: a record the server sent before the flight connection's "QUIT"
    // may be read after the texture's, and the server's stop must still leave the record invalid.
    sendFlightData(flight, 302);
    ASSERT_TRUE(waitFor([] { return flightData.dataValid && drawnKias == 302; }));
    flight.sendStatus("QUIT");
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientStopped; }));
    EXPECT_FALSE(flightData.dataValid);

    // A later run sizes its buffer from its own first texture info.
    client.stop();
    EXPECT_EQ(pixelBytes(), 0);
}

// The frame thread draws from the cockpit texture and its rectangles, so only it may make or change them;
// the texture thread hands them over. A server may announce another size, and its pictures follow it:
// one that comes before the frame thread made the buffer anew is not taken into the old one.
TEST_F(ClientRemote, TextureInfoIsTakenOverByTheFrameThread) {
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture));
    ASSERT_TRUE(waitFor([&] { return logHas("Texture extraction connected."); }));
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    sf::Packet packet;
    TextureMessageBuilder builder;
    // Sends status "UI" after what came before and waits until the texture thread got to it.
    const auto passed = [&] {
        sendFlightData(flight, 300);
        EXPECT_TRUE(waitFor([] { return flightData.dataValid; }));
        texture.sendStatus("UI");
        return waitFor([] { return !flightData.dataValid; });
    };

    holdDraw = true;
    ASSERT_TRUE(waitFor([] { return drawHeld.load(); }));
    buildTextureInfoMessage(packet, textureInfo(64));
    texture.send(packet);
    ASSERT_TRUE(passed());
    EXPECT_EQ(textureSize(), sf::Vector2u(0, 0));
    EXPECT_EQ(pixelBytes(), 0);
    EXPECT_EQ(extractor.rects()[int(RttDisplay::rwr)], sf::IntRect());
    holdDraw = false;
    ASSERT_TRUE(waitFor([&] { return pixelBytes() == 64 * 64 * 4; }));
    EXPECT_EQ(textureSize(), sf::Vector2u(64, 64));
    EXPECT_EQ(extractor.rects()[int(RttDisplay::rwr)], sf::IntRect(7, 14, 16, 8));
    const std::vector<unsigned char> large = picture(64, 6);
    ASSERT_TRUE(builder.buildWhole(packet, large.data(), large.size(), 64));
    texture.send(packet);
    ASSERT_TRUE(waitFor([&] { return pixelsEqual(large); }));

    holdDraw = true;
    ASSERT_TRUE(waitFor([] { return drawHeld.load(); }));
    buildTextureInfoMessage(packet, textureInfo(32));
    texture.send(packet);
    const std::vector<unsigned char> early = picture(32, 7);
    ASSERT_TRUE(builder.buildWhole(packet, early.data(), early.size(), 32));
    texture.send(packet);
    ASSERT_TRUE(passed());
    EXPECT_TRUE(pixelsEqual(large)) << "a picture of the new size went into the old buffer";
    holdDraw = false;
    ASSERT_TRUE(
        waitFor([&] { return textureSize() == sf::Vector2u(32, 32) && pixelBytes() == 32 * 32 * 4; }));
    const std::vector<unsigned char> small = picture(32, 5);
    ASSERT_TRUE(builder.buildWhole(packet, small.data(), small.size(), 32));
    texture.send(packet);
    EXPECT_TRUE(waitFor([&] { return pixelsEqual(small); }));
}

TEST_F(ClientRemote, OversizedPacketEndsEachConnection) {
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture));
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientConnected; }));
    flight.sendRaw(std::uint32_t(maxFlightPacketBytes + 1), {char(MessageKind::flightData)});
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientStopped; }));
    EXPECT_TRUE(waitFor([&] { return logHas("Flight data extraction stop."); }));

    texture.sendRaw(std::uint32_t(maxTexturePacketBytes() + 1), {char(MessageKind::texture)});
    EXPECT_TRUE(waitFor([&] { return logHas("Texture data extraction stop."); }));
}

TEST_F(ClientRemote, SyncModeReadsTexturesOnTheFrameThread) {
    configure(std::to_string(server.port()), "127.0.0.1", "true");
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture));
    ASSERT_TRUE(waitFor([&] { return logHas("Texture extraction connected."); }));
    ASSERT_TRUE(client.getSettings().sync);

    const int side = 32;
    sf::Packet packet;
    buildTextureInfoMessage(packet, textureInfo(side));
    texture.send(packet);
    TextureMessageBuilder builder;
    const std::vector<unsigned char> pixels = picture(side, 4);
    ASSERT_TRUE(builder.buildWhole(packet, pixels.data(), pixels.size(), side));
    // sent in two parts, so the non-blocking read has to keep a packet that is not whole yet
    const std::vector<char> wire = bytesOf(packet);
    std::vector<char> framed = {char(wire.size() >> 24), char(wire.size() >> 16), char(wire.size() >> 8),
                                char(wire.size())};
    framed.insert(framed.end(), wire.begin(), wire.end());
    const std::size_t half = framed.size() / 2;
    ASSERT_EQ(texture.socket->send(framed.data(), half), sf::Socket::Done);
    ASSERT_TRUE(framesPass());
    ASSERT_EQ(texture.socket->send(framed.data() + half, framed.size() - half), sf::Socket::Done);
    ASSERT_TRUE(waitFor([&] { return pixelsEqual(pixels); }));
    {
        std::lock_guard lock(rectTrace.mutex);
        ASSERT_FALSE(rectTrace.threads.empty());
        EXPECT_EQ(rectTrace.threads.back(), rectTrace.drawThread);
    }
    EXPECT_FALSE(logHas("Texture data extraction stop."))
        << "the texture thread ended right after connecting";

    texture.sendStatus("QUIT");
    EXPECT_TRUE(waitFor([&] { return logHas("Texture data extraction stop."); }));
}

TEST_F(ClientRemote, SilentOrAbsentServersNeverHoldUpStop) {
    // A server that takes the connections and then says nothing: connected until stopped.
    client.start();
    Peer flight;
    Peer texture;
    ASSERT_TRUE(server.acceptBoth(flight, texture));
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientConnected; }));
    client.stop();
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_TRUE(logHas("Flight data extraction stop."));

    // A port nobody listens on is asked again until a server is there.
    unsigned short freePort = 0;
    {
        sf::TcpListener probe;
        ASSERT_EQ(probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);
        freePort = probe.getLocalPort();
    }
    configure(std::to_string(freePort));
    client.start();
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientConnecting; }));
    ASSERT_TRUE(framesPass(10));
    EXPECT_EQ(client.getStatus(), ClientConnecting);
    sf::TcpListener late;
    ASSERT_EQ(late.listen(freePort, sf::IpAddress::LocalHost), sf::Socket::Done);
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientConnected; }));
    client.stop();

    // A host that names no address (a missing server entry reads "NULL") or port 0 ends the attempts at
    // once, leaving the status at connecting.
    const struct {
        const char* host;
        std::string port;
    } unreachable[] = {{"NULL", std::to_string(server.port())}, {"127.0.0.1", "0"}};
    for (const auto& target : unreachable) {
        SCOPED_TRACE(target.host + (":" + target.port));
        configure(target.port, target.host);
        client.start();
        EXPECT_TRUE(waitFor([&] { return logHas("cannot be reached: no such address or port."); }));
        EXPECT_EQ(client.getStatus(), ClientConnecting);
        client.stop();
        EXPECT_EQ(client.getStatus(), ClientStopped);
    }
}

} // namespace
