// The built KIVO64 program run as a child process in a program folder of its own: a copy of the executable
// in a temporary folder, since the program folder is the executable's folder.

#include "ChildProcess.h"
#include "InputTestDisplay.h"
#include "SilentServer.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include "platform/KeyInjector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// KIVO64 started from folder with its output in folder/output.txt, without a simulator installation to
// find, its windows offscreen; killed when still running at the end.
ChildProcess runProgram(const TempFolder& folder, std::vector<std::string> arguments,
                        std::vector<std::string> extraEnvironment = {}) {
    const std::string program = folder.file("KIVO64");
    fs::copy_file(KIVO_PROGRAM, program, fs::copy_options::overwrite_existing);
    arguments.insert(arguments.begin(), program);
    extraEnvironment.insert(extraEnvironment.begin(), {"QT_QPA_PLATFORM=offscreen",
                                                       "KIVO_REGISTRY=" + folder.file("no-simulator.reg")});
    for (const std::string& entry : withoutExitLeakCheck()) {
        extraEnvironment.push_back(entry);
    }
    return ChildProcess(std::move(arguments), extraEnvironment, folder.file("output.txt"));
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"conf", "layouts", "logs"}) {
            fs::create_directories(folder.file(name));
        }
    }
    TempFolder folder;
};

TEST_F(Program, FirstStartCreatesItsFilesAndGoesOnToTheConfigurationWindow) {
    ChildProcess program = runProgram(folder, {});
    ASSERT_TRUE(program.started());
    // the configuration window marks a configuration without a simulator as client-only when it opens
    EXPECT_TRUE(waitFor(
        [&] { return folder.read("conf/KIVO64.xml").find("<clientonly>true") != std::string::npos; }, 30s))
        << folder.read("output.txt");
    EXPECT_FALSE(program.wait(0ms)) << folder.read("output.txt");
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>default.xml</layout>"), std::string::npos);
    EXPECT_NE(folder.read("layouts/default.xml").find("<version>1.2</version>"), std::string::npos);
}

TEST_F(Program, AConfigurationThatDoesNotLoadEndsWithExitCodeOneAfterItsMessage) {
    const std::string broken = "<APPS version=\"1.2\"><Client>";
    folder.write("conf/KIVO64.xml", broken);
    ChildProcess program = runProgram(folder, {"-client"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait(30s), 1);
    EXPECT_NE(folder.read("output.txt").find("Unable to load configuration file."), std::string::npos)
        << folder.read("output.txt");
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), broken);
}

TEST_F(Program, TheBatchOptionStartsTheMarkedProgramsWithTheirParameters) {
    folder.write("conf/KIVO64.xml",
                 "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\"><UI><clientonly>true</clientonly></UI>"
                 "<Client><layout>default.xml</layout></Client>"
                 "<App index=\"2\"><name>second</name><path>" KIVO_RECORDARGS "</path>"
                 "<batchrun delay=\"1\">true</batchrun></App>"
                 "<App index=\"1\"><name>first</name><path>" KIVO_RECORDARGS "</path>"
                 "<commandline>one \"two words\"</commandline><batchrun delay=\"\">true</batchrun></App>"
                 "</APPS>");
    ChildProcess program = runProgram(folder, {"-batch"}, {"KIVO_RECORD_FILE=" + folder.file("record.txt")});
    ASSERT_TRUE(program.started());
    // both write the same file: first the one with parameters, a second later the one without any
    const std::string recorderFolder = fs::path(KIVO_RECORDARGS).parent_path().string();
    EXPECT_TRUE(
        waitFor([&] { return folder.read("record.txt") == recorderFolder + "\none\ntwo words\n"; }, 30s))
        << folder.read("record.txt") << folder.read("output.txt");
    EXPECT_TRUE(waitFor([&] { return folder.read("record.txt") == recorderFolder + "\n"; }, 30s))
        << folder.read("record.txt") << folder.read("output.txt");
    EXPECT_FALSE(program.wait(0ms));
    EXPECT_TRUE(fs::exists(folder.file("layouts/default.xml")));
}

// A key bound to "UI_Exit" ends the program: the client is stopped first, then main returns 0. A client of a
// server that sends nothing draws and fires its bindings without waiting for a simulator.
TEST_F(Program, TheExitCommandStopsTheClientAndEndsWithCodeZero) {
    ASSERT_TRUE(useInputTestDisplay());
    const SilentServer server;
    ASSERT_TRUE(server.ready());
    folder.write("conf/KIVO64.xml",
                 "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\"><UI><clientonly>true</clientonly></UI>"
                 "<Client refreshRate=\"30\"><layout>exit.xml</layout>" +
                     server.serverXml() + "</Client></APPS>");
    folder.write("layouts/exit.xml",
                 "<?xml version=\"1.0\"?>\n<WINDOWS><WINDOW><name>KIVO</name><width>200</width>"
                 "<height>100</height><posx>0</posx><posy>0</posy><visible>true</visible></WINDOW></WINDOWS>"
                 "<CALLBACKS><Callback name=\"UI_Exit\" type=\"kivo\"><key>F9</key></Callback></CALLBACKS>"
                 "<MISC><version>1.2</version></MISC>");
    ChildProcess program = runProgram(folder, {"-client"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitFor(
        [&] { return folder.read("logs/client_log.txt").find("Texture extraction") != std::string::npos; },
        30s))
        << folder.read("output.txt");
    const std::uint16_t f9 = 0x43;
    std::optional<int> code;
    // pressed until the program ends: the first frames may pass before the client fires its bindings
    for (int attempt = 0; attempt < 20 && !code; ++attempt) {
        ASSERT_TRUE(platform::injectKeyEvent(f9, true));
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(platform::injectKeyEvent(f9, false));
        code = program.wait(1s);
    }
    ASSERT_TRUE(code) << folder.read("output.txt");
    EXPECT_EQ(*code, 0) << folder.read("output.txt");
    EXPECT_NE(folder.read("logs/client_log.txt").find("Client::run ended."), std::string::npos)
        << folder.read("logs/client_log.txt");
}

} // namespace
