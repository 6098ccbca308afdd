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
// Under a window manager this is only a request, granted some time later (see waitForInputFocus).
bool bringWindowToFront(WindowHandle window);

// True once window, or a window inside it, has the keyboard focus; waits at most timeoutMs for it.
bool waitForInputFocus(WindowHandle window, int timeoutMs);

} // namespace platform
