#pragma once

#include "ui/editors/GuiGauge.h"

// The editor of the gauges with a movable reference mark (Mach meter, ADI): the mark's starting value, kept
// in the layout key ref, which the pilot moves at run time with keys bound on the Callbacks tab.
class GuiGaugeRefKey : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
};
