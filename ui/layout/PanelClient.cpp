/*
 * Builds the layout editor's tab: a strip of sub-tabs and the page of the chosen one. The
 * constructor reads the current layout's name, sets up the strip and shows the first page; later
 * clicks go through onStripChanged to the current panel's onSubTabSelected, which empties the main
 * panel and builds the page anew.
 */
#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "runtime/KIVO_client.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/ClientState.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <memory>

namespace {

constexpr int stripTop = 22;
constexpr int stripHeight = 22;
// onSubTabSelected compares against these texts, so both must change together.
constexpr const char* subTabs[] = {"Extractions", "Gauges", "Windows", "Misc"};

// The strip outlives its panel until the next panel's constructor removes it, so its handler reaches the
// panel that is current when the user clicks, never a deleted one.
void onStripChanged(QTabBar* strip, int index) {
    auto* panel = dynamic_cast<PanelClient*>(currentPanel);
    if (panel && index >= 0) {
        panel->onSubTabSelected(strip->tabText(index).toStdString());
    }
}

} // namespace

PanelClient::PanelClient() {
    gridStep = 10;
    monitorList = listMonitors();
    QWidget* mainPanel = uiContext->getTopLevel<QWidget>("MAIN_PANEL");
    uiContext->removeWidget("MAIN_TABS");
    {
        // layoutFileName is shared, and is written under the document's lock here as in
        // WindowEdits.cpp.
        const auto lock = layoutDocument.lock();
        layoutFileName = config::clientLayout();
    }
    gaugeScrollValue = 0;
    uiContext->createGuiGauges();

    auto* strip = new QTabBar;
    strip->setExpanding(false);
    strip->setDrawBase(false);
    {
        const QSignalBlocker blocker(strip);
        for (const char* text : subTabs) {
            strip->addTab(QString::fromUtf8(text));
        }
        strip->setCurrentIndex(0);
    }
    uiContext->addWidget(strip, "MAIN_TABS");
    strip->setGeometry(0, stripTop, strip->sizeHint().width(), stripHeight);
    strip->raise();
    strip->show();
    QObject::connect(strip, &QTabBar::currentChanged, strip,
                     [strip](int index) { onStripChanged(strip, index); });
    // The signal is connected only after the first tab was made current, so the first page has to
    // be built by this call.
    onSubTabSelected("Extractions");

    // Comes after the page is built, because findChildren finds only the widgets that exist by
    // now. The strip is disabled as well, since a change of sub-tab would empty the covered panel.
    if (KIVO_client::instance().isRunning() && mainPanel) {
        strip->setEnabled(false);
        // Below the cover nothing may be reached, by pointer or by keyboard.
        for (QWidget* child : mainPanel->findChildren<QWidget*>()) {
            child->setFocusPolicy(Qt::NoFocus);
        }
        QWidget* cover =
            uiContext->createPanel(mainPanel, "OVERLAY", 0, 0, mainPanel->width(), mainPanel->height());
        cover->setStyleSheet("background-color: rgba(255, 255, 255, 90);");
        cover->raise();
    }
}

void PanelClient::registerClientTab() {
    registerGuiGauges();
    registerPanel("Client", [] { return std::make_unique<PanelClient>(); });
}

void PanelClient::onSubTabSelected(const std::string& text) {
    uiContext->clearMainPanel();
    gaugeScrollValue = 0;
    if (text == "Gauges") {
        buildGaugesTab();
    } else if (text == "Windows") {
        buildWindowsTab();
    } else if (text == "Extractions") {
        buildExtractionsTab();
    } else if (text == "Misc") {
        buildMiscTab();
    }
}
