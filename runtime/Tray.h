#pragma once

// The tray: while the configuration window is put away, the program waits here as a tray icon with the
// one entry "Open UI" (or, where the desktop has no tray, as a minimised window offering the same entry).

#include <atomic>
#include <functional>

class QAction;

// Ends the tray loop after its current pass; set with uiRequested by "Open UI" and by the minimise command
// while the tray is shown.
extern std::atomic<bool> leaveTrayRequested;
// The tray is being left towards the configuration window, so the roles keep running.
extern std::atomic<bool> uiRequested;

// What the tray does to the roles; tests give their own.
struct TrayActions {
    // Whether the display client asked to be closed, clearing the request.
    std::function<bool()> takeCloseRequest;
    std::function<void()> stopClient;
    std::function<void()> stopServer;
};

// The display client's close request and stop, and the data server's stop.
TrayActions programTrayActions();

// Shows the tray and runs the main thread's events until "Open UI", a left click on the icon or closing
// the tray window (roles left running), the display client's close request (the client is stopped, and
// with it a data server that runs with the client), or the simulator's window going away after it was
// seen (both roles are stopped). Polls every 50 ms with a timer. Returns 0, or -1 without a QApplication
// to show the tray in.
int runTray();
int runTray(const TrayActions& actions);

// The "Open UI" entry of the tray being shown; null when no tray is shown.
QAction* trayOpenUiAction();

// Sets leaveTrayRequested and uiRequested together: what "Open UI" does.
void requestLeaveTray();
