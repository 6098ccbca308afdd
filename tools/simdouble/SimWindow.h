#pragma once

#include <functional>
#include <string>

// Xlib's own declarations, so that users of the window need not include Xlib and its macros.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace simdouble {

// The double's stand-in for the simulator's window: a plain X11 top-level window of class
// "FalconDisplay". Closing it ends the double, as quitting ends the simulator.
class SimWindow {
public:
    // Called with every event the window receives, before the window acts on it.
    using EventHook = std::function<void(const XEvent& event)>;

    SimWindow() = default;
    ~SimWindow();
    SimWindow(const SimWindow&) = delete;
    SimWindow& operator=(const SimWindow&) = delete;

    // Opens and maps the window on displayName ($DISPLAY when empty); false with error set when the
    // display cannot be reached.
    bool open(const std::string& displayName, int width, int height, std::string& error);
    // Installs the hook for every later event; an empty hook removes it.
    void setEventHook(EventHook hook);
    // Handles every pending event without waiting; false once the window was closed.
    bool processEvents();
    // Destroys the window and closes the display connection.
    void close();

    bool isOpen() const { return window != 0; }
    // The window's X11 id, 0 when closed.
    unsigned long windowId() const { return window; }
    // The connection the window lives on, null when closed.
    Display* display() const { return connection; }

private:
    Display* connection = nullptr;
    unsigned long window = 0;
    unsigned long deleteWindow = 0;
    EventHook hook;
};

} // namespace simdouble
