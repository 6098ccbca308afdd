/*
 * Asks for an existing file through the installed sink or, without one, through Qt's dialog; a
 * cancelled dialog and one that cannot be shown both give nothing.
 */
#include "platform/FileDialog.h"

#include "platform/linux/QtDialogs.h"

#include <QFileDialog>

#include <mutex>

namespace platform {
namespace {

std::mutex sinkMutex;
OpenFileSink installedSink;

} // namespace

void setOpenFileSink(OpenFileSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

std::optional<std::string> chooseExistingFile(const std::string& title, const std::string& filter,
                                              const std::string& initialFolder) {
    OpenFileSink sink;
    {
        // Only the copy is made under the lock; holding it during the call would block other
        // threads for as long as the sink runs.
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        // The sink is not told initialFolder, which only the Qt dialog uses.
        return sink(title, filter);
    }
    if (!canShowQtDialog()) {
        return std::nullopt;
    }
    // Programs here rarely carry the Windows extensions, so every file can be shown as well.
    const QString filters = QString::fromStdString(filter) + ";;All files (*)";
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                                        QString::fromStdString(initialFolder),
                                                        filters, nullptr, QFileDialog::Options());
    // Qt reports a cancelled dialog as an empty name.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

} // namespace platform
