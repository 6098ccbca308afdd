/*
 * Checks the colours of two status lamps by drawing each gauge into a picture and counting pixels
 * near the expected colour inside the lamp's 40 by 40 square. The first test starts and stops the
 * real server and reads its lamp before, during and after. The second hands the gauges readings
 * through setSource, so states are reached without a server or client running. Server, sources and
 * configuration are shared between tests, which is why TearDown resets them.
 */
#include "instruments/ClientStatus.h"
#include "instruments/ServerStatus.h"

#include "InstrumentTestSupport.h"
#include "WaitFor.h"

#include "foundation/TextRenderer.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"

#include <SFML/Network/TcpListener.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

class StatusLampTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
    }
    void TearDown() override {
        // The server stops first, while the configuration it was started with is still loaded.
        // Clearing the sources afterwards keeps a later test from reading a lambda left behind by
        // this one.
        KIVO_server::instance().stop();
        ServerStatus::setSource({});
        ClientStatus::setSource({});
        configDocument.clear();
        InstrumentFixture::TearDown();
    }
    // A server beside a local client on a free port: it waits for that client's mappings, which this
    // process never opens, so it stays waiting whatever else runs on the machine.
    void configureServer() {
        // Listening on AnyPort lets the system pick a free port. The probe closes when this method
        // returns, so the port is free again by the time the test calls start().
        sf::TcpListener probe;
        ASSERT_EQ(probe.listen(sf::Socket::AnyPort), sf::Socket::Done);
        folder.write("conf/KIVO64.xml", "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\"><Server port=\"" +
                                            std::to_string(probe.getLocalPort()) +
                                            "\"><texturehook>false</texturehook><keyserver>false</keyserver>"
                                            "</Server><Client runserver=\"true\"/></APPS>\n");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
    const sf::IntRect lamp{20, 20, 40, 40};
};

TEST_F(StatusLampTest, ServerLampFollowsTheRunningServer) {
    setLayout(section("ServerStatus", placed(20, 20, 40, 40)));
    ServerStatus gauge("ServerStatus");
    ASSERT_TRUE(gauge.load());
    const sf::Color red(255, 0, 0), yellow(255, 255, 0);
    EXPECT_GT(countNear(frame(gauge), lamp, red, 8), 1000);

    configureServer();
    KIVO_server& server = KIVO_server::instance();
    server.start();
    ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerWaitingForSimulator; }, 5s));
    const sf::Image waiting = frame(gauge);
    // The lamp covers 1600 pixels; asking for more than 1000 leaves room for the count drawn over
    // it.
    EXPECT_GT(countNear(waiting, lamp, yellow, 8), 1000);
    EXPECT_GT(countNear(waiting, lamp, sf::Color::Black, 8), 30) << "the client count, 0";

    server.stop();
    EXPECT_GT(countNear(frame(gauge), lamp, red, 8), 1000);
}

TEST_F(StatusLampTest, LampsTakeTheColourOfEachStateAndKeepItForAnUnknownOne) {
    setLayout(section("ServerStatus", placed(20, 20, 40, 40)) +
              section("ClientStatus", placed(20, 20, 40, 40)));
    ServerStatus server("ServerStatus");
    ClientStatus client("ClientStatus");
    ASSERT_TRUE(server.load());
    ASSERT_TRUE(client.load());
    const sf::Color red(255, 0, 0), yellow(255, 255, 0), green(0, 255, 0);

    ServerStatus::setSource([] { return ServerStatus::Reading{ServerServing, 3}; });
    sf::Image shown = frame(server);
    EXPECT_GT(countNear(shown, lamp, green, 8), 800);
    EXPECT_GT(countNear(shown, {20, 20, 20, 40}, sf::Color::Black, 8), 30) << "a black 3 at the top left";

    // State 7 matches no case, so the lamp must still show the green left by the serving state
    // before it.
    ServerStatus::setSource([] { return ServerStatus::Reading{7, 3}; });
    EXPECT_GT(countNear(frame(server), lamp, green, 8), 800);

    EXPECT_GT(countNear(frame(client), lamp, red, 8), 1500) << "the display client is not running";
    // Order matters here: the unknown state 9 follows a green one and has to stay green, and
    // ClientStopped after it proves the lamp can still change.
    const struct {
        int state;
        sf::Color colour;
    } cases[] = {{ClientConnecting, yellow},
                 {ClientConnected, green},
                 {ClientWaitingForSimulator, yellow},
                 {ClientRunningLocal, green},
                 {9, green},
                 {ClientStopped, red}};
    for (const auto& c : cases) {
        ClientStatus::setSource([&c] { return c.state; });
        // The client lamp carries no text, so the colour must fill all 40 * 40 = 1600 pixels.
        EXPECT_EQ(countNear(frame(client), lamp, c.colour, 8), 1600) << c.state;
    }
}

} // namespace
