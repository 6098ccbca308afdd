#include "platform/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QThread>

#include <mutex>

namespace platform {
namespace {

std::mutex sinkMutex;
OpenFileSink installedSink;

bool canShowDialog() {
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return false;
    }
    const QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

} // namespace

void setOpenFileSink(OpenFileSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

std::optional<std::string> chooseExistingFile(const std::string& title, const std::string& filter) {
    return chooseExistingFile(title, filter, "");
}

std::optional<std::string> chooseExistingFile(const std::string& title, const std::string& filter,
                                              const std::string& startFolder) {
    OpenFileSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        return sink(title, filter);
    }
    if (!canShowDialog()) {
        return std::nullopt;
    }
    // Programs here rarely carry the Windows extensions, so every file can be shown as well.
    const QString filters = QString::fromStdString(filter) + ";;All files (*)";
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                                        QString::fromStdString(startFolder),
                                                        filters, nullptr, QFileDialog::Options());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

} // namespace platform
