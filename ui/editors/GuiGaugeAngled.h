#pragma once

#include "ui/editors/GuiGauge.h"

#include <SFML/Graphics/Transform.hpp>

// The editor of the gauges the display client draws turned by their layout key angle (master caution,
// eyebrows, trims): the rotation box, and a preview turned as the pilot sees it, about its top-left corner,
// whose selection frame and hit test follow the turn.
class GuiGaugeAngled : public GuiGauge {
public:
    using GuiGauge::GuiGauge;

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;
    void drawSelection(sf::RenderTarget& target, std::string windowName) override;
    bool hitTest(sf::Vector2i pointer, std::string windowName) override;
    bool storePreview(std::string windowName) override;
    bool canRotate() override;

private:
    // Window pixels of the preview's own: turned by its angle about its top-left corner, placed at its
    // position.
    sf::Transform turned() const;
};
