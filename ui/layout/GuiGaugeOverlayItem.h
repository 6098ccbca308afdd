#pragma once

#include "ui/layout/OverlayItem.h"

class GuiGauge;

// A gauge editor as the overlay editor sees it: every operation goes to the editor, whose own signatures
// stay as the editors' subclasses know them. The editor must outlive the adapter.
class GuiGaugeOverlayItem : public OverlayItem {
public:
    explicit GuiGaugeOverlayItem(GuiGauge& gauge) : gauge(gauge) {}

    bool loadPreview(const std::string& windowName) override;
    void releasePreview() override;
    void drawPreview(sf::RenderTarget& target, const std::string& windowName, bool withLabel) override;
    void drawSelection(sf::RenderTarget& target, const std::string& windowName) override;
    bool hitTest(const sf::Window& window, const std::string& windowName) override;

    sf::Vector2f getPosition() const override;
    void setPosition(sf::Vector2f position) override;
    sf::Vector2f getSize() const override;
    void setSize(sf::Vector2f size) override;
    float getAngle() const override;
    void setAngle(float angle) override;
    int getZIndex() const override;
    void setZIndex(int zIndex) override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    bool canRotate() const override;

    bool storePreview(const std::string& windowName) override;

private:
    GuiGauge& gauge;
};
