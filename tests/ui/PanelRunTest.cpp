/*
 * Drives the program's Run tab as a user would and checks its widgets, its saved configuration and
 * the programs and roles it starts. A test first shapes the files of a temporary program folder
 * and simulator installation, then opens the tab, sends clicks and keys to widgets found by name,
 * and compares what is shown with what reached the disk. Started programs are shell scripts that
 * append a line to a log, so launches are checked by waiting on that log while events are
 * processed. The client, the server, the configuration and layout documents and several flags are
 * shared by the whole process, so the fixture puts them back after a test. File edits have to come
 * before the tab is opened, because opening is what loads the configuration.
 */
#include "UiTestApp.h"

#include "RenderBench.h"
#include "SilentServer.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "platform/FileDialog.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Tray.h"
#include "simlink/CommandRegistry.h"
#include "simlink/SharedMemoryExtractor.h"
#include "ui/KivoUI.h"
#include "ui/PanelRun.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, because the
// iterator of a failed stream is at its end from the start.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The macro is wrapped in a std::string first so that the rest can be joined with +. A wrong name
// gives empty content here and shows up later, when the configuration or layout is loaded.
std::string fixture(const std::string& name) {
    return readFile(std::string(KIVO_TEST_FIXTURES) + "/runtab/" + name);
}

// The newline ends a line and does not start another: "first|\nsecond|\n" gives two entries and an
// empty text gives none. A last line still without its newline counts as well.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The Run tab inside a configuration window of its own, over a temporary program folder holding the
// fixture's configuration and a layout of one display window without gauges.
class RunTab : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A failed display check leaves this function at
    // once, so the application object is not created without a display.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        uiTestApp();
        PanelRun::registerRunTab();
    }

    void SetUp() override {
        // The layout name is a global, so it has to be kept before useFixtureFiles() overwrites
        // it; TearDown() writes it back.
        previousLayout = layoutFileName;
        useFixtureFiles();
    }

    // Runs after a failed assertion too, so a test may end with the client or server still running
    // or the tab still open. The tab goes first, while the roles and documents its panel works
    // with are still in place.
    void TearDown() override {
        closeTab();
        KIVO_client::instance().stop();
        KIVO_server::instance().stop();
        platform::setOpenFileSink({});
        configDocument.clear();
        layoutDocument.clear();
        layoutFileName = previousLayout;
        minimiseRequested = false;
        editedApplication.clear();
    }

    // Also called in the middle of a test to undo earlier edits, since editConfiguration() changes
    // the file on disk and the changes would otherwise add up. The simulator setting written here
    // is the one with which starting a role raises no warning about texture export.
    void useFixtureFiles() {
        folder.write("layouts/onewindow.xml", fixture("onewindow.xml"));
        folder.write("conf/KIVO64.xml", fixture("KIVO64.xml"));
        prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 1\n");
        layoutFileName = "onewindow.xml";
        minimiseRequested = false;
    }

    // The order matters: the panel's widgets live in the window and are looked up through the
    // context, which was built on the window's pointer, so the window goes last. Tests call this
    // before any open() and again ahead of TearDown(), so it has to work with nothing open.
    void closeTab() {
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
    }

    // Changes the configuration file before the tab opens: text replaces the first match of what.
    void editConfiguration(const std::string& what, const std::string& text) {
        std::string content = folder.read("conf/KIVO64.xml");
        const std::size_t at = content.find(what);
        // The assertion leaves only this helper, and the test goes on with the failure recorded.
        // Without the check a missing text would make replace() throw for a position past the end.
        ASSERT_NE(at, std::string::npos) << what;
        content.replace(at, what.size(), text);
        folder.write("conf/KIVO64.xml", content);
    }
    // The new entries go in just before the closing tag, behind whatever the section already
    // holds, and the tag is written back after them. Several calls therefore append in call order.
    void addApps(const std::string& entries) { editConfiguration("</APPS>", entries + "</APPS>"); }

    // Loads the configuration from disk, so edits to the file made after this are not seen by the
    // tab. The panel starts 22 below the top of the window and fills the rest: 22 + 528 = 550.
    void open() {
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Run");
        ASSERT_NE(dynamic_cast<PanelRun*>(currentPanel), nullptr);
        // Child widgets count as visible only once their window is shown, so shown() and click()
        // depend on this step and on the events handled after it.
        window->show();
        QCoreApplication::processEvents();
    }

    // A name without a widget gives a null pointer, which tests use to check that a control was
    // not created. The type defaults to QWidget where only geometry or state is wanted.
    template <typename T = QWidget> T* find(const std::string& name) const { return uiContext->get<T>(name); }
    // A missing widget counts as not shown, so a false result does not tell a hidden control from
    // one that was never built.
    bool shown(const std::string& name) const {
        const QWidget* widget = find(name);
        return widget && widget->isVisible();
    }
    // As with shown(), a missing widget gives false. A widget inside a disabled parent is reported
    // as disabled too.
    bool enabled(const std::string& name) const {
        const QWidget* widget = find(name);
        return widget && widget->isEnabled();
    }
    // A left click in the middle of a widget the user can see.
    void click(const std::string& name) {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name;
        // A hidden button could still be sent a click by the test library, so visibility is
        // asserted first to keep the test to what a user could do.
        ASSERT_TRUE(widget->isVisible()) << name;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void type(const std::string& name, const std::string& text) {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_TRUE(edit->isVisible()) << name;
        // Works through key events, so the field's own editing signals fire. Select all and Delete
        // come first because the edit form opens filled in, and typing alone would add to the old
        // text.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Returns the real content, not the placeholder, so an untouched field gives an empty string.
    // The "(none)" keeps a missing field apart from an empty one.
    std::string text(const std::string& name) const {
        auto* edit = find<QLineEdit>(name);
        return edit ? edit->text().toStdString() : "(none)";
    }
    void select(const std::string& itemText) {
        auto* list = find<ListBox>("listApplications");
        ASSERT_NE(list, nullptr);
        // The text has to match the item as displayed, including the "* " in front of entries
        // marked for the batch run. With two equal items the first one is clicked.
        const auto items = list->findItems(QString::fromStdString(itemText), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << itemText;
        // Item views take mouse events on their viewport, and visualItemRect() is given in the
        // viewport's coordinates, so the click has to go there and not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        ASSERT_EQ(list->getSelectedItem(), itemText);
    }
    std::vector<std::string> items() const { return find<ListBox>("listApplications")->getItems(); }

    // The App entries of the file on disk, as "index:name:batchrun:delay:commandline" ("-" for missing).
    std::vector<std::string> savedApps() const {
        // Parses the file again and does not look at the document in memory, so a change that was
        // made but not saved is noticed. Entries come in document order, which can differ from the
        // order in the list.
        tinyxml2::XMLDocument saved;
        saved.Parse(folder.read("conf/KIVO64.xml").c_str());
        std::vector<std::string> entries;
        for (const tinyxml2::XMLElement* app = firstChildElement(firstChildElement(&saved, "APPS"), "App");
             app; app = app->NextSiblingElement("App")) {
            // A missing child element reads as the text "NULL", while an empty one reads as an
            // empty string. So "0:old:-::-" has no batchrun and no commandline element, and
            // "1:tool:true:10:" has a commandline element with nothing in it.
            const auto orDash = [](const std::string& value) { return value == "NULL" ? "-" : value; };
            entries.push_back(getAttribute(app, "index") + ":" + orDash(getChildText(app, "name")) + ":" +
                              orDash(getChildText(app, "batchrun")) + ":" +
                              getChildAttribute(app, "batchrun", "delay") + ":" +
                              orDash(getChildText(app, "commandline")));
        }
        return entries;
    }

    // An executable script below the installation folder that appends "<name>|<arguments>" to the log.
    std::string recordingProgram(const std::string& relative, const std::string& name) {
        // The name and the log path stand inside single quotes in the script, so neither may
        // contain one. "$*" joins the arguments with spaces, so the log shows their text but not
        // where one ended: -x and "a b" are logged as "-x a b". The double >> lets several runs
        // collect in one log.
        prefix.install(relative,
                       "#!/bin/sh\nprintf '%s|%s\\n' '" + name + "' \"$*\" >> '" + runLog() + "'\n");
        const std::string path = prefix.installFolder + "/" + relative;
        // The script is started directly as a program, which needs the execute permission; it is
        // added to the permissions the file already has.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        return path;
    }
    // Exists only after the first recorded run. Tests that count runs from zero again delete it in
    // between.
    std::string runLog() const { return folder.file("runs.log"); }
    std::vector<std::string> runs() const { return linesOf(folder.read("runs.log")); }

    // The two folders are declared before the window, so they are destroyed after it. The
    // framework makes a new fixture object for each test, so files do not carry over from one test
    // to the next.
    TempProgramFolder folder;
    FixturePrefix prefix{""};
    std::unique_ptr<QWidget> window;
    std::string previousLayout;
};

TEST_F(RunTab, BuildsEveryWidgetInItsPlace) {
    MessageRecorder boxes;
    open();
    struct Expected {
        const char* name;
        const char* text;
        QRect geometry; // a zero size: the size is not fixed by the tab
        bool visible;
        bool enabled;
    };
    // Start and stop buttons share one place, and the entry form lies over the area of the role
    // buttons, so the visible column tells which set is in use. Hidden controls are still expected
    // to be enabled, except where the table says otherwise.
    const Expected table[] = {
        {"listApplications", "", {20, 20, 400, 270}, true, true},
        {"btnRunApp", "Run", {440, 20, 100, 30}, true, false},
        {"btnRunAppEdit", "Edit", {440, 75, 100, 30}, true, false},
        {"btnRunAppRemove", "Remove", {440, 110, 100, 30}, true, false},
        {"btnRunAppAdd", "Add new", {440, 150, 100, 30}, true, true},
        {"btnRunBatch", "Run batch", {440, 230, 100, 30}, true, true},
        {"lblAppName", "Name:", {20, 300, 0, 0}, false, true},
        {"txtNewAppName", "name", {70, 295, 300, 25}, false, true},
        {"lblAppPath", "Path:", {20, 330, 0, 0}, false, true},
        {"txtNewAppPath", "path", {70, 325, 300, 25}, false, true},
        {"btnChooseAppPath", "...", {380, 320, 40, 30}, false, true},
        {"lblAppCommandline", "Commandline:", {20, 360, 0, 0}, false, true},
        {"txtNewAppCommand", "commandline", {120, 355, 300, 25}, false, true},
        {"chkBatchRun", "Batch run", {20, 390, 0, 0}, false, true},
        {"lbBatchRunDelay", "with delay:", {140, 390, 0, 0}, false, true},
        {"txtBatchRunDelay", "secs", {230, 385, 60, 25}, false, true},
        {"btnSaveNewApp", "Save", {20, 460, 100, 30}, false, true},
        {"btnCancelNewApp", "Cancel", {140, 460, 100, 30}, false, true},
        {"btnMoveUpApp", "Up", {560, 75, 60, 30}, false, true},
        {"btnMoveDownApp", "Down", {560, 110, 60, 30}, false, true},
        {"btnRunServer", "Start KIVO server", {20, 330, 250, 40}, true, true},
        {"btnStopServer", "Stop KIVO server", {20, 330, 250, 40}, false, true},
        {"btnRunClient", "Start KIVO client", {360, 330, 250, 40}, true, true},
        {"btnStopClient", "Stop KIVO client", {360, 330, 250, 40}, false, true},
        {"chkFalconWindowed", "Windowed", {20, 400, 0, 0}, true, true},
        {"btnRunBMS", "Launch Falcon BMS", {20, 440, 600, 60}, true, true},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.name);
        QWidget* widget = find(expected.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), find("MAIN_PANEL"));
        EXPECT_EQ(widget->pos(), expected.geometry.topLeft());
        if (expected.geometry.width() > 0) {
            EXPECT_EQ(widget->size(), expected.geometry.size());
        }
        EXPECT_EQ(widget->isVisible(), expected.visible);
        EXPECT_EQ(widget->isEnabled(), expected.enabled);
        // Check boxes are abstract buttons too, so one branch covers them and the push buttons.
        // The list fits none of the branches, and its empty text in the table is not compared.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), expected.text);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text().toStdString(), expected.text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // For fields the table's text is the placeholder; the content itself has to be empty.
            EXPECT_EQ(edit->placeholderText().toStdString(), expected.text);
            EXPECT_TRUE(edit->text().isEmpty());
        }
    }
    EXPECT_FALSE(find<QCheckBox>("chkBatchRun")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("chkFalconWindowed")->isChecked());
    EXPECT_EQ(find<QPushButton>("btnStopClient")->palette().color(QPalette::ButtonText), QColor(200, 0, 0));
    EXPECT_EQ(find<QPushButton>("btnStopServer")->palette().color(QPalette::ButtonText), QColor(200, 0, 0));
    EXPECT_EQ(find("btnRunBMS")->font().pixelSize(), 25);
    EXPECT_EQ(find("btnRunClient")->font().pixelSize(), 15);
    EXPECT_TRUE(boxes.boxes().empty());
}

// The two sizes pin down how the layout follows the window. The list takes the width less 240 and
// the height less 280: 640 by 550 gives 400 by 270, and 800 by 700 gives 560 by 420.
TEST_F(RunTab, RelayoutFollowsTheWindowSize) {
    open();
    // This is the size the window already has, yet the call still moves some controls: the form's
    // fields go down by five and the move buttons go right by ten compared with a newly built tab.
    currentPanel->resize({640, 550});
    EXPECT_EQ(find("listApplications")->geometry(), QRect(20, 20, 400, 270));
    EXPECT_EQ(find("txtNewAppName")->pos(), QPoint(70, 300)) << "five lower than at construction";
    EXPECT_EQ(find("btnChooseAppPath")->pos(), QPoint(380, 325));
    EXPECT_EQ(find("btnMoveUpApp")->pos(), QPoint(570, 75));
    EXPECT_EQ(find("btnRunBMS")->pos(), QPoint(20, 440));

    currentPanel->resize({800, 700});
    EXPECT_EQ(find("listApplications")->geometry(), QRect(20, 20, 560, 420));
    // Controls right of the list keep their distance to the right edge (800 - 200 = 600), those
    // below it keep their distance to the bottom (700 - 220 = 480).
    EXPECT_EQ(find("btnRunApp")->pos(), QPoint(600, 20));
    EXPECT_EQ(find("btnMoveDownApp")->pos(), QPoint(730, 110));
    EXPECT_EQ(find("btnStopClient")->pos(), QPoint(360, 480));
    EXPECT_EQ(find("btnRunServer")->pos(), QPoint(20, 480));
    EXPECT_EQ(find("btnSaveNewApp")->pos(), QPoint(20, 610));
    EXPECT_EQ(find("btnRunBMS")->geometry(), QRect(20, 590, 600, 60)) << "sizes other than the list's stay";
}

// Each case closes its tab, and the later ones restore the fixture files first, so that one case's
// configuration does not reach the next.
TEST_F(RunTab, ConfigurationShapesTheRoleControls) {
    {
        SCOPED_TRACE("data server runs with the client");
        editConfiguration("runserver=\"false\"", "runserver=\"true\"");
        open();
        EXPECT_TRUE(shown("btnRunServer"));
        EXPECT_FALSE(enabled("btnRunServer"));
        // With the server tied to the client the stop button is not created at all, so its pointer
        // is checked and not just its visibility.
        EXPECT_EQ(find("btnStopServer"), nullptr);
        closeTab();
    }
    {
        SCOPED_TRACE("client only, windowed");
        useFixtureFiles();
        editConfiguration("<UI>", "<UI><clientonly>true</clientonly>");
        editConfiguration("<windowed>false", "<windowed>true");
        open();
        EXPECT_FALSE(enabled("btnRunServer"));
        EXPECT_FALSE(enabled("chkFalconWindowed"));
        EXPECT_FALSE(enabled("btnRunBMS"));
        // The box shows the configured value although it is disabled and cannot be changed here.
        EXPECT_TRUE(find<QCheckBox>("chkFalconWindowed")->isChecked());
        EXPECT_TRUE(enabled("btnRunClient"));
        closeTab();
    }
    // a name that leads out of the layouts folder is refused even where the file exists
    for (const std::string layout : {"", "missing.xml", "../layouts/onewindow.xml"}) {
        SCOPED_TRACE("layout \"" + layout + "\"");
        useFixtureFiles();
        // Has to follow useFixtureFiles(), which sets the name of the good layout again.
        layoutFileName = layout;
        MessageRecorder boxes;
        open();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unable to load layout file!");
        EXPECT_EQ(boxes.boxes()[0].style, 16);
        EXPECT_TRUE(boxes.boxes()[0].documentsFree);
        // Only the client needs the layout, so the server can still be started after the load
        // failed.
        EXPECT_FALSE(enabled("btnRunClient"));
        EXPECT_TRUE(enabled("btnRunServer"));
        closeTab();
    }
}

TEST_F(RunTab, ClientButtonsStartAndStopTheClient) {
    SimulatorAreasLock areas;
    MessageRecorder boxes;
    KIVO_client& client = KIVO_client::instance();
    open();
    EXPECT_TRUE(layoutDocument.loaded()) << "the tab loads the layout";

    click("btnRunClient");
    EXPECT_TRUE(client.isRunning());
    EXPECT_NE(client.windowByName("KIVO"), nullptr);
    EXPECT_FALSE(shown("btnRunClient"));
    EXPECT_TRUE(shown("btnStopClient"));
    EXPECT_FALSE(minimiseRequested) << "a simulator folder is known";
    EXPECT_TRUE(boxes.boxes().empty()) << "the simulator exports its textures and has no hook library";

    // Coming back to the tab while the client runs shows its stop button.
    onTabSelected("Run");
    EXPECT_TRUE(shown("btnStopClient"));
    EXPECT_FALSE(shown("btnRunClient"));

    click("btnStopClient");
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.windowByName("KIVO"), nullptr);
    EXPECT_TRUE(shown("btnRunClient"));
    EXPECT_FALSE(shown("btnStopClient"));

    // Stopping from outside the tab (the UI loop's close request) changes the buttons that exist.
    click("btnRunClient");
    ASSERT_TRUE(client.isRunning());
    // A static call without a panel at hand; the tab that is open still has to follow, which the
    // next checks show.
    PanelRun::stopClient();
    EXPECT_FALSE(client.isRunning());
    EXPECT_TRUE(shown("btnRunClient"));
}

// With runserver the data server lives as long as the client, whoever stops the client; its start button
// stays in view, disabled, as there is no stop button of its own.
TEST_F(RunTab, AServerRunWithTheClientStopsWithIt) {
    SimulatorAreasLock areas;
    MessageRecorder boxes;
    editConfiguration("runserver=\"false\"", "runserver=\"true\"");
    KIVO_client& client = KIVO_client::instance();
    KIVO_server& server = KIVO_server::instance();
    open();

    click("btnRunClient");
    EXPECT_TRUE(client.isRunning());
    // One click starts both roles, as the configuration ties the server to the client.
    EXPECT_TRUE(server.isRunning());
    EXPECT_TRUE(shown("btnRunServer"));
    EXPECT_FALSE(enabled("btnRunServer"));
    onTabSelected("Run");
    EXPECT_TRUE(shown("btnRunServer")) << "a rebuilt tab shows it as well";
    EXPECT_FALSE(enabled("btnRunServer"));

    // the tray carries out the client's close request with the client's own stop
    programTrayActions().stopClient();
    EXPECT_FALSE(server.isRunning());

    // The panel is built afresh after the stop from outside, so the second round starts from
    // buttons that match the stopped client. This round then ends through the tab's own stop
    // button.
    onTabSelected("Run");
    click("btnRunClient");
    ASSERT_TRUE(server.isRunning());
    click("btnStopClient");
    EXPECT_FALSE(client.isRunning());
    EXPECT_FALSE(server.isRunning());
}

TEST_F(RunTab, ClientWithoutSimulatorFolderGivesWayToTheTray) {
    SimulatorAreasLock areas;
    MessageRecorder boxes;
    setFalconFolder("");
    open();
    click("btnRunClient");
    EXPECT_TRUE(KIVO_client::instance().isRunning());
    // The counterpart of the client button test, where the same click leaves this flag down. The
    // client is left running here and stopped by TearDown().
    EXPECT_TRUE(minimiseRequested);
}

TEST_F(RunTab, HookWarningsComeInOneBoxBeforeTheRoleStarts) {
    SimulatorAreasLock areas;
    // Overwrites the setting that useFixtureFiles() installed. Together with the library below
    // there are two reasons to warn, and both have to arrive in a single box.
    prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 0\n");
    prefix.install("Bin/x64/d3d9.dll", "hook");
    MessageRecorder boxes;
    open();

    click("btnRunServer");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].style, 64);
    EXPECT_EQ(
        boxes.boxes()[0].text,
        "You have g_bExportRTTTextures set to 0 in falcon bms.cfg, so NO extraction will be possible. \n\n"
        "You have selected default RTT extraction, but hook dll is still present.\n"
        "You can remove this file going in GLOBALS tab and select \"Remove hook files\"");
    // The warning only informs: the server has started once the box is answered.
    EXPECT_FALSE(shown("btnRunServer"));
    EXPECT_TRUE(shown("btnStopServer"));
    click("btnStopServer");
    EXPECT_TRUE(shown("btnRunServer"));

    click("btnRunClient");
    // The recorder keeps the server's box, so the total of two means one more for the client. The
    // warning is not limited to the first start.
    EXPECT_EQ(boxes.boxes().size(), 2u) << "a local client warns as well";
    PanelRun::stopClient();
}

TEST_F(RunTab, RemoteClientOrInstalledHookShowsNoWarning) {
    SimulatorAreasLock areas;
    prefix.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 0\n");
    // Lives until the end of the test body, which is before TearDown(). That is why the client
    // connected to it is stopped explicitly at the end of the test.
    const SilentServer server;
    editConfiguration("<server port=\"53000\">local</server>", server.serverXml());
    // The match runs on into the keyserver line to pick the texturehook setting directly before
    // it, so the line break and the indentation have to agree with the fixture file.
    editConfiguration("<texturehook>false</texturehook>\n        <keyserver>",
                      "<texturehook>true</texturehook>\n        <keyserver>");
    folder.write("d3d9.dll", "our hook");
    // Gives the installation a Bin/x64 folder that holds no hook library, so the library found
    // there at the end can only have been put there by the start.
    prefix.install("Bin/x64/readme.txt", "");
    MessageRecorder boxes;
    open();
    click("btnRunClient");
    click("btnRunServer");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(readFile(prefix.installFolder + "/Bin/x64/d3d9.dll"), "our hook")
        << "the server's hook setting installs the library instead";
    PanelRun::stopClient();
}

// With no simulator folder known, a hook library in the registry's installation is no concern of a role
// started from here.
TEST_F(RunTab, WithoutASimulatorFolderNoHookLibraryIsLookedFor) {
    SimulatorAreasLock areas;
    // The four backslashes in the source reach the registry text as two, which is how such a text
    // writes a single one. The installation registered this way does contain a hook library, so a
    // lookup through the registry would raise the warning.
    FixturePrefix registered(registryKey(fixedKey, "\"baseDir\"=\"C:\\\\Falcon BMS 4.33 U1\""));
    registered.install("User/Config/falcon bms.cfg", "set g_bExportRTTTextures 1\n");
    registered.install("Bin/x64/d3d9.dll", "hook");
    setFalconFolder("");
    MessageRecorder boxes;
    open();
    click("btnRunServer");
    click("btnRunClient");
    // The message is evaluated only when the check fails, that is, when there is at least one box,
    // so front() is not reached on an empty list.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    PanelRun::stopClient();
}

TEST_F(RunTab, LaunchFalconStartsTheSimulatorWithTheWindowedChoice) {
    // The script takes the place of the simulator's program file, so the launch button runs it and
    // its arguments land in the log.
    recordingProgram("Bin/x64/Falcon BMS", "simulator");
    open();

    click("chkFalconWindowed");
    EXPECT_EQ(folder.read("conf/KIVO64.xml").find("<windowed>true"), std::string::npos)
        << "the check box alone saves nothing";
    click("btnRunBMS");
    EXPECT_TRUE(minimiseRequested);
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<windowed>true</windowed>"), std::string::npos);
    // The script runs in a process of its own and writes some time after the click, so the test
    // waits for the line instead of reading the log right away.
    ASSERT_TRUE(processUntil([&] { return runs().size() == 1; }));
    EXPECT_EQ(runs()[0], "simulator|-window");

    minimiseRequested = false;
    // The log is appended to, so it is removed here; otherwise the wait below would end at once on
    // the line of the first launch.
    fs::remove(runLog());
    click("chkFalconWindowed");
    click("btnRunBMS");
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<windowed>false</windowed>"), std::string::npos);
    ASSERT_TRUE(processUntil([&] { return runs().size() == 1; }));
    EXPECT_EQ(runs()[0], "simulator|");
}

TEST_F(RunTab, CommandsRunOnTheGuiThreadWithoutTheCallerWaiting) {
    SimulatorAreasLock areas;
    MessageRecorder boxes;
    recordingProgram("Bin/x64/Falcon BMS", "simulator");
    editConfiguration("<windowed>false", "<windowed>true");
    const std::string batchProgram = recordingProgram("tools/batch.sh", "batch");
    addApps("<App index=\"0\"><name>tool</name><path>" + batchProgram +
            "</path><batchrun delay=\"\">true</batchrun></App>");
    // No tab is opened in the first part, so the document has to be loaded by hand for the
    // commands to find their settings.
    ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    KIVO_client& client = KIVO_client::instance();
    const auto fromFrameThread = [](const char* command) {
        // The GUI thread stands in join() while the command runs. A command that waited for the
        // GUI thread to do the work would therefore hang the test here.
        std::thread([command] { EXPECT_TRUE(CommandRegistry::instance().run(command)); }).join();
    };

    // No configuration window: the work waits for the GUI thread's event loop.
    fromFrameThread("UI_LaunchClient");
    fromFrameThread("UI_LaunchFalcon");
    fromFrameThread("UI_LaunchBatch");
    // No events have been processed since the commands were sent, so nothing may have started yet.
    EXPECT_FALSE(client.isRunning());
    ASSERT_TRUE(processUntil([&] { return client.isRunning() && runs().size() == 2; }));
    std::vector<std::string> started = runs();
    // The simulator and the batch program are separate processes and may write in either order, so
    // the lines are sorted before they are compared.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"batch|", "simulator|-window"}))
        << "without the tab the windowed choice and the batch come from the configuration";

    fromFrameThread("UI_LaunchClient");
    // Checked without processing events in between, so the request must already be set when the
    // command returns on the other thread.
    EXPECT_TRUE(client.isCloseRequested()) << "a running client is asked to close";
    client.stop();

    // A known simulator window keeps the simulator from being launched twice.
    fs::remove(runLog());
    // A nonzero handle is enough to count as a known window. The old value is kept and put back
    // once the commands have been handled.
    const platform::WindowHandle previous = simulatorWindow.exchange(1);
    fromFrameThread("UI_LaunchFalcon");
    fromFrameThread("UI_LaunchBatch");
    // The refused launch leaves no trace to wait for, so the batch command sent after it supplies
    // the line on which the wait ends.
    ASSERT_TRUE(processUntil([&] { return runs().size() == 1; }));
    simulatorWindow = previous;
    EXPECT_EQ(runs(), std::vector<std::string>{"batch|"});

    // With the tab shown the commands change its buttons.
    open();
    fromFrameThread("UI_LaunchServer");
    // The buttons change only when the GUI thread handles its events, so right after the command
    // the old state still shows.
    EXPECT_TRUE(shown("btnRunServer"));
    ASSERT_TRUE(processUntil([&] { return shown("btnStopServer"); }));
    EXPECT_FALSE(shown("btnRunServer"));
    fromFrameThread("UI_LaunchClient");
    ASSERT_TRUE(processUntil([&] { return shown("btnStopClient"); }));
    EXPECT_TRUE(client.isRunning());
}

TEST_F(RunTab, BatchRunsMarkedItemsInListOrderAfterTheirDelays) {
    std::string apps;
    // The first character of batch tells whether the entry is marked and the rest is its delay:
    // "*1" gives true with delay 1, "*" gives true with an empty delay and "-" gives false. The
    // string must not be empty, as substr(1) would throw.
    const auto app = [&](int index, const std::string& name, const std::string& batch,
                         const std::string& extra) {
        apps += "<App index=\"" + std::to_string(index) + "\"><name>" + name + "</name><path>" +
                recordingProgram("tools/" + name, name) + "</path>" + extra + "<batchrun delay=\"" +
                batch.substr(1) + "\">" + (batch[0] == '*' ? "true" : "false") + "</batchrun></App>";
    };
    // The entries are written out of order on purpose. By index they come out as first, plain,
    // second, third, gone, which differs from their order in the document.
    app(3, "third", "*1", "<commandline>-x \"a b\"</commandline>");
    app(0, "first", "*abc", "");
    app(1, "plain", "-", "<commandline>-p</commandline>");
    app(2, "second", "*1", "<commandline></commandline>");
    app(4, "gone", "*", "");
    addApps(apps);
    open();
    EXPECT_EQ(items(), (std::vector<std::string>{"* first", "plain", "* second", "* third", "* gone"}));
    // An entry removed from the configuration after the list was filled is skipped.
    tinyxml2::XMLElement* root = firstChildElement(&configDocument, "APPS");
    for (tinyxml2::XMLElement* entry = firstChildElement(root, "App"); entry;
         entry = entry->NextSiblingElement("App")) {
        if (getChildText(entry, "name") == "gone") {
            root->DeleteChild(entry);
            // The loop has to end here, since the deleted entry can no longer be asked for its
            // next sibling.
            break;
        }
    }

    click("btnRunBatch");
    ASSERT_TRUE(processUntil([&] { return runs().size() == 1; }));
    EXPECT_EQ(runs()[0], "first|") << "a delay that is no number starts at once, without a command line";
    // Without the event loop the delay cannot pass: the batch waits on a timer, not on this thread.
    std::this_thread::sleep_for(1500ms);
    // The 1500 ms are longer than the one-second delay of the next entry, so a batch that waited
    // in another thread would have logged a second line by now.
    EXPECT_EQ(runs().size(), 1u);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(processUntil([&] { return runs().size() == 3; }));
    // The quoted "a b" reaches the program without its quotes. The empty commandline of "second"
    // passes no argument, just as the missing one of "first" does.
    EXPECT_EQ(runs(), (std::vector<std::string>{"first|", "second|", "third|-x a b"}));
    EXPECT_GT(ticks, 0) << "other timers run while the batch waits";
    // Leaves time for an unwanted start to reach the log before the count is checked once more.
    std::this_thread::sleep_for(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs().size(), 3u) << "unmarked and removed entries do not run";
}

TEST_F(RunTab, ANewBatchReplacesOneStillWaiting) {
    addApps("<App index=\"0\"><name>now</name><path>" + recordingProgram("tools/now", "now") +
            "</path><batchrun>true</batchrun></App><App index=\"1\"><name>later</name><path>" +
            recordingProgram("tools/later", "later") + "</path><batchrun delay=\"1\">true</batchrun></App>");
    open();
    click("btnRunBatch");
    click("btnRunBatch");
    // Each click starts "now" at once, and only the second click's "later" may follow, which makes
    // three lines. Had the first click's entry kept waiting, there would be a fourth.
    ASSERT_TRUE(processUntil([&] { return runs().size() == 3; }));
    // Longer than the one-second delay, so a timer left over from the first batch would be due
    // when events are processed next. The shorter sleep after that gives the program it would
    // start time to write its line.
    std::this_thread::sleep_for(1200ms);
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs(), (std::vector<std::string>{"now|", "now|", "later|"}))
        << "the first run's waiting entry does not start as well";
}

TEST_F(RunTab, ListOrdersByIndexAndNumbersEntriesWithout) {
    // Worked through: "none" and "again" have no index and get 0 and 1, "x" is no number and
    // counts as 0, the rest keep 5, 2 and 2. Sorting gives 0 none, 0 letter, 1 again, 2 two, 2
    // without a name, 5 five.
    addApps("<App index=\"5\"><name>five</name></App><App><name>none</name><batchrun>true</batchrun></App>"
            "<App index=\"2\"><name>two</name></App><App index=\"x\"><name>letter</name></App>"
            "<App><name>again</name></App><App index=\"2\"><path>p</path></App>");
    open();
    EXPECT_EQ(items(), (std::vector<std::string>{"* none", "letter", "again", "two", "NULL", "five"}))
        << "equal indexes keep document order; no index counts 0, 1, ...; no name lists NULL";
    // Saving shows that filling the list wrote the indexes into the document but left its entries
    // in their old order: "x" has become 0, and "five" still comes first.
    ASSERT_TRUE(configDocument.save(folder.file("conf/KIVO64.xml")));
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"5:five:-::-", "0:none:true::-", "2:two:-::-",
                                                     "0:letter:-::-", "1:again:-::-", "2:-:-::-"}))
        << "the indexes used are written by the next save";
}

TEST_F(RunTab, AddWritesTheEntryAndAppendsItsItem) {
    MessageRecorder boxes;
    addApps("<App index=\"0\"><name>old</name><path>/bin/true</path></App>");
    open();

    click("btnRunAppAdd");
    for (const char* name :
         {"txtNewAppName", "txtNewAppPath", "txtNewAppCommand", "chkBatchRun", "txtBatchRunDelay",
          "btnSaveNewApp", "btnCancelNewApp", "btnChooseAppPath", "lblAppName"}) {
        EXPECT_TRUE(shown(name)) << name;
    }
    // The form and the role controls use the same area of the tab, so opening one has to hide the
    // other.
    for (const char* name : {"btnRunAppAdd", "btnRunServer", "btnRunClient", "btnStopClient",
                             "chkFalconWindowed", "btnRunBMS"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    EXPECT_FALSE(enabled("listApplications"));
    EXPECT_TRUE(find("txtNewAppName")->hasFocus());

    // Name and path are required; nothing is written without them.
    const std::string before = folder.read("conf/KIVO64.xml");
    // With both fields empty only the name is asked for; the path is asked for on the next try,
    // once a name is there. So two saves give two boxes.
    click("btnSaveNewApp");
    type("txtNewAppName", "tool");
    click("btnSaveNewApp");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Insert application name");
    EXPECT_EQ(boxes.boxes()[1].text, "Insert application path");
    EXPECT_EQ(boxes.boxes()[1].style, 16);
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), before);
    EXPECT_TRUE(shown("btnSaveNewApp")) << "the form stays open";

    type("txtNewAppPath", "/opt/tool");
    click("chkBatchRun");
    type("txtBatchRunDelay", "10");
    click("btnSaveNewApp");
    // The new index is one above the highest in use, here 0 + 1.
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"0:old:-::-", "1:tool:true:10:"}));
    // Compares the raw text because savedApps() does not show the path or the order of the
    // elements. An empty command line is still written as an element, which lets a later edit fill
    // it in.
    EXPECT_NE(folder.read("conf/KIVO64.xml")
                  .find("<name>tool</name>\n        <path>/opt/tool</path>\n        "
                        "<commandline/>\n        <batchrun delay=\"10\">true</batchrun>"),
              std::string::npos)
        << folder.read("conf/KIVO64.xml");
    EXPECT_EQ(items(), (std::vector<std::string>{"old", "* tool"}));
    EXPECT_FALSE(shown("btnSaveNewApp"));
    EXPECT_TRUE(shown("btnRunAppAdd"));
    EXPECT_TRUE(shown("btnRunClient"));
    EXPECT_TRUE(shown("btnRunBMS"));
    EXPECT_TRUE(enabled("listApplications"));
    // The new item is appended but not selected, so the button that needs a selection stays
    // disabled.
    EXPECT_FALSE(enabled("btnRunApp"));
}

TEST_F(RunTab, AddNewAfterARemovalComesLast) {
    addApps("<App index=\"0\"><name>a</name></App><App index=\"1\"><name>b</name></App>"
            "<App index=\"2\"><name>c</name></App>");
    open();
    {
        // The recorder answers the question about the removal with 6, on which the entry is
        // deleted. It is scoped to this one click.
        MessageRecorder yes(6);
        select("a");
        click("btnRunAppRemove");
    }
    click("btnRunAppAdd");
    type("txtNewAppName", "d");
    type("txtNewAppPath", "/opt/d");
    click("btnSaveNewApp");
    // After the removal two entries with the indexes 1 and 2 remain. Using their number as the new
    // index would give 2 a second time, so the new entry takes 3, one above the highest.
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"1:b:-::-", "2:c:-::-", "3:d:false::"}));
    // Moving up exchanges 3 with the 2 of "c". With equal indexes the exchange would change
    // nothing.
    select("d");
    click("btnMoveUpApp");
    EXPECT_EQ(items(), (std::vector<std::string>{"b", "d", "c"})) << "its index is its own, so it can move";
}

// The configuration file cannot be replaced (a folder took its name): the change says so, once the
// document is let go, and an entry being added stays in the form.
TEST_F(RunTab, AFailedSaveIsReported) {
    // One entry for each kind of change that saves: moving, removing and adding. They run after
    // the file has been made unwritable, against a newly opened tab.
    const std::function<void()> changes[] = {
        [&] {
            select("a");
            click("btnMoveDownApp");
        },
        [&] {
            select("a");
            click("btnRunAppRemove");
        },
        [&] {
            click("btnRunAppAdd");
            type("txtNewAppName", "new");
            type("txtNewAppPath", "/opt/new");
            click("btnSaveNewApp");
            EXPECT_TRUE(shown("btnSaveNewApp"));
            EXPECT_EQ(text("txtNewAppName"), "new");
        },
    };
    for (const auto& change : changes) {
        closeTab();
        // Clears whatever stands under the file's name, a folder included, before the fixture file
        // is written there again.
        fs::remove_all(folder.file("conf/KIVO64.xml"));
        useFixtureFiles();
        addApps("<App index=\"0\"><name>a</name></App><App index=\"1\"><name>b</name></App>");
        open();
        // Done after open(), so the configuration is already in memory when its file is exchanged
        // for a folder and only the saving can fail.
        fs::remove(folder.file("conf/KIVO64.xml"));
        fs::create_directory(folder.file("conf/KIVO64.xml"));
        MessageRecorder yes(6);
        change();
        std::vector<MessageRecorder::Box> failures;
        // The removal also records its question, which has another style, so only the boxes with
        // the style of an error are counted.
        for (const MessageRecorder::Box& box : yes.boxes()) {
            if (box.style == 16) {
                failures.push_back(box);
            }
        }
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].text, "Unable to save the configuration file " +
                                        folder.file("conf/KIVO64.xml") + ".\nThe change was not kept.");
        EXPECT_TRUE(failures[0].documentsFree);
        // the file could not be read back either: the configuration in memory is kept, and saves again
        EXPECT_NE(firstChildElement(firstChildElement(&configDocument, "APPS"), "Client"), nullptr);
        EXPECT_FALSE(items().empty());
        // This removes a folder only if it is empty, so the failed save must have left nothing
        // inside it.
        fs::remove(folder.file("conf/KIVO64.xml"));
        EXPECT_TRUE(configDocument.save(folder.file("conf/KIVO64.xml")));
    }
}

TEST_F(RunTab, EditChangesOnlyWhatTheEntryHas) {
    addApps("<App index=\"0\"><name>first</name><path>/a</path><batchrun delay=\"7\">true</batchrun></App>"
            "<App index=\"1\"><name>bare</name><path>/b</path></App>");
    open();

    select("* first");
    EXPECT_TRUE(enabled("btnRunAppEdit"));
    EXPECT_TRUE(shown("btnMoveUpApp"));
    click("btnRunAppEdit");
    EXPECT_EQ(text("txtNewAppName"), "first");
    // The entry has no commandline element, and the form shows the text that is read for a missing
    // child.
    EXPECT_EQ(text("txtNewAppCommand"), "NULL");
    EXPECT_TRUE(find<QCheckBox>("chkBatchRun")->isChecked());
    EXPECT_EQ(text("txtBatchRunDelay"), "7");
    click("btnCancelNewApp");
    // Cancel has to forget which entry was being edited, or the next save could be taken for a
    // change to it.
    EXPECT_TRUE(editedApplication.empty());

    click("btnRunAppAdd");
    EXPECT_EQ(text("txtNewAppName"), "");
    EXPECT_TRUE(find<QCheckBox>("chkBatchRun")->isChecked()) << "Add new keeps the last edit's batch choice";
    EXPECT_EQ(text("txtBatchRunDelay"), "7");
    click("btnCancelNewApp");

    select("bare");
    click("btnRunAppEdit");
    EXPECT_FALSE(find<QCheckBox>("chkBatchRun")->isChecked());
    EXPECT_EQ(text("txtBatchRunDelay"), "");
    type("txtNewAppName", "renamed");
    // The entry has no commandline element, so this text is dropped on saving; the missing
    // batchrun element, on the other hand, is created. The delay "x" is stored as typed, without a
    // check that it is a number.
    type("txtNewAppCommand", "-v");
    click("chkBatchRun");
    type("txtBatchRunDelay", "x");
    click("btnSaveNewApp");
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"0:first:true:7:-", "1:renamed:true:x:-"}))
        << "no commandline element is made; batchrun is added";
    EXPECT_EQ(items(), (std::vector<std::string>{"* first", "* renamed"}));
    EXPECT_FALSE(shown("btnSaveNewApp"));

    // The entry disappeared while the form was open: the form closes and nothing is saved.
    select("* first");
    click("btnRunAppEdit");
    tinyxml2::XMLElement* root = firstChildElement(&configDocument, "APPS");
    // Deletes the entry only in memory, behind the back of the open form. The save then finds no
    // entry to change, and the file has to stay as it was.
    root->DeleteChild(firstChildElement(root, "App"));
    const std::string before = folder.read("conf/KIVO64.xml");
    click("btnSaveNewApp");
    EXPECT_FALSE(shown("btnSaveNewApp"));
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), before);
}

TEST_F(RunTab, RemoveAsksAndDeletesTheFirstEntryOfTheName) {
    addApps(
        "<App index=\"0\"><name>twin</name><path>/one</path><batchrun>true</batchrun></App>"
        "<App index=\"1\"><name>other</name></App><App index=\"2\"><name>twin</name><path>/two</path></App>");
    open();
    {
        // Answers the question with 7, on which the entry stays. The question names the entry
        // without its "* " mark.
        MessageRecorder no(7);
        select("* twin");
        click("btnRunAppRemove");
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text, "Are you sure you want to remove twin");
        EXPECT_EQ(no.boxes()[0].style, 36);
        EXPECT_EQ(items().size(), 3u);
    }
    MessageRecorder yes(6);
    // There is no new select() before this click, so it also shows that the refused removal left
    // the selection in place.
    click("btnRunAppRemove");
    // Of the two entries named "twin" the first in the document is deleted. The one left has no
    // batchrun element, so its item has lost the mark.
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"1:other:-::-", "2:twin:-::-"}));
    EXPECT_EQ(items(), (std::vector<std::string>{"other", "twin"}));
    // The selection goes with the removed item, and the buttons that need one are disabled or
    // hidden again.
    EXPECT_FALSE(enabled("btnRunAppRemove"));
    EXPECT_FALSE(shown("btnMoveUpApp"));
}

TEST_F(RunTab, MoveExchangesIndexesAndReselects) {
    addApps(
        "<App index=\"0\"><name>a</name></App><App index=\"1\"><name>b</name><batchrun>true</batchrun></App>"
        "<App index=\"4\"><name>c</name></App><App index=\"4\"><name>d</name></App>");
    open();
    const std::string before = folder.read("conf/KIVO64.xml");
    select("a");
    click("btnMoveUpApp");
    select("d");
    click("btnMoveDownApp");
    // Comparing the whole file text shows that nothing was saved in either case.
    EXPECT_EQ(folder.read("conf/KIVO64.xml"), before) << "Up on the first and Down on the last do nothing";

    click("btnMoveUpApp");
    // "c" and "d" both have index 4, so exchanging the two values leaves the order as it is.
    EXPECT_EQ(items(), (std::vector<std::string>{"a", "* b", "c", "d"}))
        << "equal indexes cannot be exchanged";

    select("* b");
    click("btnMoveDownApp");
    // "b" gets 4 and "c" gets 1. "b" now shares 4 with "d" and stays ahead of it, because it comes
    // first in the document.
    EXPECT_EQ(items(), (std::vector<std::string>{"a", "c", "* b", "d"})) << "1 and 4 exchanged";
    EXPECT_EQ(find<ListBox>("listApplications")->getSelectedItem(), "* b");
    EXPECT_TRUE(enabled("btnRunAppEdit"));
    EXPECT_TRUE(shown("btnMoveUpApp"));
    // The moved item is selected again after each move, so the clicks can follow one another. The
    // first takes "b" from 4 back to 1 and the second exchanges that with the 0 of "a".
    click("btnMoveUpApp");
    click("btnMoveUpApp");
    EXPECT_EQ(items(), (std::vector<std::string>{"* b", "a", "c", "d"}));
    EXPECT_EQ(savedApps(), (std::vector<std::string>{"1:a:-::-", "0:b:true::-", "4:c:-::-", "4:d:-::-"}));
}

TEST_F(RunTab, RunStartsTheSelectedProgramAndThePickerFillsThePath) {
    // Both entries start the same script, and the name it logs is fixed in the script. Both log
    // lines therefore begin with "solo", and only the arguments tell them apart.
    const std::string program = recordingProgram("tools/solo", "solo");
    addApps("<App index=\"0\"><name>solo</name><path>" + program +
            "</path><batchrun>true</batchrun></App><App index=\"1\"><name>args</name><path>" + program +
            "</path><commandline>--one two</commandline></App>");
    open();
    select("* solo");
    click("btnRunApp");
    ASSERT_TRUE(processUntil([&] { return runs().size() == 1; }));
    select("args");
    click("btnRunApp");
    ASSERT_TRUE(processUntil([&] { return runs().size() == 2; }));
    EXPECT_EQ(runs(), (std::vector<std::string>{"solo|", "solo|--one two"}));

    std::vector<std::string> asked;
    std::optional<std::string> answer = "/opt/picked.exe";
    // Takes the place of the file dialog: it notes the title and the filter and returns whatever
    // answer holds at that moment. It refers to variables of this test, so it is of no use beyond
    // it, and TearDown() sets an empty one.
    platform::setOpenFileSink([&](const std::string& title, const std::string& filter) {
        asked.push_back(title + " / " + filter);
        return answer;
    });
    click("btnRunAppAdd");
    click("btnChooseAppPath");
    EXPECT_EQ(text("txtNewAppPath"), "/opt/picked.exe");
    // An answer without a value is a dialog that was cancelled; the path picked before has to
    // remain in the field.
    answer.reset();
    click("btnChooseAppPath");
    EXPECT_EQ(text("txtNewAppPath"), "/opt/picked.exe") << "cancelling changes nothing";
    // Two identical entries, so the dialog was opened for the cancelled choice as well.
    EXPECT_EQ(asked, std::vector<std::string>(2, "Open executable file / Executable file (*.exe *.bat)"));
}

} // namespace
