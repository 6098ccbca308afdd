// "Edit gauges" of the Windows sub-tab: the overlay gauge editor run on the selected display window with the
// gauge editors of the configuration UI, and its save into the layout file.

#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "platform/Monitors.h"
#include "runtime/WindowEntry.h"
#include "ui/KivoUI.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/GuiGaugeOverlayItem.h"
#include "ui/layout/OverlayEditor.h"
#include "ui/layout/WindowEdits.h"
#include "ui/layout/WindowMask.h"

#include <QCheckBox>

#include <memory>
#include <optional>
#include <vector>

namespace {

// editGauges creates the cover under this name and OverlayEnding removes it by the same name.
const std::string coverName = "OVERLAY";

// Gives an empty name when the list box does not exist.
std::string selectedWindow() {
    ListBox* list = uiContext->get<ListBox>("listWindows");
    return list ? list->getSelectedItem() : std::string();
}

// The editor's view of the WINDOW entry named name, which becomes the edited window; none without one.
std::optional<OverlayWindowEntry> takeEditedWindow(const std::string& name) {
    OverlayWindowEntry window;
    {
        // The lock covers finding the entry and copying its values. The overlay then works on the
        // copy, and the mask file is looked for after the lock is released.
        const auto lock = layoutDocument.lock();
        editedWindowElement = findWindowElement(&layoutDocument, name);
        if (!editedWindowElement) {
            return std::nullopt;
        }
        const WindowEntry entry = readWindowEntry(editedWindowElement);
        editedWindowName = entry.name;
        window.name = entry.name;
        window.width = entry.widthValue();
        window.height = entry.heightValue();
        window.posx = entry.x();
        window.posy = entry.y();
        window.fullscreen = entry.fullscreen == "true";
        window.border = entry.border == "true";
        window.background = entry.background;
        window.image = entry.image;
    }
    const std::optional<std::string> mask = maskPicturePath(window.name);
    // A window for which no mask path can be given counts as having no mask.
    window.maskExists = mask && fileExists(*mask);
    return window;
}

// The configuration window usable again, with a fresh editor list, however the overlay ended.
struct OverlayEnding {
    // Runs on each way out of PanelClient::runOverlayEditor, also when the window entry is
    // missing. selectedEditor is cleared because it would otherwise still point to an editor of
    // the old list.
    ~OverlayEnding() {
        uiContext->createGuiGauges();
        uiContext->enableWidget("btnShowWindow");
        uiContext->removeWidget(coverName);
        selectedEditor = nullptr;
        editedWindowElement = nullptr;
    }
};

} // namespace

// Blocks the configuration window, runs the overlay and then resets the window form. OverlayEnding
// undoes the blocking, so the early return needs no clean-up of its own.
void PanelClient::editGauges() {
    uiContext->disableWidget("btnShowWindow");
    QWidget* cover = uiContext->createPanel(uiContext->getWindow(), coverName, 0, 0, 640, 550);
    // The cover is fully transparent: the form stays visible, while the raised panel lies over its
    // widgets and takes the mouse clicks.
    cover->setStyleSheet("background-color: rgba(255, 255, 255, 0);");
    uiContext->addWidget(cover, coverName);
    cover->raise();
    if (!runOverlayEditor()) {
        return;
    }
    // The form is cleared after an overlay run, so the user selects a window again before editing
    // it. This also happens when the overlay window could not be opened, since runOverlayEditor
    // returns true then.
    disableWindowProperties();
    if (ListBox* list = uiContext->get<ListBox>("listWindows")) {
        list->deselectItem();
    }
}

bool PanelClient::runOverlayEditor() {
    // Declared first so that it is destroyed last: the adapters below, made from the current
    // editors, are gone before createGuiGauges builds the new list.
    const OverlayEnding ending;
    const std::string name = selectedWindow();
    std::optional<OverlayWindowEntry> window = takeEditedWindow(name);
    if (!window) {
        // the entry went away behind the list; the user may pick another window
        writeLog(LogGeneral, "Edit gauges: the layout has no window \"" + name + "\".");
        return false;
    }
    OverlayRun run;
    run.window = *window;
    // Owns the adapters, while run.items holds plain pointers to them, so it must outlive the
    // overlay call. Growth of the vector moves the unique_ptrs but not the adapters, so the
    // pointers stay valid.
    std::vector<std::unique_ptr<GuiGaugeOverlayItem>> adapters;
    for (GuiGauge* editor : uiContext->getGuiGauges()) {
        adapters.push_back(std::make_unique<GuiGaugeOverlayItem>(*editor));
        run.items.push_back(adapters.back().get());
    }
    run.callbacks.save = [this](const OverlayGeometry& geometry) { return saveOverlayLayout(geometry); };
    run.callbacks.makeMask = [](sf::RenderWindow& target, const std::string& windowName) {
        return renderWindowMask(target, windowName);
    };
    run.callbacks.monitors = [] { return platform::enumerateMonitors(); };
    // Size and place changes made in the overlay are copied into the window form's boxes as they
    // are reported.
    run.callbacks.sizeChanged = [](int width, int height) {
        uiContext->setEditNumber("txtWindowWidth", width);
        uiContext->setEditNumber("txtWindowHeight", height);
    };
    run.callbacks.placeChanged = [](int x, int y) {
        uiContext->setEditNumber("txtWindowX", x);
        uiContext->setEditNumber("txtWindowY", y);
    };
    // The leading :: picks the free function; without it the name would mean this method.
    if (::runOverlayEditor(run) == OverlayEnd::NoWindow) {
        showMessage("The gauge editor's window could not be opened.", platform::MessageIconError);
    }
    return true;
}

// Stores the geometry, then the mask, then writes the file, taking the layout lock separately for
// each step.
bool PanelClient::saveOverlayLayout(const OverlayGeometry& geometry) {
    const QCheckBox* maskedBox = uiContext->get<QCheckBox>("chkWindowMasked");
    const bool masked = maskedBox && maskedBox->isChecked();
    tinyxml2::XMLElement* window = nullptr;
    {
        const auto lock = layoutDocument.lock();
        // The entry is looked up afresh by name; if it is gone, nothing is changed or written.
        window = findWindowElement(&layoutDocument, editedWindowName);
        if (!window) {
            return false;
        }
        storeWindowGeometry(window, geometry.width, geometry.height, geometry.posx, geometry.posy);
        // The files are named after the window, so the name is checked before anything is deleted.
        // The old mask goes even when the window is no longer masked.
        if (isSafeWindowName(editedWindowName)) {
            deleteMaskFiles(layoutFileName, editedWindowName);
        }
    }
    if (masked) {
        // the mask maker may show a box, which must not wait while the layout is locked
        createWindowMask(window, editedWindowName, false);
        const auto lock = layoutDocument.lock();
        storeWindowMasked(layoutDocument, window, editedWindowName);
    }
    bool saved = false;
    {
        const auto lock = layoutDocument.lock();
        saved = layoutDocument.save(programPath("/layouts/" + layoutFileName));
    }
    // The form is refreshed whether or not the file was written; the result tells only about the
    // write.
    showWindowProperties(editedWindowName, false);
    return saved;
}
