#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

namespace platform {

// A Qt dialog can be shown: a widget application, called on its GUI thread, on a platform that puts
// windows on a screen (not "offscreen" or "minimal", where a modal dialog would wait for ever).
inline bool canShowQtDialog() {
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return false;
    }
    const QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

} // namespace platform
