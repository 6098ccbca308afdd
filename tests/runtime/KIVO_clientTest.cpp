/*
 * Runs the client singleton through whole start-to-stop cycles on a test display and judges it
 * from outside, by its windows, settings, log, gauges and message boxes. The fixture tests write a
 * configuration and usually a layout into a temporary program folder before start, then wait on
 * the frame counter or on a condition, because drawing happens on the client's own thread. The
 * client, both documents, the simulator folder, the click hook and the gauge trace are shared by
 * the whole process, so the fixture resets them around the tests. Message recorders and click
 * hooks go in before start, since the first frames may already need them.
 */
#include "runtime/KIVO_client.h"

#include "InputTestDisplay.h"
#include "Sanitizers.h"
#include "SilentServer.h"
#include "SimDoubleProcess.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "WindowCloseRequest.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/KeyInjector.h"
#include "platform/MessageBox.h"
#include "platform/SimulatorWindow.h"
#include "platform/linux/X11Display.h"
#include "runtime/GaugeFactory.h"
#include "simlink/CommandRegistry.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the client does with its gauges, seen from a gauge.
struct GaugeTrace {
    // Held for every access to the fields below: the frame thread draws and deletes the gauges
    // while the test thread resets and reads the record.
    std::mutex mutex;
    int created = 0;
    int destroyed = 0;
    // A set, so that a size of one proves a single thread did all the drawing, however many passes
    // there were.
    std::set<std::thread::id> drawThreads;
    std::thread::id destroyedOn;
};
// Global because the gauges are built by a factory creator and get nothing but their name. It
// outlives a test, which is why SetUp empties it.
GaugeTrace trace;

class TraceGauge : public Gauge {
public:
    using Gauge::Gauge;
    ~TraceGauge() override {
        std::lock_guard lock(trace.mutex);
        ++trace.destroyed;
        trace.destroyedOn = std::this_thread::get_id();
    }
    void draw(KIVOWindow*) override {
        std::lock_guard lock(trace.mutex);
        trace.drawThreads.insert(std::this_thread::get_id());
    }
};

// Top-level windows of the display titled name.
int windowsTitled(const std::string& name) {
    // Uses a connection of its own, so the count comes from the display server and not from the
    // client's list of windows. Without a display the result is -1, which no expected count
    // equals.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return -1;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
                // The comparison is of the whole text and adds 0 or 1, so windows that share a
                // title are each counted.
                found += name == title;
                XFree(title);
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

// The resident memory of this process in bytes.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    // The first two fields of statm are the total and the resident size, both in pages, hence the
    // multiplication: 2500 pages of 4096 bytes are 10,240,000 bytes. If the file cannot be read
    // the values stay 0 and so does the result.
    long resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The name and extra go in unescaped, so extra has to be well-formed elements; they become
// siblings of width and height.
std::string windowXml(const std::string& name, int width, int height, const std::string& extra) {
    return "<WINDOW><name>" + name + "</name><width>" + std::to_string(width) + "</width><height>" +
           std::to_string(height) + "</height>" + extra + "</WINDOW>";
}

std::string localClient(const std::string& attributes = "refreshRate=\"60\"", const std::string& extra = "") {
    return "<Client " + attributes + "><server>local</server><layout>test.xml</layout>" + extra + "</Client>";
}

// A client whose data server sends nothing renders and fires its bindings every frame.
std::string remoteClient() {
    // Static, so one server lives from the first call to the end of the process and the entry
    // names the same server for every test and every restart of the client.
    static const SilentServer server;
    return "<Client refreshRate=\"60\">" + server.serverXml() + "<layout>test.xml</layout></Client>";
}

class Client : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(useInputTestDisplay());
        // A SPEEDBRAKE element in a layout now yields a TraceGauge, which lets a test count
        // creations and see which thread draws and deletes.
        GaugeFactory::instance().registerCreator("SPEEDBRAKE", [](const std::string& name) {
            std::lock_guard lock(trace.mutex);
            ++trace.created;
            return std::make_unique<TraceGauge>(name);
        });
        {
            std::lock_guard lock(trace.mutex);
            trace.created = trace.destroyed = 0;
            trace.drawThreads.clear();
            trace.destroyedOn = {};
        }
        previousFalconFolder = falconFolder();
        setFalconFolder("");
    }
    void TearDown() override {
        // Stopping comes first, so that no frame thread is running while the click hook is
        // replaced and the two documents are emptied. It also serves tests that end with the
        // client still started, and does nothing after a test that stopped it.
        client.stop();
        KIVO_client::setCloseClickInput({});
        configDocument.clear();
        layoutDocument.clear();
        setFalconFolder(previousFalconFolder);
    }

    // Call this before start, which takes its settings from the loaded document. The document
    // stays loaded, so one call can serve several starts. A failed ASSERT in here leaves only this
    // helper, not the test that called it.
    void configure(const std::string& clientEntry, const std::string& serverEntry = "<Server/>") {
        folder.write("conf/KIVO64.xml", "<APPS>" + serverEntry + clientEntry + "</APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
    // Only writes the file that both client entries name; start reads it. The text may hold
    // several top-level elements side by side, such as WINDOWS followed by a gauge or by
    // CALLBACKS.
    void useLayout(const std::string& text) { folder.write("layouts/test.xml", text); }
    std::string clientLog() const { return folder.read("logs/client_log.txt"); }
    // Lets the frame thread draw a few more passes.
    bool framesPass(std::uint64_t count = 3) {
        // Counts from the present value: at 40 passes and a count of 3 it waits for 43. The pass
        // under way at the call may be the first one counted, so tests ask for more than one to be
        // sure that a change was seen. The result is false when the wait runs out.
        const std::uint64_t start = client.framesDrawn();
        return waitFor([&] { return client.framesDrawn() >= start + count; });
    }

    // Members are built in this order and destroyed in reverse after TearDown, so the lock spans
    // the life of the folder, and the folder still exists while TearDown stops the client.
    SimulatorAreasLock areas;
    TempProgramFolder folder;
    KIVO_client& client = KIVO_client::instance();
    std::string previousFalconFolder;
};

TEST(ClientBullseye, BothHalvesKeepTheirSigns) {
    KIVO_client& client = KIVO_client::instance();
    // The first two points make each half in turn the negative one. If the halves were joined in
    // 64 bits without masking, -618 would widen to a value whose upper 32 bits are all ones, and
    // 412 in the upper half would come back as -1.
    const sf::Vector2i points[] = {
        {412, -618},
        {-1, 1},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {0, 0}};
    for (const sf::Vector2i& point : points) {
        client.setBullseye(point.x, point.y);
        EXPECT_EQ(client.getBullseye(), point);
    }
}

TEST_F(Client, WindowsFollowTheLayout) {
    // Must exist before start, because the message about the mask picture is raised while the
    // windows are being created.
    MessageRecorder messages(platform::AnswerOk);
    configure(localClient());
    useLayout("<WINDOWS>" +
              windowXml("KIVO", 200, 100,
                        "<fullscreen>true</fullscreen><border>true</border><visible>true</visible>"
                        "<background>2f3438</background><posx>-32000</posx><posy>40</posy>") +
              windowXml("HIDDEN", 120, 80, "<background>ff0000</background><posx>10</posx><posy>10</posy>") +
              windowXml("EMPTYVIS", 120, 80, "<visible></visible><background>abc</background>") +
              windowXml("KEEP", 130, 70, "<visible>true</visible><posx>-1</posx><posy>-1</posy>") +
              windowXml("EDGE", 130, 70, "<visible>true</visible><posx>-1</posx><posy>5</posy>") +
              windowXml("MASKED", 130, 70, "<visible>true</visible><background>panel.png</background>") +
              windowXml("DUP", 100, 100, "<visible>true</visible>") +
              windowXml("DUP", 150, 120, "<visible>true</visible>") + "</WINDOWS>");
    client.start();

    KIVOWindow* kivo = client.windowByName("KIVO");
    ASSERT_NE(kivo, nullptr);
    EXPECT_FALSE(kivo->fullscreen) << "fullscreen only with one window";
    EXPECT_TRUE(kivo->hasTitleBar());
    EXPECT_TRUE(kivo->visible);
    EXPECT_EQ(kivo->background, sf::Color(47, 52, 56));
    // The axes are treated separately: -32000 is replaced by 0 while 40 is kept. A plain -1 is
    // handled differently, as KEEP and EDGE show below.
    EXPECT_EQ(kivo->getPosition(), sf::Vector2i(0, 40));

    ASSERT_NE(client.windowByName("HIDDEN"), nullptr);
    EXPECT_FALSE(client.windowByName("HIDDEN")->visible) << "a missing visible element hides";
    EXPECT_FALSE(client.windowByName("HIDDEN")->hasTitleBar());
    // This is the check that colours are really parsed: the 2f3438 given for KIVO is 47, 52, 56,
    // the same colour that EMPTYVIS and MASKED get without a usable value.
    EXPECT_EQ(client.windowByName("HIDDEN")->background, sf::Color::Red);
    ASSERT_NE(client.windowByName("EMPTYVIS"), nullptr);
    EXPECT_TRUE(client.windowByName("EMPTYVIS")->visible) << "an empty visible element shows";
    EXPECT_EQ(client.windowByName("EMPTYVIS")->background, sf::Color(47, 52, 56));

    // A window of KEEP's size that is never given a position shows where the display puts one by
    // itself. KEEP has -1 on both axes and must land there too, whereas EDGE has -1 on one axis
    // only and takes it as a real coordinate.
    const std::unique_ptr<KIVOWindow> unmoved =
        createWindow("unmoved", 130, 70, false, false, true, false, false);
    ASSERT_NE(client.windowByName("KEEP"), nullptr);
    EXPECT_EQ(client.windowByName("KEEP")->getPosition(), unmoved->getPosition());
    ASSERT_NE(client.windowByName("EDGE"), nullptr);
    EXPECT_EQ(client.windowByName("EDGE")->getPosition(), sf::Vector2i(-1, 5));

    KIVOWindow* masked = client.windowByName("MASKED");
    ASSERT_NE(masked, nullptr);
    EXPECT_FALSE(masked->masked) << "a mask picture that does not load leaves the window unmasked";
    EXPECT_EQ(masked->background, sf::Color(47, 52, 56));
    const auto boxes = messages.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Window mask not correctly created, now run without masking.");
    EXPECT_EQ(boxes[0].style, 48);
    EXPECT_TRUE(boxes[0].documentsFree);

    ASSERT_NE(client.windowByName("DUP"), nullptr);
    EXPECT_EQ(client.windowByName("DUP")->getSize(), sf::Vector2u(150, 120)) << "the later window wins";
    EXPECT_EQ(windowsTitled("DUP"), 1) << "the earlier window is closed";

    client.stop();
    EXPECT_EQ(client.windowByName("KIVO"), nullptr);
    EXPECT_EQ(windowsTitled("KIVO"), 0);
}

TEST_F(Client, OneWindowMayBeFullscreen) {
    configure(localClient());
    useLayout("<WINDOWS>" +
              windowXml("KIVO", 200, 100, "<fullscreen>true</fullscreen><border>true</border>") +
              "</WINDOWS>");
    client.start();
    ASSERT_NE(client.windowByName("KIVO"), nullptr);
    // The same KIVO entry that was refused fullscreen among several windows gets it here, and
    // fullscreen then overrides the requested border.
    EXPECT_TRUE(client.windowByName("KIVO")->fullscreen);
    EXPECT_FALSE(client.windowByName("KIVO")->hasTitleBar());
}

TEST_F(Client, SettingsComeFromTheConfiguration) {
    useLayout("<WINDOWS/>");
    // the remote client with a port connects as it starts
    const SilentServer server;
    ASSERT_TRUE(server.ready());
    // Each row gives the two entries and the settings they must produce. The Client and Server
    // entries disagree on texturehook in the first four rows to show which one counts: a local
    // client follows its own entry, a remote one follows the Server entry.
    const struct {
        std::string client;
        std::string server;
        bool remote;
        bool textureHook;
        bool sync;
        bool exportCP60Textures;
        std::int32_t port;
        // These two are the inverse of the elements smoothtextures and mipmaptextures: only the
        // row that sets both to true expects 0, while a false or missing element gives 1.
        std::uint32_t noSmooth;
        std::uint32_t noMipmap;
        // Seconds per frame, so a rate of 60 gives 1/60. A rate of 0, -5, "fast" or none at all
        // falls back to the default period instead of being divided by.
        float period;
    } cases[] = {
        {localClient("refreshRate=\"60\"",
                     "<texturehook>true</texturehook><smoothtextures>true</smoothtextures>"
                     "<mipmaptextures>true</mipmaptextures>"),
         "<Server><texturehook>false</texturehook></Server>", false, true, false, true, 0, 0, 0, 1.0f / 60},
        {localClient("refreshRate=\"0\"", "<texturehook>false</texturehook><exportCP60Textures>false"
                                          "</exportCP60Textures><mipmaptextures>false</mipmaptextures>"),
         "<Server><texturehook>true</texturehook></Server>", false, false, false, false, 0, 1, 1,
         defaultClientPeriod},
        {"<Client refreshRate=\"-5\"><server port=\"" + server.port() +
             "\" sync=\"true\">127.0.0.1</server><texturehook>true</texturehook><layout>test.xml</layout>"
             "</Client>",
         "<Server><texturehook>false</texturehook></Server>", true, false, true, true,
         std::stoi(server.port()), 1, 1, defaultClientPeriod},
        {"<Client><server>127.0.0.1</server><texturehook>false</texturehook><layout>test.xml</layout></"
         "Client>",
         "<Server><texturehook>true</texturehook></Server>", true, true, false, true, 0, 1, 1,
         defaultClientPeriod},
        {localClient("refreshRate=\"fast\""), "<Server/>", false, false, false, true, 0, 1, 1,
         defaultClientPeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        configure(c.client, c.server);
        client.start();
        const ClientSettings settings = client.getSettings();
        EXPECT_EQ(settings.remote, c.remote);
        EXPECT_EQ(settings.textureHook, c.textureHook);
        EXPECT_EQ(settings.sync, c.sync);
        EXPECT_EQ(settings.exportCP60Textures, c.exportCP60Textures);
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(settings.noSmooth, c.noSmooth);
        EXPECT_EQ(settings.noMipmap, c.noMipmap);
        EXPECT_FLOAT_EQ(settings.period, c.period);
        // Waited for with a fresh copy on each poll, since this flag may settle only after start
        // has returned and the copy taken above would never change.
        EXPECT_TRUE(waitFor([&] { return client.getSettings().local == !c.remote; }));
        client.stop();
    }
}

TEST_F(Client, MissingLayoutOrEntryStartsWithoutWindows) {
    const struct {
        const char* what;
        std::string config;
        std::string layout; // empty: no layout file
        std::string logged;
    } cases[] = {
        {"no layout file", localClient(), "", "Unable to load the layout"},
        {"no WINDOWS", localClient(), "<MISC/>", "has no WINDOWS section"},
        {"a name that leads out of layouts",
         "<Client refreshRate=\"60\"><server>local</server><layout>../layouts/test.xml</layout></Client>",
         "<WINDOWS>" + windowXml("KIVO", 100, 100, "") + "</WINDOWS>", "Refused layout file name"},
        {"no Client entry", "<UI/>", "<WINDOWS>" + windowXml("KIVO", 100, 100, "") + "</WINDOWS>",
         // the client goes on to load default.xml, as configuredLayoutName gives it
         "no APPS/Client entry: layout default.xml, remote host \"NULL\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the layout left by the row before, so that a row without one really runs without
        // the file. Removing a file that does not exist is no error.
        std::filesystem::remove(folder.file("layouts/test.xml"));
        if (!c.layout.empty()) {
            useLayout(c.layout);
        }
        configure(c.config);
        client.start();
        // The last two rows do supply a layout with this window. The path "../layouts/test.xml"
        // even resolves to that very file, so only the refusal of the name keeps the window away.
        EXPECT_EQ(client.windowByName("KIVO"), nullptr);
        EXPECT_TRUE(client.isFrameThreadRunning());
        EXPECT_TRUE(framesPass());
        EXPECT_NE(clientLog().find(c.logged), std::string::npos) << clientLog();
        client.stop();
        EXPECT_FALSE(client.isFrameThreadRunning());
        EXPECT_NE(clientLog().find("Client::run ended."), std::string::npos);
    }
    // Read after the last stop, which leaves the settings in place. The last row has no Client
    // entry: the host is then the text "NULL" and the client counts as remote.
    EXPECT_EQ(client.getSettings().serverHost, "NULL");
    EXPECT_TRUE(client.getSettings().remote);
}

TEST_F(Client, WaitsForTheSimulatorAndStartsAnewAfterStop) {
    configure(localClient());
    useLayout("<WINDOWS>" + windowXml("KIVO", 160, 120, "<visible>true</visible>") + "</WINDOWS>" +
              "<SPEEDBRAKE><window>KIVO</window><visible>true</visible></SPEEDBRAKE>");
    // Stands for a request left over from an earlier run; start has to drop it, or the new run
    // would begin with a close already pending.
    client.setCloseRequested(true);
    client.start();
    EXPECT_FALSE(client.isCloseRequested());
    EXPECT_TRUE(client.isRunning());
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientWaitingForSimulator; }));
    EXPECT_NE(client.findGauge("SPEEDBRAKE"), nullptr);
    ASSERT_TRUE(framesPass());
    EXPECT_EQ(client.getStatus(), ClientWaitingForSimulator);
    EXPECT_TRUE(client.isFrameThreadRunning());

    client.stop();
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_EQ(client.windowByName("KIVO"), nullptr);
    EXPECT_EQ(client.findGauge("SPEEDBRAKE"), nullptr);
    {
        // The lock is confined to this block because the mutex is not recursive and the gauge
        // creator takes it during the next start.
        std::lock_guard lock(trace.mutex);
        EXPECT_EQ(trace.destroyed, 1);
        ASSERT_EQ(trace.drawThreads.size(), 1u);
        EXPECT_EQ(trace.destroyedOn, *trace.drawThreads.begin()) << "the frame thread deletes the gauges";
        EXPECT_NE(trace.destroyedOn, std::this_thread::get_id());
    }

    const std::string log = clientLog();
    client.stop();
    EXPECT_EQ(clientLog(), log) << "stop on a stopped client does nothing";
    EXPECT_EQ(client.getStatus(), ClientStopped);

    client.start();
    ASSERT_NE(client.windowByName("KIVO"), nullptr);
    EXPECT_NE(client.findGauge("SPEEDBRAKE"), nullptr);
    EXPECT_TRUE(framesPass());
    // Taken while the client is running again and released at the end of the test body, before
    // TearDown stops the client and the frame thread needs the mutex to delete the gauge.
    std::lock_guard lock(trace.mutex);
    EXPECT_EQ(trace.created, 2);
}

TEST_F(Client, RunsFromTheSimulatorUntilItsWindowCloses) {
    TempFolder prefix;
    SimDoubleProcess simulator({"--prefix", prefix.path(), "--rate", "60"});
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }));
    ::setenv("KIVO_REGISTRY", prefix.file("system.reg").c_str(), 1);
    setFalconFolder(prefix.file("drive_c/Falcon BMS 4.33 U1"));
    // Emptied so that the name checked below can only have come from this run.
    setCurrentTheaterName("");

    configure(localClient());
    useLayout("<WINDOWS>" + windowXml("KIVO", 160, 120, "<visible>true</visible>") + "</WINDOWS>");
    client.start();
    EXPECT_TRUE(waitFor([&] { return client.getStatus() == ClientRunningLocal; }));
    EXPECT_TRUE(waitFor([] { return static_cast<bool>(flightData.dataValid); })) << "in the 3D cockpit";
    EXPECT_EQ(currentTheaterName(), "Korea KTO");

    // Nobody calls stop here: the frame thread has to notice the end of the simulator, mark the
    // flight data invalid and finish by itself. The started flag and the windows remain until stop
    // is called.
    simulator.terminate(10s);
    EXPECT_TRUE(waitFor([&] { return !client.isFrameThreadRunning(); }));
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_TRUE(client.isRunning()) << "the client stays started until someone stops it";
    EXPECT_FALSE(flightData.dataValid);
    EXPECT_NE(clientLog().find("Client::run ended."), std::string::npos);
    EXPECT_NE(client.windowByName("KIVO"), nullptr);
    client.stop();
    ::unsetenv("KIVO_REGISTRY");
}

// The gauges load before the frame thread starts: the tactical maps among them find the local run's theater
// already, and a remote client leaves them none of an earlier run (its server sends the theater).
TEST_F(Client, TheTheaterIsKnownBeforeTheGaugesLoad) {
    TempFolder prefix;
    // no registry file: the simulator's default theater
    ::setenv("KIVO_REGISTRY", prefix.file("system.reg").c_str(), 1);
    setFalconFolder(prefix.path());
    const struct {
        bool remote;
        const char* theater;
    } cases[] = {{false, "Korea KTO"}, {true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        // A stale name from an earlier run: the local client must replace it and the remote one
        // must clear it, both before the creator below looks.
        setCurrentTheaterName("Balkans");
        // Stays without a value if the creator never runs, and that does not equal the empty
        // theater expected of the remote client.
        std::optional<std::string> seen;
        GaugeFactory::instance().registerCreator("SPEEDBRAKE", [&seen](const std::string& name) {
            seen = currentTheaterName();
            return std::make_unique<TraceGauge>(name);
        });
        configure(c.remote ? remoteClient() : localClient());
        useLayout("<WINDOWS>" + windowXml("KIVO", 160, 120, "<visible>true</visible>") + "</WINDOWS>" +
                  "<SPEEDBRAKE><window>KIVO</window><visible>true</visible></SPEEDBRAKE>");
        client.start();
        client.stop();
        EXPECT_EQ(seen, c.theater);
    }
    setCurrentTheaterName("");
    ::unsetenv("KIVO_REGISTRY");
}

TEST_F(Client, RightClickAsksOnceAndOnlyAYesClosesAndEndsThePass) {
    const struct {
        const char* what;
        bool sink;
        int answer;
        bool closes;
    } cases[] = {
        {"answer No", true, platform::AnswerNo, false},
        {"answer Yes", true, platform::AnswerYes, true},
        {"nobody to ask", false, 0, false},
    };
    configure(remoteClient());
    useLayout("<WINDOWS>" + windowXml("A", 100, 100, "<visible>true</visible>") +
              windowXml("B", 100, 100, "<visible>true</visible>") + "</WINDOWS>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<MessageRecorder> messages;
        if (c.sink) {
            messages.emplace(c.answer);
        }
        std::mutex mutex;
        std::vector<std::string> asked;
        std::atomic<bool> held{true};
        // The frame thread calls this for one window after another and takes the result as "button
        // down". Hence the mutex around the list and the atomic flag that the test thread flips.
        KIVO_client::setCloseClickInput([&](const KIVOWindow& window) {
            std::lock_guard lock(mutex);
            asked.push_back(window.name);
            return window.name == "A" && held.load();
        });
        client.start();
        ASSERT_TRUE(framesPass(4));
        EXPECT_EQ(client.isCloseRequested(), c.closes);
        {
            std::lock_guard lock(mutex);
            ASSERT_GE(asked.size(), 2u);
            EXPECT_EQ(asked[0], "A");
            // Without a Yes the order is A, B, A, B. After a Yes on A the pass ends there, so the
            // second entry is A again, from the next pass. With nobody to ask, the result is the
            // same as for a No.
            EXPECT_EQ(asked[1], c.closes ? "A" : "B") << "a Yes skips the rest of the pass";
        }
        if (messages) {
            const auto boxes = messages->boxes();
            ASSERT_EQ(boxes.size(), 1u) << "asked on the press, not every frame it is held";
            EXPECT_EQ(boxes[0].text, "Close KIVO client?");
            EXPECT_EQ(boxes[0].caption, programTitle);
            EXPECT_EQ(boxes[0].style, platform::MessageYesNo | platform::MessageIconQuestion |
                                          platform::MessageDefaultButton2);
            // Passes have to run between release and press, because the client sees only the state
            // at each pass and a quick change back would look like one long press.
            held = false;
            ASSERT_TRUE(framesPass());
            held = true;
            ASSERT_TRUE(framesPass());
            EXPECT_EQ(messages->boxes().size(), 2u) << "a new press asks again";
        }
        EXPECT_EQ(client.takeCloseRequest(), c.closes);
        EXPECT_FALSE(client.takeCloseRequest());
        client.stop();
        // The hook refers to the mutex, list and flag of this iteration, so it is removed before
        // they go out of scope, and only after stop has ended the frame thread that calls it.
        KIVO_client::setCloseClickInput({});
    }
}

TEST_F(Client, CommandBindingNamingNoCommandDoesNothing) {
    std::atomic<int> fired{0};
    CommandRegistry::instance().add("ClientTestCount", [&] { ++fired; });
    configure(remoteClient());
    // Both bindings share one key and the unknown command comes first, so the count rises only if
    // the client passes over it and still fires the second.
    useLayout("<WINDOWS/><CALLBACKS>"
              "<Callback name=\"NoSuchCommand\" type=\"kivo\"><key>F9</key></Callback>"
              "<Callback name=\"ClientTestCount\" type=\"kivo\"><key>F9</key></Callback>"
              "</CALLBACKS>");
    const std::uint16_t f9 = 0x43;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        client.start();
        ASSERT_TRUE(framesPass());
        ASSERT_TRUE(platform::injectKeyEvent(f9, true));
        EXPECT_TRUE(waitFor([&] { return fired.load() == run; })) << "the bindings are loaded on every start";
        ASSERT_TRUE(platform::injectKeyEvent(f9, false));
        EXPECT_TRUE(framesPass());
        EXPECT_TRUE(client.isFrameThreadRunning());
        // Checked again after the release and more passes, so a held key that repeated would show.
        // It also catches bindings piling up over restarts: two copies in the second run would
        // give 3 instead of 2.
        EXPECT_EQ(fired.load(), run);
        client.stop();
    }
    CommandRegistry::instance().remove("ClientTestCount");
}

// Every pointer move over a display window is an event on its queue; one left there is kept for good.
TEST_F(Client, PointerMovesOverADisplayWindowDoNotPileUp) {
    if (underAddressSanitizer) {
        // its quarantine keeps freed memory, so resident size says nothing about events kept
        GTEST_SKIP() << "resident memory is not measurable under the address sanitizer";
    }
    configure(remoteClient());
    useLayout("<WINDOWS>" + windowXml("KIVO", 200, 200, "<visible>true</visible>") + "</WINDOWS>");
    client.start();
    ASSERT_TRUE(framesPass());
    const Window target = client.windowByName("KIVO")->getSystemHandle();
    const platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    const auto moveOver = [&](int moves) {
        for (int i = 0; i < moves; ++i) {
            // Every step lands on a new point inside the 200 by 200 window, so each is a real
            // move: both coordinates stay within 10 to 159, and i = 151 gives 11, 11.
            XWarpPointer(display.get(), None, target, 0, 0, 0, 0, 10 + i % 150, 10 + i / 150 % 150);
            if (i % 1000 == 0) {
                XSync(display.get(), False);
            }
        }
        XSync(display.get(), False);
        // Gives the client five passes to empty its queue before memory is measured.
        return framesPass(5);
    };
    // the first burst settles what a burst of events costs at most in flight
    ASSERT_TRUE(moveOver(20000));
    const long before = residentBytes();
    ASSERT_TRUE(moveOver(100000));
    // kept events would cost about 200 bytes each: 20 MB
    EXPECT_LT(residentBytes() - before, 4L << 20);
}

// What the window system asks of a display window: a close is asked about like a right click, and a right
// click counts only on the window that has the focus.
TEST_F(Client, WindowSystemCloseAndFocusedRightClickAsk) {
    configure(remoteClient());
    useLayout("<WINDOWS>" + windowXml("KIVO", 100, 100, "<visible>true</visible>") + "</WINDOWS>");
    const platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    Display* x = display.get();
    const auto requestClose = [x](Window target) { askWindowToClose(x, target); };
    const auto rightClick = [&](Window target, bool focus) {
        // Both kinds of click put the pointer over the middle of the window, so the focus is the
        // only difference between them.
        XSetInputFocus(x, focus ? target : None, RevertToNone, CurrentTime);
        XWarpPointer(x, None, target, 0, 0, 0, 0, 50, 50);
        XSync(x, False);
        // The client must see the focus and pointer position before the press, and the press
        // before the release, so passes run after each. A failed ASSERT here leaves only the
        // lambda.
        ASSERT_TRUE(framesPass());
        XTestFakeButtonEvent(x, 3, True, CurrentTime);
        XSync(x, False);
        ASSERT_TRUE(framesPass());
        XTestFakeButtonEvent(x, 3, False, CurrentTime);
        XSync(x, False);
    };
    const struct {
        const char* what;
        std::function<void(Window)> act;
        std::size_t boxes;
    } cases[] = {
        {"close request", requestClose, 1},
        {"right click on the focused window", [&](Window target) { rightClick(target, true); }, 1},
        {"right click without the focus", [&](Window target) { rightClick(target, false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages(platform::AnswerNo);
        client.start();
        ASSERT_TRUE(framesPass());
        c.act(client.windowByName("KIVO")->getSystemHandle());
        EXPECT_TRUE(waitFor([&] { return messages.boxes().size() >= c.boxes; }));
        // With 0 boxes expected the wait above is over at once, so these passes are what gives an
        // unwanted question the time to appear.
        ASSERT_TRUE(framesPass());
        ASSERT_EQ(messages.boxes().size(), c.boxes);
        if (c.boxes > 0) {
            EXPECT_EQ(messages.boxes()[0].text, "Close KIVO client?");
        }
        EXPECT_FALSE(client.isCloseRequested());
        client.stop();
    }
}

} // namespace
