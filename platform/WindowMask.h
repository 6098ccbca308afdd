#pragma once

// Window shapes and frames: a display window cut to a set of rectangles, and the size of the frame the
// window manager puts around a window.

#include "platform/SimulatorWindow.h"

#include <vector>

namespace platform {

// One rectangle of a window shape in client-area pixels (right and bottom exclusive).
struct ShapeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ShapeRect&) const = default;
};

// The widths of the frame around a window's client area, 0 each when the window manager reports none.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Turns on the windowing system's thread support; call it before any window or OpenGL context is made.
void prepareWindowThreads();

// Cuts window to the union of rectangles (an empty list hides all of it). False when no display can be
// reached, the window is gone, a rectangle does not fit the system's coordinates, or shapes are unsupported.
bool setWindowShape(WindowHandle window, const std::vector<ShapeRect>& rectangles);

// The rectangles of window's shape as the windowing system holds them; false when it cannot be asked.
bool getWindowShape(WindowHandle window, std::vector<ShapeRect>& rectangles);

// The frame the window manager draws around window.
FrameExtents windowFrameExtents(WindowHandle window);

} // namespace platform
