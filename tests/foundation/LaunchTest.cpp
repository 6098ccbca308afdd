/*
 * Starts real child processes through launchProgram and runAndWait and checks what reached them.
 * The child is a helper program copied into a temporary folder, or a shell script, and it writes
 * to the file that KIVO_RECORD_FILE names, which the tests then read back. launchProgram does not
 * wait for its child, so those tests poll for the record, while runAndWait returns after the child
 * has ended and its record can be read at once. Two further tests check how monitors are numbered
 * and measured.
 */
#include "foundation/Launch.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Launch : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;
    // Built from folder, so it has to stay declared after it: members are initialised in
    // declaration order.
    std::string record = folder.file("record.txt");

    // Children inherit this process's environment, which is how the record's path reaches them. An
    // exit code left over from an earlier test is removed first. The blank in "Tools dir" makes
    // the tests that use it also cover paths with blanks.
    void SetUp() override {
        ::setenv("KIVO_RECORD_FILE", record.c_str(), 1);
        ::unsetenv("KIVO_EXIT_CODE");
        fs::create_directories(folder.file("Tools dir"));
        fs::copy_file(KIVO_RECORDARGS, folder.file("Tools dir/prog"));
    }
    void TearDown() override { ::unsetenv("KIVO_RECORD_FILE"); }

    // What the started program recorded: its folder, then its arguments.
    std::vector<std::string> recorded(bool wait = true) {
        // Polls for at most 200 times 25 ms, about five seconds, so a child that never starts ends
        // in a failed size check and not in a hang.
        for (int i = 0; wait && i < 200 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // The file exists as soon as the child opens it, so this pause gives the child time to
        // finish writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::vector<std::string> lines;
        std::string text = folder.read("record.txt");
        std::size_t start = 0;
        // Only text ended by a newline becomes a line: "a\nb" gives just "a".
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    void writeScript(const std::string& relative, const std::string& body) {
        folder.write(relative, "#!/bin/sh\n" + body);
        // Without the execute permission the script could not be started directly as a program.
        fs::permissions(folder.file(relative), fs::perms::owner_all);
    }
};

TEST_F(Launch, ProgramGetsSplitArgumentsAndItsOwnFolder) {
    const std::string before = fs::current_path().string();
    launchProgram(folder.file("Tools dir/prog"), "-window \"two words\" last");
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], fs::canonical(folder.file("Tools dir")).string());
    EXPECT_EQ(lines[1], "-window");
    EXPECT_EQ(lines[2], "two words");
    EXPECT_EQ(lines[3], "last");
    EXPECT_EQ(fs::current_path().string(), before);
}

TEST_F(Launch, ExeNameFindsOurNativeProgram) {
    // Only "prog" exists in the folder, so a record can appear only if the .exe ending was
    // dropped.
    launchProgram(folder.file("Tools dir/prog.exe"), "x");
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "x");
}

TEST_F(Launch, BatchFileRunsThroughShellWithoutParameters) {
    // The shell's $# counts the arguments received; it must be 0 although two words are passed
    // below.
    folder.write("Tools dir/run.bat", "echo \"args:$#\" > \"$KIVO_RECORD_FILE\"\n");
    launchProgram(folder.file("Tools dir/run.bat"), "dropped params");
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "args:0");
}

TEST_F(Launch, CapitalBatIsStartedAsAProgram) {
    writeScript("Tools dir/RUN.BAT", "pwd > \"$KIVO_RECORD_FILE\"; echo \"$1\" >> \"$KIVO_RECORD_FILE\"\n");
    launchProgram(folder.file("Tools dir/RUN.BAT"), "kept");
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], fs::canonical(folder.file("Tools dir")).string());
    EXPECT_EQ(lines[1], "kept");
}

TEST_F(Launch, MissingProgramStartsNothingAndSaysNothing) {
    launchProgram(folder.file("Tools dir/none"), "a");
    // No polling here, since no record is expected and waiting for one would cost the full five
    // seconds.
    EXPECT_TRUE(recorded(false).empty());
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(Launch, RunAndWaitPassesExitCodes) {
    for (int code : {0, 3, 255}) {
        ::setenv("KIVO_EXIT_CODE", std::to_string(code).c_str(), 1);
        // The quotes keep the blanks inside one argument and are themselves removed, as the
        // recorded line shows.
        EXPECT_EQ(runAndWait(folder.file("Tools dir/prog"), "\"/path with blanks/pilot.key\""), code);
        const auto lines = recorded(false);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "/path with blanks/pilot.key");
        // Otherwise the next round could pass on the record of this one.
        fs::remove(record);
    }
}

TEST_F(Launch, RunAndWaitKeepsALongArgumentWhole) {
    // 2023 characters in all, to show that nothing on the way cuts the argument short.
    const std::string deep = "/" + std::string(2000, 'd') + "/User/Config/pilot.key";
    EXPECT_EQ(runAndWait(folder.file("Tools dir/prog"), "\"" + deep + "\""), 0);
    const auto lines = recorded(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], deep);
}

TEST_F(Launch, RunAndWaitOfMissingProgram) {
    EXPECT_EQ(runAndWait(folder.file("missing.exe"), "x"), 1);
    const auto boxes = messages.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CreateProcess failed.\n");
    EXPECT_NE(folder.read("logs/log.txt").find(": CreateProcess failed.\n"), std::string::npos);
}

TEST(Monitors, CollectNumbersInOrder) {
    std::vector<MonitorRect> list;
    collectMonitor(list, 0, 0, 1920, 1080);
    // The last two numbers are the right and bottom edges, not a size: 0 - (-1280) gives the width
    // 1280 and 1124 - 100 the height 1024. Numbering starts at 1.
    collectMonitor(list, -1280, 100, 0, 1124);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 1);
    EXPECT_EQ(list[1].index, 2);
    EXPECT_EQ(list[1].left, -1280);
    EXPECT_EQ(list[1].top, 100);
    EXPECT_EQ(list[1].width, 1280);
    EXPECT_EQ(list[1].height, 1024);
}

TEST(Monitors, ListsTheDisplaysMonitors) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    const auto monitors = listMonitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors[0].index, 1);
    EXPECT_GT(monitors[0].width, 0);
}

} // namespace
