/*
 * Runs the program's window through the real runUI() loop and acts on it from inside. runWith()
 * queues an action that fires once the loop turns; the action clicks, resizes or sets the shared
 * request flags, and has to make the loop end. Probe panels take the place of the Run and Info
 * tabs and count what the window does with them. uiContext is gone when runUI() returns, so values
 * of the window are copied into locals during the action and compared afterwards. The fixture puts
 * the shared settings it replaces back for the next test.
 */
#include "UiTestApp.h"

#include "RenderBench.h"
#include "TempFolder.h"
#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"
#include "foundation/XmlHelpers.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Tray.h"
#include "simlink/CommandRegistry.h"
#include "simlink/FalconInstall.h"
#include "simlink/SharedMemoryExtractor.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A tab's panel that leaves a widget in "MAIN_PANEL" and counts what the window does with it.
struct Probe {
    // The counts belong to the fixture and not to a panel, so they outlive the panels and add up
    // over tab changes and runs: a tab shown twice ends with 2 built and 2 destroyed.
    int built = 0;
    int destroyed = 0;
    int updates = 0;
    // Lies below the time of a first frame, so the first update does not count as going back.
    float lastSeconds = -1;
    // Stays true once set, so a single step back anywhere in the run is still seen at the end.
    bool secondsWentBack = false;
    std::vector<QSize> resizes;
};

class ProbePanel : public Panel {
public:
    // Needs uiContext and MAIN_PANEL to exist already. The button is left behind in MAIN_PANEL on
    // purpose: the destructor does not remove it, so its absence after a tab change shows that the
    // window empties the panel.
    ProbePanel(Probe& probe, const std::string& widgetName) : probe(probe) {
        ++probe.built;
        uiContext->createButton(uiContext->getTopLevel<QWidget>("MAIN_PANEL"), "probe", widgetName, 10, 10);
    }
    ~ProbePanel() override { ++probe.destroyed; }
    void update(QWidget&, float seconds) override {
        // Compared before the old value is overwritten. Two frames with the same time are
        // accepted; only a smaller one is not.
        probe.secondsWentBack |= seconds < probe.lastSeconds;
        probe.lastSeconds = seconds;
        ++probe.updates;
    }
    void resize(QSize size) override { probe.resizes.push_back(size); }

private:
    Probe& probe;
};

// Spins the running window's events until the condition holds; false after a generous while.
bool waitUntil(const std::function<bool()>& condition) {
    // Called from within an action, where this nested event processing keeps the window's frames
    // going, so a condition such as a growing run.updates can come true. The limit is 10000 ms,
    // and the 2 ms sleep keeps the wait from taking a whole processor.
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// A missing file gives an empty string, not a failure at this place.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(KIVO_TEST_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Usable only while runUI() is running, since uiContext is null outside it.
QTabBar* tabBar() {
    return uiContext->get<QTabBar>("SERVER_CLIENT_TABS");
}

std::vector<std::string> tabTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < tabBar()->count(); ++i) {
        texts.push_back(tabBar()->tabText(i).toStdString());
    }
    return texts;
}

// Clicks the middle of the tab with the mouse, so the change takes the same path as a user's. An
// unknown text marks the test failed but does not stop it, and so an action can still reach the
// line that ends the loop.
void clickTab(const std::string& text) {
    QTabBar* tabs = tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).toStdString() == text) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            return;
        }
    }
    ADD_FAILURE() << "no tab " << text;
}

class UIWindowTest : public ::testing::Test {
protected:
    // The temporary folder is a member and so exists before this body writes the default
    // configuration. EXPECT is used because ASSERT returns from the function, which googletest
    // does not allow in a constructor.
    UIWindowTest() {
        uiTestApp();
        ensureDisplay();
        EXPECT_TRUE(createDefaultConfigFile());
        EXPECT_TRUE(configDocument.load(config::filePath()));
        previousFalconFolder = falconFolder();
        // The folder is really created, so the window finds a simulator and shows the Server tab;
        // one test clears it again to see that tab go.
        setFalconFolder(folder.path() + "/falcon");
        std::filesystem::create_directories(falconFolder());
        exitRequested = false;
        minimiseRequested = false;
        // The creators capture this and are called later, from runUI(). They must not stay
        // registered beyond the fixture's life, so the destructor puts the earlier ones back.
        previousRun =
            registerPanel("Run", [this] { return std::make_unique<ProbePanel>(run, "btnProbeRun"); });
        previousInfo =
            registerPanel("Info", [this] { return std::make_unique<ProbePanel>(info, "btnProbeInfo"); });
    }
    ~UIWindowTest() override {
        registerPanel("Run", previousRun);
        registerPanel("Info", previousInfo);
        setFalconFolder(previousFalconFolder);
        exitRequested = false;
        minimiseRequested = false;
        // Drops the factory that the tab change test installs, so it does not make editors in
        // later tests.
        KivoUI::setGuiGaugeFactory({});
    }

    // Runs the UI with the action taken once its loop runs; the action must make it end.
    int runWith(std::function<void()> action) {
        // Tells a loop that ended before the action had its turn from one the action ended;
        // without it, the checks inside an action could be skipped unseen.
        bool acted = false;
        // With 0 ms the timer fires as soon as events are processed, which first happens inside
        // runUI(). That is why uiContext is expected to exist in the action.
        QTimer::singleShot(0, [&] {
            acted = true;
            EXPECT_NE(uiContext, nullptr);
            action();
        });
        const int result = runUI();
        EXPECT_TRUE(acted);
        EXPECT_EQ(uiContext, nullptr);
        EXPECT_EQ(currentPanel, nullptr);
        return result;
    }

    // Replaces the default configuration both on disk and in memory; to have an effect on a run it
    // must come before runWith().
    void useConfiguration(const std::string& text) {
        folder.write("conf/KIVO64.xml", text);
        ASSERT_TRUE(configDocument.load(config::filePath()));
    }

    TempProgramFolder folder;
    MessageRecorder boxes;
    Probe run;
    Probe info;
    std::string previousFalconFolder;
    PanelCreator previousRun;
    PanelCreator previousInfo;
};

TEST_F(UIWindowTest, StartsOnRunWithTheSixTabsAndRunsFrames) {
    std::vector<std::string> texts;
    std::string selected;
    std::string title;
    QRect mainPanel;
    EXPECT_EQ(runWith([&] {
                  texts = tabTexts();
                  selected = tabBar()->tabText(tabBar()->currentIndex()).toStdString();
                  title = uiContext->getWindow()->windowTitle().toStdString();
                  mainPanel = uiContext->getTopLevel<QWidget>("MAIN_PANEL")->geometry();
                  EXPECT_NE(uiContext->get<QPushButton>("btnProbeRun"), nullptr);
                  // Several frames are needed so that their times can be compared with each other.
                  EXPECT_TRUE(waitUntil([&] { return run.updates >= 3; }));
                  exitRequested = true;
              }),
              0);
    EXPECT_EQ(texts, (std::vector<std::string>{"Run", "Server", "Client", "Globals", "Callbacks", "Info"}));
    EXPECT_EQ(selected, "Run");
    EXPECT_EQ(title, "KIVO64 suite - default.xml");
    // Below the 22 px of the tab bar, 528 px remain of a window 550 px high.
    EXPECT_EQ(mainPanel, QRect(0, 22, 640, 528));
    EXPECT_EQ(run.built, 1);
    EXPECT_EQ(run.destroyed, 1);
    EXPECT_GE(run.lastSeconds, 0.0f);
    EXPECT_FALSE(run.secondsWentBack);
    EXPECT_TRUE(run.resizes.empty()) << "showing the window is no resize";
    // The run has also entered the simulator folder it uses in the configuration.
    EXPECT_EQ(config::falconPath(), falconFolder());
}

TEST_F(UIWindowTest, TabChangeReplacesThePanelAndEmptiesLayoutAndEditors) {
    folder.write("layouts/default.xml", "<MISC><version>1</version></MISC>");
    std::filesystem::copy_file(KIVO_TEST_FIXTURES "/guigauges-lookups.xml",
                               folder.file("conf/guigauges.xml"));
    struct Editor {};
    KivoUI::setGuiGaugeFactory([](const tinyxml2::XMLElement&) {
        auto editor = std::make_shared<Editor>();
        // This shared_ptr owns the Editor but hands out its address as a GuiGauge. The object is
        // no GuiGauge, so the pointer serves only to be held and released and must not be
        // followed.
        return std::shared_ptr<GuiGauge>(editor, reinterpret_cast<GuiGauge*>(editor.get()));
    });
    std::weak_ptr<void> anEditor;
    runWith([&] {
        // Layout and editors are set up inside the run, so it is the tab change below that has to
        // clear them.
        ASSERT_TRUE(layoutDocument.load(folder.file("layouts/default.xml")));
        uiContext->createGuiGauges();
        ASSERT_FALSE(uiContext->getGuiGauges().empty());

        clickTab("Info");
        EXPECT_EQ(run.destroyed, 1);
        EXPECT_EQ(info.built, 1);
        EXPECT_EQ(uiContext->getWidget("btnProbeRun"), nullptr);
        EXPECT_NE(uiContext->getWidget("btnProbeInfo"), nullptr);
        EXPECT_FALSE(layoutDocument.loaded());
        EXPECT_EQ(layoutDocument.FirstChild(), nullptr);
        EXPECT_TRUE(uiContext->getGuiGauges().empty());

        // a tab without a panel of its own yet shows an empty one
        clickTab("Server");
        EXPECT_EQ(info.destroyed, 1);
        EXPECT_EQ(currentPanel, nullptr);
        EXPECT_TRUE(uiContext->getTopLevel<QWidget>("MAIN_PANEL")
                        ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                        .isEmpty());
        clickTab("Run");
        // Going back makes a new panel rather than showing the first one again, and the end of the
        // run destroys it, which gives the 2 checked below.
        EXPECT_EQ(run.built, 2);
        exitRequested = true;
    });
    EXPECT_EQ(run.destroyed, 2);
}

TEST_F(UIWindowTest, ExitEndsTheLoopAndClearsTheTrayRequest) {
    runWith([&] {
        // Both requests are set at once: the exit wins, and the request for the tray must not be
        // left for the caller to act on.
        minimiseRequested = true;
        exitRequested = true;
    });
    EXPECT_FALSE(minimiseRequested);
    EXPECT_EQ(run.destroyed, 1);
    // the template's empty place is filled from the next end on
    ConfigDocument saved(config::filePath());
    EXPECT_NE(getChildAttribute(firstChildElement(firstChildElement(&saved, "APPS"), "UI"), "pos", "x"), "");
}

TEST_F(UIWindowTest, TrayRequestEndsTheLoopAndTheNextCallStartsAfresh) {
    runWith([&] { minimiseRequested = true; });
    // The flag outlives the loop, so the caller can tell a way to the tray from an exit. The next
    // runUI() clears it at its start, as the second run shows.
    EXPECT_TRUE(minimiseRequested);
    EXPECT_EQ(run.destroyed, 1);

    bool clearedAtStart = false;
    runWith([&] {
        clearedAtStart = !minimiseRequested;
        EXPECT_EQ(tabBar()->tabText(tabBar()->currentIndex()), "Run");
        exitRequested = true;
    });
    EXPECT_TRUE(clearedAtStart);
    EXPECT_EQ(run.built, 2);
}

TEST_F(UIWindowTest, ClosingTheWindowEndsTheUiAndSavesItsPlace) {
    // Has no UI element and names its own layout, which must appear in the window's title.
    useConfiguration(R"(<APPS version="1.2"><Falcon><windowed>true</windowed><path/></Falcon>
        <Server refreshRate="30" port="53000"/><Client refreshRate="30" runserver="false"><layout>pit.xml</layout>
        </Client></APPS>)");
    QPoint place;
    runWith([&] {
        // a configuration without UI gains it with an empty place at once
        ConfigDocument saved(config::filePath());
        EXPECT_TRUE(firstChildElement(firstChildElement(&saved, "APPS"), "UI"));
        EXPECT_EQ(uiContext->getWindow()->windowTitle(), "KIVO64 suite - pit.xml");
        uiContext->getWindow()->move(150, 160);
        // The position is read back from the window, since the display may not grant exactly the
        // 150, 160 asked for.
        place = uiContext->getWindow()->pos();
        uiContext->getWindow()->close();
    });
    EXPECT_FALSE(minimiseRequested);
    EXPECT_EQ(run.destroyed, 1);
    // Loaded again so that the comparison is with the saved place.
    ASSERT_TRUE(configDocument.load(config::filePath()));
    ASSERT_TRUE(config::uiPosition());
    EXPECT_EQ(config::uiPosition()->x, place.x());
    EXPECT_EQ(config::uiPosition()->y, place.y());
}

TEST_F(UIWindowTest, BareConfigurationRunsOnDefaults) {
    // Just the root element: there is no UI to hold a place and no Client to name a layout, so the
    // title falls back to default.xml.
    useConfiguration(R"(<APPS version="1.2"/>)");
    std::string title;
    runWith([&] {
        title = uiContext->getWindow()->windowTitle().toStdString();
        exitRequested = true;
    });
    EXPECT_EQ(title, "KIVO64 suite - default.xml");
    ASSERT_TRUE(configDocument.load(config::filePath()));
    EXPECT_TRUE(config::hasUiPosition()) << "UI is made so that the place is kept";
    EXPECT_TRUE(config::uiPosition());
}

TEST_F(UIWindowTest, StoredPlaceOnNoMonitorOpensAtTheOrigin) {
    struct Case {
        const char* x;
        const char* y;
        QPoint expected;
    };
    // The first two places lie outside the display and give 0, 0; the third, 100, 120, lies on it
    // and is kept as it is.
    for (const Case& c :
         {Case{"-32000", "-32000", {0, 0}}, Case{"5000", "5000", {0, 0}}, Case{"100", "120", {100, 120}}}) {
        auto* pos =
            configDocument.FirstChildElement("APPS")->FirstChildElement("UI")->FirstChildElement("pos");
        // Changed in memory only. That the window opens at 100, 120 shows that the run takes its
        // place from configDocument without reading the file again.
        pos->SetAttribute("x", c.x);
        pos->SetAttribute("y", c.y);
        QPoint opened;
        runWith([&] {
            opened = uiContext->getWindow()->pos();
            exitRequested = true;
        });
        // The request from this round would otherwise still stand when the next round starts its
        // loop.
        exitRequested = false;
        EXPECT_EQ(opened, c.expected) << c.x << "," << c.y;
    }
}

TEST_F(UIWindowTest, ResizeReachesMainPanelAndThePanel) {
    QRect mainPanel;
    runWith([&] {
        uiContext->getWindow()->resize(800, 600);
        QCoreApplication::processEvents();
        mainPanel = uiContext->getTopLevel<QWidget>("MAIN_PANEL")->geometry();
        exitRequested = true;
    });
    // The panel area keeps its 22 px offset and gets the rest, 600 - 22 = 578. The tab's panel is
    // told the size of the whole window, 800 by 600.
    EXPECT_EQ(mainPanel, QRect(0, 22, 800, 578));
    EXPECT_EQ(run.resizes, std::vector<QSize>{QSize(800, 600)});
}

TEST_F(UIWindowTest, NoSimulatorFolderRunsClientOnlyWithoutServerTab) {
    setFalconFolder("");
    // This file is not created, so a search for the simulator through KIVO_REGISTRY finds no
    // folder either.
    const std::string registry = folder.file("no-registry.reg");
    setenv("KIVO_REGISTRY", registry.c_str(), 1);
    std::vector<std::string> texts;
    runWith([&] {
        texts = tabTexts();
        exitRequested = true;
    });
    unsetenv("KIVO_REGISTRY");
    EXPECT_EQ(texts, (std::vector<std::string>{"Run", "Client", "Globals", "Callbacks", "Info"}));
    // Loaded from disk again, which shows that the client-only setting was saved and not just held
    // in memory.
    ASSERT_TRUE(configDocument.load(config::filePath()));
    EXPECT_TRUE(config::clientOnly());
}

// A Run panel with only the two simulator controls that the loop keeps up to date; counts the frames.
class SimulatorControlsPanel : public Panel {
public:
    // Both controls start dimmed, and update() below does not touch them. When a test finds them
    // enabled, the window's loop has done it.
    explicit SimulatorControlsPanel(Probe& probe) : probe(probe) {
        QWidget* main = uiContext->getTopLevel<QWidget>("MAIN_PANEL");
        uiContext->dimWidget(uiContext->createButton(main, "Falcon BMS is running", "btnRunBMS", 10, 10));
        uiContext->dimWidget(uiContext->createCheckBox(main, "Windowed", "chkFalconWindowed", true, 10, 50));
    }
    void update(QWidget&, float) override { ++probe.updates; }

private:
    Probe& probe;
};

TEST_F(UIWindowTest, SimulatorButtonOffersTheLaunchWhileNoSimulatorWindowExists) {
    simulatorWindow = 0;
    // Takes the place of the fixture's probe panel for this test. The creator saved in previousRun
    // is not affected, so the destructor still restores the right one.
    registerPanel("Run", [this] { return std::make_unique<SimulatorControlsPanel>(run); });
    QPushButton* button = nullptr;
    QWidget* windowed = nullptr;
    runWith([&] {
        button = uiContext->get<QPushButton>("btnRunBMS");
        windowed = uiContext->getWidget("chkFalconWindowed");
        // The button changes in one of the loop's frames and not while the panel is built, so it
        // has to be waited for.
        EXPECT_TRUE(waitUntil([&] { return button->isEnabled(); }));
        EXPECT_EQ(button->text(), "Launch Falcon BMS");
        EXPECT_TRUE(windowed->isEnabled());
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_DOUBLE_EQ(effect->opacity(), 0.5) << "the button's own opacity is left alone";
        exitRequested = true;
    });
}

// The window tree is walked at most once a second while no role runs, and not at all while one does.
TEST_F(UIWindowTest, TheSimulatorWindowIsLookedForOnceASecondWhileNoRoleRuns) {
    SimulatorAreasLock areas;
    folder.write("layouts/onewindow.xml", readFixture("window/onewindow.xml"));
    // Gives the client a layout to start with; the change is made in the document in memory.
    setChildText(firstChildElement(firstChildElement(&configDocument, "APPS"), "Client"), "layout",
                 "onewindow.xml");
    registerPanel("Run", [this] { return std::make_unique<SimulatorControlsPanel>(run); });
    long long now = 0;
    int looks = 0;
    // The lookup is replaced by a counter that finds no window and a clock that stands still until
    // the test moves it, so the one second limit can be tested without waiting.
    const SimulatorLookup previous = setSimulatorLookup({[&looks] {
                                                             ++looks;
                                                             return platform::WindowHandle(0);
                                                         },
                                                         [&now] { return now; }});
    // Sets the clock and lets five frames pass at that one instant, so a look made in each frame
    // would show as a higher count. Returns the total of looks so far.
    const auto lookedAfterFrames = [&](long long at) {
        now = at;
        const int seen = run.updates;
        EXPECT_TRUE(waitUntil([&] { return run.updates >= seen + 5; }));
        return looks;
    };
    const struct {
        const char* role;
        std::function<void()> start;
        std::function<void()> stop;
    } roles[] = {
        {"client", [] { KIVO_client::instance().start(); }, [] { KIVO_client::instance().stop(); }},
        {"server", [] { KIVO_server::instance().start(); }, [] { KIVO_server::instance().stop(); }},
    };
    runWith([&] {
        // Trace of the limit: a look at 0 makes 1, at 999 a full second has not passed and it
        // stays 1, at 1000 it becomes 2.
        EXPECT_EQ(lookedAfterFrames(0), 1) << "the first frame looks";
        EXPECT_EQ(lookedAfterFrames(999), 1);
        EXPECT_EQ(lookedAfterFrames(1000), 2);
        long long at = 1000;
        for (const auto& role : roles) {
            SCOPED_TRACE(role.role);
            const int before = looks;
            role.start();
            EXPECT_TRUE(KIVO_client::instance().isRunning() || KIVO_server::instance().isRunning());
            // The clock jumps 5 seconds, from 1000 to 6000 for the client and from 6000 to 11000
            // for the server, and still there is no look. Once the role has stopped, the overdue
            // look follows at the same clock time, exactly once.
            EXPECT_EQ(lookedAfterFrames(at += 5000), before);
            role.stop();
            EXPECT_EQ(lookedAfterFrames(at), before + 1);
        }
        exitRequested = true;
    });
    // The replaced functions refer to locals of this test, so they have to be taken out before it
    // returns.
    setSimulatorLookup(previous);
}

TEST_F(UIWindowTest, ClientCloseRequestIsCarriedOutByTheLoop) {
    // Set before the loop exists, so the request has to survive until a frame picks it up and
    // clears it.
    KIVO_client::instance().setCloseRequested(true);
    runWith([&] {
        EXPECT_TRUE(waitUntil([] { return !KIVO_client::instance().isCloseRequested(); }));
        exitRequested = true;
    });
    EXPECT_FALSE(KIVO_client::instance().isRunning());
}

TEST_F(UIWindowTest, MinimisingGivesWayToTheTrayOnlyWhileTheSimulatorWindowIsKnown) {
    simulatorWindow = 0;
    bool stillRunning = false;
    runWith([&] {
        QWidget* window = uiContext->getWindow();
        window->showMinimized();
        // Three more frames with the window minimised give the loop time to ask for the tray,
        // which it must not do while no simulator window is known.
        const int seen = run.updates;
        EXPECT_TRUE(waitUntil([&] { return run.updates >= seen + 3; }));
        stillRunning = uiContext != nullptr && !minimiseRequested;
        // Restored first, so that the second minimising is a real change of state and is noticed.
        window->showNormal();
        // Any value other than 0 counts as a known window here. No exit is requested in this
        // action, so it is the minimising that ends the loop.
        simulatorWindow = 42;
        window->showMinimized();
    });
    simulatorWindow = 0;
    EXPECT_TRUE(stillRunning) << "without the simulator's window the UI stays minimised";
    EXPECT_TRUE(minimiseRequested);
}

TEST_F(UIWindowTest, ClosingWhileTheClientRunsGivesWayToTheTray) {
    SimulatorAreasLock areas;
    folder.write("layouts/onewindow.xml", readFixture("window/onewindow.xml"));
    setChildText(firstChildElement(firstChildElement(&configDocument, "APPS"), "Client"), "layout",
                 "onewindow.xml");
    {
        // layoutFileName is changed under the layout document's lock; the braces release it before
        // the client is started.
        const auto lock = layoutDocument.lock();
        layoutFileName = "onewindow.xml";
    }
    KIVO_client& client = KIVO_client::instance();
    client.start();
    ASSERT_TRUE(client.isRunning());
    bool stayedOpen = false;
    runWith([&] {
        // The window must still be visible right after close(): the close is refused, and the loop
        // ends through the request for the tray. The client keeps running throughout and is
        // stopped by the test itself.
        uiContext->getWindow()->close();
        stayedOpen = uiContext->getWindow()->isVisible();
    });
    EXPECT_TRUE(stayedOpen) << "the close is turned into a tray request";
    EXPECT_TRUE(minimiseRequested);
    EXPECT_TRUE(client.isRunning());
    client.stop();
}

TEST_F(UIWindowTest, MinimiseAndExitCommandsFollowTheClient) {
    registerUiCommands();
    CommandRegistry& commands = CommandRegistry::instance();
    KIVO_client& client = KIVO_client::instance();
    // The fixture does not reset these two flags, so the test clears them here and again at its
    // end. No window is run in this test; the commands are judged by the flags they set.
    leaveTrayRequested = false;
    uiRequested = false;
    commands.run("UI_Minimize");
    EXPECT_FALSE(minimiseRequested) << "only while the client runs";

    SimulatorAreasLock areas;
    folder.write("layouts/onewindow.xml", readFixture("window/onewindow.xml"));
    setChildText(firstChildElement(firstChildElement(&configDocument, "APPS"), "Client"), "layout",
                 "onewindow.xml");
    {
        const auto lock = layoutDocument.lock();
        layoutFileName = "onewindow.xml";
    }
    client.start();
    ASSERT_TRUE(client.isRunning());
    commands.run("UI_Minimize");
    EXPECT_TRUE(minimiseRequested) << "the first asks for the tray";
    EXPECT_FALSE(leaveTrayRequested);
    // The same command acts by the state it finds: with minimiseRequested already set, it asks to
    // leave the tray and to show the window.
    commands.run("UI_Minimize");
    EXPECT_TRUE(leaveTrayRequested) << "the second leaves it towards the window";
    EXPECT_TRUE(uiRequested);

    commands.run("UI_Exit");
    EXPECT_TRUE(exitRequested);
    // While the client runs, UI_Exit asks it to close as well as setting exitRequested. After the
    // stop the same command sets only exitRequested and leaves no close request behind.
    EXPECT_TRUE(client.takeCloseRequest());
    client.stop();
    // Cleared so that the second UI_Exit has to set it again for the check to pass.
    exitRequested = false;
    commands.run("UI_Exit");
    EXPECT_TRUE(exitRequested) << "in every case";
    EXPECT_FALSE(client.isCloseRequested());
    leaveTrayRequested = false;
    uiRequested = false;
}

} // namespace
