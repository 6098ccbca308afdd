#include "platform/Process.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(ProgramCommand, ChoosesHowAFileRuns) {
    TempFolder folder;
    folder.write("tool", "#!/bin/sh\n");
    fs::permissions(folder.file("tool"), fs::perms::owner_all);
    folder.write("plain.txt", "text");
    folder.write("Game.exe", "MZ\x90\x00");
    folder.write("go.bat", "echo hi\n");

    EXPECT_EQ(platform::programCommand(folder.file("tool"), false), (Args{folder.file("tool")}));
    EXPECT_EQ(platform::programCommand(folder.file("tool.exe"), false), (Args{folder.file("tool")}));
    EXPECT_EQ(platform::programCommand(folder.file("TOOL.EXE"), false), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("go.bat"), true),
              (Args{"/bin/sh", folder.file("go.bat")}));
    EXPECT_EQ(platform::programCommand(folder.file("missing.bat"), true), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("plain.txt"), false), std::nullopt);
    EXPECT_EQ(platform::programCommand(folder.file("missing"), false), std::nullopt);

    const auto game = platform::programCommand(folder.file("Game.exe"), false);
    if (platform::findOnPath("wine").empty()) {
        EXPECT_EQ(game, std::nullopt);
    } else {
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(game->back(), folder.file("Game.exe"));
    }
}

TEST(Process, RunAndWaitReportsExitAndSignal) {
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "exit 4"}, ""), 4);
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "kill -9 $$"}, ""), 128 + 9);
    EXPECT_EQ(platform::runProcessAndWait({"/nonexistent/program"}, ""), std::nullopt);
    EXPECT_EQ(platform::runProcessAndWait({}, ""), std::nullopt);
}

TEST(Process, WorkingFolderIsTheChildsOnly) {
    TempFolder folder;
    const std::string before = fs::current_path().string();
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", "pwd > here.txt"}, folder.path()), 0);
    EXPECT_EQ(folder.read("here.txt"), fs::canonical(folder.path()).string() + "\n");
    EXPECT_EQ(fs::current_path().string(), before);
}

TEST(Process, ChildInheritsNoExtraDescriptors) {
    TempFolder folder;
    const std::string script = "ls /proc/self/fd > '" + folder.file("fds.txt") + "'";
    EXPECT_EQ(platform::runProcessAndWait({"/bin/sh", "-c", script}, ""), 0);
    // 0, 1, 2 and the descriptor ls opens to read the folder
    int count = 0;
    for (char c : folder.read("fds.txt")) {
        count += (c == '\n');
    }
    EXPECT_LE(count, 4);
}

TEST(Process, FindOnPath) {
    EXPECT_EQ(platform::findOnPath("sh").empty(), false);
    EXPECT_EQ(platform::findOnPath("surely-no-such-program-here"), "");
    EXPECT_EQ(platform::findOnPath("/bin/sh"), "/bin/sh");
}

} // namespace
