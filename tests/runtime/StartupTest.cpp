/*
 * Checks a program start from the command line to the launched programs. Arguments become options,
 * the options choose which roles run, and prepareStartup readies the configuration and layout that
 * the batch and the launchers then work from. Configuration, layout name and touch setting are
 * globals, so the tests that prepare a start share a fixture that resets them afterwards and gives
 * each test a temporary program folder. Batch and launcher tests have to go through their
 * fixture's load first, because the functions they call take no configuration. Waits and launches
 * are either faked by callbacks or real timers and processes, watched with a time limit.
 */
#include "runtime/Startup.h"

#include "TempFolder.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/XmlHelpers.h"
#include "runtime/GaugeButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Options from their initials: m minimise, c client, s server, f falcon, b batch.
StartupOptions expect(const std::string& flags, const std::string& layout = "") {
    // The letters are looked up one by one, so their order does not matter: "cs" and "sc" both
    // give client and server. A letter outside the five is ignored, so a typo in a test yields an
    // option that stays false.
    StartupOptions options;
    options.minimise = flags.find('m') != std::string::npos;
    options.client = flags.find('c') != std::string::npos;
    options.server = flags.find('s') != std::string::npos;
    options.falcon = flags.find('f') != std::string::npos;
    options.batch = flags.find('b') != std::string::npos;
    options.layout = layout;
    return options;
}

TEST(StartupOptionsTest, ReadsEveryOptionInAnyOrder) {
    struct Case {
        std::vector<std::string> arguments;
        StartupOptions expected;
    };
    // The accepted spelling is "-minimize" with a z, although the field is called minimise. The
    // last row feeds the s spelling and expects no option from it.
    const Case cases[] = {
        {{}, {}},
        {{"-server", "-client"}, expect("cs")},
        {{"-batch", "-minimize", "-falcon", "-client", "-server"}, expect("mcsfb")},
        // the last "-layout" wins; repeated flags are harmless
        {{"-layout", "a.xml", "-client", "-client", "-layout", "b.xml"}, expect("c", "b.xml")},
        // "-layout" as the last argument takes nothing
        {{"-layout", "a.xml", "-layout"}, expect("", "a.xml")},
        // "-layout" takes the next argument whatever it is, so that one sets no flag
        {{"-layout", "-client"}, expect("", "-client")},
        // whole, case-sensitive matches only
        {{"-Client", "client", "-clientx", "--server", "-minimise", "x"}, {}},
    };
    for (const Case& c : cases) {
        // The rows share this one line, so the printed arguments are what tells which row failed.
        EXPECT_EQ(parseStartupOptions(c.arguments), c.expected) << ::testing::PrintToString(c.arguments);
    }
}

TEST(StartupRolesTest, RunInTheirFixedOrderOnlyWhenAsked) {
    std::vector<std::string> ran;
    // Returns an action that notes its name when called. The name is copied into the inner lambda
    // because the parameter is gone by then, while ran is held by reference and must outlive the
    // actions.
    const auto record = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    // The batch action receives the continuation that lets the other roles go on. Calling it at
    // once plays a batch that has nothing to wait for.
    const RoleActions actions{[&ran](std::function<void()> started) {
                                  ran.push_back("batch");
                                  started();
                              },
                              record("server"), record("client"), record("falcon"), record("tray")};

    // The arguments stand in exactly the reverse of the running order, so roles started in
    // command-line order would fail here.
    startRoles(parseStartupOptions({"-minimize", "-falcon", "-client", "-server", "-batch"}), actions);
    EXPECT_EQ(ran, (std::vector<std::string>{"batch", "server", "client", "falcon", "tray"}));

    ran.clear();
    // Without "-batch" nobody calls the continuation, so the remaining roles have to start without
    // it.
    startRoles(parseStartupOptions({"-client", "-minimize"}), actions);
    EXPECT_EQ(ran, (std::vector<std::string>{"client", "tray"}));

    ran.clear();
    startRoles(parseStartupOptions({}), actions);
    EXPECT_TRUE(ran.empty());
}

// A batch whose last entry starts later, from a timer: the other roles wait for it while the main thread
// goes on dispatching its events.
TEST(StartupRolesTest, TheOtherRolesStartOnceTheBatchHasStarted) {
    // QApplication keeps a reference to argc and to the argv data, so these locals are declared
    // before it and outlive it.
    int argc = 1;
    char name[] = "StartupTest";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    std::vector<std::string> ran;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    const RoleActions actions{[&](std::function<void()> started) {
                                  ran.push_back("batch begins");
                                  // The continuation is copied into the timer's lambda, since the
                                  // batch action returns long before the 300 ms are over.
                                  QTimer::singleShot(300, [&ran, started] {
                                      ran.push_back("batch started");
                                      started();
                                  });
                              },
                              [&] { ran.push_back("server"); },
                              [&] { ran.push_back("client"); },
                              [&] { ran.push_back("falcon"); },
                              {}};
    // The expectation follows directly, so startRoles must not return before the batch has started
    // and the other roles have run. The empty last action is the tray, which is not asked for
    // without "-minimize".
    startRoles(parseStartupOptions({"-client", "-batch", "-server", "-falcon"}), actions);
    EXPECT_EQ(ran, (std::vector<std::string>{"batch begins", "batch started", "server", "client", "falcon"}));
    // A tick every 10 ms would give about 30 in the 300 ms wait. Asking for more than 5 leaves
    // room for a slow machine, yet a wait that blocks the thread still fails.
    EXPECT_GT(ticks, 5) << "the wait for the batch held up the main thread's events";
}

// Base for tests that call prepareStartup. The recorder keeps the message boxes, so a test can
// check both their text and that none appeared.
class StartupPreparation : public ::testing::Test {
protected:
    // These globals outlive the test object. A document left loaded or a layout name left set
    // would reach the next test and change what its preparation finds.
    void TearDown() override {
        configDocument.clear();
        useTouchScreen = false;
        // The layout file name is changed with the layout document's lock held, which lasts to the
        // end of this function.
        const auto lock = layoutDocument.lock();
        layoutFileName.clear();
    }
    // Reads APPS/Client/layout from the document in memory. What was saved is a separate question,
    // which tests answer by reading the file.
    std::string configuredLayout() {
        return getChildText(firstChildElement(firstChildElement(&configDocument, "APPS"), "Client"),
                            "layout");
    }

    TempProgramFolder folder;
    MessageRecorder boxes;
};

TEST_F(StartupPreparation, FirstStartCreatesTheConfigurationAndTheDefaultLayout) {
    EXPECT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    EXPECT_EQ(programFolder, folder.path());
    EXPECT_TRUE(configDocument.loaded());
    EXPECT_EQ(configuredLayout(), "default.xml");
    // Looking for a window name shows that the layout was given content, which the mere existence
    // of the file would not.
    EXPECT_NE(folder.read("layouts/default.xml").find("<name>KIVO</name>"), std::string::npos);
    EXPECT_FALSE(useTouchScreen);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StartupPreparation, AFirstStartKeepsAnExistingDefaultLayout) {
    const std::string layout = "<WINDOWS><WINDOW><name>MINE</name></WINDOW></WINDOWS>"
                               "<MISC><version>1.2</version></MISC>";
    // The layout is there but the configuration is not, so a first start meets one of its two
    // files already in place.
    folder.write("layouts/default.xml", layout);
    EXPECT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    EXPECT_TRUE(fs::exists(folder.file("conf/KIVO64.xml")));
    EXPECT_EQ(folder.read("layouts/default.xml"), layout);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StartupPreparation, AConfigurationThatDoesNotLoadEndsWithExitCodeOne) {
    // Both elements are left open, so the text is not well-formed XML and parsing fails.
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.2\"><Client>");
    EXPECT_EQ(prepareStartup({}, folder.path()), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unable to load configuration file.");
    EXPECT_EQ(boxes.boxes()[0].style, 16);
    // The unreadable file stays as it was, with no default configuration written over it.
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), "<APPS version=\"1.2\"><Client>");
}

// What stands at a first-start path is kept even when it cannot be read, as a link that leads nowhere:
// such a configuration fails to load, and such a layout is not written over.
TEST_F(StartupPreparation, AFirstStartReplacesNothingThatCannotBeRead) {
    // fs::exists follows links and answers false for this one. A check by it alone would take the
    // path for free and write through the link.
    fs::create_symlink("gone.xml", folder.file("conf/KIVO64.xml"));
    EXPECT_EQ(prepareStartup({}, folder.path()), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unable to load configuration file.");
    // read_symlink looks at the link itself, so this proves that it was neither replaced nor
    // removed.
    EXPECT_EQ(fs::read_symlink(folder.file("conf/KIVO64.xml")), "gone.xml");

    // The configuration link has to go first, or the second preparation would end with 1 again
    // before the layout is tried.
    fs::remove(folder.file("conf/KIVO64.xml"));
    fs::create_symlink("gone.xml", folder.file("layouts/default.xml"));
    EXPECT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>default.xml</layout>"), std::string::npos);
    EXPECT_EQ(fs::read_symlink(folder.file("layouts/default.xml")), "gone.xml");
}

TEST_F(StartupPreparation, AMissingTemplateFolderEndsWithExitCodeOne) {
    fs::remove_all(folder.file("layouts"));
    EXPECT_EQ(prepareStartup({}, folder.path()), 1);
    // Only the presence of a message is required, so its wording and the number of boxes are left
    // open.
    EXPECT_FALSE(boxes.boxes().empty());
}

TEST_F(StartupPreparation, TheLayoutOptionIsStoredAndItsFileCreated) {
    // The first call writes a configuration for the second to find. Clearing the document in
    // between plays a new process, which has to load that file again.
    ASSERT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    configDocument.clear();

    EXPECT_EQ(prepareStartup({.layout = "cockpit.xml"}, folder.path()), startupGoesOn);
    // The option has to arrive in three places: the global name, the document in memory and the
    // saved file.
    EXPECT_EQ(layoutFileName, "cockpit.xml");
    EXPECT_EQ(configuredLayout(), "cockpit.xml");
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<layout>cockpit.xml</layout>"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("layouts/cockpit.xml")));
}

TEST_F(StartupPreparation, AClientEntryWithoutLayoutIsSavedUnchanged) {
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.2\"><Client><useTouchScreen>true</useTouchScreen>"
                                    "</Client></APPS>");
    EXPECT_EQ(prepareStartup({.layout = "cockpit.xml"}, folder.path()), startupGoesOn);
    // Client has no layout element whose text the option could replace, so the name reaches
    // neither the file nor the layouts folder. The start still goes on.
    EXPECT_EQ(folder.read("conf/KIVO64.xml").find("cockpit.xml"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("layouts/cockpit.xml")));
    // The rest of the entry is applied as usual, which shows that the existing Client was used and
    // not swapped for a default one.
    EXPECT_TRUE(useTouchScreen);
}

TEST_F(StartupPreparation, AConfigurationWithoutItsClientEntryGetsTheDefaultOne) {
    // Here the whole Client is absent, not just its layout. A default entry is added, and the
    // option then replaces the layout it brings.
    folder.write("conf/KIVO64.xml", "<APPS version=\"1.2\"><UI/></APPS>");
    EXPECT_EQ(prepareStartup({.layout = "cockpit.xml"}, folder.path()), startupGoesOn);
    EXPECT_EQ(configuredLayout(), "cockpit.xml");
    const tinyxml2::XMLElement* client =
        firstChildElement(firstChildElement(&configDocument, "APPS"), "Client");
    EXPECT_EQ(getChildText(client, "server"), "local");
    // The port is an attribute of the server child, the refresh rate one of Client itself, hence
    // the two different helpers.
    EXPECT_EQ(getChildAttribute(client, "server", "port"), "53000");
    EXPECT_EQ(getAttribute(client, "refreshRate"), "30");
    EXPECT_TRUE(fs::exists(folder.file("layouts/cockpit.xml")));
}

// A configuration of App entries, as written by the Run tab.
std::string appsWith(const std::string& apps) {
    // Client comes with its layout, so preparation takes the ordinary path and the tests depend on
    // the App entries alone.
    return "<APPS version=\"1.2\"><Client><layout>default.xml</layout></Client>" + apps + "</APPS>";
}

// Builds one App element. The values go in unescaped, so they must already be valid XML text. The
// delay is a string so that tests can pass an empty or a non-numeric one, and extra is placed
// between path and batchrun.
std::string app(const std::string& name, const std::string& index, const std::string& batchrun,
                const std::string& delay, const std::string& extra = "") {
    return "<App index=\"" + index + "\"><name>" + name + "</name><path>/bin/" + name + "</path>" + extra +
           "<batchrun delay=\"" + delay + "\">" + batchrun + "</batchrun></App>";
}

class BatchRun : public StartupPreparation {
protected:
    // The file is written before the preparation that loads it. An ASSERT in a helper ends the
    // helper only, so the calling test carries on with its own checks.
    void load(const std::string& apps) {
        folder.write("conf/KIVO64.xml", appsWith(apps));
        ASSERT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    }
};

TEST_F(BatchRun, EntriesAreTheMarkedAppsInIndexOrder) {
    // Seven entries go in and five come out: "TRUE" does not match the lower-case true, and Other
    // is not an App.
    load(app("c", "3", "true", "5", "<commandline>-x \"a b\"</commandline>") + app("a", "1", "true", "") +
         app("skipped", "0", "TRUE", "0") + "<Other index=\"0\"><batchrun>true</batchrun></Other>" +
         "<App><name>noindex</name><batchrun>true</batchrun></App>" + app("b", "2", "true", "2") +
         app("b2", "2", "true", "junk"));
    const std::vector<AppEntry> entries = batchEntries();
    // An ASSERT, because the checks below index up to entry 4.
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> names;
    for (const AppEntry& entry : entries) {
        names.push_back(entry.name);
    }
    // The entry without an index sorts before index 1. The two entries with index 2 keep their
    // order in the file, so the sorting has to be stable.
    EXPECT_EQ(names, (std::vector<std::string>{"noindex", "a", "b", "b2", "c"}));
    EXPECT_EQ(entries[0].path, "");
    // An empty delay, as here, and a non-numeric one, as in entry 3, both count as 0.
    EXPECT_EQ(entries[1].delay, 0);
    EXPECT_EQ(entries[1].commandline, "");
    EXPECT_EQ(entries[3].delay, 0);
    EXPECT_EQ(entries[4].delay, 5);
    EXPECT_EQ(entries[4].index, 3);
    // The quotes are kept: an entry holds the command line as written, not yet split into
    // arguments.
    EXPECT_EQ(entries[4].commandline, "-x \"a b\"");
}

TEST_F(BatchRun, DelaysAddUpFromOneStartToTheNext) {
    load(app("three", "3", "true", "5") + app("one", "1", "true", "0") + app("two", "2", "true", "2"));
    // A clock moved by hand, in seconds. The fake wait only stores what comes next, and running
    // that adds the seconds waited, so the test takes no real time.
    int clock = 0;
    std::vector<std::function<void()>> waiting;
    std::vector<std::pair<std::string, int>> started;
    const BatchActions actions{
        [&](int seconds, std::function<void()> then) {
            waiting.push_back([&clock, seconds, then] {
                clock += seconds;
                then();
            });
        },
        [&](const std::string& path, const std::string&) { started.emplace_back(path, clock); }};
    runBatch(actions);
    // the entry without a delay starts at once; the others wait, one timer at a time
    EXPECT_EQ(started, (std::vector<std::pair<std::string, int>>{{"/bin/one", 0}}));
    EXPECT_TRUE(batchRunning());
    while (!waiting.empty()) {
        // A second stored wait would mean that delays run side by side instead of one after the
        // other.
        ASSERT_EQ(waiting.size(), 1u);
        // The step is taken out of the vector before it runs, because running it may push the next
        // wait into the same vector.
        const auto next = std::move(waiting.back());
        waiting.pop_back();
        next();
    }
    // Each delay counts from the start before it: two at 0 + 2 = 2, three at 2 + 5 = 7. Counted
    // from the beginning of the batch, three would start at 5.
    EXPECT_EQ(started, (std::vector<std::pair<std::string, int>>{
                           {"/bin/one", 0}, {"/bin/two", 2}, {"/bin/three", 7}}));
    EXPECT_FALSE(batchRunning());
}

TEST_F(BatchRun, ANewRunReplacesOneStillWaiting) {
    load(app("late", "1", "true", "3"));
    std::vector<std::function<void()>> waiting;
    std::vector<std::string> started;
    // The fake wait cannot be cancelled, so the continuation of a replaced run stays here and can
    // still be called.
    const BatchActions actions{[&](int, std::function<void()> then) { waiting.push_back(then); },
                               [&](const std::string& path, const std::string&) { started.push_back(path); }};
    std::vector<std::string> over;
    runBatch(actions, [&] { over.push_back("first"); });
    runBatch(actions, [&] { over.push_back("second"); });
    EXPECT_EQ(over, std::vector<std::string>{"first"}) << "whoever waits for the replaced run goes on";
    ASSERT_EQ(waiting.size(), 2u);
    // The first run's timer fires after the run was replaced. It has to do nothing, or the program
    // would be started twice.
    waiting[0]();
    EXPECT_TRUE(started.empty());
    waiting[1]();
    EXPECT_EQ(started, (std::vector<std::string>{"/bin/late"}));
    EXPECT_EQ(over, (std::vector<std::string>{"first", "second"}));
}

// The real timers and launcher: the main thread keeps dispatching while the batch waits, and a program
// without a commandline gets no arguments.
TEST_F(BatchRun, WaitsOnTimersAndStartsProgramsWithoutAMissingCommandline) {
    int argc = 1;
    char name[] = "StartupTest";
    char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    // The started program inherits this variable, which names the file its record goes to.
    ScopedEnv record("KIVO_RECORD_FILE", folder.file("record.txt"));
    // The macro must be a string literal, as it is joined with its neighbours at compile time. No
    // commandline element is given, which is the case under test.
    load("<App index=\"1\"><name>rec</name><path>" KIVO_RECORDARGS
         "</path><batchrun delay=\"1\">true</batchrun>"
         "</App>");

    runBatch();
    EXPECT_TRUE(batchRunning());
    // With a delay of 1 second, runBatch returns before anything is launched.
    EXPECT_FALSE(fs::exists(folder.file("record.txt")));

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    QElapsedTimer limit;
    limit.start();
    // The limit of 20 seconds turns a batch that never ends into a failed assertion instead of a
    // hanging test.
    while (batchRunning() && limit.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_FALSE(batchRunning());
    EXPECT_GT(ticks, 5) << "the batch's wait held up the main thread's events";

    // The batch is over once the program is launched, which says nothing about how far that
    // program has come, so its record gets a separate wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waiting for the line end, not just for the file, avoids reading a record that is still being
    // written.
    while (folder.read("record.txt").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string recorded = folder.read("record.txt");
    // The record is the program's folder followed by one line per argument, so equality with a
    // single line shows that none was passed.
    EXPECT_EQ(recorded, fs::path(KIVO_RECORDARGS).parent_path().string() + "\n");
}

class StartupLaunchers : public StartupPreparation {
protected:
    // Takes the windowed setting as the text to store, "true" or "false", and prepares the start
    // from it.
    void load(const std::string& windowed) {
        folder.write("conf/KIVO64.xml", "<APPS version=\"1.2\"><Falcon><windowed>" + windowed +
                                            "</windowed></Falcon><Client><layout>default.xml</layout>"
                                            "</Client></APPS>");
        ASSERT_EQ(prepareStartup({}, folder.path()), startupGoesOn);
    }
    // The recorded lines once the recorder has written them; "" when it never did.
    std::string recorded() {
        // The program runs as a separate process, so its file is polled every 20 ms for at most 10
        // seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (folder.read("record.txt").empty() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return folder.read("record.txt");
    }
    // The path comes from the base class's folder, which is constructed before this member. The
    // variable stays set for the whole test, so launched programs inherit it.
    ScopedEnv record{"KIVO_RECORD_FILE", folder.file("record.txt")};
};

TEST_F(StartupLaunchers, WithoutASimulatorFolderServerAndFalconOnlySayWhy) {
    FixturePrefix none("", "");
    load("true");
    launchServer();
    launchFalcon();
    const auto shown = boxes.boxes();
    // An ASSERT, since both boxes are indexed below. They stand in call order, the server's first.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Falcon installation folder not found, unable to run server.");
    EXPECT_EQ(shown[1].text, "Falcon installation folder not found, unable to run Falcon BMS.");
    EXPECT_EQ(shown[0].style, 16);
    EXPECT_EQ(shown[1].style, 16);
}

TEST_F(StartupLaunchers, FalconStartsWindowedAsConfigured) {
    // Pairs the configured value with what the record holds after its first line; "false" adds no
    // argument at all.
    for (const auto& [windowed, arguments] :
         std::vector<std::pair<std::string, std::string>>{{"true", "-window\n"}, {"false", ""}}) {
        // The backslashes are escaped twice, for C++ and for the registry text, so four of them
        // here stand for one in the path.
        FixturePrefix prefix(registryKey(fixedKey, "\"baseDir\"=\"C:\\\\Falcon BMS 4.33 U1\""));
        fs::create_directories(prefix.installFolder + "/Bin/x64");
        // The recorder is placed under the simulator's program name, so launchFalcon starts it and
        // its arguments can be read back.
        fs::copy_file(KIVO_RECORDARGS, prefix.installFolder + "/Bin/x64/Falcon BMS");
        // A record left from the round before would end the wait at once and be taken for this
        // round's.
        fs::remove(folder.file("record.txt"));
        load(windowed);
        launchFalcon();
        EXPECT_EQ(recorded(), prefix.installFolder + "/Bin/x64\n" + arguments) << windowed;
        EXPECT_TRUE(boxes.boxes().empty());
        // TearDown runs after both rounds only, so the document is emptied here for the next load.
        configDocument.clear();
    }
}

TEST_F(StartupLaunchers, TheDefaultTextureSourceWarnsOfWhatStopsIt) {
    FixturePrefix prefix(registryKey(fixedKey, "\"baseDir\"=\"C:\\\\Falcon BMS 4.33 U1\""));
    prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 0\n");
    prefix.install("Bin/x64/d3d9.dll", "hook");
    load("true");

    // Both obstacles are present, the setting at 0 and the hook file, and their texts are joined
    // in one box.
    prepareTextureSource("false");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(
        boxes.boxes()[0].text,
        "You have g_bExportRTTTextures set to 0 in falcon bms.cfg, so NO extraction will be possible. You "
        "have selected default RTT extraction, but hook dll is still present.\nYou can remove this file "
        "going in GLOBALS tab and select \"Remove hook files\"");
    EXPECT_EQ(boxes.boxes()[0].style, 64);

    prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 1\n");
    fs::remove(prefix.installFolder + "/Bin/x64/d3d9.dll");
    prepareTextureSource("false");
    // The recorder still holds the first box, so a count of 1 means that the second call added
    // none.
    EXPECT_EQ(boxes.boxes().size(), 1u) << boxes.boxes().back().text;
}

} // namespace
