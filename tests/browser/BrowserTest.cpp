// The shipped key-server page in Debian's chromium: a pressed button must reach the simulator double's
// window as its callback's key, through the page's script, the rewritten sender.js and the key server.

#include "ChildProcess.h"
#include "InputTestDisplay.h"
#include "SimDoubleProcess.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "platform/SimulatorWindow.h"
#include "runtime/KeyServer.h"
#include "simlink/KeyFile.h"
#include "simlink/SharedMemoryExtractor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(BrowserPage, PressedButtonReachesTheSimulatorWindow) {
    ASSERT_TRUE(fs::exists(KIVO_BROWSER_DIR "/node_modules/playwright-core"))
        << "run npm ci in " KIVO_BROWSER_DIR;
    ASSERT_TRUE(useInputTestDisplay());
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    fs::copy(KIVO_HTDOCS, folder.file("htdocs"), fs::copy_options::recursive);
    TempFolder prefix;
    const std::string keyLog = prefix.file("keys.log");
    SimDoubleProcess simulator({"--prefix", prefix.path(), "--key-log", keyLog});
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
    publishKeyFileMap(parseKeyFile(fileText(doubleKeyFile(prefix.path()))));
    ASSERT_NE(keyFileMap()->count("SimICPCom1"), 0u);
    simulatorWindow = 0;
    KeyServer server;
    ASSERT_TRUE(server.start(0));

    // The double's window takes the focus once it is mapped; a press before that goes nowhere, so the
    // browser presses again until the key arrives.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
        ChildProcess browser({KIVO_NODE, KIVO_BROWSER_DIR "/press-button.mjs", url, "SimICPCom1"});
        ASSERT_TRUE(browser.started());
        ASSERT_EQ(browser.wait(150s), 0) << "the browser did not press the button";
        typed = waitFor([&] { return fileText(keyLog).find("press 0x02 4 SimICPCom1") != std::string::npos; },
                        5s);
    }
    EXPECT_TRUE(typed) << fileText(keyLog);
    server.stop();
    publishKeyFileMap({});
}

} // namespace
