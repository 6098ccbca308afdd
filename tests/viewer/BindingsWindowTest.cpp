/*
 * Drives the bindings window as a user would, with mouse moves, menu texts and key presses, then
 * checks its state, its child widgets and the colours of single pixels in a grabbed picture. The
 * fixture gives each test a shown window with a small key file open. The application object must
 * exist before a window is made, and the global programFolder is set before that too and cleared
 * afterwards, as it outlives the single test.
 */
#include "TempFolder.h"

#include "foundation/Globals.h"
#include "viewer/BindingsWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

QApplication& app() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    // The last argument 0 keeps a platform already set in the environment. Qt reads the variable
    // while the application is constructed, so this has to come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static.
    static int argc = 1;
    static char name[] = "viewer_tests";
    static char* argv[] = {name, nullptr};
    // never destroyed: at exit Qt's own statics go first
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Holds three bindings: A with Shift (41-1), G alone (45-0) and one Hook. The two gear lines share
// callback and description but differ in modifiers, so a description search keeps both.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        programFolder = KIVO_PROGRAM_DIR;
        folder.write("pilot.key", "SimGearToggle -1 0 0X22 0 0 0 1 \"Landing gear\"\n"
                                  "SimGearToggle -1 0 0X1E 1 0 0 1 \"Landing gear\"\n"
                                  "SimHook -1 0 0X23 3 0 0 1 \"Hook\"\n");
        viewer = std::make_unique<BindingsWindow>();
        ASSERT_TRUE(viewer->openKeyFile(folder.file("pilot.key")));
        viewer->show();
    }
    void TearDown() override { programFolder.clear(); }

    // Gives null when the window has no direct child of that name and type, which the tests use to
    // see that the search widgets are gone.
    template <typename T> T* widget(const char* name) {
        return viewer->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void search(const QString& text) {
        auto* edit = widget<QLineEdit>("editSearch");
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared before the window, so it is destroyed after it.
    TempFolder folder;
    std::unique_ptr<BindingsWindow> viewer;
};

TEST_F(Viewer, TheTitleNamesTheKeyFileAfterItsLastSeparator) {
    EXPECT_EQ(viewer->windowTitle(), "KIVO64 Bindings - pilot.key");
    EXPECT_EQ(BindingsWindow::titleFor("C:\\Falcon\\User\\Config\\BMS - Full.key"),
              "KIVO64 Bindings - BMS - Full.key");
    // Both kinds of slash count as separators, and the last one of either kind wins.
    EXPECT_EQ(BindingsWindow::titleFor("/home/pilot/a\\b/mine.key"), "KIVO64 Bindings - mine.key");
    EXPECT_EQ(BindingsWindow::titleFor("mine.key"), "KIVO64 Bindings - mine.key");
}

TEST_F(Viewer, ASearchOutlinesTheChosenKeyAndDoneReturnsToTheKeyboard) {
    // G is key 45, at (271, 223) in the window
    QTest::mouseMove(viewer.get(), QPoint(290, 240));
    EXPECT_EQ(viewer->hoveredKey(), 45);
    viewer->onMenuItemClicked("Callback name");
    EXPECT_EQ(viewer->viewMode(), BindingsWindow::NameSearch);
    // While the search is open, mouse moves leave the hovered key alone.
    QTest::mouseMove(viewer.get(), QPoint(150, 330));
    EXPECT_EQ(viewer->hoveredKey(), 45);

    search("GEAR");
    EXPECT_EQ(viewer->viewMode(), BindingsWindow::SearchResult);
    auto* list = widget<QListWidget>("listSearch");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), "41-1");
    // Filling the list selects nothing; a key is chosen only when a row becomes current.
    EXPECT_EQ(viewer->selectedKey(), -1);
    list->setCurrentRow(1);
    EXPECT_EQ(viewer->selectedKey(), 45);
    EXPECT_EQ(viewer->selectedModifiers(), 0);
    // Row 0 carries the id 41-1, so A is selected and modifier 1 outlines Shift as well.
    list->setCurrentRow(0);
    EXPECT_EQ(viewer->selectedKey(), 41);
    EXPECT_EQ(viewer->selectedModifiers(), 1);
    // the green ring just outside A (91, 223) and the left Shift key (11, 273), none round left Ctrl (11,
    // 323)
    const QImage shot = viewer->grab().toImage();
    EXPECT_EQ(shot.pixelColor(89, 245), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(9, 295), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(9, 345), QColor(223, 223, 223));

    // a further search starts from no selection
    search("hook");
    EXPECT_EQ(viewer->selectedKey(), -1);
    // The pointer from the first search is used again, so a new search must refill the same list
    // widget.
    ASSERT_EQ(list->count(), 1);

    auto* done = widget<QPushButton>("buttonDone");
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(viewer->viewMode(), BindingsWindow::KeyboardView);
    for (const char* name : {"editSearch", "labelSearch", "listSearch", "buttonDone"}) {
        EXPECT_EQ(widget<QWidget>(name), nullptr) << name;
    }
    EXPECT_EQ(viewer->hoveredKey(), 45);
}

// The window's own grey (223 in each channel) passes too, so this tells letters only from the dark
// panel.
bool isWhite(const QColor& colour) {
    return colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
}

// QRect's bottom and right are the last pixels inside it, hence <=: a top of 398 and a height of
// 18 cover rows 398 to 415.
bool anyPixel(const QImage& image, const QRect& area, bool (*test)(const QColor&)) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(Viewer, ADescriptionRunsOnPastItsRowUntilARightColumnRowCoversIt) {
    // The text must be wider than its 440-pixel row to show the overrun. Both bindings are on key
    // A, so hovering that key shows them together.
    const std::string longText(70, 'W');
    folder.write("long.key", "SimLong -1 0 0X1E 0 0 0 1 \"" + longText + "\"\n" +
                                 "SimShiftCtrl -1 0 0X1E 3 0 0 1 \"x\"\n");
    ASSERT_TRUE(viewer->openKeyFile(folder.file("long.key")));
    QTest::mouseMove(viewer.get(), QPoint(112, 245));
    ASSERT_EQ(viewer->hoveredKey(), 41);
    const QImage shot = viewer->grab().toImage();
    // white letters between the end of the 440-pixel row and the right column
    EXPECT_TRUE(anyPixel(shot, QRect(470, 398, 100, 18), isWhite));
    // the Shift and Ctrl row, drawn later, hides the rest
    EXPECT_FALSE(anyPixel(shot, QRect(600, 398, 400, 18), isWhite));
}

TEST_F(Viewer, EveryMenuItemClosesTheSearchFirst) {
    viewer->onMenuItemClicked("Callback name");
    viewer->onMenuItemClicked("Callback description");
    EXPECT_EQ(viewer->viewMode(), BindingsWindow::DescriptionSearch);
    // Counts all lists of that name, since looking up a single one would not reveal a leftover
    // from the first search.
    EXPECT_EQ(viewer->findChildren<QListWidget*>("listSearch", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(widget<QLineEdit>("editSearch")->x(), 360);
    search("landing");
    EXPECT_EQ(widget<QListWidget>("listSearch")->count(), 2);
    viewer->onMenuItemClicked("Exit");
    EXPECT_EQ(widget<QWidget>("listSearch"), nullptr);
    EXPECT_FALSE(viewer->isVisible());
}

// The style sheet, font and picture exist here but cannot be used as such. The window must still
// open its key file, follow the mouse and paint its plain colours.
TEST(ViewerLooks, AProgramFolderWithoutThemeFontOrPictureLeavesTheDefaultLooks) {
    app();
    TempFolder empty;
    programFolder = empty.path();
    empty.write("conf/gui.qss", "QLabel { color: ");
    empty.write("fonts/DroidSansMono.ttf", "not a font");
    empty.write("images/keyboard.png", "not a picture");
    empty.write("pilot.key", "SimA -1 0 0X1E 0 0 0 1 \"A\"\n");
    BindingsWindow window;
    ASSERT_TRUE(window.openKeyFile(empty.file("pilot.key")));
    window.show();
    QTest::mouseMove(&window, QPoint(100, 240));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(window.hoveredKey(), 41);
    // the window's own grey where the picture would be, the panel below
    EXPECT_EQ(shot.pixelColor(300, 100), QColor(223, 223, 223));
    EXPECT_EQ(shot.pixelColor(900, 500), QColor(20, 20, 20));
    programFolder.clear();
}

} // namespace
