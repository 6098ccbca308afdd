/*
 * Runs a minimal window manager on a thread of its own, which opens its own X connection and is
 * the only user of it. The constructor blocks until that thread reports whether it got the root
 * window, so managing() is settled once the object exists. The thread then alternates between
 * draining X events and granting an activation request whose delay has passed, until the
 * destructor sets stopping. Afterwards the test thread and this one share only atomics: the delay,
 * the request count and the stop flag.
 */
#include "TestWindowManager.h"

#include "platform/linux/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <future>

using Clock = std::chrono::steady_clock;

TestWindowManager::TestWindowManager(const std::string& displayName,
                                     std::optional<std::chrono::milliseconds> focusDelay) {
    // Set before the thread starts, so even the first activation request meets the chosen delay.
    setFocusDelay(focusDelay);
    std::promise<bool> started;
    auto result = started.get_future();
    thread = std::thread([this, displayName, started = std::move(started)]() mutable {
        platform::X11DisplayPtr display = platform::openX11Display(displayName.c_str());
        if (!display) {
            started.set_value(false);
            return;
        }
        const Window root = DefaultRootWindow(display.get());
        Atom active = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", False);
        bool taken = false;
        {
            // only one client may redirect the root's children: a second one gets BadAccess
            platform::X11ErrorTrap trap(display.get());
            // A refusal comes back as an X error, not as a return value, so the outcome is read
            // from the trap.
            XSelectInput(display.get(), root, SubstructureRedirectMask | SubstructureNotifyMask);
            taken = trap.succeeded();
        }
        if (taken) {
            XChangeProperty(display.get(), root, XInternAtom(display.get(), "_NET_SUPPORTED", False), XA_ATOM,
                            32, PropModeReplace, reinterpret_cast<unsigned char*>(&active), 1);
            XSync(display.get(), False);
        }
        // This must come before run(), which returns only once stopping is set; the constructor is
        // waiting for the value.
        started.set_value(taken);
        if (taken) {
            run(display.get());
            // Properties on the root outlive the client that set them, so the announcement is
            // withdrawn by hand.
            XDeleteProperty(display.get(), root, XInternAtom(display.get(), "_NET_SUPPORTED", False));
            XSync(display.get(), False);
        }
    });
    ready = result.get();
}

TestWindowManager::~TestWindowManager() {
    // The flag goes first, since join() waits for the loop in run() to see it.
    stopping = true;
    thread.join();
}

void TestWindowManager::setFocusDelay(std::optional<std::chrono::milliseconds> focusDelay) {
    delayMs = focusDelay ? focusDelay->count() : -1;
}

void TestWindowManager::run(void* connection) {
    Display* display = static_cast<Display*>(connection);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Window pending = 0;
    Clock::time_point grantAt;
    while (!stopping) {
        // XNextEvent blocks on an empty queue; asking XPending first keeps the loop able to notice
        // stopping and due grants.
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                XMapWindow(display, event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                // Every field is copied, but value_mask makes the server apply only those the
                // client asked to change.
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                                 &changes);
            } else if (event.type == ClientMessage && event.xclient.message_type == active) {
                ++requests;
                // Read once, because setFocusDelay may change it from another thread between the
                // test and the sum.
                const long long delay = delayMs;
                if (delay >= 0) {
                    // There is one slot, so a newer request replaces a waiting one and restarts
                    // the wait: with a delay of 100 ms, requests at 0 and 60 ms give one grant, to
                    // the second window, at about 160 ms.
                    pending = event.xclient.window;
                    grantAt = Clock::now() + std::chrono::milliseconds(delay);
                }
            }
        }
        if (pending != 0 && Clock::now() >= grantAt) {
            // The window may have been closed or unmapped during the delay, and focusing one that
            // is not viewable is an X error.
            platform::X11ErrorTrap trap(display);
            XRaiseWindow(display, pending);
            XSetInputFocus(display, pending, RevertToParent, CurrentTime);
            pending = 0;
        }
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
