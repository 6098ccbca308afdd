#pragma once

#include "ui/layout/OverlayItem.h"
#include "ui/layout/OverlayModel.h"

#include "platform/Monitors.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <functional>
#include <string>
#include <vector>

// The display window being edited, as its layout entry gives it.
struct OverlayWindowEntry {
    std::string name;
    int width = 0;
    int height = 0;
    int posx = -1;
    int posy = -1;
    bool fullscreen = false;
    bool border = true;
    std::string background;  // RRGGBB text
    std::string image;       // background picture path as stored; "" or "NULL" for none
    bool maskExists = false; // the window's mask picture is on disk
};

// The overlay window's size and place when the layout is saved.
struct OverlayGeometry {
    int width = 0;
    int height = 0;
    int posx = 0;
    int posy = 0;
};

struct OverlayCallbacks {
    // After every item has stored its preview: writes the window's geometry, rebuilds or removes its mask
    // and saves the layout file; false when the file could not be written.
    std::function<bool(const OverlayGeometry&)> save;
    // Renders the mask picture from the overlay window and writes it; true when it was written.
    std::function<bool(sf::RenderWindow&, const std::string& windowName)> makeMask;
    std::function<std::vector<platform::ScreenRect>()> monitors;
    // The window form's size and position boxes.
    std::function<void(int width, int height)> sizeChanged;
    std::function<void(int x, int y)> placeChanged;
};

struct OverlayRun {
    OverlayWindowEntry window;
    // every gauge editor, in the gauge-editor list's order; the ones on the window get their preview
    std::vector<OverlayItem*> items;
    OverlayCallbacks callbacks;
};

enum class OverlayEnd { Closed, Saved, NoWindow };

// Opens the overlay window for the entry and runs it until the close prompt lets it go: Saved when the
// answer was yes and the layout was written, Closed after no, NoWindow when no window could be made. Every
// item's preview is released on the way out, however the loop ends.
OverlayEnd runOverlayEditor(const OverlayRun& run);

// What one overlay frame shows besides the model's gauges and menu.
struct OverlayScene {
    std::string windowName;
    sf::Color clearColour = sf::Color::Black;
    const sf::Texture* background = nullptr; // none when masked or without a picture
    bool escapeBoxes = false;                // borderless or fullscreen
    sf::Vector2f pointer;                    // window pixels, for the menu's highlight
};

// One frame without showing it: background, every preview with its label in stacking order, the
// selection, the menu, the grid and the "ESC to close" boxes.
void drawOverlayFrame(sf::RenderTarget& target, const OverlayModel& model, const OverlayScene& scene);

// The four "ESC to close" boxes of a window of size: 100 x 20, one pixel in from each corner.
std::vector<sf::FloatRect> escapeBoxes(sf::Vector2u size);

// The green snap grid every gridStep pixels; nothing when gridStep is 1.
void drawOverlayGrid(sf::RenderTarget& target, int gridStep);
