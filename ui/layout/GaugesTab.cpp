#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/WindowMask.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int panelWidth = 575;
constexpr int panelHeight = 400;
constexpr int scrollbarWidth = 20;
constexpr int scrollStep = 60;

PanelClient* clientPanel() {
    return dynamic_cast<PanelClient*>(currentPanel);
}

std::string layoutPath() {
    const auto held = layoutDocument.lock();
    return programPath("/layouts/" + layoutFileName);
}

// The WINDOW entry whose name is exactly windowName, as the gauge sections name their window.
const tinyxml2::XMLElement* windowEntry(const std::string& windowName) {
    const tinyxml2::XMLElement* windows = firstChildElement(&layoutDocument, "WINDOWS");
    for (const tinyxml2::XMLElement* window = firstChildElement(windows, "WINDOW"); window;
         window = window->NextSiblingElement("WINDOW")) {
        if (getChildText(window, "name") == windowName) {
            return window;
        }
    }
    return nullptr;
}

// A tab text shows "&" doubled, since a lone one would mark a shortcut key.
QString shownText(const char* category) {
    return QString::fromUtf8(category).replace("&", "&&");
}

std::string categoryAt(const QTabBar* strip, int index) {
    return strip->tabText(index).replace("&&", "&").toStdString();
}

// A wheel notch over the rows or their scroll bar moves them by one scroll amount, as the arrows do, not by
// the several lines the desktop's wheel setting would make of it.
class WheelByScrollAmount : public QObject {
public:
    explicit WheelByScrollAmount(QScrollBar* scrollbar) : QObject(scrollbar), scrollbar(scrollbar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return QObject::eventFilter(watched, event);
        }
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        scrollbar->setValue(scrollbar->value() -
                            delta * scrollbar->singleStep() / QWheelEvent::DefaultDeltasPerStep);
        return true;
    }

private:
    QScrollBar* scrollbar;
};

void selectSubTab(const std::string& text) {
    auto* strip = uiContext->getTopLevel<QTabBar>("MAIN_TABS");
    for (int index = 0; strip && index < strip->count(); ++index) {
        if (strip->tabText(index).toStdString() == text) {
            strip->setCurrentIndex(index);
        }
    }
}

} // namespace

void PanelClient::buildGaugesTab() {
    bool loaded = false;
    {
        const auto held = layoutDocument.lock();
        loaded = layoutDocument.load(layoutPath());
    }
    if (!loaded) {
        showMessage("Could not load layout file, choose another", platform::MessageIconError);
        selectSubTab("Misc");
        return;
    }
    QWidget* mainPanel = uiContext->getTopLevel<QWidget>("MAIN_PANEL");
    if (!mainPanel) {
        return;
    }

    auto* categories = new QTabBar;
    categories->setExpanding(false);
    categories->setDrawBase(false);
    {
        const QSignalBlocker blocker(categories);
        for (const char* text : gaugeCategories) {
            categories->addTab(shownText(text));
        }
    }
    categories->setParent(mainPanel);
    categories->setObjectName("GAUGE_TABS");
    categories->setGeometry(20, 23, categories->sizeHint().width(), 22);
    categories->show();

    // The panel scrolls inside the area; its scroll bar stands right of it, as high as it.
    auto* area = new QScrollArea(mainPanel);
    area->setObjectName("GAUGE_AREA");
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(40, 45, panelWidth + scrollbarWidth, panelHeight);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* scrollbar = area->verticalScrollBar();
    scrollbar->setObjectName("GAUGE_SCROLLBAR");
    scrollbar->setFixedWidth(scrollbarWidth);
    scrollbar->setSingleStep(scrollStep);
    scrollbar->setPageStep(panelHeight);
    auto* wheel = new WheelByScrollAmount(scrollbar);
    area->viewport()->installEventFilter(wheel);
    scrollbar->installEventFilter(wheel);
    auto* rows = new QWidget;
    rows->setObjectName("GAUGE_PANEL");
    rows->resize(panelWidth, panelHeight);
    area->setWidget(rows);
    area->show();
    QObject::connect(scrollbar, &QScrollBar::valueChanged, scrollbar, [](int value) {
        if (PanelClient* panel = clientPanel()) {
            panel->onGaugeScroll(value);
        }
    });

    QObject::connect(uiContext->createButton(mainPanel, "Apply", "btnApply", 520, 480), &QPushButton::pressed,
                     [] {
                         if (PanelClient* panel = clientPanel()) {
                             panel->applyGauges();
                         }
                     });
    QObject::connect(categories, &QTabBar::currentChanged, categories, [categories](int index) {
        PanelClient* panel = clientPanel();
        if (panel && index >= 0) {
            panel->onGaugeCategorySelected(categoryAt(categories, index));
        }
    });
    categories->setCurrentIndex(0);
    onGaugeCategorySelected(gaugeCategories[0]);
}

void PanelClient::onGaugeCategorySelected(const std::string& category) {
    auto* scrollbar = uiContext->get<QScrollBar>("GAUGE_SCROLLBAR");
    auto* rows = uiContext->get<QWidget>("GAUGE_PANEL");
    if (!scrollbar || !rows) {
        return;
    }
    scrollbar->setValue(0);
    gaugeScrollValue = 0;
    for (QWidget* child : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    int y = 10;
    for (GuiGauge* editor : uiContext->getGuiGauges()) {
        if (editor->getSection() == category) {
            y = editor->buildEditor(rows, y);
        }
    }
    // the rows' end is the scrolled length; the visible part is the panel's height
    rows->resize(panelWidth, std::max(y, panelHeight));
    // New rows join the end of the focus chain, after "Apply": Tab from the panel goes through the rows
    // first, and "Apply" follows the last of them.
    const QList<QWidget*> built = rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* apply = uiContext->get<QPushButton>("btnApply");
    if (!built.isEmpty() && apply) {
        QWidget::setTabOrder(built.back(), apply);
    }
    rows->setFocus();
}

void PanelClient::onGaugeScroll(int value) {
    gaugeScrollValue = value;
}

void PanelClient::applyGauges() {
    auto* categories = uiContext->get<QTabBar>("GAUGE_TABS");
    if (!categories || categories->currentIndex() < 0) {
        return;
    }
    const std::string category = categoryAt(categories, categories->currentIndex());
    std::vector<GuiGauge*> editors;
    for (GuiGauge* editor : uiContext->getGuiGauges()) {
        if (editor->getSection() == category) {
            editors.push_back(editor);
        }
    }
    // The windows the gauges lie on before and after the saves: a masked window that a gauge left, removed
    // or moved, needs a new mask as much as the one it came to.
    std::vector<std::string> touched;
    const auto noteWindows = [&] {
        for (GuiGauge* editor : editors) {
            const std::string window = layoutDocument.getValue(editor->getGaugeId(), "window");
            if (window != missingText && std::find(touched.begin(), touched.end(), window) == touched.end()) {
                touched.push_back(window);
            }
        }
    };
    noteWindows();
    // A refused row says why itself and does not stop the others.
    for (GuiGauge* editor : editors) {
        editor->save();
    }

    const std::string path = layoutPath();
    bool saved = false;
    {
        const auto held = layoutDocument.lock();
        saved = layoutDocument.save(path);
        if (saved) {
            layoutDocument.load(path);
        }
    }
    if (!saved) {
        // Reading the old file back would throw the edits away: they stay in the document for another try.
        const std::string text = "Could not save the layout file " + path + ".";
        writeLog(LogGeneral, text);
        showMessage(text, platform::MessageIconError);
        return;
    }

    noteWindows();
    for (const std::string& window : touched) {
        const tinyxml2::XMLElement* entry = nullptr;
        {
            const auto held = layoutDocument.lock();
            entry = windowEntry(window);
            if (!entry || !endsWith(getChildText(entry, "background"), ".png")) {
                continue;
            }
        }
        std::error_code ignored;
        if (const std::optional<std::string> picture = maskPicturePath(window)) {
            std::filesystem::remove(*picture, ignored);
            std::filesystem::remove(*maskRegionPath(window), ignored);
        }
        createWindowMask(entry, window, true);
    }
}
