#pragma once

// The X server of tests that press keys or move the pointer: private, because no other test may see their
// input, and kept for the whole test program, because SFML holds its display connection open once it has
// made a window.

#include "RenderBench.h"
#include "Xvfb.h"

#include "platform/KeyInjector.h"

#include <cstdlib>

// Starts the server once and makes it DISPLAY, and the test program's display, for the rest of the
// program; false when it did not start. Call it before anything else in the program uses a display.
inline bool useInputTestDisplay() {
    static XvfbServer server({"-screen", "0", "1024x768x24"});
    static const bool ready = [] {
        if (server.name().empty()) {
            return false;
        }
        ::setenv("DISPLAY", server.name().c_str(), 1);
        // The injector's first use turns on Xlib's thread support, which must come before SFML's first X
        // call; a lone Shift release changes nothing.
        platform::injectKeyEvent(0x2A, false);
        return ensureDisplay();
    }();
    return ready;
}
