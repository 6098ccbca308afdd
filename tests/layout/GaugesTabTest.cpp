/*
 * Works the Gauges page of the Client tab through its real widgets, found by object name, and then
 * checks what reached the disk. The usual path is to select the Gauges sub-tab, pick a category,
 * edit the rows and press btnApply, which writes the layout file and the mask pictures of masked
 * windows. Message boxes are collected in boxes, so a test can tell success from a reported
 * failure. The page reads the layout file when it is opened, so files are prepared before the
 * sub-tab is selected.
 */
#include "tests/editors/EditorFixture.h"

#include "ui/UIWindow.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/PanelClient.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using editortest::EditorTest;
namespace fs = std::filesystem;

// The Client tab opened from the main-tab handler, as a pilot reaches it.
class GaugesTab : public EditorTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base method only leaves that method, so it has to be checked here
        // for this one to stop too.
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        folder.write("conf/KIVO64.xml", "<APPS><Client><layout>my.layout.xml</layout></Client></APPS>");
        // The configuration names the layout file, so it must be loaded before the tab is opened.
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        PanelClient::registerClientTab();
        onTabSelected("Client");
        ASSERT_NE(dynamic_cast<PanelClient*>(currentPanel), nullptr);
        // Widgets can only take the keyboard focus in a window that is shown.
        window->show();
    }
    void TearDown() override {
        // The panel goes first, while the configuration and the base fixture's window still exist.
        deleteCurrentPanel();
        configDocument.clear();
        EditorTest::TearDown();
    }
    static void select(QTabBar* strip, const std::string& text) {
        ASSERT_NE(strip, nullptr);
        for (int index = 0; index < strip->count(); ++index) {
            if (strip->tabText(index).toStdString() == text) {
                // Switching the index makes the page change, and the event loop then runs once so
                // that queued work is done before the caller looks for widgets. Selecting the tab
                // that is already current changes nothing.
                strip->setCurrentIndex(index);
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << text;
    }
    void type(const std::string& name, const std::string& text) {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        // The old text is removed and the new one typed key by key, so the box's input rules apply
        // as they do for a user; setting the text directly would bypass them.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    void click(const std::string& name) {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name;
        // Clicks near the left end, where a check box has its tick; the middle of a wide widget
        // could lie beside the part that reacts.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
    }
    std::string saved(const std::string& section, const std::string& key) const {
        // A new document read from disk, since layoutDocument in memory would show edits that were
        // never written.
        ConfigDocument file;
        file.load(folder.file("layouts/my.layout.xml"));
        return file.getValue(section, key);
    }
    int rowCount() const {
        // Counts direct children only, so the parts inside a child widget do not add to the
        // number.
        return find("GAUGE_PANEL")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
    }
};

TEST_F(GaugesTab, TickSetApplyWritesTheLayoutAndTheMask) {
    auto* strip = uiContext->getTopLevel<QTabBar>("MAIN_TABS");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->count(), 4);
    EXPECT_EQ(strip->tabText(0), "Extractions");
    EXPECT_EQ(strip->currentIndex(), 0);
    EXPECT_EQ(strip->pos(), QPoint(0, 22));
    EXPECT_EQ(gridStep, 10);
    ASSERT_FALSE(monitorList.empty());
    EXPECT_EQ(monitorList.front().index, 1);

    select(strip, "Gauges");
    auto* categories = find<QTabBar>("GAUGE_TABS");
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->tabText(categories->currentIndex()), "MFD && HUD") << "shown with a plain &";
    EXPECT_EQ(find("chkTHIRD_MFD")->pos(), QPoint(0, 10));
    select(categories, "EW");
    // An empty category must clear the page completely: the row of the category shown before is
    // gone as well.
    EXPECT_EQ(rowCount(), 0) << "no editor of this category";
    EXPECT_EQ(find("chkTHIRD_MFD"), nullptr);
    EXPECT_EQ(find("GAUGE_PANEL")->mapTo(find("MAIN_PANEL"), QPoint(0, 0)), QPoint(40, 45));
    EXPECT_EQ(find("btnApply")->pos(), QPoint(520, 480));

    select(categories, "Flight instruments");
    EXPECT_EQ(find("chkALT")->pos(), QPoint(0, 10));
    // The first row starts at 10 and the second at 120, so a row is 110 high.
    EXPECT_EQ(find("chkHSI")->pos(), QPoint(0, 120)) << "the second row starts where the first ended";

    click("chkALT");
    ASSERT_TRUE(find<QCheckBox>("chkALT")->isChecked());
    type("txtALTPosX", "210");
    // The letter is typed on purpose and must not reach the file.
    type("txtALTPosY", "40x");
    type("txtALTWidth", "80");
    type("txtALTHeight", "80");
    auto* windows = find<QComboBox>("comboALT");
    // Were PANEL missing, findText would return -1 and leave the box without a choice, and the
    // check of the saved window would fail.
    windows->setCurrentIndex(windows->findText("PANEL"));
    auto* hsiWindows = find<QComboBox>("comboHSI");
    hsiWindows->setCurrentIndex(hsiWindows->findText("PANEL"));
    click("btnApply");

    // The message after << is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    EXPECT_EQ(saved("ALT", "posx"), "210");
    EXPECT_EQ(saved("ALT", "posy"), "40") << "the box takes digits only";
    EXPECT_EQ(saved("ALT", "width"), "80");
    EXPECT_EQ(saved("ALT", "window"), "PANEL");
    EXPECT_EQ(saved("ALT", "visible"), "true");
    EXPECT_EQ(saved("HSI", "window"), "PANEL");
    // No row edits this key; it survives only if saving changes single values and does not write
    // the section anew.
    EXPECT_EQ(saved("HSI", "ref"), "7") << "keys of the display client stay";
    EXPECT_EQ(saved("HYDPRESSA", "window"), "KIVO") << "other categories are left alone";

    // Both gauges lie on the masked window: its mask shows them; the unmasked window gets none.
    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(folder.file("images/my.layout_PANEL.png")));
    // The altimeter lies at (210, 40) and is 80 wide and high, so its middle is (250, 80).
    EXPECT_EQ(mask.getPixel(250, 80), sf::Color::Black) << "the altimeter's disc";
    // Two pixels in from the corner is about 54 pixels from the middle, well outside a disc of
    // radius 40.
    EXPECT_EQ(mask.getPixel(212, 42).a, 0) << "its transparent corner";
    EXPECT_EQ(mask.getPixel(100, 60), sf::Color::Black) << "the HSI's square";
    EXPECT_FALSE(fs::exists(folder.file("images/my.layout_KIVO.png")));

    // A sub-tab switch rebuilds the page from the file: the rows show what was applied.
    select(strip, "Misc");
    // The old page has to be gone, so that the rows checked below were built again from the file.
    EXPECT_EQ(find("GAUGE_PANEL"), nullptr);
    select(strip, "Gauges");
    select(find<QTabBar>("GAUGE_TABS"), "Flight instruments");
    EXPECT_TRUE(find<QCheckBox>("chkALT")->isChecked());
    EXPECT_EQ(find<QLineEdit>("txtALTPosX")->text(), "210");
    EXPECT_EQ(find<QScrollBar>("GAUGE_SCROLLBAR")->value(), 0);
}

TEST_F(GaugesTab, AFailedSaveIsReportedAndKeepsTheEdits) {
    select(uiContext->getTopLevel<QTabBar>("MAIN_TABS"), "Gauges");
    select(find<QTabBar>("GAUGE_TABS"), "Flight instruments");
    type("txtHSIPosX", "77");
    // a folder where the file was: the write cannot replace it
    fs::remove(folder.file("layouts/my.layout.xml"));
    fs::create_directory(folder.file("layouts/my.layout.xml"));
    click("btnApply");
    // Exactly one box: a single failed save must not be reported twice.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("Could not save the layout file"), std::string::npos);
    // Read from memory this time, because the file could not be written.
    EXPECT_EQ(layoutDocument.getValue("HSI", "posx"), "77") << "nothing was read over the edit";
}

TEST_F(GaugesTab, ALayoutThatDoesNotLoadSendsThePilotToMisc) {
    // The file was still there when SetUp opened the tab, so it is selecting Gauges that runs into
    // the missing layout.
    fs::remove(folder.file("layouts/my.layout.xml"));
    auto* strip = uiContext->getTopLevel<QTabBar>("MAIN_TABS");
    select(strip, "Gauges");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Could not load layout file, choose another");
    // The test selected Gauges; the strip has moved on to Misc by itself.
    EXPECT_EQ(strip->tabText(strip->currentIndex()), "Misc");
    EXPECT_EQ(find("GAUGE_TABS"), nullptr);
}

TEST_F(GaugesTab, APilotTicksAndAppliesAGaugeWithTheKeyboard) {
    select(uiContext->getTopLevel<QTabBar>("MAIN_TABS"), "Gauges");
    select(find<QTabBar>("GAUGE_TABS"), "Flight instruments");
    // Without an active window there is no focus widget, and the two helpers below would have
    // nothing to work on.
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(QApplication::focusWidget(), find("GAUGE_PANEL"));
    // The focus widget is looked up anew for each key, since Tab moves it.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto focused = [] { return QApplication::focusWidget()->objectName().toStdString(); };

    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "chkALT") << "the first row comes first, not Apply";
    press(Qt::Key_Space);
    ASSERT_TRUE(find<QCheckBox>("chkALT")->isChecked());
    for (const char* name : {"chkALTVisible", "comboALT", "txtALTPosX"}) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), name);
    }
    // Selecting the whole text first makes 33 replace what the box held instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "33");
    // past the last row's last box lies Apply
    std::vector<std::string> visited;
    // The limit of 20 ends the walk if Apply cannot be reached by Tab, and the assertion after the
    // loop then fails.
    for (int step = 0; step < 20 && focused() != "btnApply"; ++step) {
        press(Qt::Key_Tab);
        visited.push_back(focused());
    }
    ASSERT_EQ(focused(), "btnApply");
    // The last entry is btnApply itself, so the one before it is the last box of the last row.
    // at() throws if the walk was too short to have one.
    EXPECT_EQ(visited.at(visited.size() - 2), "chkHSIShowBezel");
    press(Qt::Key_Space);

    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(saved("ALT", "posx"), "33");
    // The window box was only passed with Tab, so the value it already showed is what gets saved.
    EXPECT_EQ(saved("ALT", "window"), "KIVO");
}

TEST_F(GaugesTab, AMaskedWindowThatGaugesLeftGetsItsMaskRebuilt) {
    std::string onPanel = editortest::layout;
    onPanel.replace(onPanel.find("<window>KIVO</window><type>analog"), 20, "<window>PANEL</window>");
    // Puts the altimeter at the top left with its middle at (20, 20), the first spot checked in
    // the mask below.
    onPanel += "<ALT><width>40</width><height>40</height><posx>0</posx><posy>0</posy><visible>true</visible>"
               "<window>PANEL</window></ALT>";
    folder.write("layouts/my.layout.xml", onPanel);
    sf::Image stale;
    // Opaque all over, so a transparent pixel afterwards can only come from a mask that was
    // written again.
    stale.create(300, 200, sf::Color::Black);
    ASSERT_TRUE(stale.saveToFile(folder.file("images/my.layout_PANEL.png")));

    select(uiContext->getTopLevel<QTabBar>("MAIN_TABS"), "Gauges");
    select(find<QTabBar>("GAUGE_TABS"), "Flight instruments");
    // Confirms that the changed layout was read; otherwise moving the HSI away would test nothing.
    ASSERT_EQ(find<QComboBox>("comboHSI")->currentText(), "PANEL");
    click("chkALT");
    ASSERT_FALSE(find<QCheckBox>("chkALT")->isChecked());
    find<QComboBox>("comboHSI")->setCurrentIndex(find<QComboBox>("comboHSI")->findText("KIVO"));
    click("btnApply");

    EXPECT_TRUE(boxes.boxes().empty());
    // Unticking a gauge stores the word NULL as its window and keeps the entry.
    EXPECT_EQ(saved("ALT", "window"), "NULL");
    EXPECT_EQ(saved("HSI", "window"), "KIVO");
    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(folder.file("images/my.layout_PANEL.png")));
    // After the change no gauge of this page lies on PANEL, yet its mask must still be rebuilt, or
    // the old shapes would stay.
    EXPECT_EQ(mask.getPixel(20, 20).a, 0) << "the removed altimeter left no shape";
    EXPECT_EQ(mask.getPixel(150, 100).a, 0) << "the moved HSI left no shape";
    EXPECT_FALSE(fs::exists(folder.file("images/my.layout_KIVO.png"))) << "an unmasked window gets none";
}

TEST_F(GaugesTab, TheWheelOverTheRowsScrollsByTheScrollAmount) {
    select(uiContext->getTopLevel<QTabBar>("MAIN_TABS"), "Gauges");
    select(find<QTabBar>("GAUGE_TABS"), "Flight instruments");
    auto* rows = find("GAUGE_PANEL");
    // Two rows may fit without scrolling; the added height gives the scrollbar room to move.
    rows->resize(rows->width(), 2000);
    auto* scrollbar = find<QScrollBar>("GAUGE_SCROLLBAR");
    QWidget* viewport = find<QScrollArea>("GAUGE_AREA")->viewport();
    const auto wheel = [&](int notches) {
        const QPointF at(50, 50);
        // A notch is 120 units, and a negative value means turning the wheel towards the user,
        // which scrolls down.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event goes to the viewport, where a scroll area receives its wheel input, and is
        // handled before sendEvent returns, so the value can be read at once.
        QCoreApplication::sendEvent(viewport, &event);
    };
    wheel(-1);
    EXPECT_EQ(scrollbar->value(), 60) << "one notch down";
    EXPECT_EQ(gaugeScrollValue, 60);
    wheel(-2);
    EXPECT_EQ(scrollbar->value(), 180);
    // Five notches up from 180 would give 180 - 300 = -120, which the scrollbar holds at 0.
    wheel(5);
    EXPECT_EQ(scrollbar->value(), 0) << "never above the top";
}

} // namespace
