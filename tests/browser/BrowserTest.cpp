// The shipped key-server page in Debian's chromium: a pressed button must reach the simulator double's
// window as its callback's key, through the page's script, the rewritten sender.js and the key server.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "platform/SimulatorWindow.h"
#include "runtime/KeyServer.h"
#include "simlink/KeyFile.h"
#include "simlink/SharedMemoryExtractor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <typename Predicate> bool waitFor(Predicate ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A child process, killed when it is still running at the end.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
    }
    ~ChildProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    // The exit code once it ended within limit, -1 when it did not end or did not exit normally.
    int wait(std::chrono::milliseconds limit) {
        int status = 0;
        if (pid <= 0 || !waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};

TEST(BrowserPage, PressedButtonReachesTheSimulatorWindow) {
    ASSERT_TRUE(fs::exists(KIVO_BROWSER_DIR "/node_modules/playwright-core"))
        << "run npm ci in " KIVO_BROWSER_DIR;
    ASSERT_TRUE(useInputTestDisplay());
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    fs::copy(KIVO_HTDOCS, folder.file("htdocs"), fs::copy_options::recursive);
    TempFolder prefix;
    const std::string keyLog = prefix.file("keys.log");
    ChildProcess simulator({KIVO_SIMDOUBLE, "--prefix", prefix.path(), "--key-log", keyLog});
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
    std::string keyFile;
    for (const auto& install : fs::directory_iterator(prefix.file("drive_c"))) {
        for (const auto& file : fs::directory_iterator(install.path() / "User" / "Config")) {
            if (file.path().extension() == ".key") {
                keyFile = file.path().string();
            }
        }
    }
    publishKeyFileMap(parseKeyFile(fileText(keyFile)));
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
