/*
 * Defines the layout editor's shared state with its start values: a grid step of 10, no window or
 * gauge selected, all modes off.
 */
#include "ui/layout/ClientState.h"

#include <QMenu>

std::vector<MonitorRect> monitorList;
int gridStep = 10;
std::unique_ptr<sf::RenderWindow> overlayWindow;
QPointer<QMenu> overlayMenu;
GuiGauge* selectedEditor = nullptr;
std::string editedWindowName;
tinyxml2::XMLElement* editedWindowElement = nullptr;
int rotateMode = 0;
bool overlayMasked = false;
bool overlayFullscreen = false;
bool overlayBorder = false;
int gaugeScrollValue = 0;
bool newWindowMode = false;
std::array<QColor, 16> colourDialogCustomColours;
