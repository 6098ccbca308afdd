#pragma once

// Kept apart from the other test helpers: Xlib's macros must not reach files that include Qt afterwards.

#include <X11/Xlib.h>

// Asks window to close as a window manager's close button does (WM_DELETE_WINDOW), and waits until the
// server has it.
inline void askWindowToClose(Display* x, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &message);
    XSync(x, False);
}
