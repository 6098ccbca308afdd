#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

#include <string>

// What the overlay gauge editor needs of one gauge editor: its preview on the edited display window, drawn,
// hit, moved, resized, turned, stacked and written back. Positions and sizes are floats in window pixels; a
// smaller z-order lies on top, and 999 means no order is stored yet. Apart from loadPreview, releasePreview,
// getZIndex and canRotate the operations need a loaded preview; the overlay calls them only then.
class OverlayItem {
public:
    virtual ~OverlayItem() = default;

    // True when the gauge sits on the window and its preview is now loaded.
    virtual bool loadPreview(const std::string& windowName) = 0;
    virtual void releasePreview() = 0;
    virtual void drawPreview(sf::RenderTarget& target, const std::string& windowName, bool withLabel) = 0;
    virtual void drawSelection(sf::RenderTarget& target, const std::string& windowName) = 0;
    // The pointer, in the window's own coordinates, lies over the preview. An editor of a gauge placed in
    // parts also selects the part under the pointer, which the position operations then act on.
    virtual bool hitTest(const sf::Window& window, const std::string& windowName) = 0;

    virtual sf::Vector2f getPosition() const = 0;
    virtual void setPosition(sf::Vector2f position) = 0;
    virtual sf::Vector2f getSize() const = 0;
    virtual void setSize(sf::Vector2f size) = 0;
    virtual float getAngle() const = 0;
    virtual void setAngle(float angle) = 0;
    virtual int getZIndex() const = 0;
    virtual void setZIndex(int zIndex) = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool canRotate() const = 0;

    // Writes the preview's placement into the gauge's layout section; false when nothing was written.
    virtual bool storePreview(const std::string& windowName) = 0;
};
