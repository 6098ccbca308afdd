#pragma once

// The "Globals" tab: which simulator installation and theater the system works with, the key-file viewer,
// the log files, the removal of the texture hook's files, and the pilot's logbook.

#include "ui/Logbook.h"
#include "ui/Panel.h"

#include <string>
#include <vector>

class QWidget;

class PanelGlobals : public Panel {
public:
    // Builds the tab at once.
    PanelGlobals();
    ~PanelGlobals() override = default;

    // Makes "Globals" a tab of the configuration window. Calling it again changes nothing.
    static void registerGlobalsTab();
    // (Re)creates the whole tab in "MAIN_PANEL" from the registry, the configuration and the simulator's
    // files.
    static void build();
    // The folder box's handler: saves the chosen folder ("-" for none), makes it the simulator folder and
    // rebuilds the tab; a save that fails is told, and the choice holds for this run.
    static void onBaseDirSelected();
    // The theater box's handler: makes the chosen theater the installation's current one and shows its
    // picture.
    static void onTheaterSelected();
    // Runs the key-file viewer on the pilot's key file and returns when it has ended; a viewer that cannot
    // be started is logged and told in a box.
    static void viewKeyFile();
    // Asks, then deletes the hook library and its settings from the simulator folder.
    static void removeHookFiles();
    // Reads the current pilot's logbook and builds its heading, page tabs and page panel in parent; false (no
    // widgets) when it is missing or fails a check.
    static bool loadLogbook(QWidget* parent);
    // Fills "PANEL_LOGBOOK" with the rows of one page.
    static void showLogbookPage(const PilotLogbook& pilot, const std::string& tabText);

    // The simulator versions the folder box knows, in the order they are tried.
    static const std::vector<std::string>& versionIds();
    // A theater of an installation: its name and its picture, relative to the installation's Data folder.
    struct Theater {
        std::string name;
        std::string bitmap;
    };
    // The theaters the installation's theater.lst names, in list and file order.
    static std::vector<Theater> listTheaters(const std::string& installFolder);
};
