#pragma once

#include "platform/SimulatorWindow.h"
#include "ui/Panel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// Runs the configuration window on the calling (GUI) thread until it is closed, exitRequested is set, or the
// UI gives way to the tray (minimiseRequested set on return). Needs a QApplication. Returns 0.
int runUI();

// Set by the command UI_Exit: the window loop ends at its next frame and minimiseRequested is cleared.
extern std::atomic<bool> exitRequested;
// The UI asks the program to run the tray and then the UI again; cleared when runUI starts.
extern std::atomic<bool> minimiseRequested;
// The panel of the selected tab, owned here; null when none.
extern Panel* currentPanel;
// Registers the commands a binding can give the UI: "UI_Minimize" (tray and back while the client runs) and
// "UI_Exit" (ends the program). They only set flags, so the client's frame thread that runs them never waits.
void registerUiCommands();
// Deletes the current panel and clears the pointer.
void deleteCurrentPanel();

// How the window loop finds the simulator's window for the Run tab while no role runs, and the clock, in
// milliseconds, that keeps those looks a second apart. Tests give their own; an empty member puts back the
// real one. Returns the lookup it replaces. GUI thread only.
struct SimulatorLookup {
    std::function<platform::WindowHandle()> find;
    std::function<long long()> milliseconds;
};
SimulatorLookup setSimulatorLookup(SimulatorLookup lookup);

// Makes the panel of one tab; registered by the panel's code at start-up. A tab without a creator shows an
// empty panel. Returns the creator it replaces (empty when none), so that it can be put back.
using PanelCreator = std::function<std::unique_ptr<Panel>()>;
PanelCreator registerPanel(const std::string& tabText, PanelCreator creator);

// The tab bar's handler: deletes the current panel, empties "MAIN_PANEL", clears layoutDocument, empties the
// editor list, then makes the panel of tabText.
void onTabSelected(const std::string& tabText);

// The tabs of "SERVER_CLIENT_TABS" in order.
inline constexpr const char* uiTabs[] = {"Run", "Server", "Client", "Globals", "Callbacks", "Info"};
