// The display client in remote mode, end to end: the simulator double feeds this program's data server,
// the remote client draws what the server sends over loopback, its windows are read back from the X
// server and compared with the double's cockpit texture as in local mode, a click on an MFD region must
// reach the double's window through the key server, and the server's stop must end the connections.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "Prefix.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "platform/SimulatorWindow.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/KeyServer.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyFile.h"

#include <SFML/Network/TcpListener.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "DisplayCheck.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// A loopback port nobody listens on just now.
unsigned short freePort() {
    sf::TcpListener probe;
    return probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done
               ? probe.getLocalPort()
               : 0;
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class ClientRemote : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(inputDisplay);
        ASSERT_NE(port, 0);
        for (const char* data : {"gauges", "shaders", "fonts", "images", "htdocs"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        // The fixture's configuration, turned into a data server with its key server and a remote client
        // of it on this machine.
        std::string configuration = fileText(KIVO_TEST_FIXTURES "/conf/KIVO64.xml");
        const std::string portText = std::to_string(port);
        replaceOnce(configuration, "<Server refreshRate=\"30\" port=\"53000\">",
                    "<Server refreshRate=\"30\" port=\"" + portText + "\">");
        replaceOnce(configuration, "<keyserver>false</keyserver>", "<keyserver>true</keyserver>");
        replaceOnce(configuration, "<server port=\"53000\">local</server>",
                    "<server port=\"" + portText + "\">127.0.0.1</server>");
        folder.write("conf/KIVO64.xml", configuration);
        fs::copy_file(KIVO_TEST_FIXTURES "/layouts/e2e.xml", folder.file("layouts/e2e.xml"));
        ASSERT_TRUE(cutPanelPicture().saveToFile(folder.file("images/e2e_panel.png")));
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));

        ASSERT_NO_FATAL_FAILURE(takeDoubleAsSimulator(simulator, prefix.path()));
    }
    void TearDown() override {
        client.stop();
        server.stop();
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
    }

    const bool inputDisplay = useInputTestDisplay();
    // The lock may be waited for a long time; the port is taken after it so that it is still free.
    SimulatorAreasLock areasLock;
    const unsigned short port = freePort();
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    std::string keyLog = prefix.file("keys.log");
    SimDoubleProcess simulator{{"--prefix", prefix.path(), "--key-log", keyLog, "--rate", "60", "--scenario",
                                KIVO_TEST_FIXTURES "/steady.txt"}};
    MessageRecorder boxes;
    std::string previousFalconFolder = falconFolder();
    KIVO_server& server = KIVO_server::instance();
    KIVO_client& client = KIVO_client::instance();
};

TEST_F(ClientRemote, ShowsTheServersDisplaysSendsClicksThroughTheKeyServerAndEndsWithTheServer) {
    server.start();
    ASSERT_TRUE(waitFor([&] { return server.getServerState() == ServerServing; }, 20s))
        << "server state " << server.getServerState();
    ASSERT_TRUE(waitFor([] { return isKeyServerRunning(); }, 10s)) << fileText(logFilePath(LogServer));
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_TRUE(client.getSettings().remote);
    ASSERT_TRUE(waitFor([&] { return client.getStatus() == ClientConnected && flightData.dataValid; }, 20s))
        << "status " << client.getStatus();
    // the server's first cockpit cycle with this client sends the mission data and the rectangles
    ASSERT_TRUE(waitFor(
        [&] { return fileText(logFilePath(LogClient)).find("receiveDTC - done") != std::string::npos; }, 20s))
        << fileText(logFilePath(LogClient));
    const std::uint64_t firstFrames = client.framesDrawn();
    ASSERT_TRUE(waitFor([&] { return client.framesDrawn() >= firstFrames + 5; }, 10s));
    const std::string startLog = fileText(logFilePath(LogClient));
    EXPECT_NE(startLog.find("Flight data extraction connected."), std::string::npos) << startLog;
    EXPECT_NE(startLog.find("Texture extraction connected."), std::string::npos) << startLog;
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;

    ASSERT_NE(client.windowByName("MAIN"), nullptr);
    ASSERT_NE(client.windowByName("PANEL"), nullptr);
    const unsigned long mainHandle = client.windowByName("MAIN")->getSystemHandle();
    const sf::Vector2i mainAt = screenPosition(mainHandle);
    const sf::Vector2i panelAt = screenPosition(client.windowByName("PANEL")->getSystemHandle());
    EXPECT_EQ(mainAt, sf::Vector2i(0, 0));
    EXPECT_EQ(panelAt, sf::Vector2i(400, 444));

    // The pictures travel compressed through the server and still show each display's own rectangle.
    const DisplayShots shots = captureDisplays(mainHandle, panelAt, 20s);
    expectDisplaysAgree(shots);
    if (HasFailure() && shots.main && shots.panel && shots.texture) {
        saveForInspection(*shots.main, "ClientRemote-main");
        saveForInspection(*shots.panel, "ClientRemote-panel");
        saveForInspection(*shots.texture, "ClientRemote-texture");
    }

    // A click on the left MFD's first option-select region goes to the key server on the server's host,
    // which types the key the double's key file binds to SimCBEOSB_1L.
    const sf::Vector2i press = mainAt + sf::Vector2i(44, 17);
    pointerButton(press, true);
    const bool typed =
        waitFor([&] { return fileText(keyLog).find(" SimCBEOSB_1L") != std::string::npos; }, 10s);
    pointerButton(press, false);
    EXPECT_TRUE(typed) << fileText(keyLog);
    EXPECT_EQ(fileText(keyLog).find(" SimCBEOSB_6L"), std::string::npos);

    // The server's stop says "QUIT" on both connections: the flight connection ends with status 0, the
    // texture connection clears the record's validity; the client stays started until it is stopped.
    server.stop();
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientStopped; }, 10s));
    EXPECT_TRUE(waitFor(
        [&] {
            const std::string log = fileText(logFilePath(LogClient));
            return log.find("Flight data extraction stop.") != std::string::npos &&
                   log.find("Texture data extraction stop.") != std::string::npos;
        },
        10s))
        << fileText(logFilePath(LogClient));
    EXPECT_FALSE(flightData.dataValid);
    EXPECT_TRUE(client.isRunning());
    client.stop();
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.windowByName("MAIN"), nullptr);
}

} // namespace
