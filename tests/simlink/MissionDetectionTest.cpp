/*
 * Checks how detectMission reads a mission name from another process's memory and loads the
 * campaign file it selects. A child process, started from this same test binary under a process
 * name of its own, keeps the name at a fixed address. The fixture writes an address to
 * conf/addresses.xml and installs campaign files that differ in bullseyeX, so the value read back
 * tells which file was chosen. Files named ready and done order the two processes: tests read only
 * after ready exists, and done lets the child leave. layoutDocument and simulatorProcessNames are
 * global, so the fixture resets them after each test.
 */
#include "CampaignFixture.h"
#include "SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/Process.h"
#include "platform/ProcessMemory.h"
#include "simlink/MissionDetection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace fixture;
namespace fs = std::filesystem;

// Parent and child share this constant, so the child need not report where its block lies. It is a
// multiple of the page size.
constexpr uint64_t childAddress = 0x2E000000;
constexpr std::size_t childPage = 4096;

void touch(const std::string& path) {
    std::ofstream(path).put('\n');
}

bool waitForFile(const std::string& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Existence is tested before the deadline, so a file that appears during the last sleep still
    // counts.
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Run only as a child of the tests below (disabled in a normal run): keeps a name at childAddress (at the
// start of the page) and another at the page's very end until told to stop.
TEST(MissionMemoryChild, DISABLED_ExposesNames) {
    const char* folder = std::getenv("KIVO_MISSION_CHILD");
    ASSERT_NE(folder, nullptr);
    platform::FixedMemoryBlock block(childAddress, childPage);
    ASSERT_NE(block.data(), nullptr);
    const std::string name = std::getenv("KIVO_MISSION_NAME");
    // The extra byte copies the terminator, so an empty name still writes one zero.
    std::memcpy(block.data(), name.c_str(), name.size() + 1);
    // Offset 4096 - 6 = 4090 receives "Tail" and its zero in bytes 4090 to 4094, leaving one more
    // byte before the page ends.
    std::memcpy(block.data() + childPage - 6, "Tail\0", 5);
    // Must precede the ready file, since the parent may read as soon as that file exists.
    platform::allowMemoryReaders();
    touch(std::string(folder) + "/ready");
    waitForFile(std::string(folder) + "/done", std::chrono::seconds(30));
}

// A child process, under a name of its own, holding missionName in its memory. The name is longer than the
// 15 characters the system keeps of it, and unique within them, since these tests run side by side.
class MemoryChild {
public:
    MemoryChild(const TempFolder& folder, const std::string& missionName)
        : control(folder.file("control")),
          name("km-" + folder.path().substr(folder.path().size() - 6) + "-memory-child") {
        fs::create_directories(control);
        const std::string program = folder.file(name);
        // Linux takes a process's short name from the file name it was started by, so a link gives
        // the same binary a new name.
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), program);
        // Both variables are scoped to this constructor. Waiting for ready inside it keeps them
        // set until the child has started and read them.
        ScopedEnv child("KIVO_MISSION_CHILD", control);
        ScopedEnv mission("KIVO_MISSION_NAME", missionName);
        runner = std::thread([program] {
            platform::runProcessAndWait({program, "--gtest_filter=MissionMemoryChild.DISABLED_ExposesNames",
                                         "--gtest_also_run_disabled_tests", "--gtest_brief=1"},
                                        "");
        });
        ready = waitForFile(control + "/ready", std::chrono::seconds(20));
    }
    ~MemoryChild() {
        // The runner thread returns only when the child ends, so done has to exist before the
        // join.
        touch(control + "/done");
        runner.join();
    }

    const std::string control;
    const std::string name;
    // Stays false if the child did not report within 20 seconds; tests assert it before they use
    // the child's memory.
    bool ready = false;

private:
    std::thread runner;
};

class MissionFixture : public ::testing::Test {
protected:
    MissionFixture() : prefix(registryKey(fixedKey, "\"curTheater\"=\"Korea KTO\"\n")) {
        program.write("layouts/cp.xml", "<CP60><autodetectmission>true</autodetectmission></CP60>");
        layoutDocument.load(program.file("layouts/cp.xml"));
        previousNames = simulatorProcessNames;
    }
    ~MissionFixture() override {
        layoutDocument.clear();
        simulatorProcessNames = previousNames;
    }
    // Writes the address as hex text, for example 0x2E000000. A test may call it again between
    // detections, and the next detectMission has to use the new value.
    void pointAt(uint64_t address) {
        program.write("conf/addresses.xml", "<mission><address>0x" + hex(address) + "</address></mission>");
    }
    static std::string hex(uint64_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
        return text;
    }
    // The x passed here comes back as info.bullseyeX and so identifies the file that was read.
    void campaign(const std::string& relative, int16_t x) {
        prefix.install(relative, text(campaignFile({{"a.cmp", entryData(campaignRecord(1990, x, 1, "c"))}})));
    }
    static std::string clientLog() {
        std::ifstream log(logFilePath(LogClient));
        return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }

    FixturePrefix prefix;
    TempProgramFolder program;
    std::vector<std::string> previousNames;
};

TEST_F(MissionFixture, ReadsTheNamedCampaignFileOfTheRunningSimulator) {
    MemoryChild child(program, "Mission\xe9");
    ASSERT_TRUE(child.ready);
    // a first name that no process has (other tests start scripts named like the simulator) is passed over
    simulatorProcessNames = {"kivo-no-such-process", child.name};
    pointAt(childAddress);
    EXPECT_EQ(platform::findProcessByName({child.name}),
              platform::findProcessByName({child.name.substr(0, 15)}));

    // Files are added from the weakest choice to the strongest. Auto Save.cam serves while no file
    // has the mission's name, then .tac beats .trn, then .cam beats both. The byte E9 in memory
    // matches C3 A9, its UTF-8 form, in the file name, and MISSION with .TAC shows that case is
    // ignored.
    campaign("Data/Campaign/Save/Auto Save.cam", 4);
    CampaignInfo info;
    ASSERT_TRUE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 4);
    campaign("Data/Campaign/Save/Mission\xc3\xa9.trn", 3);
    campaign("Data/Campaign/Save/MISSION\xc3\xa9.TAC", 2);
    ASSERT_TRUE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 2);
    campaign("Data/Campaign/Save/Mission\xc3\xa9.cam", 1);
    ASSERT_TRUE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 1);

    // Another theater has its own campaign folder.
    FixturePrefix balkans(registryKey(fixedKey, "\"curTheater\"=\"Balkans\"\n"));
    EXPECT_FALSE(detectMission(info, true));
    balkans.install("Data/Add-On Balkans/Campaign/Mission\xc3\xa9.cam",
                    text(campaignFile({{"x.cmp", entryData(campaignRecord(1990, 9, 1, ""))}})));
    ASSERT_TRUE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 9);
    EXPECT_EQ(clientLog().find("Unable to read mission name"), std::string::npos);
}

TEST_F(MissionFixture, ANameAtTheEndOfReadableMemoryStillCounts) {
    MemoryChild child(program, "unused");
    ASSERT_TRUE(child.ready);
    simulatorProcessNames = {child.name};
    const int pid = platform::findProcessByName({child.name});
    ASSERT_NE(pid, 0);
    char block[1024];
    // A request for 1024 bytes that runs into unmapped memory returns the 6 bytes before it
    // instead of failing, and detection can work with that.
    EXPECT_EQ(platform::readProcessMemory(pid, childAddress + childPage - 6, block, sizeof block), 6u);
    pointAt(childAddress + childPage - 6);
    campaign("Data/Campaign/Save/Tail.cam", 6);
    CampaignInfo info;
    ASSERT_TRUE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 6);

    // Unmapped memory cannot be read.
    EXPECT_EQ(platform::readProcessMemory(pid, childAddress + childPage, block, sizeof block), 0u);
    pointAt(childAddress + childPage);
    EXPECT_FALSE(detectMission(info, true));
    EXPECT_NE(clientLog().find("Unable to read mission name"), std::string::npos);
}

TEST_F(MissionFixture, ANameThatIsNoPlainFileNameIsRefused) {
    MemoryChild child(program, "..\\..\\Config\\secret");
    ASSERT_TRUE(child.ready);
    simulatorProcessNames = {child.name};
    pointAt(childAddress);
    campaign("Data/Campaign/Save/Auto Save.cam", 4);
    CampaignInfo info;
    // A refused name does not fall back to Auto Save.cam, although that file is present, and info
    // keeps its zero.
    EXPECT_FALSE(detectMission(info, true));
    EXPECT_EQ(info.bullseyeX, 0);
}

TEST_F(MissionFixture, AnEmptyNameIsCompletedByTheExtension) {
    MemoryChild child(program, "");
    ASSERT_TRUE(child.ready);
    simulatorProcessNames = {child.name};
    pointAt(childAddress);
    campaign("Data/Campaign/Save/Auto Save.cam", 4);
    campaign("Data/Campaign/Save/.tac", 5);
    CampaignInfo info;
    ASSERT_TRUE(detectMission(info, true));
    // The empty name plus ".tac" gives a file called just ".tac", which is preferred to Auto
    // Save.cam.
    EXPECT_EQ(info.bullseyeX, 5);
}

TEST_F(MissionFixture, NothingIsReadWhenOffOrWithoutTheSimulator) {
    campaign("Data/Campaign/Save/Auto Save.cam", 4);
    pointAt(childAddress);
    simulatorProcessNames = {"kivo-no-such-process"};
    CampaignInfo info;
    EXPECT_FALSE(detectMission(info, false));
    program.write("layouts/cp.xml", "<CP60><autodetectmission>false</autodetectmission></CP60>");
    layoutDocument.load(program.file("layouts/cp.xml"));
    EXPECT_FALSE(detectMission(info, true));
    // Detection that is switched off, by the argument or by the layout, writes no log line. This
    // has to be checked before the enabled call below adds one.
    EXPECT_EQ(clientLog(), "");
    program.write("layouts/cp.xml", "<CP60><autodetectmission>true</autodetectmission></CP60>");
    layoutDocument.load(program.file("layouts/cp.xml"));
    EXPECT_FALSE(detectMission(info, true));
    EXPECT_NE(clientLog().find("Unable to read mission name"), std::string::npos);
    fs::remove(program.file("conf/addresses.xml"));
    EXPECT_FALSE(detectMission(info, true));
}

// The value must fit 32 bits and have at least one digit after the prefix. Parsing stops at the
// first character that is no hex digit, so 0x1a2bz gives 0x1A2B, while 0x100000000 is refused, not
// truncated.
TEST(MissionAddress, ParsesHexAfterThePrefix) {
    EXPECT_EQ(parseMissionAddress("0x2F000000"), 0x2F000000u);
    EXPECT_EQ(parseMissionAddress("0Xffffffff"), 0xFFFFFFFFu);
    EXPECT_EQ(parseMissionAddress("0x1a2bz"), 0x1A2Bu);
    EXPECT_FALSE(parseMissionAddress("0x100000000"));
    EXPECT_FALSE(parseMissionAddress("0x"));
    EXPECT_FALSE(parseMissionAddress("0xg"));
    EXPECT_FALSE(parseMissionAddress("NULL"));
    EXPECT_FALSE(parseMissionAddress(""));
}

} // namespace
