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

// The attached monitors in the system's order: XRandR monitors, else Xinerama screens, else the root
// window as one monitor. Empty when no display can be opened. displayName empty means $DISPLAY.
std::vector<ScreenRect> enumerateMonitors(const std::string& displayName = {});

} // namespace platform
