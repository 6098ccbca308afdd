#pragma once

#include "ui/editors/GuiGauge.h"

#include <string>

// The kneeboard's editor: its two page files, each chosen with a file dialog (a ".dds" first page holds both
// pages and locks the second), kept in the keys image, image2 and pagekeys of "KNEEBOARD".
class GuiGaugeKneeboard : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;

    // Asks for the first page (first) or the second; a cancel changes nothing.
    void chooseImage(bool first);
    // Where the first page's dialog opens: the simulator's Data folder, or the pilot's documents while no
    // simulator folder is known.
    static std::string firstPageFolder();
};
