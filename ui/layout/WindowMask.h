#pragma once

// Window masks: the picture images/<layout base>_<window>.png that cuts a masked display window to the shape
// of its gauges, black where a gauge preview was drawn and transparent elsewhere, at the window's size.

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <optional>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The current layout's file name up to its last '.', the whole name when it has none.
std::string layoutBase();
// <programFolder>/images/<layout base>_<window>.png and its region cache .rgn; none when the window name
// (isSafeWindowName) or the layout base cannot be part of a file name.
std::optional<std::string> maskPicturePath(const std::string& windowName);
std::optional<std::string> maskRegionPath(const std::string& windowName);

// The mask of windowName at width x height: every editor's preview on that window drawn without its label,
// on magenta, then every drawn pixel black (0, 0, 0, 255) and every untouched one (255, 0, 255, 0).
sf::Image drawWindowMask(unsigned width, unsigned height, const std::string& windowName);

// Draws the mask of windowName at target's size onto target, deletes the window's region cache and writes
// the picture, behind a small progress window. True when the picture was written, which also sets
// overlayMasked; otherwise the failure is reported in a message box and the old cache is still gone.
bool renderWindowMask(sf::RenderWindow& target, const std::string& windowName);

// Makes the mask picture of a WINDOW entry of the layout in a window of its own, at the entry's size and
// style. With loadPreviews, every editor loads its preview of windowName first and releases it after. The
// result is renderWindowMask's; false too when the entry's size is not usable.
bool createWindowMask(const tinyxml2::XMLElement* window, const std::string& windowName, bool loadPreviews);
