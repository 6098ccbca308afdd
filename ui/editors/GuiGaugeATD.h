#pragma once

#include "ui/editors/GuiGauge.h"

// The ATD's editor: which labels it shows and which priority mode it follows, each a pair of radio buttons,
// kept in the layout keys labels and priomode of "ATD".
class GuiGaugeATD : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
};
