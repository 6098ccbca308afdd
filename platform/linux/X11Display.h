#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <mutex>

namespace platform {

struct X11DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using X11DisplayPtr = std::unique_ptr<Display, X11DisplayCloser>;

// A connection of our own, opened after Xlib's thread support is on. Callers keep one per call or
// sequence: a connection that outlives its X server ends the process in Xlib's I/O error handler.
// name empty or null means $DISPLAY.
inline X11DisplayPtr openX11Display(const char* name = nullptr) {
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });
    return X11DisplayPtr(XOpenDisplay(name));
}

} // namespace platform
