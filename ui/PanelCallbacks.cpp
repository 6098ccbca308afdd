/*
 * Builds and runs the tab that binds key combinations and device buttons to the callbacks of the
 * layout file. The constructor creates the widgets, loads the layout and lists its bindings; from
 * then on widget signals drive plain functions that find widgets by name and work on the shared
 * layoutDocument. Selecting a row shows a binding for editing, while Add opens the picker for a
 * new one; captures fill the form and Apply stores and saves it. callbackEditMode tells Apply and
 * the key capture which of the two is under way. The document is locked for each piece of work on
 * it and released before a message box opens, since a box waits for the user.
 */
#include "ui/PanelCallbacks.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "runtime/WindowEntry.h"
#include "simlink/CallbackBinding.h"
#include "simlink/KeyCapture.h"
#include "simlink/KeyCombo.h"
#include "simlink/KeyFile.h"
#include "ui/CallbackList.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <SFML/Window/Joystick.hpp>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// 1 while an existing binding or none is shown, 0 while a new one is being entered. In this file
// only addBinding sets 0; selecting, cancelling and a successful Apply bring back 1.
int callbackEditMode = 1;

namespace {

using tinyxml2::XMLElement;

// Each pass of a capture window lets the configuration window repaint and its timers and posted work run;
// the pointer and keys stay with the capture, so nothing of the tab changes under it.
void keepUiAlive() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string captureKeyWithUi() {
    return captureKeyCombo(keepUiAlive);
}

std::vector<std::string> captureButtonWithUi() {
    return captureDeviceButton(keepUiAlive);
}

// A static inside the function exists from its first use on, so setCaptures can replace it at any
// time without depending on the start-up order of globals. The returned reference serves both for
// calling and for assigning.
PanelCallbacks::KeyCapture& keyCapture() {
    static PanelCallbacks::KeyCapture capture = captureKeyWithUi;
    return capture;
}

PanelCallbacks::ButtonCapture& buttonCapture() {
    static PanelCallbacks::ButtonCapture capture = captureButtonWithUi;
    return capture;
}

// Everything in the form below the list, dimmed and brightened as one group. onBindingSelected
// leaves out btnCallback when it brightens them.
const char* const editorWidgets[] = {
    "lblCallbackName",         "txtCallbackName",   "lblCallbackType",
    "txtCallbackType",         "btnCallback",       "lblCallbackKey",
    "txtCallbackKey",          "btnCallbackKey",    "lblCallbackDeviceButton",
    "txtCallbackDeviceButton", "lblCallbackButton", "txtCallbackButton",
    "btnCallbackDeviceButton"};
// The form's text boxes, the part of the group that is locked, unlocked and cleared.
const char* const editorBoxes[] = {"txtCallbackName", "txtCallbackType", "txtCallbackKey",
                                   "txtCallbackDeviceButton", "txtCallbackButton"};

// A widget of the tab itself: the picker has a button of the same name, which lookups must not reach.
QWidget* tabWidget(const std::string& name) {
    // Null without a UI, without the main panel or for an unknown name. The helpers below then do
    // nothing, so callers need no checks of their own.
    QWidget* panel = uiContext ? uiContext->getWidget("MAIN_PANEL") : nullptr;
    return panel ? panel->findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void enable(const std::string& name) {
    if (QWidget* widget = tabWidget(name)) {
        // uiContext needs no test here, as tabWidget finds a widget only when it is set.
        uiContext->brightenWidget(widget);
    }
}

void dim(const std::string& name) {
    if (QWidget* widget = tabWidget(name)) {
        uiContext->dimWidget(widget);
    }
}

// Shown at full strength but out of reach of pointer and keyboard.
void lock(const std::string& name) {
    // Read-only stops typing, NoFocus keeps Tab and clicks from giving it the focus, and the mouse
    // attribute lets clicks fall through. The text can still be set from code, which is how
    // captures change a locked box.
    if (auto* box = qobject_cast<QLineEdit*>(tabWidget(name))) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
}

void unlock(const std::string& name) {
    // Has to undo each of the three settings of lock, or a box used for an earlier selection would
    // stay out of reach when a new binding is entered.
    if (auto* box = qobject_cast<QLineEdit*>(tabWidget(name))) {
        box->setReadOnly(false);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
}

std::string boxText(const std::string& name) {
    // A missing box reads like an empty one.
    auto* box = qobject_cast<QLineEdit*>(tabWidget(name));
    return box ? box->text().toStdString() : std::string();
}

void setBoxText(const std::string& name, const std::string& text) {
    if (auto* box = qobject_cast<QLineEdit*>(tabWidget(name))) {
        box->setText(QString::fromStdString(text));
    }
}

ListBox* bindingList() {
    return qobject_cast<ListBox*>(tabWidget("listCallbacks"));
}

std::string layoutPath() {
    // Built anew on each call, so a changed layoutFileName takes effect at the next load or save.
    return programPath("layouts/" + layoutFileName);
}

// Saves the layout; false when the file was not written. A document that did not load refuses to be saved,
// so a file that failed to load is never written over with the little this tab put into it. Call with the
// layout document locked.
bool saveLayout() {
    return layoutDocument.save(layoutPath());
}

// Call with the layout document free.
void reportFailedSave() {
    showMessage("Unable to save the layout file " + layoutPath() + ".", platform::MessageIconError);
}

XMLElement* callbacksSection() {
    // Null while the layout has no CALLBACKS section; applyBinding makes one when the first
    // binding is added.
    return firstChildElement(&layoutDocument, "CALLBACKS");
}

// Every binding element: the children of CALLBACKS from its first Callback element on.
template <typename Visit> void forEachBinding(Visit visit) {
    // Only the first element is looked up by name; later siblings are visited whatever they are
    // called. The next sibling is read after the visit, so visit must not delete the element it is
    // given. Call with the layout document locked.
    XMLElement* section = callbacksSection();
    for (XMLElement* binding = firstChildElement(section, "Callback"); binding;
         binding = binding->NextSiblingElement()) {
        visit(*binding);
    }
}

// The text a box shows for a missing child element.
const std::string missingChild = "NULL";

// Sets the binding's key; a missing key child is made (before the button) unless the box still shows it
// missing. Call with the layout document locked.
void storeKey(XMLElement& binding, const std::string& key) {
    XMLElement* keyElement = firstChildElement(&binding, "key");
    // With no key child, a box still showing "NULL" leaves the binding untouched, while "F5" or an
    // empty text creates the child.
    if (!keyElement && key != missingChild) {
        keyElement = layoutDocument.newElement("key");
        binding.InsertFirstChild(keyElement);
    }
    if (keyElement) {
        setElementText(keyElement, key);
    }
}

// The same for the button child and its device. Call with the layout document locked.
void storeButton(XMLElement& binding, const std::string& device, const std::string& number) {
    XMLElement* button = firstChildElement(&binding, "button");
    if (!button && number != missingChild) {
        button = layoutDocument.newElement("button");
        binding.InsertEndChild(button);
    }
    // The device is an attribute of the button child, so it is stored only where that child exists
    // or has just been made.
    if (button) {
        button->SetAttribute("device", device.c_str());
        setElementText(button, number);
    }
}

// Whether the display windows can fire the combination: they never see Escape, Pause, the menu and system
// keys or F13 to F15, with or without modifiers.
bool fireable(const std::string& combination) {
    KeyCombo combo;
    combo.parse(combination);
    // parse reports through the key number: a negative one counts as a combination that cannot be
    // bound.
    return combo.key >= 0;
}

// Appends one row for each binding, duplicates included, and does not empty the list first. The
// names are copied under the lock and the widget is filled after its release.
void fillBindingList() {
    ListBox* list = bindingList();
    if (!list) {
        return;
    }
    std::vector<std::string> names;
    {
        const auto documentLock = layoutDocument.lock();
        forEachBinding([&names](XMLElement& binding) { names.push_back(getAttribute(&binding, "name")); });
    }
    // Compares bytes, so capitals come before small letters: "Zoom" is listed ahead of "alpha".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        list->addItem(name);
    }
}

// Creates a panel directly on the window, outside "MAIN_PANEL", and registers it under its name so
// that removeWidget can take it away later.
QWidget* overlayPanel(const std::string& name, int x, int y, int width, int height, const char* style) {
    QWidget* panel = uiContext->createPanel(uiContext->getWindow(), name, x, y, width, height);
    // The #name selector keeps the background and border on the panel itself; without it the
    // widgets inside would take them over too.
    panel->setStyleSheet(QString("#%1 { %2 }").arg(QString::fromStdString(name), style));
    uiContext->addWidget(panel, name);
    panel->raise();
    return panel;
}

void coverWindow() {
    // Has to be created before the dialog it backs, because each overlay raises itself to the top.
    overlayPanel("panelBack", 0, 0, 640, 550, "background-color: rgba(255, 255, 255, 100);");
}

// The picker's type: the group fills bind it, the list reads it.
std::string pickerType = "KIVO";

void fillGroups(const std::vector<std::string>& groups, const std::string& type) {
    // The names listed belong to a group of the former type, so they go before the new groups
    // appear.
    if (auto* names = uiContext->get<ListBox>("listCallbacksPerType")) {
        names->removeAllItems();
    }
    auto* combo = uiContext->get<QComboBox>("comboType");
    if (!combo) {
        return;
    }
    pickerType = type;
    // Adding the first entry to an empty combo box selects it and would signal a change, loading a
    // group nobody chose. With signals blocked and the index put at -1, picking even the first
    // entry counts as a change.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& group : groups) {
        combo->addItem(QString::fromStdString(group), QString());
    }
    combo->setCurrentIndex(-1);
}

// Asks a yes-no information question; true for Yes.
bool useAnyway(const std::string& text) {
    return showMessage(text, platform::MessageYesNo | platform::MessageIconInformation) ==
           platform::AnswerYes;
}

// The questions before a combination already in use is taken; false when the user declines one.
bool confirmCombination(const std::string& combination) {
    // The users of the combination are gathered first and asked about later, so the document is
    // not locked while a question waits for its answer.
    std::vector<std::string> windows;
    std::vector<std::string> bindings;
    {
        const auto documentLock = layoutDocument.lock();
        for (const XMLElement* element : windowElements(&std::as_const(layoutDocument))) {
            const WindowEntry window = readWindowEntry(element);
            if (window.showkey == combination) {
                windows.push_back(window.name);
            }
        }
        forEachBinding([&](XMLElement& binding) {
            if (getChildText(&binding, "key") == combination) {
                bindings.push_back(getAttribute(&binding, "name"));
            }
        });
    }
    // There is one question per user and the first No ends them: two windows and one callback on
    // the same combination mean up to three questions here.
    for (const std::string& window : windows) {
        if (!useAnyway("This key combo is already associated to window " + window +
                       " show/hide key. Use it anyway?")) {
            return false;
        }
    }
    for (const std::string& binding : bindings) {
        if (!useAnyway("This key combo is already associated to callback " + binding + ". Use it anyway?")) {
            return false;
        }
    }
    // The simulator's own key bindings are consulted only with the client-server setting "local";
    // with another setting the check ends here.
    if (config::clientServer() == "local") {
        const std::string callback = bmsCallbackForKeyCombo(combination);
        if (!callback.empty() && !useAnyway("This key combo is already associated to BMS callback " +
                                            callback + ".\nUse it anyway?")) {
            return false;
        }
    }
    return true;
}

} // namespace

// The widgets come first and the layout last, so a layout that fails to load still leaves a
// complete, empty tab behind the message.
PanelCallbacks::PanelCallbacks() {
    // The mode is a global and outlives the panel; a tab left while adding would otherwise start
    // in add mode.
    callbackEditMode = 1;
    QWidget* panel = uiContext ? uiContext->getWidget("MAIN_PANEL") : nullptr;
    if (!panel) {
        return;
    }
    uiContext->removeWidget("MAIN_TABS");
    uiContext->clearMainPanel();

    ListBox* list = uiContext->createListBox(panel, "listCallbacks", 20, 20, 450, 300);
    QObject::connect(list, &ListBox::itemSelected,
                     [](const QString& item) { onBindingSelected(item.toStdString()); });
    // The actions are plain function pointers, so the connections hold no pointer to this panel
    // object. They run when the button goes down, not on its release; a width of 0 keeps the
    // default size.
    const auto button = [panel](const char* text, const char* name, int x, int y, void (*action)(),
                                int width = 0) {
        QPushButton* made = uiContext->createButton(panel, text, name, x, y);
        if (width > 0) {
            made->resize(width, 30);
        }
        QObject::connect(made, &QPushButton::pressed, action);
        return made;
    };
    button("Add", "btnCallbackAdd", 490, 20, &addBinding);
    button("Remove", "btnCallbackRemove", 490, 60, &removeBinding);
    button("Cancel", "btnCallbackCancel", 490, 100, &cancelEdit);
    uiContext->createLabel(panel, "Name:", 20, 330, "lblCallbackName");
    // Edit boxes take their width before their position: 250 wide from x 70 ends at 320, short of
    // the next caption at 335.
    uiContext->createEditBox(panel, "", "not set", "txtCallbackName", 250, 70, 330);
    uiContext->createLabel(panel, "Type:", 335, 330, "lblCallbackType");
    uiContext->createEditBox(panel, "", "", "txtCallbackType", 80, 400, 330);
    button("...", "btnCallback", 500, 322, &openPicker, 40);
    uiContext->createLabel(panel, "Key:", 20, 360, "lblCallbackKey");
    uiContext->createEditBox(panel, "", "not set", "txtCallbackKey", 250, 70, 360);
    button("...", "btnCallbackKey", 335, 352, &captureKey, 40);
    uiContext->createLabel(panel, "Device:", 20, 390, "lblCallbackDeviceButton");
    uiContext->createEditBox(panel, "", "not set", "txtCallbackDeviceButton", 250, 70, 390);
    uiContext->createLabel(panel, "Button:", 335, 390, "lblCallbackButton");
    uiContext->createEditBox(panel, "", "not set", "txtCallbackButton", 80, 400, 390);
    button("...", "btnCallbackDeviceButton", 500, 382, &captureButton, 40);
    button("Show devices", "btnShowDevices", 20, 460, &showDevices, 130);
    button("Apply", "btnApply", 520, 480, &applyBinding);
    // Nothing is selected at the start, so there is nothing to remove, cancel or edit.
    dim("btnCallbackRemove");
    dim("btnCallbackCancel");
    for (const char* name : editorWidgets) {
        dim(name);
    }

    bool loaded = false;
    {
        const auto documentLock = layoutDocument.lock();
        // The name is tested before the path is used; a name that fails the test is treated like a
        // file that did not load.
        loaded = isPlainFileName(layoutFileName) && layoutDocument.load(layoutPath());
        if (!loaded) {
            // a cleared document refuses to be saved, whatever was loaded before
            layoutDocument.clear();
        }
    }
    if (!loaded) {
        showMessage("Could not load layout file, choose another", platform::MessageIconError);
        return;
    }
    fillBindingList();
}

void PanelCallbacks::registerCallbacksTab() {
    // The factory makes a new panel on each call, and constructing it is what builds the tab.
    registerPanel("Callbacks", [] { return std::make_unique<PanelCallbacks>(); });
}

// Serves both as the list's selection handler and, called with an empty text, as the reset after
// Remove and Apply.
void PanelCallbacks::onBindingSelected(const std::string& item) {
    if (!item.empty()) {
        enable("btnCallbackRemove");
        for (const char* name : editorWidgets) {
            // The button that opens the picker is left out: a binding is looked up by its name, so
            // an existing one keeps its name and type.
            if (std::string(name) != "btnCallback") {
                enable(name);
            }
        }
        setBoxText("txtCallbackName", item);
        for (const char* name : editorBoxes) {
            // The boxes only display here; the key, device and button change through the capture
            // buttons.
            lock(name);
        }
        std::string key;
        std::string type;
        std::string device;
        std::string number;
        {
            const auto documentLock = layoutDocument.lock();
            // The values are copied to strings because the element must not be used once the lock
            // is gone. A name without a binding leaves the four boxes empty.
            if (XMLElement* binding = findCallbackElement(item)) {
                key = getChildText(binding, "key");
                type = getAttribute(binding, "type");
                device = getChildAttribute(binding, "button", "device");
                number = getChildText(binding, "button");
            }
        }
        setBoxText("txtCallbackKey", key);
        setBoxText("txtCallbackType", type);
        setBoxText("txtCallbackDeviceButton", device);
        setBoxText("txtCallbackButton", number);
    } else {
        dim("btnCallbackRemove");
        for (const char* name : editorWidgets) {
            dim(name);
        }
        // The name box is not among these; callers that want it empty call clearEditorFields
        // afterwards.
        for (const char* name :
             {"txtCallbackKey", "txtCallbackType", "txtCallbackDeviceButton", "txtCallbackButton"}) {
            setBoxText(name, "");
        }
    }
    callbackEditMode = 1;
}

// Prepares an empty form for a new binding and starts with the picker. The document stays
// unchanged until Apply.
void PanelCallbacks::addBinding() {
    if (ListBox* list = bindingList()) {
        list->deselectItem();
    }
    // With the list dimmed, the selection cannot change and overwrite the form while a new binding
    // is entered.
    dim("listCallbacks");
    dim("btnCallbackRemove");
    enable("btnCallbackCancel");
    dim("btnCallbackAdd");
    for (const char* name : editorWidgets) {
        enable(name);
    }
    for (const char* name : editorBoxes) {
        unlock(name);
    }
    clearEditorFields();
    // Must follow the deselection above, whose handler would set the mode back to 1.
    callbackEditMode = 0;
    // Returns at once with the picker open; pickerOk or pickerCancel carries on from there.
    openPicker();
}

// Returns the tab to its state before Add. The document needs no undoing, as in add mode only
// Apply changes it.
void PanelCallbacks::cancelEdit() {
    enable("listCallbacks");
    dim("btnCallbackRemove");
    dim("btnCallbackCancel");
    enable("btnCallbackAdd");
    for (const char* name : editorWidgets) {
        dim(name);
    }
    clearEditorFields();
    callbackEditMode = 1;
}

void PanelCallbacks::removeBinding() {
    ListBox* list = bindingList();
    // The name is read before the question and used for the document and the list alike.
    const std::string name = list ? list->getSelectedItem() : std::string();
    if (showMessage("Really delete callback " + name + "?",
                    platform::MessageYesNo | platform::MessageIconQuestion) != platform::AnswerYes) {
        return;
    }
    bool saved = false;
    {
        const auto documentLock = layoutDocument.lock();
        if (XMLElement* binding = findCallbackElement(name)) {
            // Frees the element, so the pointer is dead from here on. Among bindings of the same
            // name the last one goes, as findCallbackElement returns that one.
            binding->Parent()->DeleteChild(binding);
        }
        saved = saveLayout();
    }
    if (!saved) {
        reportFailedSave();
    }
    // The row goes even after a failed save, because the document in memory no longer holds the
    // binding.
    if (list) {
        list->removeItem(name);
    }
    onBindingSelected("");
    clearEditorFields();
}

void PanelCallbacks::applyBinding() {
    // All boxes are read before anything else, since deselecting or refilling the list can run the
    // handler that empties them.
    const std::string name = boxText("txtCallbackName");
    const std::string type = boxText("txtCallbackType");
    const std::string key = boxText("txtCallbackKey");
    const std::string device = boxText("txtCallbackDeviceButton");
    const std::string number = boxText("txtCallbackButton");
    ListBox* list = bindingList();
    // An unnamed binding could never be shown or removed again; the form stays as it is.
    if (callbackEditMode == 0 && name.empty()) {
        showMessage("A callback needs a name: pick one with \"...\" or type it.",
                    platform::MessageIconWarning);
        return;
    }
    bool saved = false;
    // Edit mode changes the binding selected in the list, not the one named in the box. With no
    // selection the document is saved without a change from the form.
    if (callbackEditMode != 0) {
        const std::string selected = list ? list->getSelectedItem() : std::string();
        {
            const auto documentLock = layoutDocument.lock();
            if (XMLElement* binding = selected.empty() ? nullptr : findCallbackElement(selected)) {
                storeKey(*binding, key);
                storeButton(*binding, device, number);
            }
            // Saved under the same lock as the change, so nothing else can alter the document in
            // between.
            saved = saveLayout();
        }
        // the binding stays shown, so that Apply can be tried again
        if (!saved) {
            reportFailedSave();
            return;
        }
        if (list) {
            list->deselectItem();
        }
    } else {
        {
            const auto documentLock = layoutDocument.lock();
            XMLElement* section = callbacksSection();
            if (!section) {
                section = layoutDocument.newElement("CALLBACKS");
                layoutDocument.InsertEndChild(section);
            }
            XMLElement* binding = layoutDocument.newElement("Callback");
            binding->SetAttribute("name", name.c_str());
            binding->SetAttribute("type", type.c_str());
            // Unlike storeKey and storeButton, a new binding gets both children even with empty
            // texts, so it has a place for each from the start.
            XMLElement* keyElement = layoutDocument.newElement("key");
            setElementText(keyElement, key);
            binding->InsertEndChild(keyElement);
            XMLElement* button = layoutDocument.newElement("button");
            button->SetAttribute("device", device.c_str());
            setElementText(button, number);
            binding->InsertEndChild(button);
            section->InsertEndChild(binding);
            saved = saveLayout();
            // taken back, so that Apply can be tried again without a second copy
            if (!saved) {
                section->DeleteChild(binding);
            }
        }
        if (!saved) {
            reportFailedSave();
            return;
        }
        if (list) {
            // fillBindingList only appends, so without this each old binding would be listed
            // twice.
            list->removeAllItems();
        }
        // Takes the document lock itself and therefore runs after the block above has released it.
        fillBindingList();
    }
    // Reached only after a successful save, in both modes. It also sets the mode back to 1, which
    // ends adding.
    onBindingSelected("");
    clearEditorFields();
    enable("btnCallbackAdd");
    enable("listCallbacks");
    dim("btnCallbackRemove");
    dim("btnCallbackCancel");
}

// Shows the joysticks connected at this moment; the list is not refreshed while it is open.
void PanelCallbacks::showDevices() {
    coverWindow();
    QWidget* devices = overlayPanel("panelDevices", 20, 60, 400, 400,
                                    "background-color: rgb(200, 200, 200); border: 1px solid black;");
    uiContext->createLabel(devices, "Devices:", 10, 10, "");
    ListBox* list = uiContext->createListBox(devices, "listDevices", 20, 40, 360, 300);
    QObject::connect(uiContext->createButton(devices, "Close", "btnShowDevicesOK", 20, 360),
                     &QPushButton::pressed, &closeDevices);
    std::vector<std::string> names;
    {
        // the display client's frame thread reads and rewrites the same table
        const std::lock_guard<std::mutex> joysticks(joystickStateMutex());
        sf::Joystick::update();
        // SFML numbers joysticks 0 to 7. Two devices of the same name give two rows.
        for (unsigned index = 0; index < 8; ++index) {
            if (sf::Joystick::isConnected(index)) {
                names.push_back(sf::Joystick::getIdentification(index).name.toAnsiString());
            }
        }
    }
    for (const std::string& name : names) {
        list->addItem(name);
    }
    devices->show();
    // The keyboard stays with this panel until closeDevices releases it.
    uiContext->holdKeyboard(devices);
}

void PanelCallbacks::closeDevices() {
    // Undoes what showDevices set up: the hold on the keyboard first, then the cover and the panel
    // it belonged to.
    uiContext->releaseKeyboard();
    uiContext->removeWidget("panelBack");
    uiContext->removeWidget("panelDevices");
}

void PanelCallbacks::clearEditorFields() {
    for (const char* name : editorBoxes) {
        setBoxText(name, "");
    }
}

// Returns the last binding of that name, since the search goes on after a match, or null if there
// is none. The element belongs to the document: keep the document locked for the call and for as
// long as the pointer is used.
XMLElement* PanelCallbacks::findCallbackElement(const std::string& name) {
    XMLElement* shown = nullptr;
    forEachBinding([&](XMLElement& binding) {
        if (getAttribute(&binding, "name") == name) {
            shown = &binding;
        }
    });
    return shown;
}

void PanelCallbacks::openPicker() {
    coverWindow();
    QWidget* picker = overlayPanel("panelCallbacks", 20, 20, 500, 500,
                                   "background-color: rgb(200, 200, 200); border: 1px solid black;");
    QRadioButton* simulator =
        uiContext->createRadioButton(picker, "Falcon BMS", "radioFalconBMS", false, 20, 20);
    // Starts checked, but its handler is connected only afterwards and so does not run for it; the
    // first groups are filled by the direct call further down.
    QRadioButton* commands = uiContext->createRadioButton(picker, "KIVO", "radioKIVO", true, 170, 20);
    QObject::connect(simulator, &QRadioButton::toggled, [](bool checked) {
        // Switching signals both radio buttons, one with false and one with true. Reacting to true
        // alone fills the groups once.
        if (checked) {
            fillSimulatorGroups();
        }
    });
    QObject::connect(commands, &QRadioButton::toggled, [](bool checked) {
        if (checked) {
            fillCommandGroups();
        }
    });
    QComboBox* groups = uiContext->createComboBox(picker, "comboType", 400, 20, 50);
    QObject::connect(groups, &QComboBox::currentIndexChanged, [groups](int index) {
        if (index >= 0) {
            // pickerType is read at the moment of the choice, so one handler serves both types.
            loadCallbackGroup(pickerType, groups->itemText(index).toStdString());
        }
    });
    ListBox* names = uiContext->createListBox(picker, "listCallbacksPerType", 20, 80, 460, 360);
    QObject::connect(names, &ListBox::itemSelected,
                     [](const QString& item) { onPickerItemSelected(item.toStdString()); });
    QPushButton* ok = uiContext->createButton(picker, "Ok", "btnCallbackOK", 20, 460);
    QObject::connect(ok, &QPushButton::pressed, &pickerOk);
    QObject::connect(uiContext->createButton(picker, "Cancel", "btnCallbackCancel", 140, 460),
                     &QPushButton::pressed, &pickerCancel);
    // Ok stays dimmed until a name is selected, see onPickerItemSelected.
    uiContext->dimWidget(ok);
    fillCommandGroups();
    picker->show();
    uiContext->holdKeyboard(picker);
}

void PanelCallbacks::fillSimulatorGroups() {
    // "FALCON" and "KIVO" only steer the picker's choice of file; the type stored in a binding is
    // the lower-case word set by pickerOk.
    fillGroups(simulatorCallbackGroups(), "FALCON");
}

void PanelCallbacks::fillCommandGroups() {
    fillGroups(commandCallbackGroups(), "KIVO");
}

void PanelCallbacks::loadCallbackGroup(const std::string& type, const std::string& group) {
    auto* names = uiContext->get<ListBox>("listCallbacksPerType");
    if (!names) {
        return;
    }
    names->removeAllItems();
    QFile file(QString::fromStdString(
        programPath(type == "FALCON" ? "conf/falconcallbacks.clb" : "conf/kivocallbacks.clb")));
    // A file that cannot be opened is treated as an empty text, without a message.
    const std::string text = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    // Names already bound in the tab's list are not offered again: with A and B bound, a group of
    // A and C shows only C.
    const std::vector<std::string> bound =
        bindingList() ? bindingList()->getItems() : std::vector<std::string>();
    for (const std::string& name : readCallbackGroup(text, group)) {
        if (std::find(bound.begin(), bound.end(), name) == bound.end()) {
            names->addItem(name);
        }
    }
    // Tries to select the name already in the form, so reopening the picker can start from the
    // earlier choice.
    names->setSelectedItem(boxText("txtCallbackName"));
}

void PanelCallbacks::onPickerItemSelected(const std::string& item) {
    if (item.empty()) {
        // Goes through uiContext because the picker hangs on the window, where the tab's own
        // enable and dim do not look.
        uiContext->disableWidget("btnCallbackOK");
    } else {
        uiContext->enableWidget("btnCallbackOK");
    }
}

void PanelCallbacks::pickerOk() {
    auto* names = uiContext->get<ListBox>("listCallbacksPerType");
    auto* simulator = uiContext->get<QRadioButton>("radioFalconBMS");
    // The selection and the radio button are read before the picker is removed. Only the form is
    // filled here; the mode stays as it is and Apply stores the binding.
    setBoxText("txtCallbackName", names ? names->getSelectedItem() : std::string());
    setBoxText("txtCallbackType", simulator && simulator->isChecked() ? "falcon" : "kivo");
    uiContext->releaseKeyboard();
    uiContext->removeWidget("panelBack");
    uiContext->removeWidget("panelCallbacks");
}

void PanelCallbacks::pickerCancel() {
    uiContext->releaseKeyboard();
    uiContext->removeWidget("panelBack");
    uiContext->removeWidget("panelCallbacks");
    // Leaving the picker without a choice also ends adding, so no half-filled form stays behind.
    cancelEdit();
}

// Has three outcomes: nullopt leaves the key as it is, an empty text removes it, and any other
// text is the new combination.
std::optional<std::string> PanelCallbacks::captureBindingKey() {
    std::string combination = keyCapture()();
    if (combination == "Escape" || combination.empty()) {
        return std::nullopt;
    }
    // Delete can mean either removing or binding. Yes returns the empty text, Cancel changes
    // nothing, and No goes on and offers Delete itself as the key.
    if (combination == "Delete") {
        const int answer = showMessage("Delete current key association?",
                                       platform::MessageYesNoCancel | platform::MessageIconQuestion);
        if (answer == platform::AnswerCancel) {
            return std::nullopt;
        }
        if (answer == platform::AnswerYes) {
            return std::string();
        }
    }
    if (!fireable(combination)) {
        showMessage("The display windows cannot fire " + combination +
                        ": Escape with a modifier, Pause, Menu, the system keys and F13 to F15 cannot be "
                        "bound. Choose another key.",
                    platform::MessageIconWarning);
        return std::nullopt;
    }
    return combination;
}

void PanelCallbacks::captureKey() {
    const std::optional<std::string> captured = captureBindingKey();
    if (!captured) {
        return;
    }
    const std::string& combination = *captured;
    // An empty combination removes the key, so there is no use to ask about.
    if (!combination.empty() && !confirmCombination(combination)) {
        return;
    }
    setBoxText("txtCallbackKey", combination);
    // For a shown binding the key goes into the document in memory at once, while the file waits
    // for the next save. A new binding is not in the document yet, so its key stays in the box
    // until Apply.
    if (callbackEditMode == 1) {
        const auto documentLock = layoutDocument.lock();
        if (XMLElement* binding = findCallbackElement(boxText("txtCallbackName"))) {
            storeKey(*binding, combination);
        }
    }
}

void PanelCallbacks::captureButton() {
    const std::vector<std::string> result = buttonCapture()();
    // The first entry decides: "ESC" or nothing ends the capture, "DEL" asks about removal, and
    // otherwise two entries are needed, such as {"Stick", "5"} for device and number.
    if (result.empty() || result[0] == "ESC") {
        return;
    }
    std::string device;
    std::string number;
    if (result[0] == "DEL") {
        if (showMessage("Delete current button association?",
                        platform::MessageYesNo | platform::MessageIconQuestion) != platform::AnswerYes) {
            return;
        }
    } else if (result.size() >= 2) {
        device = result[0];
        number = result[1];
    } else {
        return;
    }
    // After a confirmed "DEL" both texts are still empty and clear the boxes. Only the boxes
    // change here, in either mode; Apply carries them into the document.
    setBoxText("txtCallbackDeviceButton", device);
    setBoxText("txtCallbackButton", number);
}

void PanelCallbacks::setCaptures(KeyCapture key, ButtonCapture button) {
    // An empty function restores the built-in capture. The replacement holds for every later
    // capture, in panels built afterwards too.
    keyCapture() = key ? std::move(key) : captureKeyWithUi;
    buttonCapture() = button ? std::move(button) : captureButtonWithUi;
}
