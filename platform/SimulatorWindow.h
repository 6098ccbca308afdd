#pragma once

namespace platform {

// A top-level window of the desktop; 0 stands for none.
using WindowHandle = unsigned long;

// The simulator's window: a top-level window of class "FalconDisplay" on the current display, 0 when
// there is none or no display can be reached.
WindowHandle findSimulatorWindow();

// True while window still exists on the current display.
bool windowExists(WindowHandle window);

// Brings window to the front and gives it the keyboard focus; false when that could not be asked for.
bool bringWindowToFront(WindowHandle window);

} // namespace platform
