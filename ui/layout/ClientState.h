#pragma once

// What the layout editor keeps for the whole program run, outside any panel object: the Client tab's
// constructor, the overlay editor, the window form and the sub-tabs set and read these. GUI thread only.
// The current layout's file name is layoutFileName (foundation/ConfigDocument.h).

#include "foundation/Launch.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include <QColor>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class GuiGauge;
class QMenu;

namespace tinyxml2 {
class XMLElement;
}

// The monitors, numbered from 1, refreshed whenever the Client tab opens.
extern std::vector<MonitorRect> monitorList;
// Overlay grid spacing and snap step: 10 with the grid shown, 1 for free placement.
extern int gridStep;
// The overlay editor's window; none outside the editor.
extern std::unique_ptr<sf::RenderWindow> overlayWindow;
// The overlay's context menu while it is shown.
extern QPointer<QMenu> overlayMenu;
// The editor under the pointer or being dragged in the overlay; not owned, none outside it.
extern GuiGauge* selectedEditor;
// The display window being edited.
extern std::string editedWindowName;
// The WINDOW entry of layoutDocument edited in the overlay.
extern tinyxml2::XMLElement* editedWindowElement;
// 1: the wheel rotates the selected gauge and left drags are off; 0: move and resize.
extern int rotateMode;
// The overlay window has a mask picture: black background, no background picture.
extern bool overlayMasked;
// The edited window is fullscreen.
extern bool overlayFullscreen;
// The overlay window has a title bar.
extern bool overlayBorder;
// The Gauges sub-tab's scroll position.
extern int gaugeScrollValue;
// The window form is creating a new window rather than editing one.
extern bool newWindowMode;
// The colour dialog's custom colours, kept for the program run.
extern std::array<QColor, 16> colourDialogCustomColours;
