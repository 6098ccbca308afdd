#pragma once

#include "ui/editors/GuiGauge.h"

// The UFC's editor: the common row with a wider gap below it.
class GuiGaugeUFC : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
};
