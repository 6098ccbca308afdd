#pragma once

#include "ui/editors/GuiGaugeParts.h"

// The editor of the EPU light: the EPU lamp is the gauge, the Hydrazin/Air lamp beside it is placed by the
// hydair element of its section, by a row of its own and as the second part in the overlay editor.
class GuiGaugeEPU : public GuiGaugeParts {
public:
    GuiGaugeEPU(std::string name, std::string section);

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;
    bool storePreview(std::string windowName) override;
};
