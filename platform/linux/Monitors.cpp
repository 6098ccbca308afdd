#include "platform/Monitors.h"

// Qt before Xlib, whose macros (Status, Bool) break Qt's headers.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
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

// Qt's screens, where a QGuiApplication runs on this thread on X: nothing else to open, and the same
// monitors the configuration window sees. Other Qt platforms (offscreen, minimal, wayland) have screens of
// their own that are not X's, where the display windows go. A screen without a size is Qt's placeholder
// while no monitor is connected. Qt gives each screen's size in device-independent pixels from its top-left
// corner in pixels; windows are placed in pixels, and only Qt's private platform API has the pixel size.
std::vector<ScreenRect> qtMonitors() {
    std::vector<ScreenRect> monitors;
    const QCoreApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        return monitors;
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        if (area.isEmpty()) {
            continue;
        }
        const qreal ratio = screen->devicePixelRatio();
        monitors.push_back({area.x(), area.y(),
                            area.x() + static_cast<int>(std::lround(area.width() * ratio)),
                            area.y() + static_cast<int>(std::lround(area.height() * ratio))});
    }
    return monitors;
}

} // namespace

std::vector<ScreenRect> enumerateMonitors(const std::string& displayName) {
    if (displayName.empty()) {
        if (std::vector<ScreenRect> monitors = qtMonitors(); !monitors.empty()) {
            return monitors;
        }
    }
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
