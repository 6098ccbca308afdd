/*
 * Checks where the answer to a message box comes from: a sink if one is set, a real Qt box if an
 * application runs, otherwise the default that the style implies. With an application, the thread
 * decides: the GUI thread waits for a click, while a worker gets its result at once and its box
 * appears when the GUI thread next handles events. The clicks come from timers that are started
 * before the call that blocks.
 */
#include "platform/MessageBox.h"

#include "Xvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MessageBox, DefaultAnswers) {
    EXPECT_EQ(platform::defaultAnswer(64), platform::AnswerOk);
    EXPECT_EQ(platform::defaultAnswer(36), platform::AnswerYes);
    // With 36 the first button is Yes and the second No, so the added flag moves the default from
    // Yes to No.
    EXPECT_EQ(platform::defaultAnswer(36 | platform::MessageDefaultButton2), platform::AnswerNo);
    EXPECT_EQ(platform::defaultAnswer(35 | platform::MessageDefaultButton3), platform::AnswerCancel);
    EXPECT_EQ(platform::defaultAnswer(4131), platform::AnswerYes);
}

TEST(MessageBox, SinkReceivesEveryBox) {
    std::string seen;
    platform::setMessageSink([&](const std::string& text, const std::string& caption, int style) {
        seen = caption + "|" + text + "|" + std::to_string(style);
        return platform::AnswerNo;
    });
    const auto outcome = platform::showMessageBox("Close KIVO client?", "KIVO64 suite", 36);
    // The sink refers to the local variable seen and would outlive it; the later tests also need
    // the way without a sink.
    platform::setMessageSink(nullptr);
    EXPECT_EQ(outcome.answer, platform::AnswerNo);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(seen, "KIVO64 suite|Close KIVO client?|36");
}

TEST(MessageBox, WithoutApplicationTheDefaultAnswerIsGiven) {
    const auto outcome = platform::showMessageBox("question", "t", 52);
    EXPECT_FALSE(outcome.shown);
    EXPECT_EQ(outcome.answer, platform::AnswerYes);
}

// A real X server: worker threads never wait for the GUI thread.
TEST(MessageBox, WorkerThreadBoxesFollowTheThreadingRule) {
    XvfbServer server({"-screen", "0", "800x600x24"});
    ASSERT_FALSE(server.name().empty());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", QByteArray::fromStdString(server.name()));
    // QApplication keeps references to argc and argv, so these must live as long as app.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    platform::MessageOutcome info;
    platform::MessageOutcome question;
    std::thread worker([&] {
        info = platform::showMessageBox("Could not listen on port 53000", "KIVO64 suite", 16);
        question = platform::showMessageBox("Close KIVO client?", "KIVO64 suite", 36);
    });
    worker.join(); // returns although the GUI thread has not run its loop yet
    // An information box counts as shown once it is handed over. The question cannot wait for a
    // click here, so it gets its default and is reported as not shown.
    EXPECT_TRUE(info.shown);
    EXPECT_FALSE(question.shown);
    EXPECT_EQ(question.answer, platform::AnswerYes);

    // The worker's box comes into being on this thread, so it can be found only after events were
    // handled.
    QCoreApplication::processEvents();
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMessageBox*>(widget)) {
            box = candidate;
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Could not listen on port 53000");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_TRUE(box->isVisible());

    // On the GUI thread the call waits for the answer.
    QTimer::singleShot(50, [] {
        // Runs inside the event loop of the waiting box; the text is compared so that no other
        // open box gets the click.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* b = qobject_cast<QMessageBox*>(widget);
            if (b != nullptr && b->text() == "Save?") {
                b->button(QMessageBox::No)->click();
            }
        }
    });
    box->close();
    const auto answer = platform::showMessageBox("Save?", "KIVO64 suite", 36);
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(answer.answer, platform::AnswerNo);

    // A question asked later from a worker: the worker goes on, the answer arrives on the GUI thread.
    std::atomic<int> later{0};
    std::thread asker([&] {
        platform::askMessageBoxLater("Close KIVO client?", "KIVO64 suite", 36,
                                     [&](int given) { later = given; });
    });
    asker.join();
    // The worker has ended, but no event was handled since, so the answer cannot have arrived.
    EXPECT_EQ(later.load(), 0);
    QTimer::singleShot(50, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* b = qobject_cast<QMessageBox*>(widget);
            if (b != nullptr && b->text() == "Close KIVO client?") {
                b->button(QMessageBox::No)->click();
            }
        }
    });
    // The answer is expected right after this one call, so it has to last until the timer clicks
    // the button.
    QCoreApplication::processEvents();
    EXPECT_EQ(later.load(), platform::AnswerNo);
}

TEST(MessageBox, QuestionAskedLaterWithoutApplicationGetsTheDefaultAtOnce) {
    int given = 0;
    // The second button is made the default so that the expected No differs from the Yes that 36
    // alone gives.
    platform::askMessageBoxLater("Close KIVO client?", "t", 36 | platform::MessageDefaultButton2,
                                 [&](int answer) { given = answer; });
    EXPECT_EQ(given, platform::AnswerNo);
}

} // namespace
