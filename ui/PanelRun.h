#pragma once

// The "Run" tab: starts and stops the data server and the display client, launches the simulator, and keeps
// the list of the user's own programs with its entry form and the batch run.

#include "ui/Panel.h"

#include <QSize>

#include <string>

class ListBox;

class PanelRun : public Panel {
public:
    // Builds every widget of the tab in "MAIN_PANEL".
    PanelRun();
    ~PanelRun() override = default;
    // Places the list and the widgets around it for the window's new size.
    void resize(QSize size) override;

    // Makes "Run" a tab of the configuration window and registers the commands UI_LaunchServer,
    // UI_LaunchClient, UI_LaunchFalcon and UI_LaunchBatch. Calling it again changes nothing.
    static void registerRunTab();

    // The role and launch operations: they keep no panel state and change a widget only when it exists, so
    // they also work while another tab is shown or the UI is in the tray. GUI thread only.
    static void runServer();
    static void stopServer();
    static void runClient();
    static void stopClient();
    static void runBMS();
    // Starts every batch program of the list (or of the configuration when the list is not shown), each
    // after its delay counted from the start of the previous one; returns at once, timers do the waiting.
    static void runBatch();
    static void onWindowedChanged(bool checked);

    // The application list and its entry form.
    static void fillApplicationList(ListBox* list);
    static void onApplicationSelected(const std::string& itemText);
    static void runApplication();
    static void showApplicationForm();
    static void editApplication();
    static void chooseApplicationPath();
    static void saveApplication();
    // Adds the form's entry and saves; false when a field is missing or the save failed (the form then
    // stays open with what was typed).
    static bool addApplication();
    static void hideApplicationForm();
    static void removeApplication();
    static void moveApplicationUp();
    static void moveApplicationDown();
};

// The name of the entry open in the form for editing, without "* "; empty while adding or closed.
extern std::string editedApplication;
