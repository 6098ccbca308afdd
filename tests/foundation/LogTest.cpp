/*
 * Writes through writeLog, startRoleLog and showMessage and reads the resulting files back from
 * the temporary program folder. The first argument of writeLog selects the file, and its optional
 * last one also shows a message box, which goes to a replaceable sink so that no window opens. The
 * tests pin down the order of the two steps, file first and box second, and that neither several
 * threads nor an open box disturb other writers.
 */
#include "foundation/Log.h"
#include "foundation/Globals.h"
#include "foundation/StringUtils.h"
#include "platform/MessageBox.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <regex>
#include <thread>

namespace {

class Log : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;

    // The newline that ends the last line adds no empty element, so the size is the number of
    // lines written.
    std::vector<std::string> lines(const std::string& file) {
        return split(folder.read("logs/" + file), '\n');
    }
};

TEST_F(Log, LineFormatAndTargets) {
    writeLog(1, "Connected to Falcon");
    writeLog(0, "general");
    writeLog(2, "client");
    // 0 goes to log.txt, 1 to server_log.txt and 2 to client_log.txt; 7 has no file of its own and
    // lands with the client.
    writeLog(7, "also client");
    const auto server = lines("server_log.txt");
    ASSERT_EQ(server.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(server[0], std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d: Connected to Falcon)")))
        << server[0];
    EXPECT_EQ(lines("log.txt").size(), 1u);
    const auto client = lines("client_log.txt");
    ASSERT_EQ(client.size(), 2u);
    EXPECT_TRUE(endsWith(client[1], ": also client"));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(Log, ShowBoxAfterTheLineIsWritten) {
    std::string onDisk;
    // Takes the place of the recorder for this test. Reading the log inside the sink captures its
    // state at the moment the box appears; a line written only afterwards would be absent from
    // onDisk.
    platform::setMessageSink([&](const std::string& text, const std::string& caption, int style) {
        onDisk = folder.read("logs/log.txt");
        EXPECT_EQ(text, "Saved");
        EXPECT_EQ(caption, "KIVO64 suite");
        EXPECT_EQ(style, 64);
        return 1;
    });
    writeLog(0, "Saved", true);
    EXPECT_TRUE(endsWith(onDisk, ": Saved\n"));
}

TEST_F(Log, MissingFolderDropsLineButStillShowsBox) {
    std::filesystem::remove_all(folder.file("logs"));
    writeLog(0, "lost", true);
    // Writing must not create the folder again; the line is lost and the box is still shown.
    EXPECT_FALSE(std::filesystem::exists(folder.file("logs")));
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].text, "lost");
}

TEST_F(Log, RoleBannerStartsAFreshFile) {
    writeLog(2, "old run");
    startRoleLog(2, "KIVO client");
    startRoleLog(1, "KIVO server");
    const auto client = lines("client_log.txt");
    // Three banner lines and not four: "old run" was discarded when the role's log started.
    ASSERT_EQ(client.size(), 3u);
    const std::string stars(51, '*');
    EXPECT_TRUE(endsWith(client[0], ": " + stars));
    EXPECT_TRUE(endsWith(client[1], ": * KIVO client START                               *"));
    EXPECT_TRUE(endsWith(client[2], ": " + stars));
    EXPECT_TRUE(
        endsWith(lines("server_log.txt")[1], ": * KIVO server START                               *"));
}

TEST_F(Log, ConcurrentWritersProduceWholeLines) {
    const int perThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                writeLog(0, "thread " + std::to_string(t) + " line " + std::to_string(i) +
                                std::string(100, 'x'));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto all = lines("log.txt");
    // 4 times 200 gives 800 lines, so a lost or split write shows up in the count.
    ASSERT_EQ(all.size(), 4u * perThread);
    for (const auto& line : all) {
        // The first 19 characters are the date and time. Two interleaved writes would break the
        // pattern even where the count happens to be right.
        ASSERT_TRUE(std::regex_match(line, std::regex(R"(.{19}: thread \d line \d+x{100})"))) << line;
    }
}

TEST_F(Log, OpenBoxDoesNotHoldOtherWriters) {
    // boxOpen tells the test that the sink is running, and closeBox keeps the sink there until the
    // test lets go.
    std::promise<void> boxOpen;
    std::promise<void> closeBox;
    auto closed = closeBox.get_future().share();
    platform::setMessageSink([&](const std::string&, const std::string&, int) {
        boxOpen.set_value();
        closed.wait();
        return 1;
    });
    std::thread shower([] { writeLog(0, "with box", true); });
    boxOpen.get_future().wait();
    // Runs while the other thread is still inside its box. If writeLog kept its lock during the
    // box, this call would never return, because closeBox is set only further down.
    writeLog(0, "while open");
    EXPECT_TRUE(endsWith(folder.read("logs/log.txt"), ": while open\n"));
    closeBox.set_value();
    shower.join();
}

TEST_F(Log, MessageWithoutDisplayGivesDefaultAndIsLogged) {
    platform::setMessageSink(nullptr);
    // no QApplication in this program: the text goes to standard error and the log
    EXPECT_EQ(showMessage("Close KIVO client?", 36), 6);
    // The added 0x100 changes the answer given without a display from 6 to 7.
    EXPECT_EQ(showMessage("Really?", 36 | 0x100), 7);
    EXPECT_EQ(showMessage("Note", 64), 1);
    EXPECT_NE(folder.read("logs/log.txt").find(": Message: Close KIVO client?\n"), std::string::npos);
}

} // namespace
