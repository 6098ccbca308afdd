#pragma once

#include "ui/editors/GuiGauge.h"

// The editor of the displays cut from the simulator's cockpit picture (MFDs, HUD, DED, PFD): the HUD's
// "Transparent background" (its blending shader) or every other display's "Show bezel", and previews with
// the MFD bezel around the display and the framed DED and PFD pictures.
class GuiGaugeTexture : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;

private:
    // The one box this editor adds: "chkHUDBlend" for the HUD, "chk<ID>ShowBezel" for the others.
    std::string extraBoxName() const;
};
