/*
 * Tests the simulator double from the inside and from the outside. The scenario tests parse flight
 * scripts in memory and sample frames at chosen times, without starting a process. The
 * SimDoubleProgram tests run the built program as a child and judge it by what others can see:
 * shared memory, its window, files in a prefix folder and its exit code. The fixture takes the
 * machine-wide lock before a child starts and gives it back after the child is gone. In between,
 * the shared extractor is reset, polled until it opens, and closed again.
 */
#include "RenderBench.h"
#include "SimDoubleFixture.h"
#include "TempFolder.h"

#include "Scenario.h"

#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Included last: its macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>

// POSIX leaves this declaration to the program. Child hands it to posix_spawn so that the double
// runs with the same environment as the test, DISPLAY included.
extern char** environ;

namespace {

using simdouble::Scenario;

TEST(SimDoubleScenario, BadScenariosAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"pitch 3\n", "line 1: a field before the first \"at\""},
        {"at 0\nwarp 9\n", "line 2: unknown field \"warp\""},
        {"at 0\n# fine\npitch steep\n", "line 3: \"steep\" is not a valid value for \"pitch\""},
        {"at 0\npitch nan\n", "line 2: \"nan\" is not a valid value for \"pitch\""},
        {"at 0\nrwrsymbol.40 1\n", "line 2: \"rwrsymbol\" needs a slot from 0 to 39"},
        {"at 0\nded.0 \"x\"\n", "line 2: \"ded\" needs a slot from 1 to 5"},
        {"at 0\nlightbits 0x100000000\n", "line 2: \"0x100000000\" is not a valid value for \"lightbits\""},
        {"at 0\nkias.1 3\n", "line 2: \"kias\" has no slots"},
        {"at 5\nat 2\n", "line 2: keyframes must follow each other in time"},
        {"at soon\n", "line 1: \"at\" needs a time in seconds, not \"soon\""},
    };
    for (const auto& c : cases) {
        // A fresh scenario and error text for every case, so nothing from the previous refusal can
        // make the next one pass.
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(scenario.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SimDoubleScenario, FloatsGlideOtherFieldsStepAndTheFlightRepeats) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.parse("at 0\nkias 100\nlightbits 1\nat 10\nkias 200\nlightbits 2\nat 20\n", error))
        << error;
    // The last keyframe sets no field; it only stretches the flight to 20 seconds.
    EXPECT_DOUBLE_EQ(scenario.length(), 20.0);
    // Halfway between 100 at 0 s and 200 at 10 s.
    EXPECT_FLOAT_EQ(scenario.frameAt(5).area1.kias, 150.0f);
    // Bits must not be blended: just before the keyframe the old value still stands, and at
    // exactly 10 s the new one does.
    EXPECT_EQ(scenario.frameAt(9.9).area1.lightBits, 1u);
    EXPECT_EQ(scenario.frameAt(10).area1.lightBits, 2u);
    // Nothing changes kias after 10 s, so its last value is held up to the end.
    EXPECT_FLOAT_EQ(scenario.frameAt(15).area1.kias, 200.0f);
    // Time wraps at the length: 25 - 20 = 5, which gives the same 150 as above.
    EXPECT_FLOAT_EQ(scenario.frameAt(25).area1.kias, 150.0f);
}

TEST(SimDoubleScenario, ShippedFlightSetsEveryFieldAndLeavesTheCockpit) {
    const std::string path = std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt";
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.load(path, error)) << error;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    for (const std::string& field : Scenario::fieldNames()) {
        // The newline before the name and the space or dot after it keep a longer name that
        // contains this one from counting. A field can't stand on the very first line, since it
        // needs an "at" before it, so the leading newline misses nothing.
        const bool plain = text.str().find("\n" + field + " ") != std::string::npos;
        const bool indexed = text.str().find("\n" + field + ".") != std::string::npos;
        EXPECT_TRUE(plain || indexed) << field;
    }
    // Holds one entry per change rather than per sample, so the comparison below checks the order
    // of the views and not how long they last.
    std::vector<bool> inCockpit;
    // Half a second is exact in binary, so the sample times don't drift however long the flight
    // is. A state shorter than one step can slip between two samples.
    for (double t = 0; t < scenario.length(); t += 0.5) {
        const bool now = scenario.frameAt(t).intellivibe.in3dCockpit != 0;
        if (inCockpit.empty() || inCockpit.back() != now) {
            inCockpit.push_back(now);
        }
    }
    EXPECT_EQ(inCockpit, (std::vector<bool>{true, false, true}));
}

TEST(SimDoubleScenario, ShippedFlightPlaysTheThreatsAndTheRwrTypeCanBeReplaced) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error)) << error;
    std::set<int> counts;
    bool newDetection = false, locked = false, launch = false, priority = false, powered = false;
    bool selfTest = false;
    for (double t = 0; t < scenario.length(); t += 0.5) {
        const simdouble::SimFrame f = scenario.frameAt(t);
        const std::string info = f.area2.rwrInfo;
        // the threat warning panels are lit whenever the RWR is
        if (info.find("<onpwr>") != std::string::npos) {
            // Checked at every sample with power on, unlike the flags below, which need to come
            // true just once during the flight.
            EXPECT_TRUE(f.area1.lightBits2 & 0x8000) << "at " << t;
        }
        // The text and the light bit must agree in the same frame; seeing them at different times
        // doesn't count.
        selfTest =
            selfTest || (info.find("<on1bit>") != std::string::npos && (f.area1.lightBits3 & 0x1000000));
        counts.insert(f.area1.rwrObjectCount);
        // Only the slots below the object count are read, so values left in higher slots can't
        // satisfy the test.
        for (int i = 0; i < f.area1.rwrObjectCount; ++i) {
            newDetection = newDetection || f.area1.rwrNewDetection[i] != 0;
            locked = locked || f.area1.rwrSelected[i] != 0;
            launch = launch || (f.area1.rwrMissileLaunch[i] != 0 && (f.area1.lightBits2 & 0x2));
        }
        priority = priority || info.find("<onpri>") != std::string::npos;
        powered = powered || (info.find("<type>6<onpwr>") != std::string::npos && (f.area2.powerBits & 0x8));
    }
    // Counts distinct numbers of contacts, not contacts: a flight showing 0, 1, 2 and 3 of them at
    // different times is enough.
    EXPECT_GE(counts.size(), 4u) << "contacts come and go";
    EXPECT_TRUE(newDetection && locked && launch && priority && powered);
    EXPECT_TRUE(selfTest) << "the panels' self test shows in the flight";

    // Only the number after the type tag changes, whatever its length: "12" becomes "6" with no
    // digit left over. Text without the tag stays as it is; none is inserted.
    const struct {
        const char* info;
        int type;
        const char* replaced;
    } cases[] = {{"<type>6<onpwr>", 3, "<type>3<onpwr>"},
                 {"<onpwr><type>12", 6, "<onpwr><type>6"},
                 {"<onpwr>", 3, "<onpwr>"},
                 {"", 3, ""}};
    for (const auto& c : cases) {
        simdouble::SimFrame frame;
        // strncpy fills the rest with zeros, so these short texts end properly.
        std::strncpy(frame.area2.rwrInfo, c.info, sizeof frame.area2.rwrInfo - 1);
        simdouble::setRwrType(frame, c.type);
        EXPECT_STREQ(frame.area2.rwrInfo, c.replaced) << c.info;
    }
}

TEST(SimDoubleScenario, ShippedFlightMovesEveryFlightInstrumentAndFliesAnIlsApproach) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error)) << error;
    using Read = double (*)(const simdouble::SimFrame&);
    const struct {
        const char* value;
        // A plain function pointer, which a lambda without captures converts to. The explicit
        // double return on each one lets float, integer and bit fields share this single type.
        Read read;
    } values[] = {
        {"kias", [](const simdouble::SimFrame& f) -> double { return f.area1.kias; }},
        {"mach", [](const simdouble::SimFrame& f) -> double { return f.area1.mach; }},
        {"baro altitude", [](const simdouble::SimFrame& f) -> double { return f.area2.aauz; }},
        {"altimeter setting", [](const simdouble::SimFrame& f) -> double { return f.area2.altCalReading; }},
        {"PNEU bit", [](const simdouble::SimFrame& f) -> double { return f.area2.altBits & 0x2; }},
        {"alpha", [](const simdouble::SimFrame& f) -> double { return f.area1.alpha; }},
        {"climb", [](const simdouble::SimFrame& f) -> double { return f.area1.zDot; }},
        {"pitch", [](const simdouble::SimFrame& f) -> double { return f.area1.pitch; }},
        {"roll", [](const simdouble::SimFrame& f) -> double { return f.area1.roll; }},
        {"yaw", [](const simdouble::SimFrame& f) -> double { return f.area1.yaw; }},
        {"heading", [](const simdouble::SimFrame& f) -> double { return f.area1.currentHeading; }},
        {"desired course", [](const simdouble::SimFrame& f) -> double { return f.area1.desiredCourse; }},
        {"course deviation", [](const simdouble::SimFrame& f) -> double { return f.area1.courseDeviation; }},
        {"bearing", [](const simdouble::SimFrame& f) -> double { return f.area1.bearingToBeacon; }},
        {"distance", [](const simdouble::SimFrame& f) -> double { return f.area1.distanceToBeacon; }},
        {"localizer", [](const simdouble::SimFrame& f) -> double { return f.area1.ilsHorizontalBar; }},
        {"glideslope", [](const simdouble::SimFrame& f) -> double { return f.area1.ilsVerticalBar; }},
        {"HSI bits", [](const simdouble::SimFrame& f) -> double { return f.area1.hsiBits; }},
        {"navigation mode", [](const simdouble::SimFrame& f) -> double { return f.area2.navMode; }},
        {"power bits", [](const simdouble::SimFrame& f) -> double { return f.area2.powerBits; }},
        {"speed brake", [](const simdouble::SimFrame& f) -> double { return f.area1.speedBrake; }},
        {"pitch trim", [](const simdouble::SimFrame& f) -> double { return f.area1.trimPitch; }},
        {"roll trim", [](const simdouble::SimFrame& f) -> double { return f.area1.trimRoll; }},
        {"yaw trim", [](const simdouble::SimFrame& f) -> double { return f.area1.trimYaw; }},
        {"rpm", [](const simdouble::SimFrame& f) -> double { return f.area1.rpm; }},
        {"ftit", [](const simdouble::SimFrame& f) -> double { return f.area1.ftit; }},
        {"nozzle", [](const simdouble::SimFrame& f) -> double { return f.area1.nozzlePos; }},
        {"oil pressure", [](const simdouble::SimFrame& f) -> double { return f.area1.oilPressure; }},
        {"hydraulic A", [](const simdouble::SimFrame& f) -> double { return f.area2.hydPressureA; }},
        {"hydraulic B", [](const simdouble::SimFrame& f) -> double { return f.area2.hydPressureB; }},
        {"cabin altitude", [](const simdouble::SimFrame& f) -> double { return f.area2.cabinAltitude; }},
        {"EPU fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.epuFuel; }},
        {"forward fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.fwdFuel; }},
        {"aft fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.aftFuel; }},
        {"total fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.totalFuel; }},
        {"fuel flow", [](const simdouble::SimFrame& f) -> double { return f.area1.fuelFlow; }},
        {"internal fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.internalFuel; }},
        {"external fuel", [](const simdouble::SimFrame& f) -> double { return f.area1.externalFuel; }},
        {"rpm 2", [](const simdouble::SimFrame& f) -> double { return f.area2.rpm2; }},
        {"ftit 2", [](const simdouble::SimFrame& f) -> double { return f.area2.ftit2; }},
        {"nozzle 2", [](const simdouble::SimFrame& f) -> double { return f.area2.nozzlePos2; }},
        {"oil pressure 2", [](const simdouble::SimFrame& f) -> double { return f.area2.oilPressure2; }},
        {"fuel flow 2", [](const simdouble::SimFrame& f) -> double { return f.area2.fuelFlow2; }},
        {"time of day", [](const simdouble::SimFrame& f) -> double { return f.area2.currentTime; }},
    };
    // Two different values anywhere in the flight are enough. For a masked bit this means it must
    // be seen both set and clear: altBits & 0x2 has to give 0 and 2.
    for (const auto& v : values) {
        std::set<double> seen;
        for (double t = 0; t < scenario.length(); t += 0.5) {
            seen.insert(v.read(scenario.frameAt(t)));
        }
        EXPECT_GE(seen.size(), 2u) << v.value << " never moves";
    }
    bool approach = false;
    for (double t = 0; t < scenario.length(); t += 0.5) {
        const simdouble::SimFrame frame = scenario.frameAt(t);
        // All four conditions must hold in one frame, since bars that move at unrelated times
        // would not make an approach.
        approach = approach || (frame.area2.navMode == 3 && frame.area1.ilsHorizontalBar != 0 &&
                                frame.area1.ilsVerticalBar != 0 && frame.area1.kias > 100);
    }
    EXPECT_TRUE(approach) << "an ILS approach with both bars off centre";
}

// kivo-simdouble run as a child process.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments) {
        // These strings own the characters that args points into, so the vector must be complete
        // before the pointers are taken; growing it later could leave them dangling.
        std::vector<std::string> argv = {KIVO_SIMDOUBLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (auto& a : argv) {
            args.push_back(a.data());
        }
        // posix_spawn finds the end of the argument list by this null pointer.
        args.push_back(nullptr);
        // The first string is used as a path, without a search through PATH. Failure comes back as
        // a non-zero return value, and pid is then set to -1 because its content can't be relied
        // on.
        if (posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            pid = -1;
        }
    }
    ~Child() {
        // Stops a child that a failed assertion or a timeout left running, then reaps it so no
        // zombie stays behind. The check matters: kill with -1 would signal every process the user
        // may signal.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Two copies would both kill and reap the same process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid > 0; }
    // Call only after started() is true and before wait() has collected the child, because pid is
    // -1 otherwise.
    void signal(int number) const { ::kill(pid, number); }
    // The exit code, or -1 when it has not ended within the time or a signal ended it.
    int wait(std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, so the loop keeps its own deadline
            // instead of blocking.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // Once reaped, the number may be given to another process; clearing it keeps the
                // destructor from killing that one.
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // pid is kept on a timeout, so the destructor still ends the child.
        return -1;
    }

private:
    pid_t pid = -1;
};

bool areasExist() {
    platform::SharedMemory area;
    return area.openReadOnly(simFlightDataName, sizeof(SimFlightData));
}

// Waits until the extractor finds the double's window and every area.
bool waitForDouble(SharedMemoryExtractor& extractor) {
    // 500 tries with 20 ms between them allow about ten seconds for the child to start. Any result
    // other than 1 counts as not ready yet.
    for (int i = 0; i < 500; ++i) {
        if (extractor.open() == 1) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Each test gets a new fixture. A Child is local to the test body, so it is gone before TearDown
// closes the extractor and before the lock is released.
class SimDoubleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The display is prepared in a member initializer, where a failure can't end the test;
        // this check skips the test body instead.
        ASSERT_TRUE(displayReady);
        extractor.resetForRun(true, true);
    }
    void TearDown() override { extractor.close(); }

    // Must stay the first member: it is built before the others and destroyed after them, so the
    // areas stay reserved for the fixture's whole life.
    SimulatorAreasLock lock;
    bool displayReady = ensureDisplay();
    TempProgramFolder programFolderScope;
    // One instance for the whole process, which is why its state has to be reset before and closed
    // after each test.
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
};

TEST_F(SimDoubleProgram, PlaysTheFlightAndRemovesItsAreasOnTerm) {
    TempFolder prefix;
    Child child({"--prefix", prefix.path(), "--texture-size", "256", "--rate", "60", "--hook"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForDouble(extractor));
    // Four bytes per pixel: 256 * 256 * 4 = 262144.
    EXPECT_EQ(extractor.textureViewBytes(), 256u * 256 * 4);

    FlightDataRecord record;
    DedScrapeState state;
    convertFlightData(record, *extractor.area1View(), *extractor.area2View(), state);
    EXPECT_GE(record.currentTime, 36000);
    EXPECT_EQ(extractor.area2View()->vehicleAcd, 6);
    EXPECT_GT(record.totalFuel, 0.0f);
    EXPECT_TRUE(std::filesystem::exists(prefix.file("system.reg")));

    // The picture moves on every frame.
    const std::vector<unsigned char> before(extractor.textureView(), extractor.textureView() + 256 * 256 * 4);
    // At a rate of 60 this spans about six frames. The earlier picture was copied because the view
    // itself changes while the child draws.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(std::memcmp(before.data(), extractor.textureView(), before.size()), 0);

    child.signal(SIGTERM);
    // wait() gives -1 for a child killed by the signal, so 0 shows that the double caught SIGTERM
    // and ended by itself.
    EXPECT_EQ(child.wait(std::chrono::seconds(5)), 0);
    EXPECT_FALSE(areasExist());
    EXPECT_FALSE(platform::windowExists(simulatorWindow.load()));
}

TEST_F(SimDoubleProgram, ClosingTheWindowEndsTheDouble) {
    // Replaces the flags SetUp passed, and has to come before waitForDouble opens the extractor.
    extractor.resetForRun(false, false);
    Child child({"--texture-size", "128"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForDouble(extractor));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The same message a window manager sends when the user closes a window. Format 32 makes the
    // receiver read the data as longs, with the delete atom first and the time second.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = simulatorWindow.load();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window, here
    // the double.
    XSendEvent(display, simulatorWindow.load(), False, NoEventMask, &event);
    // Closing the connection also flushes it, so the event has left before the wait begins.
    XCloseDisplay(display);

    // Closing the window must lead to the same end as SIGTERM: code 0 and the area removed.
    EXPECT_EQ(child.wait(std::chrono::seconds(5)), 0);
    EXPECT_FALSE(areasExist());
}

TEST_F(SimDoubleProgram, BadCommandLinesEndAtOnce) {
    TempFolder folder;
    folder.write("broken.txt", "at 0\nwarp 9\n");
    // Code 2 means the arguments were refused, including an option without its value; 1 means they
    // were fine but the scenario was missing or didn't parse; 0 is for a plain request for help.
    const struct {
        std::vector<std::string> arguments;
        int code;
    } cases[] = {
        {{"--rate", "0"}, 2},
        {{"--texture-size", "100000"}, 2},
        {{"--frobnicate"}, 2},
        {{"--scenario"}, 2},
        {{"--scenario", folder.file("missing.txt")}, 1},
        {{"--scenario", folder.file("broken.txt")}, 1},
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        // Each child lives for one pass of the loop, so no two doubles run side by side.
        Child child(c.arguments);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(std::chrono::seconds(5)), c.code) << c.arguments[0];
    }
    // The lock removed old areas before the first child, so an area found here would come from one
    // of these runs.
    EXPECT_FALSE(areasExist());
}

} // namespace
