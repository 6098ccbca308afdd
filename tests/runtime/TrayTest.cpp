/*
 * Drives the tray's event loop from a 50 ms timer and checks why it ended and which roles it
 * stopped. The fixture wires the tray's callbacks to counters, so a test scripts what happens at a
 * given tick, lets runTray block until something makes it return, and then reads the counters. The
 * outcome also lands in globals that outlive a test: uiRequested, leaveTrayRequested and
 * simulatorWindow. One test opens a real X11 window to play the simulator, and the last one runs
 * without a QApplication.
 */
#include "runtime/Tray.h"

#include "InputTestDisplay.h"
#include "TempFolder.h"

#include "platform/SimulatorWindow.h"
#include "simlink/SharedMemoryExtractor.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

// Xlib's macros clash with Qt's names, so its headers come last.
#include "platform/linux/X11Display.h"

#include <X11/Xutil.h>

namespace {

// A top-level X11 window of the simulator's class, as the simulator opens it.
class FalconDisplayWindow {
public:
    FalconDisplayWindow() : display(platform::openX11Display()) {
        if (!display) {
            return;
        }
        window = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 64, 64, 0, 0, 0);
        char name[] = "FalconDisplay";
        // XClassHint takes non-const char pointers, hence the writable array; it serves as both
        // instance name and class.
        XClassHint hint{name, name};
        XSetClassHint(display.get(), window, &hint);
        XMapWindow(display.get(), window);
        // Waits until the server has handled the map request, so a search right after construction
        // can already find the window.
        XSync(display.get(), False);
    }
    ~FalconDisplayWindow() { close(); }
    FalconDisplayWindow(const FalconDisplayWindow&) = delete;
    FalconDisplayWindow& operator=(const FalconDisplayWindow&) = delete;

    // Zeroing window makes a second call do nothing, so a test may close early and the destructor
    // can still run.
    void close() {
        if (display && window != 0) {
            XDestroyWindow(display.get(), window);
            XSync(display.get(), False);
            window = 0;
        }
    }

private:
    platform::X11DisplayPtr display;
    ::Window window = 0;
};

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        // A value left over in this global would look like a simulator that was seen, so it is
        // cleared before and after each test.
        simulatorWindow = 0;
        // Looks up the member at call time, so a test can replace closeRequest after SetUp.
        actions.takeCloseRequest = [this] { return closeRequest(); };
        actions.stopClient = [this] { ++clientStops; };
        actions.stopServer = [this] { ++serverStops; };
    }
    void TearDown() override { simulatorWindow = 0; }

    // Runs step on every 50 ms tick of the tray's loop, until the tray returns.
    int runTrayWith(std::function<void(int tick)> step) {
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { step(++ticks); });
        // Ticks arrive once runTray processes events, so tick 10 comes about 500 ms into the loop.
        timer.start(50);
        return runTray(actions);
    }
    // What the display client's frame thread does each frame: look for the simulator's window.
    static void refreshSimulatorWindow() { simulatorWindow = platform::findSimulatorWindow(); }

    // QApplication keeps referring to argc and argv, so they are declared ahead of it and outlive
    // it.
    int argc = 1;
    char name[9] = "TrayTest";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application = std::make_unique<QApplication>(argc, argv);
    TempProgramFolder folder;
    MessageRecorder boxes;
    TrayActions actions;
    std::function<bool()> closeRequest = [] { return false; };
    int clientStops = 0;
    int serverStops = 0;
};

TEST_F(Tray, OpenUiLeavesWithTheRolesRunningWhileTheSimulatorWasNeverSeen) {
    QAction* seen = nullptr;
    bool buttonOffersIt = false;
    bool minimised = false;
    const int result = runTrayWith([&](int tick) {
        if (tick == 10) {
            seen = trayOpenUiAction();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "trayWindow") {
                    minimised = widget->isMinimized();
                    auto* button = widget->findChild<QToolButton*>("btnOpenUI");
                    buttonOffersIt = button != nullptr && button->defaultAction() == seen;
                }
            }
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(seen->text(), "Open UI");
            seen->trigger();
        }
    });
    EXPECT_EQ(result, 0);
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(buttonOffersIt) << "without a tray the minimised window must offer Open UI";
    EXPECT_TRUE(minimised);
    // The action belongs to a running tray: once runTray has returned there is none.
    EXPECT_EQ(trayOpenUiAction(), nullptr);
    EXPECT_TRUE(uiRequested);
    EXPECT_FALSE(leaveTrayRequested);
    EXPECT_EQ(clientStops, 0);
    EXPECT_EQ(serverStops, 0);
}

TEST_F(Tray, ClosingTheTrayWindowLeavesTowardsTheUi) {
    runTrayWith([](int tick) {
        if (tick == 2) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "trayWindow") {
                    widget->close();
                }
            }
        }
    });
    EXPECT_TRUE(uiRequested);
    EXPECT_EQ(clientStops + serverStops, 0);
}

TEST_F(Tray, TheSimulatorWindowSeenAndThenGoneStopsBothRoles) {
    // a display of its own: other tests' simulator doubles open windows of the same class
    ASSERT_TRUE(useInputTestDisplay());
    std::unique_ptr<FalconDisplayWindow> simulator;
    bool found = false;
    const int result = runTrayWith([&](int tick) {
        if (tick == 2) {
            simulator = std::make_unique<FalconDisplayWindow>();
        }
        refreshSimulatorWindow();
        // Closes the window on first sight; the next tick's search then stores 0, and that change
        // from seen to gone is what stops both roles.
        if (simulator && simulatorWindow != 0 && !found) {
            found = true;
            simulator->close();
        }
        // After about 10 s without an exit Open UI ends the loop, so a failure shows as
        // uiRequested instead of a hang.
        if (tick > 200) {
            trayOpenUiAction()->trigger();
        }
    });
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(found) << "the test window was not found as the simulator's";
    EXPECT_FALSE(uiRequested);
    EXPECT_EQ(clientStops, 1);
    EXPECT_EQ(serverStops, 1);
}

TEST_F(Tray, TheClientsCloseRequestStopsTheClientAlone) {
    int asked = 0;
    // Answers false twice and true on the third call; asked stays at 3 only if the tray stops
    // asking after a yes.
    closeRequest = [&asked] { return ++asked == 3; };
    runTrayWith([](int tick) {
        if (tick > 200) {
            trayOpenUiAction()->trigger();
        }
    });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(clientStops, 1);
    EXPECT_EQ(serverStops, 0);
    EXPECT_TRUE(uiRequested);
}

TEST_F(Tray, ALeaveRequestFromAnotherThreadEndsTheTray) {
    std::thread frameThread;
    runTrayWith([&](int tick) {
        if (tick == 2) {
            frameThread = std::thread(requestLeaveTray);
        }
        if (tick > 200) {
            trayOpenUiAction()->trigger();
        }
    });
    frameThread.join();
    EXPECT_TRUE(uiRequested);
    // The request is used up by the tray it ended, so it does not carry over to a later one.
    EXPECT_FALSE(leaveTrayRequested);
    EXPECT_EQ(clientStops + serverStops, 0);
}

TEST(TrayWithoutApplication, ReturnsMinusOne) {
    int stops = 0;
    // Without a QApplication the call returns at once and runs neither stop callback. The
    // initialisers are, in order, the close request, the client stop and the server stop.
    EXPECT_EQ(runTray({[] { return false; }, [&stops] { ++stops; }, [&stops] { ++stops; }}), -1);
    EXPECT_EQ(stops, 0);
}

} // namespace
