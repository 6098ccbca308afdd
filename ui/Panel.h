#pragma once

#include <QSize>

class QWidget;

// The content of one tab of the configuration window. Its constructor builds the tab's widgets into
// "MAIN_PANEL" through uiContext; the window owns those widgets and empties "MAIN_PANEL" on a tab change, so
// a panel never removes them itself. No data members: a panel that needs state keeps it in its own class.
class Panel {
public:
    virtual ~Panel() = default;
    // Once per frame before drawing; seconds since this runUI call's frame loop began.
    virtual void update(QWidget& window, float seconds) {
        (void)window;
        (void)seconds;
    }
    // Once per frame after update.
    virtual void draw(QWidget& window) { (void)window; }
    // After a real change of the window's size, once "MAIN_PANEL" has its new size.
    virtual void resize(QSize size) { (void)size; }
};
