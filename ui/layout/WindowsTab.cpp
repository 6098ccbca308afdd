/*
 * Builds the form for the layout's display windows and moves it between an idle state and an open
 * one. Signals reach the PanelClient handlers through onClientTab; creating or editing opens the
 * form, and newWindowMode decides what saving does with it. On saving, readForm collects the boxes
 * and the operations of WindowEdits check and store them, while report shows their refusals and
 * leaves the form open. The layout's lock is taken for short reads and released before a message
 * box appears. Setting a check box from code also emits its toggled signal, so the order of
 * clearing, deselecting and disabling matters throughout.
 */
#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "runtime/WindowEntry.h"
#include "simlink/KeyFile.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/PanelCallbacks.h"
#include "ui/UIWindow.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/WindowEdits.h"
#include "ui/layout/WindowMask.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

using tinyxml2::XMLElement;

namespace {

// Every widget of the form that shows one window's properties, in the order they are built.
const char* const propertyWidgets[] = {
    "lblWindowW",           "txtWindowWidth",       "lblWindowH",          "txtWindowHeight",
    "lblWindowX",           "txtWindowX",           "lblWindowY",          "txtWindowY",
    "lblWindowMonitor",     "txtWindowMonitor",     "chkWindowMonitor",    "chkWindowFullscreen",
    "chkWindowBorder",      "chkWindowVisible",     "chkWindowMasked",     "chkWindowAA",
    "lblWindowColor",       "txtWindowColor",       "btnChooseColor",      "lblWindowImage",
    "txtWindowImage",       "btnChooseImage",       "lblKeyShowWindow",    "txtWindowShowKey",
    "btnChooseShowKey",     "lblKeyHideWindow",     "txtWindowHideKey",    "btnChooseHideKey",
    "lblKeyShowHideWindow", "txtWindowShowHideKey", "btnChooseShowHideKey"};
// These need a window to act on, so they are enabled when one is shown and disabled in the idle
// state. "btnWindowCreateNew" is left out because it works without a selection.
const char* const windowButtons[] = {"btnWindowDelete", "btnShowWindow", "btnEditWindow"};
// Filled only by their pickers, so they take no typing while the form is open.
const char* const pickedBoxes[] = {"txtWindowMonitor", "txtWindowShowKey", "txtWindowHideKey",
                                   "txtWindowShowHideKey"};
const char* const colourAndImageWidgets[] = {"lblWindowColor", "txtWindowColor", "btnChooseColor",
                                             "lblWindowImage", "txtWindowImage", "btnChooseImage"};

// Runs a handler on the Client tab that is current when the signal arrives, never on a deleted one.
template <typename F> void onClientTab(F handler) {
    // The cast also gives null when currentPanel is null or another kind of panel; the signal is
    // then dropped without a message.
    if (auto* panel = dynamic_cast<PanelClient*>(currentPanel)) {
        handler(*panel);
    }
}

QCheckBox* checkBox(const std::string& name) {
    return uiContext->get<QCheckBox>(name);
}

// A missing box counts as unmarked, so callers need no check of their own.
bool isChecked(const std::string& name) {
    QCheckBox* box = checkBox(name);
    return box && box->isChecked();
}

void setChecked(const std::string& name, bool checked) {
    if (QCheckBox* box = checkBox(name)) {
        box->setChecked(checked);
    }
}

ListBox* windowList() {
    return uiContext->get<ListBox>("listWindows");
}

std::string selectedWindow() {
    ListBox* list = windowList();
    return list ? list->getSelectedItem() : std::string();
}

void setVisible(const std::string& name, bool visible) {
    if (QWidget* widget = uiContext->getWidget(name)) {
        widget->setVisible(visible);
    }
}

// Enabled at full opacity but taking no input.
void lockWithoutDimming(const std::string& name) {
    // setEnabled(false) comes last so that it has the final say on input. The lock on the list is
    // undone with enableWidget when the form closes.
    if (QWidget* widget = uiContext->getWidget(name)) {
        uiContext->brightenWidget(widget);
        widget->setEnabled(false);
    }
}

void focus(const std::string& name) {
    if (QWidget* widget = uiContext->getWidget(name)) {
        widget->setFocus();
    }
}

// The text read as an unsigned hexadecimal number up to its first other character, at most 32 bits.
std::uint32_t hexValue(const std::string& text) {
    // An empty text gives 0, and "2F3438FF" gives 0x2F3438FF. A longer number such as "1FFFFFFFF"
    // does not fit into 32 bits and is held at 0xFFFFFFFF instead of losing its upper digits in
    // the cast.
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

// Paints the swatch with a 0xRRGGBBAA colour.
void paintSwatch(std::uint32_t rgba) {
    if (auto* swatch = uiContext->get<QLabel>("canvasColor")) {
        QPixmap picture(25, 25);
        // For 0x2F3438FF the shifts give red 47, green 52, blue 56 and alpha 255.
        picture.fill(QColor(static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                            static_cast<int>((rgba >> 8) & 0xFF), static_cast<int>(rgba & 0xFF)));
        swatch->setPixmap(picture);
    }
}

// Shows a result's message and gives its box the focus; true when it was a success.
bool report(const FormResult& result) {
    if (result.ok()) {
        return true;
    }
    // The box comes first and the focus second, so that the widget to correct has the focus once
    // the user has answered.
    showMessage(result.message, result.style);
    if (!result.focus.empty()) {
        focus(result.focus);
    }
    return false;
}

// The layout sections of the editors of the gauge-editor list.
std::vector<std::string> editorSections() {
    // The ids serve as the gaugeSections of saveWindowEdit and deleteWindowEntry, which change or
    // delete the sections that belong to the window. Sections without an editor in the list are
    // therefore not passed on.
    std::vector<std::string> sections;
    for (const GuiGauge* editor : uiContext->getGuiGauges()) {
        sections.push_back(editor->getGaugeId());
    }
    return sections;
}

// Fits createWindowMask to the MaskBuilder signature, which has no place for the loadPreviews
// flag. It is true here, so each editor loads its preview for the mask and releases it afterwards.
bool buildMaskWithPreviews(XMLElement* window, const std::string& name) {
    return createWindowMask(window, name, true);
}

// The monitor of a number monitorAt gave; none for 0, which is no monitor.
const MonitorRect* monitorNumbered(int index) {
    // The pointer returned points into monitorList and holds only as long as that list is not
    // changed.
    const auto found = std::find_if(monitorList.begin(), monitorList.end(),
                                    [index](const MonitorRect& monitor) { return monitor.index == index; });
    return index > 0 && found != monitorList.end() ? &*found : nullptr;
}

// The place of the monitor that holds the stored position of the window, when the boxes show positions
// relative to it.
std::pair<int, int> monitorOrigin(const std::string& windowName) {
    // An origin of 0, 0 means that the boxes hold desktop positions, so there is nothing to add to
    // them.
    if (!isChecked("chkWindowMonitor")) {
        return {0, 0};
    }
    const auto lock = layoutDocument.lock();
    const XMLElement* window = findWindowElement(&layoutDocument, windowName);
    if (!window) {
        return {0, 0};
    }
    // The monitor is chosen by the stored position, not by what is typed now, because
    // onMonitorReferenceChanged took the origin away by the same rule. A window stored at x 2000
    // on a monitor whose left is 1920 shows 80, and the origin 1920 tells what that 80 is relative
    // to.
    const MonitorRect* monitor = monitorNumbered(PanelClient::monitorAt(
        std::atoi(getChildText(window, "posx").c_str()), std::atoi(getChildText(window, "posy").c_str())));
    return monitor ? std::pair{monitor->left, monitor->top} : std::pair{0, 0};
}

// Gathers the form as it stands, without checking it; the checks belong to the operations of
// WindowEdits. storedName is needed just for the monitor origin, since the name box may already
// hold a new name.
WindowForm readForm(const std::string& storedName) {
    WindowForm form;
    form.name = uiContext->getEditText("txtNewWindowName");
    form.width = uiContext->getEditText("txtWindowWidth");
    form.height = uiContext->getEditText("txtWindowHeight");
    form.x = uiContext->getEditText("txtWindowX");
    form.y = uiContext->getEditText("txtWindowY");
    form.colour = uiContext->getEditText("txtWindowColor");
    form.image = uiContext->getEditText("txtWindowImage");
    form.showKey = uiContext->getEditText("txtWindowShowKey");
    form.hideKey = uiContext->getEditText("txtWindowHideKey");
    form.toggleKey = uiContext->getEditText("txtWindowShowHideKey");
    form.fullscreen = isChecked("chkWindowFullscreen");
    form.border = isChecked("chkWindowBorder");
    form.visible = isChecked("chkWindowVisible");
    form.masked = isChecked("chkWindowMasked");
    form.antialias = isChecked("chkWindowAA");
    std::tie(form.originX, form.originY) = monitorOrigin(storedName);
    return form;
}

void fillWindowList() {
    ListBox* list = windowList();
    if (!list) {
        return;
    }
    // The list is rebuilt from the document, in document order, so created and renamed windows
    // appear under their stored names.
    list->removeAllItems();
    const auto lock = layoutDocument.lock();
    for (const XMLElement* window : windowElements(&std::as_const(layoutDocument))) {
        list->addItem(getChildText(window, "name"));
    }
}

// Moves a row right, as one, when its caption's text in the font it is drawn in would run under the row's
// first widget.
void besideCaption(const QLabel* caption, std::initializer_list<const char*> row) {
    QWidget* first = uiContext->getWidget(*row.begin());
    if (!first) {
        return;
    }
    // The shift is worked out once, before the loop moves the first widget. With a caption at 20
    // that needs 230 pixels and a first widget at 240, it is 20 + 230 + 6 - 240 = 16, and the
    // whole row moves by 16. A caption needing 200 gives -14, which becomes 0, so the row does not
    // move left.
    const int shift = std::max(0, caption->x() + caption->sizeHint().width() + 6 - first->x());
    for (const char* name : row) {
        if (QWidget* widget = uiContext->getWidget(name)) {
            widget->move(widget->x() + shift, widget->y());
        }
    }
}

// Back to the idle state after a save or a cancel.
void endForm() {
    // Hiding these is just the part that save and cancel share first; both callers then clear and
    // disable the properties and enable the list and "Create new" again.
    for (const char* name : {"btnSaveWindow", "btnCancelSaveWindow", "txtNewWindowName"}) {
        setVisible(name, false);
    }
}

} // namespace

void PanelClient::buildWindowsTab() {
    QWidget* panel = uiContext->getWidget("MAIN_PANEL");
    if (!panel) {
        return;
    }
    // The result is carried out of the locked block so that the message below is shown after the
    // lock is released.
    bool loaded = false;
    {
        const auto lock = layoutDocument.lock();
        loaded = layoutDocument.load(programPath("/layouts/" + layoutFileName));
    }
    if (!loaded) {
        showMessage("Could not load layout file, choose another", platform::MessageIconError);
        if (auto* strip = uiContext->getTopLevel<QTabBar>("MAIN_TABS")) {
            // Qt emits currentChanged from within this call when the tab changes, so the function
            // returns right after it without touching the panel again. None of this tab's widgets
            // have been built at this point.
            strip->setCurrentIndex(3);
        }
        return;
    }
    ListBox* list = uiContext->createListBox(panel, "listWindows", 20, 40, 300, 100);
    list->setStyleSheet("QListWidget::item { height: 20px; }");
    fillWindowList();
    // The list is the context object, so the connection ends with it. The lambda captures no
    // panel; onClientTab looks up the current one when the signal arrives.
    QObject::connect(list, &ListBox::itemSelected, list, [](const QString& item) {
        onClientTab([&](PanelClient& client) { client.onWindowSelected(item.toStdString()); });
    });

    auto digitsOnly = [](QLineEdit* box) {
        // The box owns its validator and deletes it. The pattern also accepts an empty box, for
        // which createWindowEntry has default sizes. It limits typing, not texts set from code.
        // The position boxes get no validator, so a minus sign can be typed there.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    };
    uiContext->createLabel(panel, "Width:", 20, 190, "lblWindowW");
    digitsOnly(uiContext->createEditBox(panel, "", "width", "txtWindowWidth", 70, 80, 190));
    uiContext->createLabel(panel, "Height:", 170, 190, "lblWindowH");
    digitsOnly(uiContext->createEditBox(panel, "", "height", "txtWindowHeight", 70, 230, 190));
    uiContext->createLabel(panel, "Pos X:", 325, 190, "lblWindowX");
    uiContext->createEditBox(panel, "", "posx", "txtWindowX", 70, 385, 190);
    uiContext->createLabel(panel, "Pos Y:", 475, 190, "lblWindowY");
    uiContext->createEditBox(panel, "", "posy", "txtWindowY", 70, 535, 190);
    uiContext->createLabel(panel, "On monitor:", 20, 230, "lblWindowMonitor");
    uiContext->createEditBox(panel, "", "", "txtWindowMonitor", 70, 110, 230);
    // toggled fires on a change made by setChecked as well as on a click, so code that resets this
    // box also runs onMonitorReferenceChanged.
    QObject::connect(uiContext->createCheckBox(panel, "Show position in monitor reference",
                                               "chkWindowMonitor", false, 325, 230),
                     &QCheckBox::toggled, panel, [](bool on) {
                         onClientTab([&](PanelClient& client) { client.onMonitorReferenceChanged(on); });
                     });
    uiContext->createCheckBox(panel, "Fullscreen", "chkWindowFullscreen", false, 20, 270);
    uiContext->createCheckBox(panel, "Border", "chkWindowBorder", false, 150, 270);
    uiContext->createCheckBox(panel, "Visible", "chkWindowVisible", false, 260, 270);
    QObject::connect(
        uiContext->createCheckBox(panel, "Masked", "chkWindowMasked", false, 370, 270), &QCheckBox::toggled,
        panel, [](bool on) { onClientTab([&](PanelClient& client) { client.onWindowMaskedChanged(on); }); });
    uiContext->createCheckBox(panel, "Antialiasing", "chkWindowAA", false, 480, 270);

    QLabel* colourCaption =
        uiContext->createLabel(panel, "Color (in hex format RRGGBB):", 20, 310, "lblWindowColor");
    uiContext->createEditBox(panel, "", "color", "txtWindowColor", 80, 240, 310);
    QLabel* swatch = uiContext->createLabel(panel, "", 330, 305, "canvasColor");
    swatch->resize(25, 25);
    swatch->hide();
    // The handler is copied into the connection because the button outlives this function.
    auto smallButton = [panel](const char* name, int x, int y, auto handler) {
        QPushButton* button = uiContext->createButton(panel, "...", name, x, y);
        button->resize(40, 30);
        QObject::connect(button, &QPushButton::pressed, button, [handler] { onClientTab(handler); });
    };
    smallButton("btnChooseColor", 365, 302, [](PanelClient& client) { client.chooseWindowColor(); });
    // This must follow the creation of all three widgets: besideCaption does nothing when the
    // first is missing and skips any other that is not there yet.
    besideCaption(colourCaption, {"txtWindowColor", "canvasColor", "btnChooseColor"});
    uiContext->createLabel(panel, "Image:", 20, 350, "lblWindowImage");
    uiContext->createEditBox(panel, "", "image", "txtWindowImage", 200, 100, 350);
    smallButton("btnChooseImage", 315, 342, [](PanelClient& client) { client.chooseWindowImage(); });
    const struct {
        const char* label;
        const char* labelName;
        const char* box;
        const char* button;
        int y;
    } keyRows[] = {{"Show key:", "lblKeyShowWindow", "txtWindowShowKey", "btnChooseShowKey", 390},
                   {"Hide key:", "lblKeyHideWindow", "txtWindowHideKey", "btnChooseHideKey", 430},
                   {"Toggle:", "lblKeyShowHideWindow", "txtWindowShowHideKey", "btnChooseShowHideKey", 470}};
    for (const auto& row : keyRows) {
        uiContext->createLabel(panel, row.label, 20, row.y, row.labelName);
        uiContext->createEditBox(panel, "", "not set", row.box, 200, 100, row.y);
        const std::string box = row.box;
        // The button sits 8 above its row, as the two picker buttons above do: 390 gives 382. Each
        // lambda holds its own box name, so chooseWindowKey can serve all three rows.
        smallButton(row.button, 315, row.y - 8, [box](PanelClient& client) { client.chooseWindowKey(box); });
    }

    QLineEdit* nameBox = uiContext->createEditBox(panel, "", "new name", "txtNewWindowName", 200, 20, 155);
    nameBox->hide();
    // The name is typed first, so Tab goes on from it to the width rather than to "Save".
    QWidget::setTabOrder(list, nameBox);
    const struct {
        const char* text;
        const char* name;
        int x;
        int y;
        void (PanelClient::*handler)();
    } buttons[] = {{"Edit", "btnEditWindow", 330, 40, &PanelClient::onEditWindow},
                   {"Create new", "btnWindowCreateNew", 330, 75, &PanelClient::onCreateNewWindow},
                   {"Delete", "btnWindowDelete", 330, 110, &PanelClient::onDeleteWindow},
                   {"Edit gauges", "btnShowWindow", 450, 40, &PanelClient::editGauges},
                   {"Save", "btnSaveWindow", 390, 470, &PanelClient::onSaveWindow},
                   {"Cancel", "btnCancelSaveWindow", 510, 470, &PanelClient::onCancelWindow}};
    for (const auto& b : buttons) {
        QPushButton* button = uiContext->createButton(panel, b.text, b.name, b.x, b.y);
        // b refers into a local array that is gone when the button is pressed, so the member
        // pointer is copied for the lambda.
        const auto handler = b.handler;
        QObject::connect(button, &QPushButton::pressed, button,
                         [handler] { onClientTab([&](PanelClient& client) { (client.*handler)(); }); });
    }
    // The tab starts idle. This comes last because the widgets to hide and disable must exist
    // first.
    setVisible("btnSaveWindow", false);
    setVisible("btnCancelSaveWindow", false);
    disableWindowProperties();
}

// Fills the form from the stored entry called name, or clears and disables it when there is none.
// The property boxes are not enabled here; onEditWindow does that. updateColour decides whether
// the swatch is painted for an unmasked window.
void PanelClient::showWindowProperties(const std::string& name, bool updateColour) {
    WindowEntry entry;
    bool found = false;
    {
        const auto lock = layoutDocument.lock();
        for (const XMLElement* window : windowElements(&std::as_const(layoutDocument))) {
            if (getChildText(window, "name") == name) {
                // The entry is copied out, so the widgets can be filled after the lock is
                // released.
                entry = readWindowEntry(window);
                found = true;
                break;
            }
        }
    }
    if (!found) {
        clearWindowProperties();
        disableWindowProperties();
        return;
    }
    // A missing or non-numeric position reads as 0. The boxes show the number and not the stored
    // text, so "12px" appears as 12.
    const int x = std::atoi(entry.posx.c_str());
    const int y = std::atoi(entry.posy.c_str());
    uiContext->setEditNumber("txtWindowMonitor", monitorAt(x, y));
    uiContext->setEditText("txtWindowWidth", entry.width);
    uiContext->setEditText("txtWindowHeight", entry.height);
    uiContext->setEditNumber("txtWindowX", x);
    uiContext->setEditNumber("txtWindowY", y);
    // Only the exact text "true" marks a box; anything else, "True" included, leaves it unmarked.
    setChecked("chkWindowFullscreen", entry.fullscreen == "true");
    setChecked("chkWindowBorder", entry.border == "true");
    setChecked("chkWindowVisible", entry.visible == "true");
    if (entry.isMasked()) {
        for (const char* widget : {"lblWindowColor", "txtWindowColor", "btnChooseColor"}) {
            uiContext->disableWidget(widget);
        }
        uiContext->setEditText("txtWindowColor", entry.background);
        // When this changes the mark, onWindowMaskedChanged runs at once and empties the colour
        // and image boxes. The image box must therefore be filled after this, as happens below.
        setChecked("chkWindowMasked", true);
        setVisible("canvasColor", false);
    } else {
        uiContext->setEditText("txtWindowColor", entry.background);
        setChecked("chkWindowMasked", false);
        setVisible("canvasColor", true);
        if (updateColour) {
            // The added "FF" is the alpha byte: "2F3438" becomes 0x2F3438FF, an opaque colour.
            paintSwatch(hexValue(uiContext->getEditText("txtWindowColor") + "FF"));
        }
    }
    // missingText stands for an absent value and would be confusing in a box, so it is shown as an
    // empty one.
    auto orNothing = [](const std::string& text) { return text == missingText ? std::string() : text; };
    uiContext->setEditText("txtWindowImage", orNothing(entry.image));
    setChecked("chkWindowAA", entry.antialias == "true");
    uiContext->setEditText("txtWindowShowKey", orNothing(entry.showkey));
    uiContext->setEditText("txtWindowHideKey", orNothing(entry.hidekey));
    uiContext->setEditText("txtWindowShowHideKey", orNothing(entry.toggle));
    for (const char* button : windowButtons) {
        uiContext->enableWidget(button);
    }
}

// Unmarking "chkWindowMasked" can run onWindowMaskedChanged, which enables the colour and image
// widgets again. Callers that want the idle state must therefore call disableWindowProperties
// after this, not before.
void PanelClient::clearWindowProperties() {
    for (const char* box : {"txtWindowWidth", "txtWindowHeight", "txtWindowX", "txtWindowY", "txtWindowColor",
                            "txtWindowShowKey", "txtWindowHideKey", "txtWindowShowHideKey", "txtWindowImage",
                            "txtWindowMonitor"}) {
        uiContext->setEditText(box, "");
    }
    setVisible("canvasColor", false);
    for (const char* box : {"chkWindowFullscreen", "chkWindowBorder", "chkWindowVisible", "chkWindowAA",
                            "chkWindowMasked", "chkWindowMonitor"}) {
        setChecked(box, false);
    }
}

// Texts and marks stay as they are, and the list and "Create new" stay usable; callers that want
// empty boxes clear them first.
void PanelClient::disableWindowProperties() {
    for (const char* widget : propertyWidgets) {
        uiContext->disableWidget(widget);
    }
    for (const char* button : windowButtons) {
        uiContext->disableWidget(button);
    }
    setVisible("canvasColor", false);
}

void PanelClient::onWindowSelected(const std::string& item) {
    showWindowProperties(item, true);
    QWidget* swatch = uiContext->getWidget("canvasColor");
    if (swatch && swatch->isVisible()) {
        paintSwatch(hexValue(uiContext->getEditText("txtWindowColor") + "FF"));
    }
}

void PanelClient::onCreateNewWindow() {
    if (QWidget* name = uiContext->getWidget("txtNewWindowName")) {
        uiContext->enableWidget("txtNewWindowName");
        uiContext->setEditText("txtNewWindowName", "");
        name->show();
        name->setFocus();
    }
    if (ListBox* list = windowList()) {
        // The selection goes before the boxes are reset: unmarking "chkWindowMonitor" further down
        // can run onMonitorReferenceChanged, which would write the position of a still selected
        // window into the emptied boxes.
        list->deselectItem();
    }
    for (const char* box : {"txtWindowWidth", "txtWindowHeight", "txtWindowX", "txtWindowY"}) {
        uiContext->setEditText(box, "");
    }
    setChecked("chkWindowFullscreen", false);
    // A new window starts with a border and visible, the same defaults as in WindowForm.
    setChecked("chkWindowBorder", true);
    setChecked("chkWindowVisible", true);
    setChecked("chkWindowMasked", false);
    setChecked("chkWindowAA", false);
    for (const char* box :
         {"txtWindowColor", "txtWindowShowKey", "txtWindowHideKey", "txtWindowShowHideKey"}) {
        uiContext->setEditText(box, "");
    }
    setVisible("btnSaveWindow", true);
    setVisible("btnCancelSaveWindow", true);
    uiContext->disableWidget("btnWindowDelete");
    for (const char* widget : propertyWidgets) {
        uiContext->enableWidget(widget);
    }
    for (const char* widget : {"btnEditWindow", "btnShowWindow", "btnWindowCreateNew"}) {
        uiContext->disableWidget(widget);
    }
    // The picked boxes are among propertyWidgets, so they must be locked after the loop that
    // enables those, or they would take typing.
    for (const char* box : pickedBoxes) {
        lockWithoutDimming(box);
    }
    setVisible("canvasColor", false);
    // The position of a new window starts as a desktop position, since there is no stored one that
    // could name a monitor.
    setChecked("chkWindowMonitor", false);
    newWindowMode = true;
}

// Opens the form on the selected window, whose properties are already in the boxes from its
// selection. What is typed stays in the widgets until onSaveWindow stores it.
void PanelClient::onEditWindow() {
    editedWindowName = selectedWindow();
    if (QWidget* name = uiContext->getWidget("txtNewWindowName")) {
        name->show();
        uiContext->setEditText("txtNewWindowName", editedWindowName);
        // The main window's name box is shown dimmed and without the focus, while other names are
        // offered for change straight away.
        if (editedWindowName == "KIVO") {
            uiContext->dimWidget(name);
        } else {
            uiContext->brightenWidget(name);
            name->setFocus();
        }
    }
    for (const char* widget : {"btnShowWindow", "btnEditWindow", "btnWindowDelete", "btnWindowCreateNew"}) {
        uiContext->disableWidget(widget);
    }
    for (const char* widget : propertyWidgets) {
        uiContext->enableWidget(widget);
    }
    setVisible("btnSaveWindow", true);
    setVisible("btnCancelSaveWindow", true);
    // onSaveWindow takes the old name from the selection. If the list took input while the form is
    // open, the form could be stored over a different window.
    lockWithoutDimming("listWindows");
    for (const char* box : pickedBoxes) {
        lockWithoutDimming(box);
    }
    newWindowMode = false;
}

void PanelClient::onSaveWindow() {
    if (newWindowMode) {
        // On a refusal the function returns with the form still open and the typed values kept, so
        // the user can correct them and save again. The edit branch does the same.
        if (!report(createWindowEntry(readForm({})))) {
            return;
        }
    } else {
        const std::string oldName = selectedWindow();
        // oldName has two uses: it names the entry to overwrite, and it finds the monitor whose
        // origin the position boxes are relative to. A new name travels in the form.
        if (!report(saveWindowEdit(oldName, readForm(oldName), editorSections(), &buildMaskWithPreviews))) {
            return;
        }
    }
    endForm();
    // The list is refilled before the properties are cleared, because the names may have changed
    // and the old selection no longer counts.
    fillWindowList();
    uiContext->enableWidget("listWindows");
    clearWindowProperties();
    disableWindowProperties();
    uiContext->enableWidget("btnWindowCreateNew");
}

void PanelClient::onCancelWindow() {
    endForm();
    showWindowProperties(selectedWindow(), true);
    uiContext->enableWidget("listWindows");
    if (ListBox* list = windowList()) {
        // Deselecting comes before clearing. Otherwise unmarking "chkWindowMonitor" could make
        // onMonitorReferenceChanged put the stored position back into the emptied boxes.
        list->deselectItem();
    }
    clearWindowProperties();
    disableWindowProperties();
    uiContext->enableWidget("btnWindowCreateNew");
}

void PanelClient::onDeleteWindow() {
    const std::string name = selectedWindow();
    // Used when nothing was deleted: the buttons go off and the selection is dropped, while the
    // list keeps its rows.
    auto toIdle = [this] {
        disableWindowProperties();
        if (ListBox* list = windowList()) {
            list->deselectItem();
        }
    };
    if (name == "KIVO") {
        // deleteWindowEntry refuses this name and supplies the message, so the user is not asked
        // to confirm first. The sections are not needed for a refusal.
        report(deleteWindowEntry(name, {}));
        toIdle();
        return;
    }
    // Any answer other than Yes counts as No. The question comes before the operation because
    // deleteWindowEntry itself deletes without asking.
    if (showMessage("Really delete window " + name + " (and all its associated gauges)?",
                    platform::MessageYesNo | platform::MessageIconQuestion) != platform::AnswerYes) {
        toIdle();
        return;
    }
    if (!report(deleteWindowEntry(name, editorSections()))) {
        toIdle();
        return;
    }
    if (ListBox* list = windowList()) {
        list->removeItem(name);
    }
    for (const char* box : {"txtWindowWidth", "txtWindowHeight", "txtWindowX", "txtWindowY", "txtWindowColor",
                            "txtWindowShowKey", "txtWindowHideKey", "txtWindowShowHideKey"}) {
        uiContext->setEditText(box, "");
    }
    for (const char* box :
         {"chkWindowFullscreen", "chkWindowBorder", "chkWindowVisible", "chkWindowMasked", "chkWindowAA"}) {
        setChecked(box, false);
    }
    // This must stay behind the loop above: unmarking "chkWindowMasked" can enable the colour and
    // image widgets again.
    disableWindowProperties();
}

// Captures a key combination for one of the three key boxes. No value leaves the box as it is, an
// empty combination clears it, and any other is entered once the user has accepted its conflicts.
// Just the box changes here; the layout gets the key when the form is saved.
void PanelClient::chooseWindowKey(const std::string& editBoxName) {
    const std::optional<std::string> captured = PanelCallbacks::captureBindingKey();
    if (!captured) {
        return;
    }
    const std::string& combination = *captured;
    if (combination.empty()) {
        uiContext->setEditText(editBoxName, "");
        return;
    }
    // The window being edited is left out of the comparison, so choosing its own key again raises
    // no question.
    const std::string edited = selectedWindow();
    // The names are collected under the lock and the questions asked after it is released, as a
    // box would otherwise hold up the document until it is answered.
    std::vector<std::string> conflicts;
    {
        const auto lock = layoutDocument.lock();
        for (const XMLElement* element : windowElements(&std::as_const(layoutDocument))) {
            const WindowEntry window = readWindowEntry(element);
            if (window.name != edited && window.showkey == combination) {
                conflicts.push_back(window.name);
            }
        }
    }
    // There is one question for each window found, and the first answer other than Yes drops the
    // new key and leaves the box unchanged.
    for (const std::string& window : conflicts) {
        if (showMessage("This key combo is already associated to window " + window + " show/hide key.",
                        platform::MessageYesNo | platform::MessageIconInformation) != platform::AnswerYes) {
            return;
        }
    }
    if (config::clientServer() == "local") {
        const std::string callback = bmsCallbackForKeyCombo(combination);
        // The empty test comes first, so a combination without a callback goes through without a
        // question.
        if (!callback.empty() &&
            showMessage("This key combo is already associated to BMS callback " + callback +
                            ".\nSet it anyway?",
                        platform::MessageYesNo | platform::MessageIconInformation) != platform::AnswerYes) {
            return;
        }
    }
    uiContext->setEditText(editBoxName, combination);
}

void PanelClient::chooseWindowColor() {
    // "2F3438" is read as 0xFF2F3438, and the mask leaves 0x2F3438. An empty box is read as 0xFF,
    // so the dialog starts at 0x0000FF.
    const std::uint32_t start = hexValue("ff" + uiContext->getEditText("txtWindowColor")) & 0xFFFFFFu;
    platform::CustomColours custom{};
    for (std::size_t i = 0; i < custom.size(); ++i) {
        // rgb() carries the alpha in its top byte, which the mask removes because the dialog works
        // with plain RRGGBB numbers.
        custom[i] = colourDialogCustomColours[i].rgb() & 0xFFFFFFu;
    }
    const std::optional<platform::RgbColour> chosen = platform::chooseColour(start, custom);
    // The custom colours are stored before the cancel test, so they are taken over even when no
    // colour was chosen.
    for (std::size_t i = 0; i < custom.size(); ++i) {
        colourDialogCustomColours[i] = QColor::fromRgb(custom[i]);
    }
    if (!chosen) {
        return;
    }
    // Six digits and the closing zero fill the array exactly. The padding keeps leading zeros:
    // 0x00AB12 becomes "00ab12", where "ab12" would be read as another colour.
    char text[7];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(*chosen));
    uiContext->setEditText("txtWindowColor", text);
    paintSwatch((*chosen << 8) | 0xFFu);
    // A chosen colour makes the window unmasked. The text set above survives, because
    // onWindowMaskedChanged empties the boxes just when the mark is set.
    setChecked("chkWindowMasked", false);
    setVisible("canvasColor", true);
}

// Runs on a click and also when code changes the mark. Masking empties the colour and image boxes,
// and unmasking enables them without bringing the former texts back.
void PanelClient::onWindowMaskedChanged(bool masked) {
    for (const char* widget : colourAndImageWidgets) {
        if (masked) {
            uiContext->disableWidget(widget);
        } else {
            uiContext->enableWidget(widget);
        }
    }
    if (masked) {
        uiContext->setEditText("txtWindowColor", "");
        uiContext->setEditText("txtWindowImage", "");
        setVisible("canvasColor", false);
    }
}

void PanelClient::chooseWindowImage() {
    // Picture names here are case-sensitive, so both cases of each extension are offered.
    const std::optional<std::string> path = platform::chooseExistingFile(
        "Locate window background image", "All images (*.png *.jpg *.bmp *.PNG *.JPG *.BMP)",
        programPath("/images"));
    if (path) {
        uiContext->setEditText("txtWindowImage", *path);
    }
}

// Shows the stored position again, relative to its monitor or to the desktop. Both boxes are
// rewritten from the layout, so a position typed but not saved is replaced. With no window
// selected there is no stored position, and the boxes stay as they are.
void PanelClient::onMonitorReferenceChanged(bool relative) {
    const std::string name = selectedWindow();
    if (name.empty()) {
        return;
    }
    int x = 0;
    int y = 0;
    {
        const auto lock = layoutDocument.lock();
        const XMLElement* window = findWindowElement(&layoutDocument, name);
        x = window ? std::atoi(getChildText(window, "posx").c_str()) : 0;
        y = window ? std::atoi(getChildText(window, "posy").c_str()) : 0;
    }
    // A position on no monitor has no origin to take away, so it is shown as it stands.
    if (const MonitorRect* monitor = monitorNumbered(monitorAt(x, y)); relative && monitor) {
        // A window stored at 2000, 100 on a monitor at 1920, 0 is shown as 80, 100; unmarking the
        // box brings back 2000, 100.
        x -= monitor->left;
        y -= monitor->top;
    }
    uiContext->setEditNumber("txtWindowX", x);
    uiContext->setEditNumber("txtWindowY", y);
}

// Gives the index of the first monitor in monitorList that contains the point, so list order
// decides where monitors overlap, and 0 when none does. monitorNumbered treats that 0 as no
// monitor.
int PanelClient::monitorAt(int x, int y) {
    for (const MonitorRect& monitor : monitorList) {
        // min and max keep the edges in order for a negative size too: left 0 with width -1920
        // spans -1920 to 0.
        const int left = std::min(monitor.left, monitor.left + monitor.width);
        const int right = std::max(monitor.left, monitor.left + monitor.width);
        const int top = std::min(monitor.top, monitor.top + monitor.height);
        const int bottom = std::max(monitor.top, monitor.top + monitor.height);
        // The right and bottom edges are outside, so neighbours do not share a point: with left 0
        // and width 1920, x 1919 is inside and 1920 belongs to the monitor beside it.
        if (x >= left && x < right && y >= top && y < bottom) {
            return monitor.index;
        }
    }
    return 0;
}
