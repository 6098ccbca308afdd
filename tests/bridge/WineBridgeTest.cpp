// The bridge under Debian's Wine, in the prefix the test run made once (KIVO_WINE_PREFIX), against a producer
// that plays the simulator there: KIVO64 starts the bridge, reads the producer's areas through it, types
// into its window, and sees it go.

#include "../simlink/SimDoubleFixture.h"
#include "ChildProcess.h"
#include "InputTestDisplay.h"
#include "ProducerValues.h"
#include "ProtocolTestClient.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "platform/PublishedWindow.h"
#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/WineBridge.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyFile.h"
#include "simlink/KeySender.h"
#include "simlink/SharedMemoryExtractor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Network/TcpListener.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The four areas and the window record, which the tests expect to appear and to vanish. The hook's
// mapping is not among them, since these runs use the simulator's own texture area.
const std::array<const char*, 5> publishedNames = {simFlightDataName, simFlightData2Name, simIntellivibeName,
                                                   simTextureName, platform::publishedWindowName};

std::string prefixFolder() {
    const char* prefix = std::getenv("KIVO_WINE_PREFIX");
    return prefix != nullptr ? prefix : "";
}

std::vector<std::string> wineEnvironment() {
    // WINEDEBUG=-all keeps Wine's own messages out of the captured output, and the empty override
    // for mscoree and mshtml stops Wine from offering to install Mono and Gecko.
    return {"WINEPREFIX=" + prefixFolder(), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
}

fs::path shmFile(const char* name) {
    // POSIX shared memory appears on Linux as files in /dev/shm, so the tests can look at a copy's
    // kind, mode and owner.
    return fs::path("/dev/shm") / name;
}

// A file that does not exist yet reads as empty, so waits may poll it before its writer has
// started.
std::string textOf(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives a test a set of names without leftovers, its own program folder and no running producer;
// the test then chooses when the producer and the bridge start. Members are destroyed in reverse
// order, so the producer goes before the folders it writes to, and the lock goes last.
class WineBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(prefixFolder().empty()) << "KIVO_WINE_PREFIX names no prefix";
        ASSERT_TRUE(fs::is_directory(fs::path(prefixFolder()) / "drive_c" / "windows"));
        ASSERT_TRUE(useInputTestDisplay());
        fs::copy_file(fs::path(KIVO_PROGRAM_DIR) / "kivo-winbridge.exe", program.file("kivo-winbridge.exe"));
        ::setenv("KIVO_REGISTRY", (fs::path(prefixFolder()) / "system.reg").c_str(), 1);
        // Files left by an earlier run would satisfy the waits for a name to appear before this
        // producer has made anything.
        SimulatorAreasLock::removeLeftovers();
        platform::SharedMemory::remove(platform::publishedWindowName);
        extractor.resetForRun(true, false);
    }

    void TearDown() override {
        // Runs after a failed test as well, and also when the test never asked for the bridge
        // itself.
        useWineBridge(this, false);
        extractor.close();
        ::unsetenv("KIVO_REGISTRY");
    }

    // Starts the producer and waits until it has made its areas and window.
    void startProducer() {
        std::vector<std::string> environment = wineEnvironment();
        // wineEnvironment names no display, and the producer needs the test display for its
        // window.
        environment.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
        producer =
            std::make_unique<ChildProcess>(std::vector<std::string>{"wine", KIVO_TEST_PRODUCER, keyLog},
                                           environment, folder.file("producer.out"));
        ASSERT_TRUE(waitFor(
            [&] { return textOf(folder.file("producer.out")).find("ready") != std::string::npos; }, 30s))
            << textOf(folder.file("producer.out"));
    }

    // Starts the bridge as the display client does, and waits until the simulator link sees the producer.
    void linkUp() {
        useWineBridge(this, true);
        ASSERT_TRUE(wineBridgeRunning());
        // open maps what is still missing on each try, and 1 means that the window and all four
        // areas were found.
        ASSERT_TRUE(waitFor([&] { return extractor.open() == 1; }, 30s)) << extractor.openState();
    }

    SimulatorAreasLock lock;
    TempProgramFolder program;
    TempFolder folder;
    // Must stay below folder, whose path it is built from.
    const std::string keyLog = folder.file("keys.log");
    std::unique_ptr<ChildProcess> producer;
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
};

TEST_F(WineBridge, TheSimulatorLinkReadsTheProducersValuesExactly) {
    startProducer();
    linkUp();

    const SimFlightData data = producer::flightData();
    const SimFlightData2 data2 = producer::flightData2();
    ASSERT_NE(extractor.area1View(), nullptr);
    ASSERT_NE(extractor.area2View(), nullptr);
    // The byte comparison covers the reserved members too, so a copy that is shifted, cut or
    // converted fails.
    EXPECT_EQ(std::memcmp(extractor.area1View(), &data, sizeof(data)), 0);
    EXPECT_EQ(std::memcmp(extractor.area2View(), &data2, sizeof(data2)), 0);
    EXPECT_TRUE(extractor.isIn3dCockpit());
    // Wine keeps a section's size in whole pages only, so the copy is that long.
    ASSERT_EQ(extractor.textureViewBytes(), (producer::textureBytes + 4095) / 4096 * 4096);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < producer::textureBytes; ++i) {
        wrong += extractor.textureView()[i] != producer::textureByte(i);
    }
    EXPECT_EQ(wrong, 0u);

    // Only the user reads or writes the copies.
    for (const char* name : publishedNames) {
        struct stat info {};
        // lstat looks at the name itself, so a symbolic link fails the regular-file check instead
        // of passing as its target.
        ASSERT_EQ(::lstat(shmFile(name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(info.st_uid, ::geteuid()) << name;
    }
}

TEST_F(WineBridge, AKeyBindingTypedByTheClientReachesTheProducersWindow) {
    startProducer();
    linkUp();
    const platform::WindowHandle window = platform::findSimulatorWindow();
    ASSERT_NE(window, 0u);
    // The published window is the one Wine made for the producer, not found by its class.
    platform::PublishedWindow record{};
    ASSERT_TRUE(platform::SharedMemory::readOwn(platform::publishedWindowName, &record, sizeof(record)));
    EXPECT_EQ(record.window, window);

    ASSERT_TRUE(platform::bringWindowToFront(window));
    ASSERT_TRUE(platform::waitForInputFocus(window, 5000));
    KeyFileEntry binding;
    binding.scanCode = 0x1E;
    // ctrl is sent as a key of its own: the expected log has 0x1d pressed before 0x1e and released
    // after it.
    binding.ctrl = true;
    binding.valid = true;
    KeyFileEntry extended;
    extended.scanCode = 0xC8;
    extended.valid = true;
    // Wine may still be taking the focus over: type until a key arrives and the log is quiet again, then
    // once more each.
    ASSERT_TRUE(waitFor(
        [&] {
            sendCallbackKey("SimTestKey", binding, LogClient);
            return textOf(keyLog).find("press 0x1e") != std::string::npos;
        },
        10s));
    // Keys from the attempts above may still be arriving. Two equal sizes 300 ms apart count as
    // quiet, and before then marks where the checked part of the log begins.
    std::size_t before = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::size_t now = textOf(keyLog).size();
            std::this_thread::sleep_for(300ms);
            before = textOf(keyLog).size();
            return now == before;
        },
        5s));
    sendCallbackKey("SimTestKey", binding, LogClient);
    sendCallbackKey("SimTestExtended", extended, LogClient);
    const std::string expected =
        "press 0x1d\npress 0x1e\nrelease 0x1e\nrelease 0x1d\npress 0xc8\nrelease 0xc8\n";
    // The whole rest of the log is compared, so an extra, missing or reordered event fails.
    EXPECT_TRUE(waitFor([&] { return textOf(keyLog).substr(before) == expected; }, 5s))
        << textOf(keyLog).substr(before);
}

TEST_F(WineBridge, EndingTheProducerRemovesTheCopiesAndTheSimulatorIsGone) {
    startProducer();
    linkUp();
    // SIGKILL cannot be caught, so the producer has no chance to remove anything itself; the
    // copies have to go because the bridge notices its end.
    producer->signal(SIGKILL);
    EXPECT_TRUE(producer->wait(10s).has_value());
    EXPECT_TRUE(waitFor(
        [&] {
            for (const char* name : publishedNames) {
                // symlink_status does not follow links, so even a dangling link counts as still
                // there.
                if (fs::exists(fs::symlink_status(shmFile(name)))) {
                    return false;
                }
            }
            return true;
        },
        10s));
    EXPECT_EQ(platform::findSimulatorWindow(), 0u);
    // Mappings outlive the removal of their files, so the extractor has to drop its own; open then
    // stops at the missing window.
    extractor.close();
    EXPECT_EQ(extractor.open(), 0);
    EXPECT_TRUE(wineBridgeRunning());

    // Ending the bridge with the client leaves nothing behind either.
    startProducer();
    // The bridge from the first half is still running and has to pick up the second producer
    // without a new start.
    ASSERT_TRUE(waitFor([&] { return fs::exists(shmFile(simFlightDataName)); }, 30s));
    useWineBridge(this, false);
    EXPECT_FALSE(wineBridgeRunning());
    for (const char* name : publishedNames) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(shmFile(name)))) << name;
    }
}

TEST_F(WineBridge, ASecondBridgeRefusesAndFilesOfOthersAreLeftAlone) {
    // A double's area under one name, a link planted under another.
    platform::SharedMemory doubles;
    ASSERT_TRUE(doubles.create(simFlightData2Name, 100));
    // The area's 100 bytes are fewer than SimFlightData2's 1028, and the pattern makes a write by
    // the bridge visible.
    std::memset(doubles.writableData(), 0x5A, 100);
    const std::string target = folder.file("target");
    std::ofstream(target) << "untouched";
    fs::create_symlink(target, shmFile(simIntellivibeName));

    startProducer();
    useWineBridge(this, true);
    // Waits for a name that nothing else occupies; linkUp would wait for all the areas, and two of
    // their names are taken here.
    ASSERT_TRUE(waitFor([&] { return fs::exists(shmFile(simFlightDataName)); }, 30s));
    std::vector<std::string> environment = wineEnvironment();
    ChildProcess second({"wine", program.file("kivo-winbridge.exe")}, environment, folder.file("second.out"));
    EXPECT_EQ(second.wait(30s), 2);
    EXPECT_NE(textOf(folder.file("second.out")).find("another bridge"), std::string::npos);

    useWineBridge(this, false);
    // The double must keep its name, size and last byte, the link must still be a link, and
    // nothing may have been written through it; the bridge's own copy has to go.
    EXPECT_TRUE(doubles.isCurrent());
    EXPECT_EQ(doubles.size(), 100u);
    EXPECT_EQ(doubles.data()[99], 0x5A);
    EXPECT_TRUE(fs::is_symlink(shmFile(simIntellivibeName)));
    EXPECT_EQ(textOf(target), "untouched");
    EXPECT_FALSE(fs::exists(shmFile(simFlightDataName)));
    // Removes the link, not its target; the bridge left it in place, so the test has to do it.
    fs::remove(shmFile(simIntellivibeName));
}

// The data server's own extraction, which starts the bridge itself, serves the producer's flight data to a
// client on loopback and ends with the producer.
TEST_F(WineBridge, TheDataServerServesTheProducersFlightDataAndEndsItsExtractionWithIt) {
    startProducer();
    sf::TcpListener probe;
    // The system picks a free port, which is given up again for the server to take.
    ASSERT_EQ(probe.listen(sf::Socket::AnyPort), sf::Socket::Done);
    const unsigned short port = probe.getLocalPort();
    probe.close();
    program.write("conf/KIVO64.xml",
                  "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n<Server refreshRate=\"60\" port=\"" +
                      std::to_string(port) +
                      "\"><texturehook>false</texturehook><keyserver>false</keyserver></Server>\n"
                      "<Client refreshRate=\"30\" runserver=\"false\"/>\n</APPS>\n");
    ASSERT_TRUE(configDocument.load(program.file("conf/KIVO64.xml")));
    KIVO_server& server = KIVO_server::instance();
    server.start();
    EXPECT_TRUE(wineBridgeRunning());
    EXPECT_NE(textOf(logFilePath(LogGeneral)).find("Wine bridge started in " + prefixFolder()),
              std::string::npos);

    protocoltest::ProtocolTestClient flight;
    ASSERT_TRUE(flight.connect(static_cast<std::uint16_t>(port), protocoltest::ClientKind::FlightData, 10s));
    protocoltest::Message message;
    ASSERT_TRUE(flight.receiveUntil(1, message, 30s)) << flight.error();
    const SimFlightData data = producer::flightData();
    const SimFlightData2 data2 = producer::flightData2();
    // 0.125 radians is about 7.16197 degrees; the tolerance allows for rounding on the way.
    EXPECT_NEAR(message.flight.pitch, data.pitch * 180 / std::numbers::pi, 1e-4) << "degrees on the wire";
    // 0x80000001 has its highest and lowest bits set, so a trip through float or a narrower
    // integer would change it.
    EXPECT_EQ(message.flight.lightBits, data.lightBits);
    EXPECT_EQ(message.flight.chaffCount, static_cast<std::int32_t>(data.chaffCount));
    EXPECT_EQ(message.flight.altCalReading, data2.altCalReading);

    producer->signal(SIGKILL);
    // The server has not been told to stop yet, so the closed connection comes from the producer's
    // end.
    EXPECT_TRUE(flight.waitForClose(15s));
    EXPECT_EQ(server.getExtractionState(), 0);
    server.stop();
    EXPECT_FALSE(wineBridgeRunning());
    // configDocument outlives the test, so it is emptied for the next one.
    configDocument.clear();
}

// The display client's local run, which starts the bridge itself, runs on the producer's data and ends
// when the producer goes, as it does with the double.
TEST_F(WineBridge, TheDisplayClientRunsOnTheProducersDataAndItsRunEndsWithIt) {
    startProducer();
    program.write("conf/KIVO64.xml",
                  "<?xml version=\"1.0\"?>\n<APPS version=\"1.2\">\n"
                  "<Client refreshRate=\"30\" runserver=\"false\"><texturehook>false</texturehook>"
                  "<server port=\"53000\">local</server></Client>\n</APPS>\n");
    ASSERT_TRUE(configDocument.load(program.file("conf/KIVO64.xml")));
    MessageRecorder boxes;
    KIVO_client& client = KIVO_client::instance();
    client.start();
    // SetUp cleared dataValid through resetForRun, so true means that the record has been filled
    // since.
    EXPECT_TRUE(
        waitFor([&] { return client.getStatus() == ClientRunningLocal && flightData.dataValid; }, 30s))
        << "status " << client.getStatus();
    EXPECT_TRUE(wineBridgeRunning());

    producer->signal(SIGKILL);
    // stop is called only after these checks, so the thread must have ended on its own.
    EXPECT_TRUE(waitFor([&] { return !client.isFrameThreadRunning(); }, 15s));
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_FALSE(wineBridgeRunning()) << "the run that needed it has ended";
    client.stop();
    configDocument.clear();
}

// Without a prefix that Wine made, or without wine, nothing starts and the log says why.
TEST_F(WineBridge, StartsOnlyInAWinePrefixWithWineOnThePathAndLogsWhyNot) {
    TempFolder doublesPrefix;
    // A registry file alone, without the rest of a prefix such as drive_c, must not be enough.
    doublesPrefix.write("system.reg", "WINE REGISTRY Version 2\n");
    // A copy, because setenv may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH");
    struct Case {
        std::string registry;
        std::string path;
        std::string logged;
    };
    // Each case breaks one condition and keeps the other: the first has the usual PATH but no real
    // prefix, the second the real prefix but a folder without wine as its PATH. The logged reason
    // tells them apart.
    for (const Case& c :
         {Case{doublesPrefix.file("system.reg"), path, "is no Wine prefix"},
          Case{fs::path(prefixFolder()) / "system.reg", folder.path(), "wine is not on the PATH"}}) {
        ::setenv("KIVO_REGISTRY", c.registry.c_str(), 1);
        ::setenv("PATH", c.path.c_str(), 1);
        useWineBridge(this, true);
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_FALSE(wineBridgeRunning()) << c.logged;
        EXPECT_NE(textOf(logFilePath(LogGeneral)).find("Wine bridge not started: "), std::string::npos);
        EXPECT_NE(textOf(logFilePath(LogGeneral)).find(c.logged), std::string::npos);
        useWineBridge(this, false);
    }
}

} // namespace
