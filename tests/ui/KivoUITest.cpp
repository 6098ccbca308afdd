/*
 * Exercises KivoUI through real Qt widgets: making them with house sizes, finding them by name,
 * dimming, removing and listing them, and keeping the gauge editors. Most tests share a fixture
 * with a window, a KivoUI and a main panel, in a program folder that has neither font nor gauge
 * list. The tests that need such files make their own folder and copy the files in before they
 * construct a KivoUI. Input is simulated with QTest, and deferred deletions are run by hand
 * because no event loop is running.
 */
#include "UiTestApp.h"

#include "TempFolder.h"
#include "foundation/Log.h"
#include "ui/KivoUI.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The editor class belongs to the gauge editors; the list's ownership is seen through what each editor
// pointer keeps alive.
struct EditorLife {
    EditorLife() { ++alive; }
    ~EditorLife() { --alive; }
    // One count for the whole process, compared with absolute numbers, so a test must leave it at
    // 0.
    static inline int alive = 0;
};

// A widget without an effect counts as fully opaque, so the tests accept either way of restoring
// it: removing the effect or setting it to 1.0.
qreal opacityOf(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// The order of the members matters. The program folder must be in place before KivoUI looks for
// its files, and the application must exist before the first QWidget. In the other direction,
// context is destroyed before the window it was given.
class KivoUITest : public ::testing::Test {
protected:
    KivoUITest() {
        window.resize(640, 550);
        context = std::make_unique<KivoUI>(&window);
        // The panel starts at 22 and is 528 high, so it reaches exactly the window's bottom edge
        // at 550.
        mainPanel = context->createPanel(&window, "MAIN_PANEL", 0, 22, 640, 528);
    }
    // The factory is static and would otherwise carry over into the next test.
    ~KivoUITest() override { KivoUI::setGuiGaugeFactory({}); }

    TempProgramFolder folder;
    QApplication& app = uiTestApp();
    QWidget window;
    std::unique_ptr<KivoUI> context;
    QWidget* mainPanel = nullptr;
};

TEST_F(KivoUITest, FactoryAppliesHouseSizes) {
    // The numbers are width, x and y. The box is placed 5 pixels above the y it is given, so 100
    // becomes 95, and its height is always 25.
    QLineEdit* edit = context->createEditBox(mainPanel, "", "port", "txtPort", 120, 30, 100);
    EXPECT_EQ(edit->geometry(), QRect(30, 95, 120, 25));
    EXPECT_EQ(edit->placeholderText(), "port");
    EXPECT_EQ(edit->font().pixelSize(), 15);

    // Without a parent the button goes straight into the window, which is where getTopLevel looks.
    QPushButton* topLevel = context->createButton(nullptr, "Apply", "btnApply", 10, 20);
    EXPECT_EQ(topLevel->parentWidget(), &window);
    EXPECT_EQ(topLevel->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(context->getTopLevel<QPushButton>("btnApply"), topLevel);

    QComboBox* combo = context->createComboBox(mainPanel, "comboDirs", 200, 5, 6);
    EXPECT_EQ(combo->geometry(), QRect(5, 6, 200, 20));
    EXPECT_EQ(combo->maxVisibleItems(), 10);

    QCheckBox* check = context->createCheckBox(mainPanel, "Windowed", "chkWindowed", true, 40, 50);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->pos(), QPoint(40, 50));
    EXPECT_EQ(check->height(), 20);
    QRadioButton* radio = context->createRadioButton(mainPanel, "Local", "radLocal", false, 40, 80);
    EXPECT_FALSE(radio->isChecked());
    EXPECT_EQ(radio->height(), 20);

    EXPECT_TRUE(context->createLabel(mainPanel, "Port", 1, 2, "lblPort")->toolTip().isEmpty());
    EXPECT_EQ(context->createLabel(mainPanel, "Port", 1, 2, "lblTip", "TCP port")->toolTip(), "TCP port");
}

TEST_F(KivoUITest, LookupsFindTheNewestWidgetOfTheKindAsked) {
    QWidget* inner = context->createPanel(mainPanel, "inner", 0, 0, 100, 100);
    QPushButton* older = context->createButton(mainPanel, "A", "dup", 0, 0);
    // made later, deeper and in a container made earlier: still the one found
    QPushButton* newer = context->createButton(inner, "B", "dup", 0, 0);
    EXPECT_EQ(context->get<QPushButton>("dup"), newer);
    EXPECT_EQ(context->getWidget("dup"), newer);
    // Both buttons lie below the main panel, and getTopLevel does not descend into panels.
    EXPECT_EQ(context->getTopLevel<QPushButton>("dup"), nullptr);

    context->removeWidget("dup");
    EXPECT_EQ(context->get<QPushButton>("dup"), newer) << "removeWidget searches the top level only";
    // Deleted directly, behind the context's back: the lookup must then fall back to the older
    // button and not return a stale pointer.
    delete newer;
    EXPECT_EQ(context->get<QPushButton>("dup"), older);

    context->createButton(mainPanel, "Apply", "btnApply", 0, 0);
    EXPECT_EQ(context->get<QLineEdit>("btnApply"), nullptr);
    EXPECT_EQ(context->get<QPushButton>("missing"), nullptr);
    // a newer widget of another kind hides the older one of the same name
    context->createLabel(mainPanel, "x", 0, 0, "btnApply");
    EXPECT_EQ(context->get<QPushButton>("btnApply"), nullptr);
}

TEST_F(KivoUITest, EnableAndDisableSetOpacity) {
    QPushButton* button = context->createButton(mainPanel, "Run", "btnRun", 0, 0);
    context->disableWidget("btnRun");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(button), 0.5);
    context->enableWidget("btnRun");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(button), 1.0);

    // Opacity follows the context's own calls, not Qt's enabled state, so a dimmed widget can be
    // enabled and still look dimmed.
    context->dimWidget(button);
    button->setEnabled(true);
    EXPECT_DOUBLE_EQ(opacityOf(button), 0.5) << "a plain enable keeps the opacity";
    // Unknown names must be ignored without a crash; there is nothing else to check.
    context->enableWidget("nothing");
    context->disableWidget("nothing");
}

TEST_F(KivoUITest, EditTextByName) {
    context->createEditBox(mainPanel, "1", "", "txtRefresh", 50, 0, 0);
    context->setEditNumber("txtRefresh", -42);
    EXPECT_EQ(context->getEditText("txtRefresh"), "-42");
    // Setting the text leaves the cursor at its end, so the typed 7 is appended and -42 becomes
    // -427.
    QTest::keyClicks(context->get<QLineEdit>("txtRefresh"), "7");
    EXPECT_EQ(context->getEditText("txtRefresh"), "-427");
    context->setEditText("txtRefresh", "abc");
    EXPECT_EQ(context->getEditText("txtRefresh"), "abc");
    EXPECT_EQ(context->getEditText("txtMissing"), "");
}

TEST_F(KivoUITest, WidgetRemovedFromItsOwnSignalDisappearsAtOnce) {
    QPushButton* button = context->createButton(nullptr, "Close", "btnClose", 0, 0);
    QPointer<QPushButton> watched(button);
    // Starts as true so that the test fails if the click never reaches the handler.
    bool foundDuringSignal = true;
    QObject::connect(button, &QPushButton::clicked, [&] {
        // The button is still emitting its signal here, so it cannot be destroyed yet; it must
        // only stop being found by name.
        context->removeWidget("btnClose");
        foundDuringSignal = context->getWidget("btnClose") != nullptr;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(foundDuringSignal);
    // Deferred deletions wait for an event loop, so they are delivered explicitly before checking
    // that the button is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(KivoUITest, ClearMainPanelRemovesItsWidgetsOnly) {
    context->createButton(mainPanel, "Run", "btnRun", 0, 0);
    context->createPanel(mainPanel, "sub", 0, 0, 10, 10);
    context->createButton(nullptr, "Top", "btnTop", 0, 0);
    // Clears what is inside the main panel, nested panels included, while the panel itself and its
    // siblings in the window stay.
    context->clearMainPanel();
    EXPECT_EQ(context->getWidget("btnRun"), nullptr);
    EXPECT_EQ(context->getWidget("sub"), nullptr);
    EXPECT_NE(context->getWidget("btnTop"), nullptr);
    EXPECT_EQ(context->getTopLevel<QWidget>("MAIN_PANEL"), mainPanel);
}

TEST_F(KivoUITest, ListBoxReportsSelectionAndItsLoss) {
    ListBox* list = context->createListBox(mainPanel, "listApplications", 0, 0, 200, 100);
    EXPECT_EQ(context->get<ListBox>("listApplications"), list);
    list->addItem("* Alpha", "a");
    list->addItem("Beta", "b");
    QSignalSpy spy(list, &ListBox::itemSelected);

    // Item rectangles are relative to the viewport, so the click has to go there and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "Beta");
    EXPECT_EQ(list->getSelectedItemId(), "b");

    // Removing the selected item must report the loss exactly once, with an empty text; takeFirst
    // had emptied the spy, so the count starts again from 0.
    EXPECT_TRUE(list->removeItemById("b"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "");

    EXPECT_TRUE(list->setSelectedItemById("a"));
    EXPECT_TRUE(list->changeItemById("a", "Alpha"));
    EXPECT_EQ(list->getItems(), std::vector<std::string>{"Alpha"});
    // Drops whatever selecting and renaming reported, so that the next count belongs to
    // removeAllItems alone.
    spy.clear();
    list->removeAllItems();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "");
    EXPECT_FALSE(list->setSelectedItem("Alpha"));
    EXPECT_EQ(list->getSelectedItem(), "");
}

TEST_F(KivoUITest, MissingFontIsLoggedAndMissingEditorListFindsNothing) {
    // The fixture's folder has no font, so constructing the KivoUI has already written the message
    // to this folder's log.
    std::ifstream log(logFilePath(LogGeneral));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Unable to load gui font"), std::string::npos);
    EXPECT_FALSE(context->getGuiGaugesXml().loaded());
    EXPECT_EQ(context->findGuiGauge("Left MFD"), nullptr);
    EXPECT_EQ(context->getGuiGaugeText("Left MFD", "bezel"), "NULL");
}

TEST(KivoUIGuiGauges, LookupsAndOwnedEditors) {
    uiTestApp();
    TempProgramFolder folder;
    std::filesystem::copy_file(KIVO_TEST_FIXTURES "/guigauges-lookups.xml",
                               folder.file("conf/guigauges.xml"));
    QWidget window;
    KivoUI context(&window);

    // of two entries with one name the first answers
    EXPECT_EQ(context.getGuiGaugeText("Left MFD", "bezel"), "mfd_bezel.png");
    EXPECT_EQ(context.getGuiGaugeAttribute("Left MFD", "bezel", "type"), "electronic");
    // An attribute the element lacks reads as \"\", while asking about an entry that is not in the
    // list reads as \"NULL\".
    EXPECT_EQ(context.getGuiGaugeAttribute("Left MFD", "bezel", "absent"), "");
    EXPECT_EQ(context.getGuiGaugeText("Left MFD", "back"), "");
    EXPECT_EQ(context.getGuiGaugeText("Left MFD", "digital"), "NULL");
    EXPECT_EQ(context.getGuiGaugeAttribute("Nobody", "bezel", "type"), "NULL");
    // an element of another name after the first entry is an entry too
    EXPECT_EQ(context.getGuiGaugeAttribute("Oil pressure", "digital", "shape"), "arc");

    std::vector<std::string> names;
    std::vector<GuiGauge*> made;
    // Called once for each entry, two of the same name included; returning null declines the
    // entry.
    KivoUI::setGuiGaugeFactory([&](const tinyxml2::XMLElement& entry) -> std::shared_ptr<GuiGauge> {
        names.push_back(entry.Attribute("name"));
        if (names.back() == "Oil pressure") {
            return nullptr;
        }
        // a stand-in pointer, never dereferenced: it keeps its EditorLife alive
        auto life = std::make_shared<EditorLife>();
        made.push_back(reinterpret_cast<GuiGauge*>(life.get()));
        // This shared_ptr shares ownership of life but hands out the other pointer, so
        // EditorLife::alive falls exactly when the context lets go of the editor.
        return std::shared_ptr<GuiGauge>(life, made.back());
    });
    context.createGuiGauges();
    EXPECT_EQ(names, (std::vector<std::string>{"Left MFD", "Left MFD", "Oil pressure"}));
    EXPECT_EQ(context.getGuiGauges(), made) << "file order; a declined entry is left out";
    EXPECT_EQ(EditorLife::alive, 2);
    // names and made now grow by a second pass, and the pointers from the first are stale, so only
    // the number alive is compared from here on.
    context.createGuiGauges();
    EXPECT_EQ(EditorLife::alive, 2) << "a rebuild destroys the earlier editors";
    context.clearGuiGauges();
    EXPECT_EQ(EditorLife::alive, 0);
    EXPECT_TRUE(context.getGuiGauges().empty());
    // The factory refers to local variables of this test and there is no fixture to reset it, so
    // it must be cleared before they go out of scope.
    KivoUI::setGuiGaugeFactory({});
}

TEST(KivoUIShipped, FontAndStyleSheetLoad) {
    uiTestApp();
    TempProgramFolder folder;
    std::filesystem::create_directories(folder.file("fonts"));
    // Both files must be there before the KivoUI is made, as the font and style sheet are checked
    // right after its construction.
    for (const char* file : {"fonts/segoeui.ttf", "conf/gui.qss"}) {
        std::filesystem::copy_file(std::string(KIVO_PROGRAM_DIR) + "/" + file, folder.file(file));
    }
    QWidget window;
    KivoUI context(&window);
    // The family name comes from inside the font file, not from the name of the file.
    EXPECT_EQ(window.font().family(), "DejaVu Sans");
    EXPECT_EQ(window.font().pixelSize(), 15);
    EXPECT_TRUE(window.styleSheet().contains("QPushButton"));
    std::ifstream log(logFilePath(LogGeneral));
    std::stringstream text;
    text << log.rdbuf();
    // The counterpart of the missing font test: the folder is fresh, so the log holds only what
    // this KivoUI caused.
    EXPECT_EQ(text.str().find("Unable to load gui font"), std::string::npos);
}

TEST(KivoUIGuiGauges, ShippedListNamesEveryEntry) {
    ConfigDocument list(std::string(KIVO_PROGRAM_DIR) + "/conf/guigauges.xml");
    ASSERT_TRUE(list.loaded());
    int entries = 0;
    // Starts at the first guigauge but then takes siblings of any name, since those count as
    // entries too.
    for (const auto* entry = list.FirstChildElement("guigauges")->FirstChildElement("guigauge"); entry;
         entry = entry->NextSiblingElement()) {
        ++entries;
        EXPECT_NE(entry->Attribute("class"), nullptr);
        EXPECT_NE(entry->Attribute("section"), nullptr);
        EXPECT_NE(entry->Attribute("name"), nullptr);
    }
    // Without this an empty list would pass, as the loop would check nothing.
    EXPECT_GT(entries, 0);
}

} // namespace
