#pragma once

// The "Client" tab: the layout editor. A strip of four sub-tabs, "Extractions", "Gauges", "Windows" and
// "Misc", each of which rebuilds "MAIN_PANEL" through its own builder. Its shared state lives in
// ClientState.h, outside the panel, so that it survives the panel's deletion.

#include "ui/Panel.h"

#include <string>

class PanelClient : public Panel {
public:
    // Refreshes the monitor list and the editor list, reads the current layout's name from the
    // configuration, builds the sub-tab strip and the Extractions page. While the display client runs the
    // strip is disabled and a translucent cover lies over the page.
    PanelClient();
    ~PanelClient() override = default;

    // Makes "Client" a tab of the configuration window. Calling it again changes nothing.
    static void registerClientTab();

    // "TabSelected" of "MAIN_TABS": empties "MAIN_PANEL", resets the gauge scroll value and builds the page
    // of that sub-tab; any other text leaves the page empty.
    void onSubTabSelected(const std::string& text);

    // The sub-tab pages; each fills "MAIN_PANEL" below the strip.
    void buildExtractionsTab();
    void buildGaugesTab();
    void buildWindowsTab();
    void buildMiscTab();

    // Gauges sub-tab: "TabSelected" of "GAUGE_TABS" shows the editors of that category from the top.
    void onGaugeCategorySelected(const std::string& category);
    // "ValueChanged" of "GAUGE_SCROLLBAR": remembers the scroll position.
    void onGaugeScroll(int value);
    // "Apply": every editor of the shown category saves its section, the layout file is written and read
    // again, and the masked windows those gauges lie on get new masks, once each.
    void applyGauges();

    // The Gauges sub-tab's categories, in strip order.
    static constexpr const char* gaugeCategories[] = {"MFD & HUD", "EW",     "Flight instruments",
                                                      "Engine",    "Lights", "Others"};
};
