/*
 * Uses the common gauge editor unchanged, apart from 30 more pixels below the row, and switches
 * the row off when the layout lacks the gauge's section.
 */
#include "ui/editors/GuiGaugeUFC.h"

#include "foundation/XmlHelpers.h"

int GuiGaugeUFC::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    if (!layoutHasSection(getGaugeId())) {
        disable();
    }
    return next + 30;
}

bool GuiGaugeUFC::save() {
    return GuiGauge::save();
}

void GuiGaugeUFC::enable() {
    GuiGauge::enable();
}

void GuiGaugeUFC::disable() {
    GuiGauge::disable();
}
