/*
 * Keeps the main thread in a local event loop while the program is put away, then decides which
 * roles survive. The loop ends through the "Open UI" action, the window's close event or a 50 ms
 * poll that watches the request flags, the simulator window and the client's close request.
 * uiRequested carries the decision out of the loop: when it is set, the final step leaves the
 * roles alone, otherwise it stops client and server.
 */
#include "runtime/Tray.h"

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "simlink/SharedMemoryExtractor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

std::atomic<bool> leaveTrayRequested{false};
std::atomic<bool> uiRequested{false};

namespace {

const QColor trayBackground(47, 52, 56);

// Points to the action owned by runTray's window; it is cleared before that window is destroyed.
QAction* shownOpenUiAction = nullptr;

QIcon programIcon() {
    const std::string path = programPath("/images/kivo64.png");
    if (fileExists(path)) {
        return QIcon(QString::fromStdString(path));
    }
    // a program folder without its pictures still needs an icon for the tray to show
    QPixmap plain(48, 48);
    plain.fill(trayBackground);
    return QIcon(plain);
}

// The tray's own window: closing it leaves the tray; minimising hides it when a tray icon stands for it.
class TrayWindow : public QWidget {
public:
    TrayWindow(QEventLoop& loop, bool hideWhenMinimised) : loop(loop), hideWhenMinimised(hideWhenMinimised) {}

protected:
    // Ignoring the event keeps Qt from closing the window itself, which could end the application
    // when it is the last one; runTray hides it after the loop.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        requestLeaveTray();
        loop.quit();
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && hideWhenMinimised && isMinimized()) {
            // The hide is put off until the state change has been handled, and is dropped if the
            // window is gone by then.
            QTimer::singleShot(0, this, &QWidget::hide);
        }
        QWidget::changeEvent(event);
    }

private:
    QEventLoop& loop;
    bool hideWhenMinimised;
};

} // namespace

TrayActions programTrayActions() {
    return {[] { return KIVO_client::instance().takeCloseRequest(); }, [] { KIVO_client::instance().stop(); },
            [] { KIVO_server::instance().stop(); }};
}

int runTray() {
    return runTray(programTrayActions());
}

int runTray(const TrayActions& actions) {
    // Both flags start cleared, so a request left from an earlier tray cannot end this one.
    leaveTrayRequested = false;
    uiRequested = false;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return -1;
    }
    QEventLoop loop;
    const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    TrayWindow window(loop, trayAvailable);
    window.setObjectName("trayWindow");
    window.setWindowTitle(QString::fromStdString(programTitle));
    window.setWindowIcon(programIcon());
    window.resize(300, 240);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, trayBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    QAction* openUi = new QAction("Open UI", &window);
    QObject::connect(openUi, &QAction::triggered, &loop, [&loop] {
        requestLeaveTray();
        loop.quit();
    });
    shownOpenUiAction = openUi;

    QMenu menu;
    menu.addAction(openUi);
    std::unique_ptr<QSystemTrayIcon> icon;
    if (trayAvailable) {
        icon = std::make_unique<QSystemTrayIcon>(window.windowIcon());
        icon->setToolTip(QString::fromStdString(programTitle).left(127));
        // The icon does not own the menu; menu is declared before icon and so outlives it.
        icon->setContextMenu(&menu);
        QObject::connect(icon.get(), &QSystemTrayIcon::activated, openUi,
                         [openUi](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 openUi->trigger();
                             }
                         });
        icon->show();
    } else {
        // no tray to stand in for the window: it stays on the task bar, minimised, offering "Open UI"
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QToolButton(&window);
        button->setObjectName("btnOpenUI");
        button->setDefaultAction(openUi);
        layout->addWidget(button, 0, Qt::AlignCenter);
        window.showMinimized();
    }

    bool simulatorSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Tested first, so that a leave request does not also consume the client's close request,
        // which takeCloseRequest clears.
        if (leaveTrayRequested) {
            loop.quit();
            return;
        }
        // The window going away counts once it has been seen: with readings 0, 0, 7, 0 only the
        // last one ends the loop, so the tray can wait for a simulator not yet started.
        if (simulatorWindow.load() != 0) {
            simulatorSeen = true;
        } else if (simulatorSeen) {
            loop.quit();
            return;
        }
        if (actions.takeCloseRequest && actions.takeCloseRequest()) {
            if (actions.stopClient) {
                actions.stopClient();
            }
            // The client is already stopped here; setting the flag makes the final step skip both
            // stops.
            uiRequested = true;
            loop.quit();
        }
    });
    poll.start(50);
    // A request made during the setup skips the loop instead of waiting for the first poll.
    if (!leaveTrayRequested) {
        loop.exec();
    }
    poll.stop();
    shownOpenUiAction = nullptr;
    if (icon) {
        icon->hide();
    }
    window.hide();

    if (!uiRequested) {
        for (const auto& stop : {actions.stopClient, actions.stopServer}) {
            if (stop) {
                stop();
            }
        }
    }
    // uiRequested keeps its value, so it still tells after the return how the tray was left.
    leaveTrayRequested = false;
    return 0;
}

QAction* trayOpenUiAction() {
    return shownOpenUiAction;
}

void requestLeaveTray() {
    leaveTrayRequested = true;
    uiRequested = true;
}
