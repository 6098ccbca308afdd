/*
 * Checks Windows-style splitting and quoting of command lines, the choice of how a file is run,
 * the search on the PATH, and the state in which a child process starts. A test cannot look into
 * the child, so a shell command or the KIVO_RECORDARGS program writes what it finds about itself
 * to a file, which is read once runProcessAndWait has returned. Tests that change this process
 * first, such as its signals or standard input, put it back before checking the result, because a
 * failed ASSERT leaves the test at once.
 */
#include "platform/Process.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, WindowsRules) {
    struct Case {
        std::string line;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"-window", {"-window"}},
        {"a  b\tc", {"a", "b", "c"}},
        {"\"C:\\Falcon BMS\\User\\Config\\pilot.key\"", {"C:\\Falcon BMS\\User\\Config\\pilot.key"}},
        {"\"\"", {""}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\\\"quoted\\\"", {"\"quoted\""}},
        {"a\\\\b", {"a\\\\b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"trailing\\", {"trailing\\"}},
        {"\"unclosed arg", {"unclosed arg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::splitCommandLine(c.line), c.args) << c.line;
    }
}

TEST(SplitCommandLine, AQuotedArgumentComesBackWhole) {
    const std::string arguments[] = {"",
                                     "plain",
                                     "/Falcon BMS/User/Config/pilot.key",
                                     "say \"hi\"",
                                     "C:\\Falcon\\",
                                     "a\\\"b",
                                     "\\\\server\\share\\x.key\\\\",
                                     "\" \"\"\t"};
    for (const std::string& argument : arguments) {
        EXPECT_EQ(platform::splitCommandLine(platform::quoteArgument(argument)), Args{argument}) << argument;
        EXPECT_EQ(platform::splitCommandLine("viewer " + platform::quoteArgument(argument) + " next"),
                  (Args{"viewer", argument, "next"}))
            << argument;
    }
}

TEST(ProgramCommand, ChoosesHowAFileRuns) {
    TempFolder folder;
    folder.write("tool", "#!/bin/sh\n");
    fs::permissions(folder.file("tool"), fs::perms::owner_all);
    folder.write("plain.txt", "text");
    folder.write("Game.exe", "MZ\x90\x00");
    folder.write("go.bat", "echo hi\n");

    EXPECT_EQ(platform::programCommand(folder.file("tool"), false), (Args{folder.file("tool")}));
    // There is no tool.exe, so the program of that name without the ending is taken. The next
    // check shows that the case of the name must still match.
    EXPECT_EQ(platform::programCommand(folder.file("tool.exe"), false), (Args{folder.file("tool")}));
    EXPECT_EQ(platform::programCommand(folder.file("TOOL.EXE"), false), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("go.bat"), true),
              (Args{"/bin/sh", folder.file("go.bat")}));
    EXPECT_EQ(platform::programCommand(folder.file("missing.bat"), true), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("plain.txt"), false), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("missing"), false), std::nullopt);

    const auto game = platform::programCommand(folder.file("Game.exe"), false);
    // The outcome depends on the machine: without wine there is no way to run the file, and with
    // it only the last argument is checked, whatever comes before.
    if (platform::findOnPath("wine").empty()) {
        EXPECT_EQ(game, std::nullopt);
    } else {
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(game->back(), folder.file("Game.exe"));
    }
}

TEST(Process, RunAndWaitReportsExitAndSignal) {
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "exit 4"}, ""), 4);
    // $$ is the shell's own process id, so the child itself dies of the signal. It is reported as
    // a shell would, 128 + 9 = 137, whereas a program that could not start gives no value at all.
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "kill -9 $$"}, ""), 128 + 9);
    EXPECT_EQ(platform::runProcessAndWait({"/nonexistent/program"}, ""), std::nullopt);
    EXPECT_EQ(platform::runProcessAndWait({}, ""), std::nullopt);
}

TEST(Process, WorkingFolderIsTheChildsOnly) {
    TempFolder folder;
    const std::string before = fs::current_path().string();
    // The relative name here.txt also lands in the given folder, which is where the next line
    // looks for it.
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "pwd > here.txt"}, folder.path()), 0);
    EXPECT_EQ(folder.read("here.txt"), fs::canonical(folder.path()).string() + "\n");
    EXPECT_EQ(fs::current_path().string(), before);
}

TEST(Process, ChildInheritsNoExtraDescriptors) {
    TempFolder folder;
    // A pipe without close-on-exec, moved high so that no descriptor of the child's own takes its number.
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    // F_DUPFD takes the lowest free number from 100 up and leaves close-on-exec off, so an exec
    // alone would pass these copies on.
    const int inheritable[2] = {::fcntl(ends[0], F_DUPFD, 100), ::fcntl(ends[1], F_DUPFD, 100)};
    ::close(ends[0]);
    ::close(ends[1]);
    ASSERT_GE(inheritable[0], 100);
    ASSERT_GE(inheritable[1], 100);
    const std::string script = "ls /proc/self/fd > '" + folder.file("fds.txt") + "'";
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", script}, ""), 0);
    ::close(inheritable[0]);
    ::close(inheritable[1]);
    // 0, 1, 2 and the descriptor ls opens to read the folder
    std::set<int> descriptors;
    std::istringstream listing(folder.read("fds.txt"));
    for (int fd = 0; listing >> fd;) {
        descriptors.insert(fd);
    }
    EXPECT_EQ(descriptors.count(inheritable[0]) + descriptors.count(inheritable[1]), 0u);
    EXPECT_LE(descriptors.size(), 4u);
}

// The started program outlives our terminal: a session and process group of its own, and neither the
// signals we ignore nor those we block.
TEST(Process, ChildRunsInASessionOfItsOwnWithDefaultSignals) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // An ignored signal stays ignored across an exec, and so does the mask of blocked signals set
    // below, so the child has clean ones only if they are reset for it.
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previous), 0);
    sigset_t blocked;
    sigset_t previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);

    TempFolder folder;
    // With exec, cat takes over the shell's process and its id. As a child of the shell it would
    // have an id other than that of the session and group.
    const std::string script =
        "exec cat /proc/self/stat /proc/self/status > '" + folder.file("self.txt") + "'";
    const auto exitCode = platform::runProcessAndWait({"/bin/sh", "-c", script}, "");
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGUSR2, &previous, nullptr);
    ASSERT_EQ(exitCode, 0);

    const std::string self = folder.read("self.txt");
    // The program name stands in parentheses and may hold spaces, so the fields are counted from
    // behind it. From "42 (cat) R 7 42 42" this leaves state R, parent 7, group 42 and session 42.
    const std::size_t afterName = self.find(") ");
    ASSERT_NE(afterName, std::string::npos) << self;
    std::istringstream stat(self.substr(afterName + 2));
    char state = 0;
    long parent = 0;
    long group = 0;
    long session = 0;
    ASSERT_TRUE(stat >> state >> parent >> group >> session) << self;
    // The stat line begins with the process id, and stol stops at the space after it.
    const long pid = std::stol(self);
    EXPECT_EQ(session, pid);
    EXPECT_EQ(group, pid);
    EXPECT_NE(session, static_cast<long>(::getsid(0)));

    const auto mask = [&](const std::string& field) {
        const std::size_t at = self.find("\n" + field + ":\t");
        // The 3 skips the newline, the colon and the tab around the name. A missing field gives
        // all bits set, so that the checks below fail instead of passing.
        return at == std::string::npos ? ~0ull : std::stoull(self.substr(at + field.size() + 3), nullptr, 16);
    };
    // Signal n is bit n - 1 of the mask.
    EXPECT_EQ(mask("SigBlk") & (1ull << (SIGUSR1 - 1)), 0u);
    EXPECT_EQ(mask("SigIgn") & (1ull << (SIGUSR2 - 1)), 0u);
}

// What a descriptor of this program is, as the recording program reports its own.
std::string targetOf(int fd) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
}

// Our standard input, here a pipe, stays ours: a started program does not compete with the shell for the
// terminal's keystrokes. It keeps our standard output and error.
TEST(Process, ChildReadsNothingOfOurStandardInput) {
    TempFolder folder;
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    // Kept so that descriptor 0 can be put back; the tests that follow share this process.
    const int ourInput = ::dup(0);
    ASSERT_GE(ourInput, 0);
    ASSERT_EQ(::dup2(ends[0], 0), 0);
    // Taken while the pipe is in place. The last check uses it to show that our own input was not
    // /dev/null already, which would make the test prove nothing.
    const std::string pipe = targetOf(0);
    ::setenv("KIVO_RECORD_STANDARD", folder.file("standard.txt").c_str(), 1);
    const auto exitCode = platform::runProcessAndWait({KIVO_RECORDARGS}, "");
    ::unsetenv("KIVO_RECORD_STANDARD");
    ::dup2(ourInput, 0);
    ::close(ourInput);
    ::close(ends[0]);
    ::close(ends[1]);

    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(folder.read("standard.txt"), "/dev/null\n" + targetOf(1) + "\n" + targetOf(2) + "\n");
    EXPECT_NE(pipe, "/dev/null");
}

TEST(Process, FindOnPath) {
    EXPECT_EQ(platform::findOnPath("sh").empty(), false);
    EXPECT_EQ(platform::findOnPath("surely-no-such-program-here"), "");
    EXPECT_EQ(platform::findOnPath("/bin/sh"), "/bin/sh");
}

} // namespace
