// KIVO64: reads its options, prepares its configuration and layout, starts the roles the options ask for,
// then gives the main thread to the configuration window, and to the tray whenever the window asks for it.

#include "foundation/FileUtils.h"
#include "foundation/Locale.h"
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/CommandTable.h"
#include "pedestal/Pedestal.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Startup.h"
#include "runtime/Tray.h"
#include "ui/PanelCallbacks.h"
#include "ui/PanelGlobals.h"
#include "ui/PanelInfo.h"
#include "ui/PanelRun.h"
#include "ui/PanelServer.h"
#include "ui/UIWindow.h"
#include "ui/layout/PanelClient.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Qt takes the options it knows out of argv, so ours are read first.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const StartupOptions options = parseStartupOptions(arguments);
    minimiseRequested = false;

    QApplication application(argc, argv);
    useCNumberFormat();
    const int exitCode = prepareStartup(options, getProgramFolder());
    if (exitCode != startupGoesOn) {
        return exitCode;
    }
    registerDisplayGauges();
    registerInstruments();
    registerPanels();
    registerPedestal();
    CommandTable::registerGaugeCommands();
    PanelRun::registerRunTab();
    PanelServer::registerServerTab();
    PanelClient::registerClientTab();
    PanelGlobals::registerGlobalsTab();
    PanelInfo::registerInfoTab();
    PanelCallbacks::registerCallbacksTab();
    registerUiCommands();

    startRoles(options, programRoleActions());
    runUI();
    while (minimiseRequested) {
        runTray();
        runUI();
    }

    KIVO_server::instance().stop();
    KIVO_client::instance().stop();
    deleteCurrentPanel();
    return 0;
}
