#pragma once

#include "ui/layout/OverlayItem.h"
#include "ui/layout/OverlayMenu.h"

#include "platform/Monitors.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One input of the overlay window, already taken out of the windowing system's event.
struct OverlayInput {
    enum Kind {
        CloseRequest,
        Resized,
        KeyPressed,
        Wheel,
        LeftPressed,
        RightPressed,
        OtherPressed,
        LeftReleased,
        PointerMoved
    };
    Kind kind = PointerMoved;
    sf::Keyboard::Key key = sf::Keyboard::Unknown;
    float wheelDelta = 0;
    bool leftControl = false; // held at the wheel turn
    bool leftShift = false;
    sf::Vector2i pointer;        // window pixels
    sf::Vector2i desktopPointer; // desktop pixels
    sf::Vector2i windowPosition; // desktop pixels
    sf::Vector2u windowSize;
};

// What the window has to do after an input.
struct OverlayAction {
    enum Kind { Nothing, ClosePrompt, Resized, MoveWindow, MenuItem };
    Kind kind = Nothing;
    sf::Vector2i windowPosition{}; // MoveWindow
    std::string item{};            // MenuItem: the picked row's text
};

// The overlay gauge editor's rules without a window: the gauges' stacking, the drags, the wheel, the keys,
// the hover selection and the context menu's state.
class OverlayModel {
public:
    static constexpr int unordered = 999;

    // Tells whether the pointer lies over an item's preview.
    using HitTest = std::function<bool(OverlayItem&)>;

    // items are the editors that hold a preview of the window, in the gauge-editor list's order; they are
    // numbered where unordered and then kept sorted from the largest z-order to the smallest.
    OverlayModel(std::vector<OverlayItem*> items, bool fullscreen, bool border, HitTest hitTest);

    const std::vector<OverlayItem*>& items() const { return list; }
    OverlayItem* selected() const { return selection; }
    int gridStep() const { return step; }
    bool rotateMode() const { return rotating; }
    bool fullscreen() const { return isFullscreen; }
    bool border() const { return hasBorder; }
    void setBorder(bool bordered) { hasBorder = bordered; }
    bool gaugeDrag() const { return draggingGauge; }
    bool windowDrag() const { return draggingWindow; }
    OverlayMenu& menu() { return contextMenu; }
    const OverlayMenu& menu() const { return contextMenu; }

    // Editors whose z-order is below 999.
    int countOrderedPreviews() const;
    // Exchanges the selected gauge's z-order with the first editor holding target, unless the gauge is at
    // that end of the stack already or none holds it.
    void swapZOrder(int target);

    OverlayAction handle(const OverlayInput& input);
    // A modal prompt takes the button's release, so no drag may outlive it.
    void endDrags();

    // The context menu's rows for the present selection and state.
    std::vector<std::string> menuItems() const;
    // Carries out the rows that change only the gauges and the editor's modes; false for the others, which
    // the window carries out.
    bool applyMenuItem(const std::string& item);

private:
    void sortByZ();
    void hover();
    void snappedMove(sf::Vector2i pointer);
    void wheel(const OverlayInput& input);

    std::vector<OverlayItem*> list;
    HitTest hits;
    OverlayItem* selection = nullptr;
    OverlayMenu contextMenu;
    int step = 10;
    bool rotating = false;
    bool isFullscreen = false;
    bool hasBorder = true;
    bool draggingGauge = false;
    bool draggingWindow = false;
    sf::Vector2i dragOffset;
};

// The clear colour of a window's background text: the text with "ff" appended read as 0xRRGGBBAA as far as
// its leading hexadecimal digits go ("2F3438" is opaque (47, 52, 56)); transparent black without any.
sf::Color overlayClearColour(const std::string& background);

// The monitor holding the largest part of window; when none holds any of it, the primary one (the monitor
// at the desktop's origin, else the first). Nothing without monitors.
std::optional<std::size_t> monitorHolding(const std::vector<platform::ScreenRect>& monitors,
                                          sf::IntRect window);
