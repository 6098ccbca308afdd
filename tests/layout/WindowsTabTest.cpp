/*
 * Drives the Client tab of the configuration window as a user would, with clicks and typed keys,
 * and checks the form, the files on disk and the display client. SetUp builds a temporary program
 * folder, loads its configuration, creates the window and its panel and opens the Windows page;
 * tests for other pages switch the tab first. The buttons work on global documents and on the
 * current panel, so results are often checked by reading the files again. TearDown clears these
 * globals, since the next test builds them anew.
 */
#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/ui/UiTestApp.h"

#include "foundation/ConfigDocument.h"
#include "platform/MessageBox.h"
#include "runtime/GaugeButton.h"
#include "runtime/KIVO_client.h"
#include "runtime/WindowEntry.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/layout/ClientState.h"
#include "ui/layout/OverlayEditor.h"
#include "ui/layout/PanelClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Left has a picture name as its background and no antialias element, while Right has a colour and
// an antialias element; the tests of masking and of saving rest on these differences.
const std::string layout =
    "<WINDOWS>"
    "<WINDOW><name>KIVO</name><width>800</width><height>600</height><posx>0</posx><posy>0</posy>"
    "<fullscreen>false</fullscreen><border>true</border><visible>true</visible><background>2f3438</"
    "background>"
    "<antialias>false</antialias><image></image></WINDOW>"
    "<WINDOW><name>Right</name><width>300</width><height>200</height><posx>400</posx><posy>20</posy>"
    "<fullscreen>false</fullscreen><border>true</border><visible>true</visible><background>112233</"
    "background>"
    "<image>/tmp/back.png</image><antialias>false</antialias></WINDOW>"
    "<WINDOW><name>Left</name><width>300</width><height>200</height><posx>10</posx><posy>20</posy>"
    "<fullscreen>false</fullscreen><border>false</border><visible>true</visible><background>Left.png</"
    "background>"
    "<image>/tmp/over.png</image></WINDOW>"
    "</WINDOWS><MISC><version>1.2</version></MISC>";

// The Client tab's Windows page in a configuration window of its own, over the layout above.
class WindowsTab : public ::testing::Test {
protected:
    // Display, application and the Client tab's registration are process-wide, so they are made
    // once for the suite; SetUp's onTabSelected("Client") needs the registration.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        uiTestApp();
        PanelClient::registerClientTab();
    }

    void SetUp() override {
        // The install folder is a global too: it is kept for TearDown and emptied so that the page
        // sees no simulator, whatever the machine has.
        previousFalconFolder = falconFolder();
        setFalconFolder("");
        folder.write("conf/KIVO64.xml", "<APPS><Client refreshRate=\"60\"><server>local</server>"
                                        "<layout>cockpit.xml</layout></Client></APPS>");
        folder.write("layouts/cockpit.xml", layout);
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        // the font and look the program ships, so that captions take their real widths
        for (const char* file : {"fonts/segoeui.ttf", "conf/gui.qss"}) {
            // Done before the interface is created, so that the widgets find the files when they
            // are built.
            fs::create_directories(fs::path(folder.file(file)).parent_path());
            fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/" + file, folder.file(file),
                          fs::copy_options::overwrite_existing);
        }
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Client");
        ASSERT_NE(dynamic_cast<PanelClient*>(currentPanel), nullptr);
        window->show();
        // Index 2 is the Windows page, and the assertion on the list confirms it, since the tests
        // dereference list() unchecked.
        uiContext->getTopLevel<QTabBar>("MAIN_TABS")->setCurrentIndex(2);
        ASSERT_NE(list(), nullptr);
    }

    void TearDown() override {
        // The client is stopped here as well because a failed assertion may leave a test before
        // its own stop. The panel goes before the context and the window that hold its widgets.
        KIVO_client::instance().stop();
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        configDocument.clear();
        layoutDocument.clear();
        setFalconFolder(previousFalconFolder);
    }

    ListBox* list() { return uiContext->get<ListBox>("listWindows"); }
    QLineEdit* box(const char* name) { return uiContext->get<QLineEdit>(name); }
    QCheckBox* check(const char* name) { return uiContext->get<QCheckBox>(name); }
    // A click on a disabled button would be dropped silently, so the button is checked first. A
    // failed assertion leaves only this helper, and the test goes on.
    void press(const char* name) {
        QPushButton* button = uiContext->get<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Selecting the old text first makes the typed keys replace it; sending keys rather than
    // setting the text lets the field's own input handling run.
    void type(const char* name, const QString& text) {
        QLineEdit* edit = box(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void select(const std::string& item) { ASSERT_TRUE(list()->setSelectedItem(item)) << item; }

    SimulatorAreasLock areas;
    TempProgramFolder folder;
    std::unique_ptr<QWidget> window;
    std::string previousFalconFolder;
};

TEST_F(WindowsTab, AMaskedWindowAfterAnUnmaskedOneEmptiesTheColourRow) {
    EXPECT_EQ(list()->getItems(), std::vector<std::string>({"KIVO", "Right", "Left"}));
    EXPECT_FALSE(box("txtWindowWidth")->isEnabled()) << "idle: the form is dimmed";
    select("Right");
    EXPECT_EQ(box("txtWindowColor")->text(), "112233");
    QLabel* swatch = uiContext->get<QLabel>("canvasColor");
    ASSERT_TRUE(swatch->isVisible());
    // Pixel (5, 5) lies inside the swatch, and the text 112233 splits into the hex pairs 11, 22
    // and 33 for red, green and blue.
    EXPECT_EQ(swatch->pixmap().toImage().pixelColor(5, 5), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(uiContext->get<QPushButton>("btnEditWindow")->isEnabled());

    select("Left");
    EXPECT_TRUE(check("chkWindowMasked")->isChecked());
    EXPECT_EQ(box("txtWindowColor")->text(), "") << "the Masked handler empties the colour";
    EXPECT_EQ(box("txtWindowImage")->text(), "/tmp/over.png") << "the image is filled again after it";
    EXPECT_FALSE(swatch->isVisible());
    EXPECT_EQ(box("txtWindowX")->text(), "10");
    EXPECT_EQ(box("txtWindowMonitor")->text(), "1");
}

// The colour row's caption shows whole in the shipped font; the box, swatch and button keep their spacing.
TEST_F(WindowsTab, TheColourCaptionShowsWhole) {
    QLabel* caption = uiContext->get<QLabel>("lblWindowColor");
    ASSERT_NE(caption, nullptr);
    // QFontInfo reports the font really in use, where QFont would give back the one asked for.
    EXPECT_EQ(QFontInfo(caption->font()).family(), "DejaVu Sans") << "the shipped font is in use";
    // The caption ends at its left edge plus the advance of its text, whatever width the label
    // has, so text longer than the label still counts in full.
    const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    QWidget* colour = box("txtWindowColor");
    EXPECT_LT(captionEnd, colour->x());
    EXPECT_EQ(colour->y(), 305);
    EXPECT_EQ(uiContext->getWidget("canvasColor")->pos(), colour->pos() + QPoint(90, 0));
    EXPECT_EQ(uiContext->getWidget("btnChooseColor")->pos(), colour->pos() + QPoint(125, -3));
}

// A pilot without a mouse: after "Create new" Tab leads from the name through the sizes and places, and
// Space on "Save" stores what was typed.
TEST_F(WindowsTab, TheNewWindowFormIsFilledWithTabAndSavedWithSpace) {
    MessageRecorder messages(platform::AnswerOk);
    window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key events below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press("btnWindowCreateNew");
    ASSERT_EQ(QApplication::focusWidget(), box("txtNewWindowName"));
    QTest::keyClicks(QApplication::focusWidget(), "Keys");
    // The rows stand in tab order; a field added or moved in the form breaks the chain at the row
    // named in the failure.
    const struct {
        const char* box;
        const char* text;
    } fields[] = {
        {"txtWindowWidth", "640"}, {"txtWindowHeight", "480"}, {"txtWindowX", "100"}, {"txtWindowY", "50"}};
    for (const auto& field : fields) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box(field.box)) << field.box;
        QTest::keyClicks(QApplication::focusWidget(), field.text);
    }
    QWidget* save = uiContext->getWidget("btnSaveWindow");
    // The limit of 40 ends the walk if Save is not in the tab chain; the assertion after it then
    // fails instead of the loop running on.
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != save; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), save);
    QTest::keyClick(save, Qt::Key_Space);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(list()->getItems().back(), "Keys");
    // A fresh ConfigDocument reads the file from disk, so this proves the save and not just the
    // document in memory.
    ConfigDocument file(folder.file("layouts/cockpit.xml"));
    const tinyxml2::XMLElement* stored = findWindowElement(&file, "Keys");
    ASSERT_NE(stored, nullptr);
    const WindowEntry entry = readWindowEntry(stored);
    EXPECT_EQ(std::vector<std::string>({entry.width, entry.height, entry.posx, entry.posy}),
              std::vector<std::string>({"640", "480", "100", "50"}));
}

TEST_F(WindowsTab, CancelLeavesTheFileAsItWas) {
    const std::string before = folder.read("layouts/cockpit.xml");
    select("Right");
    press("btnEditWindow");
    EXPECT_FALSE(list()->isEnabled()) << "editing locks the list";
    type("txtWindowWidth", "999");
    check("chkWindowAA")->click();
    press("btnCancelSaveWindow");
    EXPECT_EQ(folder.read("layouts/cockpit.xml"), before);
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(list()->getSelectedItem(), "");
    EXPECT_EQ(box("txtWindowWidth")->text(), "");
    EXPECT_FALSE(box("txtNewWindowName")->isVisible());
}

TEST_F(WindowsTab, ARefusedSaveKeepsTheFormOpen) {
    MessageRecorder messages(platform::AnswerOk);
    select("Right");
    press("btnEditWindow");
    // 12345 has five digits where the layout's colours have six.
    type("txtWindowColor", "12345");
    press("btnSaveWindow");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].text, "Please insert a valid color.");
    EXPECT_TRUE(messages.boxes()[0].documentsFree);
    EXPECT_TRUE(uiContext->get<QPushButton>("btnSaveWindow")->isVisible());
}

// The pilot's way: a window made through the form opens in the display client at the place and size typed.
TEST_F(WindowsTab, AWindowMadeInTheFormOpensWhereItWasPut) {
    MessageRecorder messages(platform::AnswerOk);
    press("btnWindowCreateNew");
    EXPECT_TRUE(box("txtNewWindowName")->isVisible());
    EXPECT_FALSE(box("txtWindowShowKey")->isEnabled()) << "keys come only from the picker";
    type("txtNewWindowName", "Panel");
    type("txtWindowWidth", "320");
    type("txtWindowHeight", "240");
    type("txtWindowX", "200");
    type("txtWindowY", "150");
    type("txtWindowColor", "00ff00");
    press("btnSaveWindow");
    EXPECT_EQ(list()->getItems().back(), "Panel");
    EXPECT_FALSE(uiContext->get<QPushButton>("btnSaveWindow")->isVisible());

    // The display client is one shared instance, started after the save so that it opens the new
    // window, and stopped at the end for later tests.
    KIVO_client& client = KIVO_client::instance();
    client.start();
    KIVOWindow* panel = client.windowByName("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getSize(), sf::Vector2u(320, 240));
    EXPECT_EQ(panel->getPosition(), sf::Vector2i(200, 150));
    // The typed 00ff00 is red 0, green 255, blue 0, which is sf::Color::Green.
    EXPECT_EQ(panel->background, sf::Color::Green);
    EXPECT_TRUE(panel->hasTitleBar());
    client.stop();
}

// The overlay's save writes only the window's geometry, drops the old mask files and makes a new mask only
// for a window the form shows as masked.
TEST_F(WindowsTab, TheOverlaysSaveWritesTheGeometryAndRemakesOnlyATickedMask) {
    MessageRecorder messages(platform::AnswerOk);
    for (const auto& [window, masked] : {std::pair{"Left", true}, std::pair{"Right", false}}) {
        SCOPED_TRACE(window);
        const std::string picture = "images/cockpit_" + std::string(window) + ".png";
        const std::string cache = "images/cockpit_" + std::string(window) + ".rgn";
        // Both files start as plain text that is no picture, so the load further down succeeds
        // only if a new mask has been written.
        folder.write(picture, "old");
        folder.write(cache, "old");
        select(window);
        // No overlay is opened here, so the name of the window it would be editing is set by hand;
        // saveOverlayLayout takes its numbers as width, height, x and y.
        editedWindowName = window;
        auto* client = dynamic_cast<PanelClient*>(currentPanel);
        ASSERT_NE(client, nullptr);
        EXPECT_TRUE(client->saveOverlayLayout({320, 210, 15, 25}));

        ConfigDocument saved(folder.file("layouts/cockpit.xml"));
        const tinyxml2::XMLElement* element = findWindowElement(&saved, window);
        ASSERT_NE(element, nullptr);
        const WindowEntry entry = readWindowEntry(element);
        EXPECT_EQ(entry.width, "320");
        EXPECT_EQ(entry.height, "210");
        EXPECT_EQ(entry.posx, "15");
        EXPECT_EQ(entry.posy, "25");
        EXPECT_EQ(entry.background, masked ? "Left.png" : "112233");
        EXPECT_FALSE(std::filesystem::exists(folder.file(cache)));
        sf::Image mask;
        EXPECT_EQ(mask.loadFromFile(folder.file(picture)), masked);
        if (masked) {
            EXPECT_EQ(mask.getSize(), sf::Vector2u(320, 210)) << "the mask takes the saved size";
            EXPECT_EQ(entry.antialias, "NULL") << "only existing children are written";
        }
        EXPECT_EQ(box("txtWindowWidth")->text(), "320") << "the form shows the saved entry";
    }
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes().front().text;
}

// A listed window whose entry has gone opens no overlay and leaves "Edit gauges" usable.
TEST_F(WindowsTab, EditGaugesWithoutAWindowEntryOpensNothing) {
    select("Right");
    {
        // The block releases the lock before the button is pressed, and DeleteChild frees the
        // element, so right must not be used after it.
        const auto lock = layoutDocument.lock();
        tinyxml2::XMLElement* right = findWindowElement(&layoutDocument, "Right");
        right->Parent()->DeleteChild(right);
    }
    press("btnShowWindow");
    EXPECT_TRUE(uiContext->get<QPushButton>("btnShowWindow")->isEnabled());
    EXPECT_EQ(uiContext->getTopLevel<QWidget>("OVERLAY"), nullptr);
    EXPECT_EQ(list()->getSelectedItem(), "Right");
    EXPECT_EQ(editedWindowElement, nullptr);
    EXPECT_NE(folder.read("logs/log.txt").find("Edit gauges: the layout has no window \"Right\"."),
              std::string::npos);
}

} // namespace

namespace {

TEST_F(WindowsTab, ExtractionsApplyRefusesUnusableNumbersAndWritesTheSource) {
    MessageRecorder messages(platform::AnswerOk);
    uiContext->getTopLevel<QTabBar>("MAIN_TABS")->setCurrentIndex(0);
    ASSERT_TRUE(uiContext->get<QRadioButton>("radNetworked")->isChecked()) << "no simulator: network only";
    EXPECT_FALSE(uiContext->get<QRadioButton>("radLocal")->isEnabled());
    EXPECT_TRUE(box("txtServerIP")->isEnabled());
    // Each refused Apply is compared with this text, which shows that nothing is written before
    // the checks pass.
    const std::string before = folder.read("conf/KIVO64.xml");
    for (const auto& [refresh, port] :
         {std::pair{"0", "53000"}, std::pair{"", "53000"}, std::pair{"30", "70000"}, std::pair{"30", "0"}}) {
        type("txtRefresh", refresh);
        type("txtServerPort", port);
        press("btnApply");
        EXPECT_EQ(folder.read("conf/KIVO64.xml"), before) << refresh << " " << port;
    }
    ASSERT_EQ(messages.boxes().size(), 4u);
    // The first box belongs to refresh 0 with a usable port, the last to port 0 with a usable
    // refresh of 30, so each message comes from its own field.
    EXPECT_EQ(messages.boxes()[0].text, "The refresh rate must be a number from 1 to 1000.");
    EXPECT_EQ(messages.boxes()[3].text, "The server port must be a number from 1 to 65535.");

    // The refresh field still holds 30 from the last round, so a usable address and port are
    // enough for Apply to go through.
    type("txtServerIP", "10.1.2.3");
    type("txtServerPort", "54001");
    press("btnApply");
    const std::string after = folder.read("conf/KIVO64.xml");
    // SetUp wrote a bare server element with the text "local"; Apply adds port and sync and
    // replaces the text.
    EXPECT_NE(after.find("<server port=\"54001\" sync=\"false\">10.1.2.3</server>"), std::string::npos)
        << after;
    EXPECT_NE(after.find("runserver=\"false\""), std::string::npos);
}

TEST_F(WindowsTab, MiscApplyReachesARunningClientsTouchScreenAtOnce) {
    uiContext->getTopLevel<QTabBar>("MAIN_TABS")->setCurrentIndex(3);
    EXPECT_EQ(uiContext->get<QLabel>("lblLayoutFile")->text(), "cockpit.xml");
    // The flag is a global that outlives the test, so it starts from a known value here and is put
    // back at the end.
    useTouchScreen = false;
    check("chkTouchScreen")->click();
    EXPECT_FALSE(useTouchScreen) << "only Apply changes it";
    press("btnApply");
    EXPECT_TRUE(useTouchScreen);
    const std::string after = folder.read("conf/KIVO64.xml");
    EXPECT_NE(after.find("<useTouchScreen>true</useTouchScreen>"), std::string::npos) << after;
    EXPECT_EQ(after.find("smoothtextures"), std::string::npos) << "a missing smoothtextures is not made";
    useTouchScreen = false;
}

TEST_F(WindowsTab, TheLayoutChooserKeepsTheKeyboardUntilItCloses) {
    uiContext->getTopLevel<QTabBar>("MAIN_TABS")->setCurrentIndex(3);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press("btnLoadConfig");
    QWidget* form = uiContext->getWidget("panelLoadFile");
    ASSERT_NE(form, nullptr);
    // Focus is checked before each of twelve Tab presses, so a chain that leads to a widget behind
    // the chooser fails with that widget's name.
    for (int tabs = 0; tabs < 12; ++tabs) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(form->isAncestorOf(focused)) << focused->objectName().toStdString();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    press("btnLoadFileCancel");
    EXPECT_EQ(uiContext->getWidget("panelLoadFile"), nullptr);
    // Once the chooser is gone, the button that opened it must take keyboard focus again.
    EXPECT_NE(uiContext->get<QPushButton>("btnLoadConfig")->focusPolicy(), Qt::NoFocus);
}

} // namespace
