#include "platform/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex sinkMutex;
MessageSink installedSink;

std::vector<int> buttonsOf(int style) {
    switch (style & 0xF) {
    case MessageOkCancel:
        return {AnswerOk, AnswerCancel};
    case MessageYesNoCancel:
        return {AnswerYes, AnswerNo, AnswerCancel};
    case MessageYesNo:
        return {AnswerYes, AnswerNo};
    default:
        return {AnswerOk};
    }
}

QMessageBox::StandardButton qtButton(int answer) {
    switch (answer) {
    case AnswerCancel:
        return QMessageBox::Cancel;
    case AnswerYes:
        return QMessageBox::Yes;
    case AnswerNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int answerOf(int qtResult) {
    switch (qtResult) {
    case QMessageBox::Cancel:
        return AnswerCancel;
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    default:
        return AnswerOk;
    }
}

QMessageBox::Icon qtIcon(int style) {
    switch (style & 0xF0) {
    case MessageIconError:
        return QMessageBox::Critical;
    case MessageIconQuestion:
        return QMessageBox::Question;
    case MessageIconWarning:
        return QMessageBox::Warning;
    case MessageIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Builds the box; the caller decides whether it waits for it.
std::unique_ptr<QMessageBox> makeBox(const std::string& text, const std::string& caption, int style) {
    auto box = std::make_unique<QMessageBox>(qtIcon(style), QString::fromStdString(caption),
                                             QString::fromStdString(text));
    QMessageBox::StandardButtons buttons;
    for (int answer : buttonsOf(style)) {
        buttons |= qtButton(answer);
    }
    box->setStandardButtons(buttons);
    box->setDefaultButton(qtButton(defaultAnswer(style)));
    if (style & MessageSystemModal) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return box;
}

bool hasUsableDisplay() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

MessageOutcome toStandardError(const std::string& text, const std::string& caption, int style) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return {defaultAnswer(style), false};
}

} // namespace

void setMessageSink(MessageSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(sink);
}

int defaultAnswer(int style) {
    const std::vector<int> buttons = buttonsOf(style);
    std::size_t index = 0;
    if (style & MessageDefaultButton3) {
        index = 2;
    } else if (style & MessageDefaultButton2) {
        index = 1;
    }
    return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageOutcome showMessageBox(const std::string& text, const std::string& caption, int style) {
    MessageSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        return {sink(text, caption, style), true};
    }
    if (!hasUsableDisplay()) {
        return toStandardError(text, caption, style);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        const int result = makeBox(text, caption, style)->exec();
        return {answerOf(result), true};
    }
    if (buttonsOf(style).size() > 1) {
        // Waiting for the GUI thread here could deadlock it while it joins this thread.
        return toStandardError(text, caption, style);
    }
    QMetaObject::invokeMethod(
        app,
        [text, caption, style] {
            // Qt deletes the box when it is closed.
            QMessageBox* box = makeBox(text, caption, style).release();
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
        },
        Qt::QueuedConnection);
    return {AnswerOk, true};
}

void askMessageBoxLater(const std::string& text, const std::string& caption, int style,
                        std::function<void(int answer)> onAnswer) {
    bool hasSink = false;
    {
        std::lock_guard lock(sinkMutex);
        hasSink = static_cast<bool>(installedSink);
    }
    QCoreApplication* app = QCoreApplication::instance();
    const bool otherThread = app != nullptr && QThread::currentThread() != app->thread();
    if (hasSink || !otherThread || !hasUsableDisplay()) {
        const int answer = showMessageBox(text, caption, style).answer;
        if (onAnswer) {
            onAnswer(answer);
        }
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [text, caption, style, onAnswer = std::move(onAnswer)] {
            const int answer = answerOf(makeBox(text, caption, style)->exec());
            if (onAnswer) {
                onAnswer(answer);
            }
        },
        Qt::QueuedConnection);
}

} // namespace platform
