/*
 * Runs the configuration window: runUI builds it, fills the tab bar and then updates and draws the
 * current panel from a timer until a local event loop ends. Window events and commands do not end
 * that loop themselves; they set flags which the next frame reads. A change of tab goes through
 * onTabSelected, which removes the old panel before the creator registered under the tab's text
 * makes the new one. uiContext exists only for part of the window's life, so code that events can
 * reach tests it for null.
 */
#include "ui/UIWindow.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "platform/Monitors.h"
#include "platform/SimulatorWindow.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Tray.h"
#include "simlink/CommandRegistry.h"
#include "simlink/FalconInstall.h"
#include "simlink/KeyFile.h"
#include "simlink/SharedMemoryExtractor.h"
#include "ui/ConfigurationFile.h"
#include "ui/HttpQuery.h"
#include "ui/KivoUI.h"
#include "ui/PanelRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <chrono>
#include <map>
#include <optional>
#include <utility>

std::atomic<bool> exitRequested{false};
std::atomic<bool> minimiseRequested{false};
Panel* currentPanel = nullptr;

namespace {

constexpr int windowWidth = 640;
constexpr int windowHeight = 550;
constexpr int tabHeight = 22;

// A function-local static is built at first use, so registerPanel also works from the static
// initialisers of other source files.
std::map<std::string, PanelCreator>& panelCreators() {
    static std::map<std::string, PanelCreator> creators;
    return creators;
}

// The configuration window: its own events stand in for the window events of the frame loop.
class UIWindow : public QWidget {
public:
    UIWindow() {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMinimizeButtonHint);
        resize(windowWidth, windowHeight);
        QPalette background = palette();
        background.setColor(QPalette::Window, QColor(223, 223, 223));
        setPalette(background);
        setAutoFillBackground(true);
    }

    // Where the window stood when last seen unminimised: saved at the end.
    QPoint lastPosition;
    bool closed = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (KIVO_client::instance().isRunning()) {
            // the display client goes on; the UI gives way to the tray
            minimiseRequested = true;
            event->ignore();
            return;
        }
        // With a minimise already requested, the position that moveEvent recorded last is kept.
        if (!minimiseRequested) {
            lastPosition = pos();
        }
        // Accepting the event hides the window, but the object lives in runUI. The next frame sees
        // this flag and ends the loop.
        closed = true;
        event->accept();
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // knownSize starts as the size set by the constructor, so a first event with 640 by 550
        // changes nothing.
        if (event->size() == knownSize) {
            return;
        }
        knownSize = event->size();
        if (uiContext) {
            if (QWidget* panel = uiContext->getTopLevel<QWidget>("MAIN_PANEL")) {
                // The tab bar keeps its 22 pixels at the top: a window of 800 by 600 leaves a
                // panel of 800 by 578. The current Panel object is given the full window size
                // instead.
                panel->setGeometry(0, tabHeight, knownSize.width(), knownSize.height() - tabHeight);
            }
        }
        if (currentPanel) {
            currentPanel->resize(knownSize);
        }
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (!isMinimized()) {
            lastPosition = pos();
        }
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // minimised while the simulator's window is known: the tray takes over
        if (event->type() == QEvent::WindowStateChange && isMinimized() && simulatorWindow.load() != 0) {
            minimiseRequested = true;
        }
    }

private:
    QSize knownSize{windowWidth, windowHeight};
};

// Where the stored position lies on no monitor, the window goes to the origin.
QPoint placement(const config::Position& position) {
    for (const platform::ScreenRect& monitor : platform::enumerateMonitors()) {
        // Right and bottom edges are exclusive, so on a monitor spanning 0 to 1920 an x of 1919
        // matches and 1920 does not. The window's top left corner alone decides.
        if (position.x >= monitor.left && position.x < monitor.right && position.y >= monitor.top &&
            position.y < monitor.bottom) {
            return {position.x, position.y};
        }
    }
    return {0, 0};
}

QTabBar* buildTabs(QWidget& window, bool withServer) {
    auto* tabs = new QTabBar;
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    {
        // The first tab added becomes current and would signal it. The blocker, and connecting
        // further down, keep onTabSelected from running before runUI is ready.
        const QSignalBlocker blocker(tabs);
        for (const char* text : uiTabs) {
            if (withServer || std::string(text) != "Server") {
                tabs->addTab(QString::fromUtf8(text));
            }
        }
    }
    uiContext->addWidget(tabs, "SERVER_CLIENT_TABS");
    tabs->setGeometry(0, 0, std::min(window.width(), tabs->sizeHint().width()), tabHeight);
    // The handler goes by the tab's text because indices shift without "Server": "Client" is 2
    // with it and 1 without. An index of -1 means that no tab is current.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs](int index) {
        if (index >= 0) {
            onTabSelected(tabs->tabText(index).toStdString());
        }
    });
    return tabs;
}

SimulatorLookup withDefaults(SimulatorLookup lookup) {
    if (!lookup.find) {
        lookup.find = platform::findSimulatorWindow;
    }
    if (!lookup.milliseconds) {
        // The steady clock does not jump when the system time is changed, so the one-second
        // spacing holds.
        lookup.milliseconds = [] {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
        };
    }
    return lookup;
}

SimulatorLookup& simulatorLookup() {
    static SimulatorLookup lookup = withDefaults({});
    return lookup;
}

// The simulator button of the Run tab shows whether the simulator runs; restyled only on a change. While a
// role runs, its extractor keeps the simulator's window up to date; otherwise the window tree is walked at
// most once a second, not every frame. lastLook is when it was last walked, none before the first time.
void refreshSimulatorButton(std::optional<long long>& lastLook) {
    // The button is missing while another tab is shown, and then nothing is looked up.
    auto* button = uiContext->get<QPushButton>("btnRunBMS");
    if (falconFolder().empty() || !button) {
        return;
    }
    const bool roleRuns = KIVO_client::instance().isRunning() || KIVO_server::instance().isRunning();
    const SimulatorLookup& lookup = simulatorLookup();
    const long long now = lookup.milliseconds();
    // After a look at 5000 the next comes at 6000 or later; a frame at 5999 uses the stored
    // window.
    if (!roleRuns && (!lastLook || now - *lastLook >= 1000)) {
        simulatorWindow = lookup.find();
        lastLook = now;
    }
    const bool simulatorRuns = simulatorWindow.load() != 0;
    // The state last shown is kept on the button itself. A newly built button has no such property
    // and so is styled at its first frame, whatever the state.
    const QVariant shown = button->property("kivoSimulatorRuns");
    if (shown.isValid() && shown.toBool() == simulatorRuns) {
        return;
    }
    button->setProperty("kivoSimulatorRuns", simulatorRuns);
    if (simulatorRuns) {
        uiContext->disableWidget("chkFalconWindowed");
        button->setText("Falcon BMS is running");
        button->setStyleSheet("color: rgb(0, 100, 0);");
        button->setEnabled(false);
    } else {
        uiContext->enableWidget("chkFalconWindowed");
        button->setEnabled(true);
        button->setText("Launch Falcon BMS");
        button->setStyleSheet("color: rgb(0, 0, 0);");
    }
}

} // namespace

SimulatorLookup setSimulatorLookup(SimulatorLookup lookup) {
    return std::exchange(simulatorLookup(), withDefaults(std::move(lookup)));
}

PanelCreator registerPanel(const std::string& tabText, PanelCreator creator) {
    return std::exchange(panelCreators()[tabText], std::move(creator));
}

void deleteCurrentPanel() {
    delete currentPanel;
    currentPanel = nullptr;
}

void onTabSelected(const std::string& tabText) {
    // The panel goes first, so its destructor still finds its widgets and the layout document in
    // place.
    deleteCurrentPanel();
    if (uiContext) {
        uiContext->clearMainPanel();
    }
    {
        // The lock is released before the creator runs, so building a panel does not hold up other
        // users of the document.
        const auto lock = layoutDocument.lock();
        layoutDocument.clear();
    }
    if (uiContext) {
        uiContext->clearGuiGauges();
    }
    const auto creator = panelCreators().find(tabText);
    // An unknown tab and an empty creator both leave currentPanel null, which the frame loop
    // allows for.
    if (creator != panelCreators().end() && creator->second) {
        currentPanel = creator->second().release();
    }
}

int runUI() {
    TextRenderer::instance().loadFonts();
    // exitRequested is deliberately not cleared with it: an exit asked for earlier ends the loop
    // at its first frame.
    minimiseRequested = false;

    config::ensureUiElement();
    const std::optional<config::Position> position = config::uiPosition();

    UIWindow window;
    window.setWindowTitle(QString::fromStdString(programTitle));
    const QString iconPath = QString::fromStdString(programPath("images/kivo64.png"));
    if (QFile::exists(iconPath)) {
        window.setWindowIcon(QIcon(iconPath));
    }
    if (position) {
        window.move(placement(*position));
    }

    uiContext = std::make_shared<KivoUI>(&window);
    uiContext->createPanel(&window, "MAIN_PANEL", 0, tabHeight, windowWidth, windowHeight - tabHeight);

    if (!config::clientOnly()) {
        setFalconFolder(getFalconFolder());
        config::setFalconPath(falconFolder());
        readKeyFile(getPilotKeyFileName());
    }
    // An empty folder makes the program client-only, and the tab bar built next then has no
    // "Server" tab.
    if (falconFolder().empty()) {
        config::setClientOnly();
    }
    QTabBar* tabs = buildTabs(window, !falconFolder().empty());

    {
        const auto lock = layoutDocument.lock();
        layoutFileName = config::clientLayout();
        window.setWindowTitle(QString::fromStdString(programTitle + " - " + layoutFileName));
    }

    // the bar already shows its first tab; selecting "Run" is what builds the first panel
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->tabText(index) == "Run") {
            // If selecting the tab signalled, the panel would be built here and then again by the
            // call below.
            const QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(index);
        }
    }
    onTabSelected("Run");

    window.show();
    // Gives a window that is never moved a position to save.
    window.lastPosition = window.pos();

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::optional<long long> lastSimulatorLook;
    QTimer frame;
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, &loop, [&] {
        // Exit wins over minimise: with the flag cleared, the caller does not go on to the tray.
        if (exitRequested) {
            minimiseRequested = false;
        }
        if (exitRequested || minimiseRequested || window.closed) {
            loop.quit();
            return;
        }
        if (currentPanel) {
            // The clock is never restarted, so the panel gets the seconds since the loop began,
            // not since the last frame: 2500 ms gives 2.5.
            currentPanel->update(window, clock.elapsed() / 1000.0f);
        }
        refreshSimulatorButton(lastSimulatorLook);
        // Tested again, in case the panel was removed during its update.
        if (currentPanel) {
            currentPanel->draw(window);
        }
        if (KIVO_client::instance().takeCloseRequest()) {
            PanelRun::stopClient();
        }
    });
    frame.start();
    loop.exec();
    frame.stop();

    // a minimised window has no useful position of its own
    const QPoint savedPosition =
        minimiseRequested && !window.isMinimized() ? window.pos() : window.lastPosition;
    // Must happen while uiContext and the window still exist, as the panel's code may use both on
    // its way out.
    deleteCurrentPanel();
    // their answers were for this window
    abandonHttpQueries();
    // A position is recorded where the configuration already has one; otherwise it is saved
    // without adding one.
    if (config::hasUiPosition()) {
        config::setUiPosition(savedPosition.x(), savedPosition.y());
    } else {
        config::save();
    }
    uiContext.reset();
    window.hide();
    // Objects passed to deleteLater wait for an event loop, and this one has ended. Sending the
    // events here deletes them while the window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

void registerUiCommands() {
    CommandRegistry& commands = CommandRegistry::instance();
    commands.add("UI_Minimize", [] {
        if (!KIVO_client::instance().isRunning()) {
            return;
        }
        if (minimiseRequested) {
            // the tray is shown: leave it towards the window, as its "Open UI" does
            requestLeaveTray();
        } else {
            minimiseRequested = true;
        }
    });
    commands.add("UI_Exit", [] {
        KIVO_client& client = KIVO_client::instance();
        if (client.isRunning()) {
            client.setCloseRequested(true);
        }
        exitRequested = true;
    });
}
