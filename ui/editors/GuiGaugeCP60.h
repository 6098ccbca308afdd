#pragma once

#include "ui/editors/GuiGauge.h"

#include <optional>
#include <string>

// The editor of the centre-pedestal display CP60: its bezel, whether it remembers its last page, whether the
// display client finds the running mission itself, and the bullseye of its map, which the mission picker
// takes from a campaign file of the simulator.
class GuiGaugeCP60 : public GuiGauge {
public:
    GuiGaugeCP60(std::string name, std::string section);

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;

    // The "..." button: the campaign file's path and bullseye into the row's boxes.
    void chooseMission();
    // Where the picker opens: the current theater's campaign folder under the simulator's folder; empty
    // without a simulator folder or with a theater name that is not a plain folder name.
    static std::string missionFolder();

private:
    sf::Texture pedestalBezel;
};
