/*
 * Stands between the overlay editor and one gauge editor, so that the overlay can load, draw,
 * move, resize and store a gauge through a single item type. Nearly every method hands its call
 * straight to the gauge, splitting vectors into separate numbers where the gauge takes them that
 * way. The item keeps no position or size of its own here, so what the getters return is the
 * gauge's current state.
 */
#include "ui/layout/GuiGaugeOverlayItem.h"

#include "ui/editors/GuiGauge.h"

#include <SFML/Window/Mouse.hpp>

// True needs both answers: the editor accepted this window, and it now has a preview to show.
bool GuiGaugeOverlayItem::loadPreview(const std::string& windowName) {
    // an editor that declines keeps any earlier preview, which may be another window's
    return gauge.loadPreview(windowName) && gauge.hasPreview();
}

void GuiGaugeOverlayItem::releasePreview() {
    gauge.releasePreview();
}

void GuiGaugeOverlayItem::drawPreview(sf::RenderTarget& target, const std::string& windowName,
                                      bool withLabel) {
    gauge.drawPreview(target, windowName, withLabel);
}

void GuiGaugeOverlayItem::drawSelection(sf::RenderTarget& target, const std::string& windowName) {
    gauge.drawSelection(target, windowName);
}

// The pointer is read at the moment of the call, relative to the window's client area, not taken
// from an event.
bool GuiGaugeOverlayItem::hitTest(const sf::Window& window, const std::string& windowName) {
    return gauge.hitTest(sf::Mouse::getPosition(window), windowName);
}

sf::Vector2f GuiGaugeOverlayItem::getPosition() const {
    return gauge.getPosition();
}

void GuiGaugeOverlayItem::setPosition(sf::Vector2f position) {
    gauge.setPosition(position.x, position.y);
}

sf::Vector2f GuiGaugeOverlayItem::getSize() const {
    return gauge.getSize();
}

void GuiGaugeOverlayItem::setSize(sf::Vector2f size) {
    gauge.setSize(size.x, size.y);
}

float GuiGaugeOverlayItem::getAngle() const {
    return gauge.getAngle();
}

void GuiGaugeOverlayItem::setAngle(float angle) {
    gauge.setAngle(angle);
}

int GuiGaugeOverlayItem::getZIndex() const {
    return gauge.getZIndex();
}

void GuiGaugeOverlayItem::setZIndex(int zIndex) {
    gauge.setZIndex(zIndex);
}

bool GuiGaugeOverlayItem::isVisible() const {
    return gauge.isVisible();
}

void GuiGaugeOverlayItem::setVisible(bool visible) {
    gauge.setVisible(visible);
}

bool GuiGaugeOverlayItem::canRotate() const {
    return gauge.canRotate();
}

bool GuiGaugeOverlayItem::storePreview(const std::string& windowName) {
    return gauge.storePreview(windowName);
}
