#pragma once

// The "Server" tab: the machine's addresses and the data server's settings in the configuration file, which
// the server reads when it next starts. Covered by a translucent panel while the server runs.

#include "ui/Panel.h"

#include <string>

class PanelServer : public Panel {
public:
    // Builds every widget of the tab in "MAIN_PANEL"; the public address fills in when its query returns.
    PanelServer();
    ~PanelServer() override = default;

    // Makes "Server" a tab of the configuration window. Calling it again changes nothing.
    static void registerServerTab();
    // The "Apply" handler: writes port, refresh rate and the two switches, and saves. A port outside
    // 1..65535 or a refresh rate outside 1..maxRefreshRate is refused with a message and nothing is written;
    // a save that fails is told, and the boxes keep what was typed.
    static void apply();
    // The hook check box's handler: on checking it, warns when falcon bms.cfg still exports the cockpit
    // textures and offers to open the file.
    static void onTextureHookToggled(bool checked);

    // Frames per second the extraction accepts at most.
    static constexpr int maxRefreshRate = 1000;
    // Milliseconds the public address query may take before the box shows the invalid address.
    static constexpr int publicAddressTimeout = 3000;
    // The box's text while no public address is known.
    static constexpr const char* invalidAddress = "0.0.0.0";
};
