#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {

struct X11DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using X11DisplayPtr = std::unique_ptr<Display, X11DisplayCloser>;

// The process's X error handler outside any trap. Xlib's own ends the process on any error, and the
// graphics library walks and queries windows on its own connection: a window that went away meanwhile (a
// display window closed on one thread while another draws) must not end the program. Written out, as
// Xlib's own would, but not fatal.
inline int reportX11Error(Display* display, XErrorEvent* error) {
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d)\n", text, int(error->request_code));
    return 0;
}

// A connection of our own, opened after Xlib's thread support is on and the error handler above is set.
// Callers keep one per call or sequence: a connection that outlives its X server ends the process in Xlib's
// I/O error handler. name empty or null means $DISPLAY.
inline X11DisplayPtr openX11Display(const char* name = nullptr) {
    static std::once_flag threads;
    std::call_once(threads, [] {
        XInitThreads();
        XSetErrorHandler(reportX11Error);
    });
    return X11DisplayPtr(XOpenDisplay(name));
}

// While it lives, X errors are recorded instead of ending the process: windows come and go while they are
// looked at, so their errors are expected answers. The handler is process-wide, so one mutex keeps two
// threads from restoring each other's handler out of order.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display) : lock(mutex()), display(display) {
        errorSeen() = false;
        previous = XSetErrorHandler(record);
    }
    ~X11ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for every request sent so far; true when none of them failed.
    bool succeeded() {
        XSync(display, False);
        return !errorSeen();
    }

private:
    static std::mutex& mutex() {
        static std::mutex trapMutex;
        return trapMutex;
    }
    static bool& errorSeen() {
        static bool seen = false;
        return seen;
    }
    static int record(Display*, XErrorEvent*) {
        errorSeen() = true;
        return 0;
    }

    std::lock_guard<std::mutex> lock;
    Display* display;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

} // namespace platform
