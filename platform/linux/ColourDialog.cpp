#include "platform/ColourDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QThread>

#include <mutex>

namespace platform {
namespace {

std::mutex sinkMutex;
ColourSink installedSink;

bool canShowDialog() {
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return false;
    }
    const QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

} // namespace

void setColourSink(ColourSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

std::optional<RgbColour> chooseColour(RgbColour start, CustomColours& custom) {
    ColourSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        return sink(start, custom);
    }
    if (!canShowDialog()) {
        return std::nullopt;
    }
    // Qt keeps one set of custom colours for the process; the caller's set is the one that counts.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(custom.size()); ++i) {
        QColorDialog::setCustomColor(i, QColor::fromRgb(custom[static_cast<std::size_t>(i)]));
    }
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(start), nullptr);
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(custom.size()); ++i) {
        custom[static_cast<std::size_t>(i)] = QColorDialog::customColor(i).rgb() & 0xFFFFFFu;
    }
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return chosen.rgb() & 0xFFFFFFu;
}

} // namespace platform
