/*
 * Finds the simulator's X window, tells whether it still exists, raises it and waits until it has
 * the keyboard focus. The public functions use connections of their own and look at windows under
 * an X11ErrorTrap, so a window that vanishes in between shows up as a failed call. The search
 * takes the window published by the Wine bridge first and falls back to a class search from the
 * root. The handle it returns is a plain X id that owns nothing, and the other functions answer
 * false for 0.
 */
#include "platform/SimulatorWindow.h"
#include "platform/PublishedWindow.h"
#include "platform/SharedMemory.h"
#include "platform/linux/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr const char* simulatorClass = "FalconDisplay";

// Either half of the class hint may carry the name. Xlib allocates both strings, so they are
// compared first and freed here; a window without the hint is no match.
bool hasSimulatorClass(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    const bool match = (hint.res_name != nullptr && std::strcmp(hint.res_name, simulatorClass) == 0) ||
                       (hint.res_class != nullptr && std::strcmp(hint.res_class, simulatorClass) == 0);
    if (hint.res_name != nullptr) {
        XFree(hint.res_name);
    }
    if (hint.res_class != nullptr) {
        XFree(hint.res_class);
    }
    return match;
}

// Children of root are the top-level windows; a reparenting window manager puts the client window one
// level further down, inside its frame.
Window searchChildren(Display* display, Window parent, int depth) {
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that closed during the walk fails the query and counts as having no match, so the
    // search goes on with its siblings.
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // The siblings are tested before any of them is entered, so a match on this level wins over a
    // deeper one.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (hasSimulatorClass(display, children[i])) {
            found = children[i];
        }
    }
    // With the depth of 1 given by findSimulatorWindow, this enters the root's children with depth
    // 0, where the descent stops.
    for (unsigned int i = 0; i < count && found == 0 && depth > 0; ++i) {
        found = searchChildren(display, children[i], depth - 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Reads the atom list a window manager publishes on the root window. When nobody has set it, data
// stays null and the answer is false, which sends bringWindowToFront down its plain Xlib path.
bool windowManagerSupports(Display* display, Atom wanted) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4096 atoms are read; one beyond that would be taken
    // as unsupported.
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) != Success ||
        data == nullptr) {
        return false;
    }
    bool found = false;
    // Xlib hands out format 32 items as longs, the width of Atom, so only that format can be read
    // as an array of atoms.
    if (format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == wanted;
        }
    }
    XFree(data);
    return found;
}

// Key events go to the focus window or to a window inside it.
bool focusInside(Display* display, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    // Climbs from the focus window through its parents until it meets window or the root. None and
    // PointerRoot are focus modes instead of windows and cannot be queried, so they end the walk
    // with false.
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == window) {
            return true;
        }
        Window rootOut = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, focus, &rootOut, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        focus = parent;
    }
    return false;
}

// The window the Wine bridge found for a simulator under Wine, whose X window carries the executable's
// name instead of the simulator's class; 0 unless the X server knows the window now.
Window publishedWindow(Display* display) {
    PublishedWindow record{};
    // X ids leave the top three bits of 32 clear, hence the upper bound on the id.
    if (!SharedMemory::readOwn(publishedWindowName, &record, sizeof(record)) ||
        record.magic != publishedWindowMagic || record.window == 0 || record.window > 0x1FFFFFFF) {
        return 0;
    }
    // The same id names another window, or none, on another display.
    record.display[sizeof(record.display) - 1] = '\0';
    const char* ours = DisplayString(display);
    if (ours == nullptr || std::strcmp(record.display, ours) != 0) {
        return 0;
    }
    // Needs the caller's trap: an id whose window has closed raises an X error here besides giving
    // the zero result.
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, static_cast<Window>(record.window), &attributes) != 0
               ? static_cast<Window>(record.window)
               : 0;
}

} // namespace

WindowHandle findSimulatorWindow() {
    auto display = openX11Display();
    if (!display) {
        return 0;
    }
    // Declared after display so that it is destroyed first: its destructor still syncs on the
    // connection, which must be open then. The functions below keep the same order.
    X11ErrorTrap trap(display.get());
    if (const Window published = publishedWindow(display.get())) {
        return published;
    }
    return searchChildren(display.get(), DefaultRootWindow(display.get()), 1);
}

bool windowExists(WindowHandle window) {
    if (window == 0) {
        return false;
    }
    auto display = openX11Display();
    if (!display) {
        return false;
    }
    X11ErrorTrap trap(display.get());
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display.get(), window, &attributes) != 0;
}

// True means the request went out, not that the window is in front, since a window manager may
// decline it; waitForInputFocus tells whether the focus arrived.
bool bringWindowToFront(WindowHandle window) {
    if (window == 0) {
        return false;
    }
    auto display = openX11Display();
    if (!display) {
        return false;
    }
    X11ErrorTrap trap(display.get());
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window, &attributes) == 0) {
        return false;
    }
    const Atom active = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", False);
    if (windowManagerSupports(display.get(), active)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = active;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source: a pager-like tool acting for the user
        event.xclient.data.l[1] = CurrentTime;
        // The message names the window but goes to the root with the substructure masks, which is
        // where a window manager listens for such requests.
        XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display.get(), window);
        // Giving the focus to a window that is not viewable is an X error, so an unmapped one is
        // only raised.
        if (attributes.map_state == IsViewable) {
            XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
        }
    }
    XFlush(display.get());
    return true;
}

bool waitForInputFocus(WindowHandle window, int timeoutMs) {
    if (window == 0) {
        return false;
    }
    auto display = openX11Display();
    if (!display) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // The focus is tested before the clock, so a timeout of 0 or less still gets one test, and a
    // wait that runs out ends with a last one.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            // the trap's lock is process-wide, so it is not held while waiting
            X11ErrorTrap trap(display.get());
            if (focusInside(display.get(), window)) {
                return true;
            }
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // Sleeps no longer than what is left: with 3 ms to go it waits for 3 ms, not 5.
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(5), deadline - now));
    }
}

} // namespace platform
