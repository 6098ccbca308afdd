#pragma once

#include "ui/editors/GuiGauge.h"

#include <string>

// The RWR's editor: a background picture drawn behind the scope, switched on with "Background image",
// chosen with the "Image" button and shown small beside it; kept in the layout key image.
class GuiGaugeRWR : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;

    // Asks for the picture; a cancel, or a file that is no picture, changes nothing.
    void selectImage();
    // The path as the next save writes it while the box is checked.
    const std::string& getImagePath() const { return imagePath; }

private:
    std::string imagePath;
};
