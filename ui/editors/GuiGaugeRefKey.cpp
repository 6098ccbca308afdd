/*
 * Adds one number, the reference angle, below the base gauge's rows. Its widgets are named after
 * the gauge id, so gauges with different ids can share the class. buildEditor reads the key ref
 * into the box and save writes it back.
 */
#include "ui/editors/GuiGaugeRefKey.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"

int GuiGaugeRefKey::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    const std::string id = getGaugeId();
    KivoUI& ui = *uiContext;
    ui.createLabel(panel, "Ref angle:", 40, next - 20, "lbl" + id + "RefAngle");
    const std::string ref = layoutDocument.getValue(id, "ref");
    // The box is created empty and then filled by setFloatBox; a missing key leaves it empty
    // instead of showing the marker text.
    setFloatBox(ui.createEditBox(panel, "", "not set", "txt" + id + "RefAngle", 200, 135, next - 20),
                  ref == missingText ? std::string() : ref);
    ui.createLabel(panel, ">>> Set callbacks in CALLBACKS tab <<<", 40, next + 10,
                   "lbl" + id + "SetCallbacks");
    if (!layoutHasSection(id)) {
        disable();
    }
    return next + 60;
}

bool GuiGaugeRefKey::save() {
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string id = getGaugeId();
    const std::string ref = uiContext->getEditText("txt" + id + "RefAngle");
    const auto held = layoutDocument.lock();
    // An empty box is stored as "0", so ref gets a value on each save.
    setLayoutValue(id, "ref", ref.empty() ? "0" : ref);
    return true;
}

void GuiGaugeRefKey::enable() {
    GuiGauge::enable();
    const std::string id = getGaugeId();
    for (const std::string& widget :
         {"lbl" + id + "RefAngle", "txt" + id + "RefAngle", "lbl" + id + "SetCallbacks"}) {
        uiContext->enableWidget(widget);
    }
    // Switching the gauge on starts the angle at 0, whatever the box held before.
    uiContext->setEditText("txt" + id + "RefAngle", "0");
}

void GuiGaugeRefKey::disable() {
    GuiGauge::disable();
    const std::string id = getGaugeId();
    for (const std::string& widget :
         {"lbl" + id + "RefAngle", "txt" + id + "RefAngle", "lbl" + id + "SetCallbacks"}) {
        uiContext->disableWidget(widget);
    }
}
