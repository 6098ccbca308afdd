/*
 * Shows an X11 window under the simulator's window class and passes its events to a hook. Once it
 * is open, processEvents has to be called regularly; it handles what is waiting without blocking
 * for more, and returns false once the window is gone.
 */
#include "SimWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>

namespace simdouble {

namespace {
constexpr const char* windowClass = "FalconDisplay";
}

SimWindow::~SimWindow() {
    close();
}

bool SimWindow::open(const std::string& displayName, int width, int height, std::string& error) {
    close();
    static std::once_flag threads;
    // Xlib wants its thread support set up before other Xlib calls, and once is enough for the
    // process.
    std::call_once(threads, [] { XInitThreads(); });
    connection = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (connection == nullptr) {
        error = "cannot open the X display \"" + std::string(displayName.empty() ? "$DISPLAY" : displayName) +
                "\"";
        return false;
    }
    const int screen = DefaultScreen(connection);
    window = XCreateSimpleWindow(connection, RootWindow(connection, screen), 0, 0, width, height, 0,
                                 BlackPixel(connection, screen), BlackPixel(connection, screen));
    XStoreName(connection, window, "KIVO64 simulator double");
    XClassHint hint{};
    std::string name = windowClass;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(connection, window, &hint);
    // Registering this protocol makes the window manager send a message when the user closes the
    // window, instead of cutting the connection.
    deleteWindow = XInternAtom(connection, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {deleteWindow};
    XSetWMProtocols(connection, window, protocols, 1);
    XSelectInput(connection, window,
                 KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask);
    XMapWindow(connection, window);
    XSync(connection, False);
    return true;
}

void SimWindow::setEventHook(EventHook eventHook) {
    hook = std::move(eventHook);
}

bool SimWindow::processEvents() {
    if (connection == nullptr) {
        return false;
    }
    while (XPending(connection) > 0) {
        XEvent event{};
        XNextEvent(connection, &event);
        // The hook runs first, so it also sees the event that ends the window, while the
        // connection is still open.
        if (hook) {
            hook(event);
        }
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            close();
            return false;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            // The server has already destroyed the window, so clearing the handle keeps close from
            // destroying it a second time.
            window = 0;
            close();
            return false;
        }
    }
    return true;
}

void SimWindow::close() {
    if (connection == nullptr) {
        return;
    }
    if (window != 0) {
        XDestroyWindow(connection, window);
        window = 0;
    }
    XCloseDisplay(connection);
    connection = nullptr;
}

} // namespace simdouble
