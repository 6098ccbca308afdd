#pragma once

#include "ui/editors/GuiGaugeParts.h"

// The editor of the ELEC panel, shown whole or split into five lamps that are placed one by one: the
// gauge itself is lamp 1, the display client's four further lamp gauges are lamps 2 to 5, each at the
// attributes of its child elec1 ... elec5.
class GuiGaugeElec : public GuiGaugeParts {
public:
    static constexpr int lampCount = 5;

    GuiGaugeElec(std::string name, std::string section);

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;
    bool storePreview(std::string windowName) override;

    // The "Split" box's handler and its two states of the lamp rows.
    void splitChanged(bool checked);
    void splitOff(bool resetSize);
    void splitOn();

private:
    bool splitPreview = false;
};
