#pragma once

// The "Callbacks" tab: the layout's key and joystick-button bindings, listed, added (through the callback
// picker), captured, removed and saved into the layout's CALLBACKS section.

#include "ui/Panel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// 1 while the editor shows the binding selected in the list (or waits for one), 0 while a new one is added.
extern int callbackEditMode;

class PanelCallbacks : public Panel {
public:
    // Builds the tab and lists the layout's bindings; a layout that does not load is said once.
    PanelCallbacks();
    ~PanelCallbacks() override = default;

    // Makes "Callbacks" a tab of the configuration window. Calling it again changes nothing.
    static void registerCallbacksTab();

    // The tab's handlers.
    static void onBindingSelected(const std::string& item);
    static void addBinding();
    static void cancelEdit();
    static void removeBinding();
    static void applyBinding();
    static void showDevices();
    static void closeDevices();
    static void clearEditorFields();
    // The binding element the editor shows for name: the last one named exactly so, as the form is filled
    // from every match in turn; Apply, Remove and the key capture act on it. Null when there is none. Call
    // with the layout document locked.
    static tinyxml2::XMLElement* findCallbackElement(const std::string& name);

    // The picker and the two captures.
    static void openPicker();
    static void fillSimulatorGroups();
    static void fillCommandGroups();
    static void loadCallbackGroup(const std::string& type, const std::string& group);
    static void onPickerItemSelected(const std::string& item);
    static void pickerOk();
    static void pickerCancel();
    static void captureKey();
    static void captureButton();

    // The modal captures the "..." buttons open; tests replace them.
    using KeyCapture = std::function<std::string()>;
    using ButtonCapture = std::function<std::vector<std::string>()>;
    static void setCaptures(KeyCapture key, ButtonCapture button);
    // Runs the key capture for a binding's box, as the layout editor's key pickers do too: none when the
    // pilot escapes, cancels the delete question or picks a combination the display windows cannot fire (said
    // in a box); "" when the pilot deletes the association.
    static std::optional<std::string> captureBindingKey();
};
