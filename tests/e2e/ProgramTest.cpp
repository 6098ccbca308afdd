// The built KIVO64 program run as a child process in a program folder of its own: a copy of the executable
// in a temporary folder, since the program folder is the executable's folder.

#include "InputTestDisplay.h"
#include "TempFolder.h"

#include "platform/KeyInjector.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// KIVO64 started from folder with its output in folder/output.txt, without a simulator installation to
// find, its windows offscreen; killed when still running at the end.
class ProgramRun {
public:
    ProgramRun(const TempFolder& folder, std::vector<std::string> arguments,
               const std::vector<std::string>& extraEnvironment = {}) {
        const std::string program = folder.file("KIVO64");
        fs::copy_file(KIVO_PROGRAM, program, fs::copy_options::overwrite_existing);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        environment = {"QT_QPA_PLATFORM=offscreen", "KIVO_REGISTRY=" + folder.file("no-simulator.reg")};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
                // At the program's own exit the graphics and platform plugins are already unloaded, so the
                // leak checker can no longer tell whose their last blocks are; the in-process tests check
                // for leaks.
                environment.push_back(text + ":detect_leaks=0");
            } else if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("KIVO_REGISTRY=", 0) != 0) {
                environment.push_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        const std::string output = folder.file("output.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid > 0; }
    // The exit code once the program has ended by itself within the time; nothing while it runs.
    std::optional<int> exitCode(std::chrono::milliseconds limit) {
        std::optional<int> code;
        waitFor(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) != pid) {
                    return false;
                }
                pid = -1;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            limit);
        return code;
    }

private:
    pid_t pid = -1;
    std::vector<std::string> environment;
};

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
    ProgramRun program(folder, {});
    ASSERT_TRUE(program.started());
    // the configuration window marks a configuration without a simulator as client-only when it opens
    EXPECT_TRUE(waitFor(
        [&] { return folder.read("conf/KIVO64.xml").find("<clientonly>true") != std::string::npos; }, 30s))
        << folder.read("output.txt");
    EXPECT_FALSE(program.exitCode(0ms)) << folder.read("output.txt");
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>default.xml</layout>"), std::string::npos);
    EXPECT_NE(folder.read("layouts/default.xml").find("<version>1.2</version>"), std::string::npos);
}

TEST_F(Program, AConfigurationThatDoesNotLoadEndsWithExitCodeOneAfterItsMessage) {
    const std::string broken = "<APPS version=\"1.2\"><Client>";
    folder.write("conf/KIVO64.xml", broken);
    ProgramRun program(folder, {"-client"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.exitCode(30s), 1);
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
    ProgramRun program(folder, {"-batch"}, {"KIVO_RECORD_FILE=" + folder.file("record.txt")});
    ASSERT_TRUE(program.started());
    // both write the same file: first the one with parameters, a second later the one without any
    const std::string recorderFolder = fs::path(KIVO_RECORDARGS).parent_path().string();
    EXPECT_TRUE(
        waitFor([&] { return folder.read("record.txt") == recorderFolder + "\none\ntwo words\n"; }, 30s))
        << folder.read("record.txt") << folder.read("output.txt");
    EXPECT_TRUE(waitFor([&] { return folder.read("record.txt") == recorderFolder + "\n"; }, 30s))
        << folder.read("record.txt") << folder.read("output.txt");
    EXPECT_FALSE(program.exitCode(0ms));
    EXPECT_TRUE(fs::exists(folder.file("layouts/default.xml")));
}

// A key bound to "UI_Exit" ends the program: the client is stopped first, then main returns 0. A client of a
// server that is not there draws and fires its bindings without waiting for a simulator.
TEST_F(Program, TheExitCommandStopsTheClientAndEndsWithCodeZero) {
    ASSERT_TRUE(useInputTestDisplay());
    folder.write("conf/KIVO64.xml",
                 "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\"><UI><clientonly>true</clientonly></UI>"
                 "<Client refreshRate=\"30\"><layout>exit.xml</layout>"
                 "<server port=\"53000\">192.0.2.1</server></Client></APPS>");
    folder.write("layouts/exit.xml",
                 "<?xml version=\"1.0\"?>\n<WINDOWS><WINDOW><name>KIVO</name><width>200</width>"
                 "<height>100</height><posx>0</posx><posy>0</posy><visible>true</visible></WINDOW></WINDOWS>"
                 "<CALLBACKS><Callback name=\"UI_Exit\" type=\"kivo\"><key>F9</key></Callback></CALLBACKS>"
                 "<MISC><version>1.2</version></MISC>");
    ProgramRun program(folder, {"-client"});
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
        code = program.exitCode(1s);
    }
    ASSERT_TRUE(code) << folder.read("output.txt");
    EXPECT_EQ(*code, 0) << folder.read("output.txt");
    EXPECT_NE(folder.read("logs/client_log.txt").find("Client::run ended."), std::string::npos)
        << folder.read("logs/client_log.txt");
}

} // namespace
