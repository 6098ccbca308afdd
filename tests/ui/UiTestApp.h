#pragma once

#include "foundation/Locale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// The one QApplication of the test program, made on first use; widgets render off screen unless the caller
// chose a platform.
inline QApplication& uiTestApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // never destroyed: at exit Qt's own statics go first, and a later application destructor would crash
    static QApplication* app = new QApplication(argc, argv);
    useCNumberFormat();
    return *app;
}

// Runs the event loop until ready holds; false after ten seconds.
inline bool processUntil(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
