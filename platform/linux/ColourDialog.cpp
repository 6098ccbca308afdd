/*
 * Asks for a colour through the installed sink or, without one, through Qt's dialog, carrying the
 * caller's custom colours into the dialog and back.
 */
#include "platform/ColourDialog.h"

#include "platform/linux/QtDialogs.h"

#include <QColorDialog>

#include <mutex>

namespace platform {
namespace {

std::mutex sinkMutex;
ColourSink installedSink;

} // namespace

void setColourSink(ColourSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

std::optional<RgbColour> chooseColour(RgbColour start, CustomColours& custom) {
    ColourSink sink;
    {
        // The sink is copied under the lock and called after its release, so it may itself call
        // setColourSink without deadlock.
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        return sink(start, custom);
    }
    if (!canShowQtDialog()) {
        return std::nullopt;
    }
    // Qt keeps one set of custom colours for the process; the caller's set is the one that counts.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(custom.size()); ++i) {
        QColorDialog::setCustomColor(i, QColor::fromRgb(custom[static_cast<std::size_t>(i)]));
    }
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(start), nullptr);
    // This runs before the cancel check, so custom colours edited in a cancelled dialog are kept
    // too.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(custom.size()); ++i) {
        custom[static_cast<std::size_t>(i)] = QColorDialog::customColor(i).rgb() & 0xFFFFFFu;
    }
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    // The mask drops Qt's alpha byte: opaque red 0xFFFF0000 becomes 0xFF0000.
    return chosen.rgb() & 0xFFFFFFu;
}

} // namespace platform
