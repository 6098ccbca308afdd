/*
 * Sets and reads the bounding shape of an X window through the Shape extension, and reads the
 * frame widths published for it. Xlib sends requests without waiting for their errors, so the
 * functions end with trap.succeeded(), which syncs with the server before the result is returned.
 * Rectangles are edges on the caller's side and corner plus size on the X side.
 */
#include "platform/WindowMask.h"
#include "platform/linux/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <limits>
#include <mutex>

namespace platform {
namespace {

// XRectangle holds a short corner and an unsigned short size. With both edges within -32768 to
// 32767 and in order, the largest size is 65535, which still fits; other values would wrap in the
// casts of setWindowShape.
bool fitsX11(const ShapeRect& rectangle) {
    constexpr int low = std::numeric_limits<short>::min();
    constexpr int high = std::numeric_limits<short>::max();
    return rectangle.left >= low && rectangle.top >= low && rectangle.right <= high &&
           rectangle.bottom <= high && rectangle.left <= rectangle.right && rectangle.top <= rectangle.bottom;
}

bool hasShapeExtension(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    return XShapeQueryExtension(display, &eventBase, &errorBase) != 0;
}

} // namespace

void prepareWindowThreads() {
    // The connection is closed again at once. What stays is Xlib's thread support and the error
    // handler, which are set even when no display opens.
    openX11Display("");
}

bool setWindowShape(WindowHandle window, const std::vector<ShapeRect>& rectangles) {
    if (window == 0) {
        return false;
    }
    std::vector<XRectangle> list;
    list.reserve(rectangles.size());
    for (const ShapeRect& rectangle : rectangles) {
        // One rectangle out of range rejects the whole list before anything is sent, so the window
        // keeps its shape.
        if (!fitsX11(rectangle)) {
            return false;
        }
        list.push_back(XRectangle{static_cast<short>(rectangle.left), static_cast<short>(rectangle.top),
                                  static_cast<unsigned short>(rectangle.right - rectangle.left),
                                  static_cast<unsigned short>(rectangle.bottom - rectangle.top)});
    }
    if (list.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    auto display = openX11Display();
    if (!display || !hasShapeExtension(display.get())) {
        return false;
    }
    X11ErrorTrap trap(display.get());
    // ShapeSet replaces the old shape, so an empty list leaves the window with no visible area.
    // Unsorted promises nothing about the order of the rectangles.
    XShapeCombineRectangles(display.get(), window, ShapeBounding, 0, 0, list.data(),
                            static_cast<int>(list.size()), ShapeSet, Unsorted);
    return trap.succeeded();
}

bool getWindowShape(WindowHandle window, std::vector<ShapeRect>& rectangles) {
    rectangles.clear();
    if (window == 0) {
        return false;
    }
    auto display = openX11Display();
    if (!display || !hasShapeExtension(display.get())) {
        return false;
    }
    X11ErrorTrap trap(display.get());
    int count = 0;
    int ordering = 0;
    XRectangle* list = XShapeGetRectangles(display.get(), window, ShapeBounding, &count, &ordering);
    for (int i = 0; list != nullptr && i < count; ++i) {
        // Back to edges: x 10 with width 20 gives left 10 and right 30, the form setWindowShape
        // takes.
        rectangles.push_back(
            ShapeRect{list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height});
    }
    if (list != nullptr) {
        XFree(list);
    }
    return trap.succeeded();
}

FrameExtents windowFrameExtents(WindowHandle window) {
    FrameExtents extents;
    if (window == 0) {
        return extents;
    }
    auto display = openX11Display();
    if (!display) {
        return extents;
    }
    X11ErrorTrap trap(display.get());
    const Atom property = XInternAtom(display.get(), "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display.get(), window, property, 0, 4, False, XA_CARDINAL, &type,
                                          &format, &count, &remaining, &data);
    // Anything but four 32-bit items leaves the default extents.
    if (status == Success && data != nullptr && format == 32 && count == 4) {
        // format 32 properties arrive as longs whatever the width of long
        const auto* values = reinterpret_cast<const long*>(data);
        // A width outside 0 to 32767 becomes 0 by itself; the other sides keep their values.
        const auto widthOf = [](long value) {
            return value >= 0 && value <= std::numeric_limits<short>::max() ? static_cast<int>(value) : 0;
        };
        extents =
            FrameExtents{widthOf(values[0]), widthOf(values[1]), widthOf(values[2]), widthOf(values[3])};
    }
    if (data != nullptr) {
        XFree(data);
    }
    return trap.succeeded() ? extents : FrameExtents{};
}

} // namespace platform
