#include "platform/Monitors.h"
#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace platform {
namespace {

std::vector<ScreenRect> randrMonitors(Display* display) {
    std::vector<ScreenRect> monitors;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (info == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        monitors.push_back({info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height});
    }
    XRRFreeMonitors(info);
    return monitors;
}

std::vector<ScreenRect> xineramaMonitors(Display* display) {
    std::vector<ScreenRect> monitors;
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) {
        return monitors;
    }
    int count = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(display, &count);
    if (info == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        monitors.push_back(
            {info[i].x_org, info[i].y_org, info[i].x_org + info[i].width, info[i].y_org + info[i].height});
    }
    XFree(info);
    return monitors;
}

} // namespace

std::vector<ScreenRect> enumerateMonitors(const std::string& displayName) {
    const X11DisplayPtr display = openX11Display(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        return {};
    }
    // Xinerama first: with several X screens joined it is the one that sees all of them.
    std::vector<ScreenRect> monitors = xineramaMonitors(display.get());
    if (monitors.empty()) {
        monitors = randrMonitors(display.get());
    }
    if (monitors.empty()) {
        const int screen = DefaultScreen(display.get());
        monitors.push_back({0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)});
    }
    return monitors;
}

} // namespace platform
