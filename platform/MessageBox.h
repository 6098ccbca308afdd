#pragma once

#include <functional>
#include <string>

namespace platform {

// Message-box style numbers as the callers give them: buttons in the low four bits, icon in the next four,
// default button in the next four, 0x1000 system-modal.
enum MessageStyle : int {
    MessageOk = 0x0,
    MessageOkCancel = 0x1,
    MessageYesNoCancel = 0x3,
    MessageYesNo = 0x4,
    MessageIconError = 0x10,
    MessageIconQuestion = 0x20,
    MessageIconWarning = 0x30,
    MessageIconInformation = 0x40,
    MessageDefaultButton2 = 0x100,
    MessageDefaultButton3 = 0x200,
    MessageSystemModal = 0x1000,
};

// Answers, numbered as the callers compare them.
enum MessageAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

struct MessageOutcome {
    int answer = AnswerOk; // the button pressed, or the default answer when no box could be shown
    bool shown = false;    // false when the text went to standard error instead of a box
};

// Replaces every box: tests install one to record texts and give answers. An empty sink removes it.
using MessageSink = std::function<int(const std::string& text, const std::string& caption, int style)>;
void setMessageSink(MessageSink sink);

// Shows a box. On the GUI thread it waits for the answer. From another thread a box that only informs is
// queued to the GUI thread and the caller goes on at once; a question gets its default answer there, as it
// does before a QApplication exists or without a display (the text then goes to standard error).
MessageOutcome showMessageBox(const std::string& text, const std::string& caption, int style);

// Asks a question without making the caller wait, for threads that must not block on the GUI thread.
// onAnswer gets the answer: at once from a test sink, on the GUI thread, or with the style's default when
// no box can be shown; later, on the GUI thread, when asked from another thread.
void askMessageBoxLater(const std::string& text, const std::string& caption, int style,
                        std::function<void(int answer)> onAnswer);

// The answer of the style's default button (first button unless a default-button flag says otherwise).
int defaultAnswer(int style);

} // namespace platform
