/*
 * Adds two either-or choices, one for labels and one for priority, to the common gauge row as
 * pairs of radio buttons. Building presets them from the layout's "ATD" section, and saving writes
 * them back once the base class has accepted the row. In between, the buttons are reached by their
 * widget names, which is also how the row's enabled and disabled states extend to them.
 */
#include "ui/editors/GuiGaugeATD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"

#include <QRadioButton>

namespace {

const char* const atdSection = "ATD";
// The order matters: save() reads entries 0 and 2 as the "atd" choices, and 1 and 3 are their
// "carapace" counterparts.
const char* const radios[] = {"radioATDATDLabels", "radioATDCarapaceLabels", "radioATDATDPriority",
                              "radioATDCarapacePriority"};

bool isChecked(const char* name) {
    auto* radio = uiContext->get<QRadioButton>(name);
    return radio && radio->isChecked();
}

} // namespace

int GuiGaugeATD::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    KivoUI& ui = *uiContext;
    // Any text other than "carapace" selects the ATD button of the pair.
    const bool carapaceLabels = layoutDocument.getValue(atdSection, "labels") == "carapace";
    const bool carapacePriority = layoutDocument.getValue(atdSection, "priomode") == "carapace";

    // each pair in a container of its own, so that the two choices exclude only within themselves
    QWidget* labels = ui.createPanel(panel, "", 40, next - 20, 500, 50);
    ui.createRadioButton(labels, "ATD labels", radios[0], !carapaceLabels, 0, 0);
    ui.createRadioButton(labels, "Carapace labels", radios[1], carapaceLabels, 170, 0);
    QWidget* priority = ui.createPanel(panel, "", 40, next + 10, 500, 50);
    ui.createRadioButton(priority, "ATD missile warning", radios[2], !carapacePriority, 0, 0);
    QRadioButton* carapace =
        ui.createRadioButton(priority, "Carapace priority mode", radios[3], carapacePriority, 170, 0);
    // Connected after the button got its initial state, so building from a carapace layout raises
    // no message.
    QObject::connect(carapace, &QRadioButton::toggled, &signalContext, [](bool checked) {
        if (checked) {
            showMessage(
                "For correct display of carapace priority mode, you must use a carapace RWR in Falcon BMS.",
                platform::MessageIconInformation);
        }
    });
    // Comes last because disable() looks the buttons up by name.
    if (!layoutHasSection(atdSection)) {
        disable();
    }
    return next + 60;
}

bool GuiGaugeATD::save() {
    // False also covers an unchecked gauge whose section was just deleted; neither key is written
    // then.
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string labels = isChecked(radios[0]) ? "atd" : "carapace";
    const std::string priority = isChecked(radios[2]) ? "atd" : "carapace";
    const auto held = layoutDocument.lock();
    setLayoutValue(atdSection, "labels", labels);
    setLayoutValue(atdSection, "priomode", priority);
    return true;
}

void GuiGaugeATD::enable() {
    GuiGauge::enable();
    for (const char* radio : radios) {
        uiContext->enableWidget(radio);
    }
}

void GuiGaugeATD::disable() {
    GuiGauge::disable();
    for (const char* radio : radios) {
        uiContext->disableWidget(radio);
    }
}
