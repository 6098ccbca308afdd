#pragma once

#include <string>
#include <vector>

namespace platform {

// One monitor's rectangle in virtual-screen pixels (right and bottom exclusive).
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The attached monitors in the system's order. On the thread of a running QGuiApplication on X (platform
// "xcb"), with displayName empty, they are Qt's screens that have a size; otherwise Xinerama screens, else
// XRandR monitors, else the root window as one monitor, of displayName ($DISPLAY when empty). Empty when no
// display can be opened.
std::vector<ScreenRect> enumerateMonitors(const std::string& displayName = {});

} // namespace platform
