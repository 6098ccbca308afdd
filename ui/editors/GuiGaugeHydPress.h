#pragma once

#include "ui/editors/GuiGaugeParts.h"

// The editor of the hydraulic pressure pair: its own gauge is HYDPRESSA; the second dial HYDPRESSB is a
// section of its own that follows A's window and type, placed by a row of its own and as the second part
// in the overlay editor.
class GuiGaugeHydPress : public GuiGaugeParts {
public:
    GuiGaugeHydPress(std::string name, std::string section);

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;
    bool storePreview(std::string windowName) override;
};
