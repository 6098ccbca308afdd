// The display client in local mode against the simulator double, end to end: the client's windows are
// read back from the X server and compared with the double's cockpit texture, a click on an MFD region
// must reach the double's window as the callback's key, and the double's end must end the frame thread.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "Cockpit.h"
#include "Prefix.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "platform/WindowMask.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "runtime/WindowRegion.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyFile.h"
#include "simlink/SimFlightData.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "DisplayCheck.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

class ClientLocal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(inputDisplay);
        for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        fs::copy_file(KIVO_TEST_FIXTURES "/conf/KIVO64.xml", folder.file("conf/KIVO64.xml"));
        fs::copy_file(KIVO_TEST_FIXTURES "/layouts/e2e.xml", folder.file("layouts/e2e.xml"));
        ASSERT_TRUE(panelPicture.saveToFile(folder.file("images/e2e_panel.png")));
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));

        ASSERT_NO_FATAL_FAILURE(takeDoubleAsSimulator(simulator, prefix.path()));
    }
    void TearDown() override {
        client.stop();
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
    }

    const bool inputDisplay = useInputTestDisplay();
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    std::string keyLog = prefix.file("keys.log");
    SimDoubleProcess simulator{{"--prefix", prefix.path(), "--key-log", keyLog, "--rate", "60", "--scenario",
                                KIVO_TEST_FIXTURES "/steady.txt"}};
    MessageRecorder boxes;
    const sf::Image panelPicture = cutPanelPicture();
    std::string previousFalconFolder = falconFolder();
    KIVO_client& client = KIVO_client::instance();
};

TEST_F(ClientLocal, ShowsTheDoublesDisplaysSendsClicksAndEndsWithTheDouble) {
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_TRUE(
        waitFor([&] { return client.getStatus() == ClientRunningLocal && flightData.dataValid; }, 20s))
        << "status " << client.getStatus();
    // the first frame in the cockpit hands out the rectangles; a few more show them
    const std::uint64_t firstFrames = client.framesDrawn();
    ASSERT_TRUE(waitFor([&] { return client.framesDrawn() >= firstFrames + 5; }, 10s));
    const std::string startLog = fileText(logFilePath(LogClient));
    EXPECT_NE(startLog.find("Data extraction: true"), std::string::npos) << startLog;
    EXPECT_NE(startLog.find("Texture extraction: true"), std::string::npos) << startLog;
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;

    ASSERT_NE(client.windowByName("MAIN"), nullptr);
    ASSERT_NE(client.windowByName("PANEL"), nullptr);
    const unsigned long mainHandle = client.windowByName("MAIN")->getSystemHandle();
    const unsigned long panelHandle = client.windowByName("PANEL")->getSystemHandle();
    const sf::Vector2i mainAt = screenPosition(mainHandle);
    const sf::Vector2i panelAt = screenPosition(panelHandle);
    EXPECT_EQ(mainAt, sf::Vector2i(0, 0));
    EXPECT_EQ(panelAt, sf::Vector2i(400, 444));

    // Every texture display shows its own rectangle of the double's texture.
    const DisplayShots shots = captureDisplays(mainHandle, panelAt, 15s);
    expectDisplaysAgree(shots);
    ASSERT_TRUE(shots.main && shots.panel && shots.texture);
    const std::optional<sf::Image>& mainShot = shots.main;
    const std::optional<sf::Image>& panelShot = shots.panel;
    const std::optional<sf::Image>& texture = shots.texture;

    // The UFC shows its picture, stretched over its rectangle.
    sf::Image icp;
    ASSERT_TRUE(icp.loadFromFile(folder.file("gauges/icp.png")));
    const Agreement ufc = agreement(*panelShot, {230, 215, 200, 100}, icp,
                                    {0, 0, int(icp.getSize().x), int(icp.getSize().y)}, sf::Color::Black);
    EXPECT_GT(ufc.all(), 0.85) << "UFC: " << ufc;

    // The panel is cut to its picture's opaque pixels: the shape is the picture's region, the cut corner
    // shows the screen's root under it, the rest the window's background.
    std::vector<platform::ShapeRect> shape;
    ASSERT_TRUE(platform::getWindowShape(panelHandle, shape));
    WindowRegion region;
    region.rectangles = shape;
    EXPECT_TRUE(regionMatchesPicture(region, panelPicture)) << shape.size() << " rectangles";
    EXPECT_TRUE(fs::exists(regionCachePath("e2e.xml", "panel.png")));
    EXPECT_TRUE(near(panelShot->getPixel(560, 100), maskedBackground, 4));
    EXPECT_TRUE(near(panelShot->getPixel(cutLeft - 5, cutTop + 40), maskedBackground, 4));
    for (const sf::Vector2i cut : {sf::Vector2i(cutLeft + 2, cutTop + 2), sf::Vector2i(560, 300)}) {
        EXPECT_FALSE(near(panelShot->getPixel(cut.x, cut.y), maskedBackground, 4)) << cut.x << "," << cut.y;
    }
    if (HasFailure()) {
        saveForInspection(*mainShot, "ClientLocal-main");
        saveForInspection(*panelShot, "ClientLocal-panel");
        saveForInspection(*texture, "ClientLocal-texture");
    }

    // A click on the left MFD's first option-select region (top edge, 21 design units in, 46 wide, 34 high
    // without a bezel) reaches the double as the key its key file binds to SimCBEOSB_1L.
    const sf::Vector2i press = mainAt + sf::Vector2i(44, 17);
    pointerButton(press, true);
    const bool typed =
        waitFor([&] { return fileText(keyLog).find(" SimCBEOSB_1L") != std::string::npos; }, 10s);
    pointerButton(press, false);
    EXPECT_TRUE(typed) << fileText(keyLog);
    EXPECT_EQ(fileText(keyLog).find(" SimCBEOSB_6L"), std::string::npos);

    // The double's end ends the frame thread; the client stays started until it is stopped.
    ASSERT_TRUE(simulator.terminate(10s));
    EXPECT_TRUE(waitFor([&] { return !client.isFrameThreadRunning(); }, 10s));
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_TRUE(client.isRunning());
    EXPECT_NE(fileText(logFilePath(LogClient)).find("Client::run ended."), std::string::npos);
    EXPECT_NE(client.windowByName("MAIN"), nullptr);
    client.stop();
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.windowByName("MAIN"), nullptr);
}

} // namespace
