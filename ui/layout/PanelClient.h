#pragma once

// The "Client" tab: the layout editor. A strip of four sub-tabs, "Extractions", "Gauges", "Windows" and
// "Misc", each of which rebuilds "MAIN_PANEL" through its own builder. Its shared state lives in
// ClientState.h, outside the panel, so that it survives the panel's deletion.

#include "ui/Panel.h"

#include <string>

struct OverlayGeometry;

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

    // Windows sub-tab: the window list, the property form and its states (idle, selected, creating,
    // editing). Fills the form from the window named exactly name; an unknown name clears and dims it.
    void showWindowProperties(const std::string& name, bool updateColour);
    void clearWindowProperties();
    void disableWindowProperties();
    void onWindowSelected(const std::string& item);
    void onCreateNewWindow();
    void onEditWindow();
    void onSaveWindow();
    void onCancelWindow();
    void onDeleteWindow();
    // The pickers: a key capture into the box of that name, the colour and picture dialogs, the Masked
    // switch and the monitor-relative position switch.
    void chooseWindowKey(const std::string& editBoxName);
    void chooseWindowColor();
    void onWindowMaskedChanged(bool masked);
    void chooseWindowImage();
    void onMonitorReferenceChanged(bool relative);
    // "Edit gauges": the overlay gauge editor on the window selected in "listWindows", the configuration
    // window covered meanwhile; then the page is idle again. A selection the layout has no window for opens
    // nothing and leaves the button usable.
    void editGauges();
    // Runs the overlay on the selected window until it has closed, then rebuilds the editor list, whatever
    // way it ended; false when the selection names no window.
    bool runOverlayEditor();
    // The overlay's save, after every editor stored its preview: the window's size and place into its entry,
    // its mask picture removed and, when "chkWindowMasked" is ticked, made again; then the layout file is
    // written and the form shows the entry. False when the file could not be written.
    bool saveOverlayLayout(const OverlayGeometry& geometry);
    // The number of the first monitor of monitorList holding the desktop point, 0 when none does.
    static int monitorAt(int x, int y);

    // Extractions sub-tab: the data source switches and "Apply".
    void onNetworkedChanged(bool networked);
    void onHookChanged(bool on);
    void applyExtractions();

    // Misc sub-tab: "Apply" of the texture and touch-screen options.
    void applyMisc();
    // The layout chooser drawn over the configuration window: loading and saving layouts of folder.
    void openLoadLayoutChooser();
    void openSaveLayoutChooser();
    void buildLoadChooser(const std::string& title, const std::string& folder, const std::string& labelName);
    void buildSaveChooser(const std::string& title, const std::string& folder, const std::string& labelName);
    void closeLayoutChooser();
    void onChooserFileSelected(const std::string& itemText);
    void onFileNameClicked();
    // A double-clicked item, or "OK": loads or saves, then shows the layout in the label labelName.
    void onLayoutFileChosen(const std::string& labelName, const std::string& itemText);

    // The Gauges sub-tab's categories, in strip order.
    static constexpr const char* gaugeCategories[] = {"MFD & HUD", "EW",     "Flight instruments",
                                                      "Engine",    "Lights", "Others"};
};
