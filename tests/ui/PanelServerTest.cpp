/*
 * Drives the Server tab through real widgets: a test edits the configuration in a temporary
 * folder, opens a window holding that tab, types and clicks, then reads the outcome from the
 * widgets, the recorded message boxes or the XML file on disk. A local HTTP server plays the
 * public address service. Edits to the file have to come before open(), which loads it into the
 * shared configDocument. TearDown clears what the tests share through the process, namely the
 * current panel, uiContext, configDocument and the KIVO_server instance.
 */
#include "HttpTestServer.h"
#include "UiTestApp.h"

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "runtime/KIVO_server.h"
#include "ui/HttpQuery.h"
#include "ui/KivoUI.h"
#include "ui/PanelServer.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error here. In SetUp a wrong name
// therefore shows up one step later, when editConfiguration does not find its text.
std::string fixture(const std::string& name) {
    std::ifstream file(std::string(KIVO_TEST_FIXTURES) + "/runtab/" + name);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The Server tab in a configuration window of its own, over a temporary program folder holding the template
// configuration and a simulator installation whose falcon bms.cfg each test writes.
class ServerTab : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Registering the tab here is what lets
    // onTabSelected("Server") in open() produce a PanelServer.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        uiTestApp();
        PanelServer::registerServerTab();
    }

    void SetUp() override {
        folder.write("conf/KIVO64.xml", fixture("KIVO64.xml"));
        // The template's bare UI tag gains a web element that points at addressService, so the tab
        // sends its address query to the local server. The answer set below ends in a newline, as
        // a plain text reply may; the tab is expected to show it without.
        editConfiguration("<UI>", "<UI><web publicaddress=\"" + addressService.url("/ip") + "\"/>");
        addressService.answer(200, "203.0.113.7\n");
    }

    void TearDown() override {
        // as the program does when its window goes: a query still waiting ends here, while the address
        // service still holds its connection, not in the application's end after the service has gone
        abandonHttpQueries();
        // Taken down in the reverse order of open(): the panel while its context still exists,
        // then the context, then the window the context was made on.
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        // Also reached when a failed ASSERT left a test early, so a server started there does not
        // run on into the next test.
        KIVO_server::instance().stop();
        configDocument.clear();
    }

    // Replaces the first occurrence of a text in the file on disk; the document in memory is not
    // touched. When the text is absent the ASSERT marks the test failed but leaves only this
    // function, and the caller goes on.
    void editConfiguration(const std::string& what, const std::string& text) {
        std::string content = folder.read("conf/KIVO64.xml");
        const std::size_t at = content.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        content.replace(at, what.size(), text);
        folder.write("conf/KIVO64.xml", content);
    }

    void open() {
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        // The panel starts 22 px down and takes the remaining 528 of the window's 550 px. It has
        // to exist before the tab is selected, because the tab's widgets are placed in it.
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Server");
        ASSERT_NE(dynamic_cast<PanelServer*>(currentPanel), nullptr);
        window->show();
        QCoreApplication::processEvents();
    }

    // Tests rely on a null result for a name that is not there, as with "OVERLAY" once the server
    // has stopped.
    template <typename T = QWidget> T* find(const std::string& name) const { return uiContext->get<T>(name); }
    // Sends key events instead of setting the text, so the box's own input filter sees each
    // character. Ctrl+A and Delete empty the box first; with an empty text it simply stays empty,
    // which the range test uses.
    void type(const std::string& name, const std::string& text) {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // What a click in the middle of the widget reaches: the widget itself, or what covers it.
    QWidget* hitBy(const std::string& name) const {
        QWidget* widget = find(name);
        // childAt expects window coordinates, so the widget's centre is mapped first.
        return window->childAt(widget->mapTo(window.get(), widget->rect().center()));
    }
    // Parses the file from disk each time, so it shows what was really written and not what
    // configDocument holds. A child element wins over an attribute of the same name; the text
    // "NULL" is taken as the sign that there is no such child. So "keyserver" comes from a child
    // and "port" from the attribute.
    std::string saved(const std::string& attributeOrChild) const {
        tinyxml2::XMLDocument file;
        file.Parse(folder.read("conf/KIVO64.xml").c_str());
        const tinyxml2::XMLElement* server = firstChildElement(firstChildElement(&file, "APPS"), "Server");
        const std::string child = getChildText(server, attributeOrChild);
        return child != "NULL" ? child : getAttribute(server, attributeOrChild);
    }

    TempProgramFolder folder;
    // Holds the simulator's configuration file and, in the hook test, the replacement opener
    // together with the file it writes.
    FixturePrefix prefix{""};
    HttpTestServer addressService;
    std::unique_ptr<QWidget> window;
};

TEST_F(ServerTab, ShowsTheSettingsAndAppliesThem) {
    // Made before open(), so a box raised while the tab is being built would be recorded as well.
    MessageRecorder boxes;
    open();
    const struct {
        const char* name;
        QPoint position;
    } placed[] = {{"lblListeningPort", {20, 100}},
                  {"lblRefresh", {20, 130}},
                  {"chkEnableTextureHook", {20, 180}},
                  {"chkEnableKeyServer", {20, 210}},
                  {"btnApply", {520, 480}}};
    for (const auto& widget : placed) {
        ASSERT_NE(find(widget.name), nullptr) << widget.name;
        EXPECT_EQ(find(widget.name)->pos(), widget.position) << widget.name;
    }
    // the boxes stand at their row, right of their captions
    const struct {
        const char* name;
        QPoint leastPosition;
    } boxesPlaced[] = {
        {"txtListeningPort", {120, 95}}, {"txtRefresh", {180, 125}}, {"txtGlobalIpAddress", {140, 50}}};
    // The row is exact, but x is only a lower limit: txtRefresh passes at x 195 and fails at 179.
    for (const auto& widget : boxesPlaced) {
        ASSERT_NE(find(widget.name), nullptr) << widget.name;
        EXPECT_EQ(find(widget.name)->y(), widget.leastPosition.y()) << widget.name;
        EXPECT_GE(find(widget.name)->x(), widget.leastPosition.x()) << widget.name;
    }
    EXPECT_EQ(find<QLineEdit>("txtListeningPort")->text(), "53000");
    EXPECT_EQ(find<QLineEdit>("txtRefresh")->text(), "30");
    EXPECT_FALSE(find<QCheckBox>("chkEnableTextureHook")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("chkEnableKeyServer")->isChecked());
    EXPECT_TRUE(find<QPlainTextEdit>("txtGlobalIpAddress")->isReadOnly());
    // The address comes in after the tab is built, so events have to be processed until it shows.
    EXPECT_TRUE(processUntil(
        [&] { return find<QPlainTextEdit>("txtGlobalIpAddress")->toPlainText() == "203.0.113.7"; }));

    // The three letters are dropped and the digits 5, 4, 0, 0, 1 remain, giving 54001.
    type("txtListeningPort", "5x4y00z1");
    EXPECT_EQ(find<QLineEdit>("txtListeningPort")->text(), "54001") << "only digits are taken";
    type("txtRefresh", "45");
    find<QCheckBox>("chkEnableKeyServer")->setChecked(true);
    QTest::mouseClick(find("btnApply"), Qt::LeftButton);
    EXPECT_EQ(saved("port"), "54001");
    EXPECT_EQ(saved("refreshRate"), "45");
    EXPECT_EQ(saved("keyserver"), "true");
    EXPECT_EQ(saved("texturehook"), "false");
    EXPECT_TRUE(boxes.boxes().empty());
}

// In the font the program ships, every caption shows whole: nothing else of the tab lies over it, and the
// address boxes stay one column.
TEST_F(ServerTab, EveryCaptionShowsWholeInTheShippedFont) {
    // Both files have to be in the program folder before open(), as the tab is built with whatever
    // font and style sheet it finds then.
    for (const char* file : {"fonts/segoeui.ttf", "conf/gui.qss"}) {
        fs::create_directories(fs::path(folder.file(file)).parent_path());
        fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/" + file, folder.file(file),
                      fs::copy_options::overwrite_existing);
    }
    // With this setting the tab also shows the note about data coming from the client, so that
    // caption is checked too.
    editConfiguration("runserver=\"false\"", "runserver=\"true\"");
    open();
    QWidget* panel = find("MAIN_PANEL");
    // Direct children only: the inner parts of a composite widget, such as a text box's viewport,
    // would otherwise count as widgets lying over something.
    const QList<QWidget*> widgets = panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    int captions = 0;
    for (QWidget* widget : widgets) {
        QString text;
        int textStart = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            text = box->text();
            textStart = 26; // the 20 px indicator and its spacing
        } else {
            continue;
        }
        ++captions;
        const std::string caption = text.toStdString();
        EXPECT_EQ(QFontInfo(widget->font()).family(), "DejaVu Sans") << "the shipped font is in use";
        // Narrows the widget's rectangle to what its text needs, because a label wider than its
        // text may reach under a neighbour without hiding a letter. A check box whose caption
        // measures 150 px needs 26 + 150 = 176 px. The next check makes sure that the widget
        // itself does not cut the text off.
        QRect shown = widget->geometry();
        shown.setWidth(textStart + widget->fontMetrics().horizontalAdvance(text));
        EXPECT_LE(shown.width(), widget->width()) << caption;
        for (QWidget* other : widgets) {
            if (other != widget && other->isVisible()) {
                EXPECT_FALSE(shown.intersects(other->geometry()))
                    << caption << " runs under " << other->metaObject()->className() << " "
                    << other->objectName().toStdString();
            }
        }
    }
    // Keeps the loop from passing because it met no captions, or fewer than the tab should have.
    EXPECT_EQ(captions, 7);
    const QList<QPlainTextEdit*> addresses = panel->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses[0]->x(), addresses[1]->x());
}

// A configuration that cannot be written is told; what was typed stays for another try.
TEST_F(ServerTab, AFailedSaveIsToldAndTheTypedValuesStay) {
    open();
    type("txtListeningPort", "54002");
    // a folder in the file's place: nothing can be written there, whoever runs the test
    const std::string file = folder.file("conf/KIVO64.xml");
    fs::rename(file, file + ".kept");
    // The inner folder keeps the outer one from being empty, so a plain remove or a rename over it
    // fails too.
    fs::create_directories(file + "/in-the-way");
    {
        // The scope ends this recorder before the second attempt, which gets one of its own and
        // must find it empty.
        MessageRecorder boxes;
        QTest::mouseClick(find("btnApply"), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unable to save the configuration file " + file + ".");
        EXPECT_TRUE(boxes.boxes()[0].documentsFree);
    }
    EXPECT_EQ(find<QLineEdit>("txtListeningPort")->text(), "54002");
    // With the real file back in place, a second click has to save 54002 without anything being
    // typed again.
    fs::remove_all(file);
    fs::rename(file + ".kept", file);
    MessageRecorder boxes;
    QTest::mouseClick(find("btnApply"), Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(saved("port"), "54002");
}

// Each case spoils one value and leaves the other valid, so the message shows which field was
// refused. 0, 65536 and 1001 lie just outside the ranges, and 99999999999 does not fit 32 bits, so
// a failed conversion must be refused as well.
TEST_F(ServerTab, RefusesAPortOrRefreshRateOutOfRange) {
    const struct {
        const char* port;
        const char* refresh;
        const char* message;
    } cases[] = {
        {"", "30", "The listening port must be a number from 1 to 65535."},
        {"0", "30", "The listening port must be a number from 1 to 65535."},
        {"65536", "30", "The listening port must be a number from 1 to 65535."},
        {"99999999999", "30", "The listening port must be a number from 1 to 65535."},
        {"53001", "", "The extraction refresh rate must be a number from 1 to 1000."},
        {"53001", "0", "The extraction refresh rate must be a number from 1 to 1000."},
        {"53001", "1001", "The extraction refresh rate must be a number from 1 to 1000."},
    };
    open();
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.port) + " / " + entry.refresh);
        MessageRecorder boxes;
        type("txtListeningPort", entry.port);
        type("txtRefresh", entry.refresh);
        QTest::mouseClick(find("btnApply"), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, entry.message);
        // Nothing is saved by halves: in the last three cases the port 53001 is valid and differs
        // from the stored 53000, yet the bad refresh rate keeps it out of the file.
        EXPECT_EQ(saved("port"), "53000");
        EXPECT_EQ(saved("refreshRate"), "30");
    }
}

TEST_F(ServerTab, CheckingTheHookWarnsWhileTheSimulatorStillExportsTextures) {
    // A stand-in for the desktop opener records what it was asked to open.
    prefix.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + prefix.file("opened.txt") + "'\n");
    std::filesystem::permissions(prefix.file("bin/xdg-open"), std::filesystem::perms::owner_all);
    // The folder goes to the front of PATH so that this xdg-open is found before one installed on
    // the system.
    ScopedEnv path("PATH", prefix.file("bin") + ":" + std::getenv("PATH"));
    // In these cases answer 6 leads to the file being opened and answer 7 does not. A line without
    // the leading "set" raises no warning, and a missing file raises the loading error instead.
    const struct {
        const char* cfg; // nullptr: no falcon bms.cfg at all
        int answer;
        const char* message;
        bool opened;
    } cases[] = {
        {"set g_bExportRTTTextures 1\n", 6,
         "You have g_bExportRTTTextures set to 1 in falcon bms.cfg. This is not needed and it's better to "
         "turn it "
         "off with hook extraction.\n\nDo you want to edit \"falcon bms.cfg\"? ",
         true},
        {"set g_bExportRTTTextures 1\n", 7, "You have g_bExportRTTTextures", false},
        {"set g_bExportRTTTextures 0\n", 6, nullptr, false},
        {"g_bExportRTTTextures 1\n", 6, nullptr, false},
        {nullptr, 6, "Error loading \"falcon bms.cfg\".", false},
    };
    open();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.cfg ? entry.cfg : "no file");
        // Both files are removed so that no case sees what the one before it left; removing a file
        // that does not exist is no error for std::filesystem::remove.
        std::filesystem::remove(prefix.file("opened.txt"));
        std::filesystem::remove(prefix.installFolder + "/User/Config/falcon bms.cfg");
        if (entry.cfg) {
            prefix.install("User/Config/falcon bms.cfg", entry.cfg);
        }
        auto* hook = find<QCheckBox>("chkEnableTextureHook");
        // Switched off before the recorder is made, so the click below is a change from off to on
        // and the recorder holds only what that click raises.
        hook->setChecked(false);
        MessageRecorder boxes(entry.answer);
        QTest::mouseClick(hook, Qt::LeftButton);
        EXPECT_TRUE(hook->isChecked()) << "the answer never changes the box";
        if (!entry.message) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            // rfind with position 0 tests for a beginning, so a case may give just the first words
            // of the message.
            EXPECT_EQ(boxes.boxes()[0].text.rfind(entry.message, 0), 0u) << boxes.boxes()[0].text;
        }
        if (entry.opened) {
            // The opener is a process of its own and its file appears some time after the click,
            // hence the wait. That nothing was opened cannot be waited for, so the other branch
            // allows a fixed 100 ms.
            EXPECT_TRUE(processUntil([&] { return std::filesystem::exists(prefix.file("opened.txt")); }));
            EXPECT_NE(prefix.read("opened.txt").find("falcon bms.cfg"), std::string::npos);
        } else {
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(std::filesystem::exists(prefix.file("opened.txt")));
        }
        // Unchecking is silent in every case, even while the simulator's file still exports
        // textures.
        MessageRecorder unchecking;
        hook->setChecked(false);
        EXPECT_TRUE(unchecking.boxes().empty());
    }
}

TEST_F(ServerTab, ClientRunningTheServerDimsTheHookAndApplyWritesItOff) {
    // The keyserver line is part of the search text to pin down the right element, since
    // editConfiguration takes the first match. With true stored, an unchecked box below can only
    // come from the client running the server.
    editConfiguration("<texturehook>false</texturehook>\n        <keyserver>",
                      "<texturehook>true</texturehook>\n        <keyserver>");
    editConfiguration("runserver=\"false\"", "runserver=\"true\"");
    MessageRecorder boxes;
    open();
    auto* hook = find<QCheckBox>("chkEnableTextureHook");
    EXPECT_FALSE(hook->isChecked());
    EXPECT_FALSE(hook->isEnabled());
    bool noteShown = false;
    for (QLabel* label : find("MAIN_PANEL")->findChildren<QLabel*>()) {
        noteShown |= label->text() == " >>> Extraction data will come from client <<<";
    }
    EXPECT_TRUE(noteShown);
    // The file held true until here, so the false read back was written by this click.
    QTest::mouseClick(find("btnApply"), Qt::LeftButton);
    EXPECT_EQ(saved("texturehook"), "false");
}

TEST_F(ServerTab, IsCoveredWhileTheServerRuns) {
    SimulatorAreasLock areas;
    // Started before open(), so that the tab is built while the server is already running.
    KIVO_server::instance().start();
    ASSERT_TRUE(KIVO_server::instance().isRunning());
    open();
    ASSERT_NE(find("OVERLAY"), nullptr);
    for (const char* name : {"btnApply", "chkEnableKeyServer", "txtListeningPort"}) {
        EXPECT_EQ(hitBy(name), find("OVERLAY")) << name;
    }
    // Sent to the window at the button's place, 50 and 15 px into it. A click sent to btnApply
    // itself would bypass the widget that covers it.
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      find("btnApply")->mapTo(window.get(), QPoint(50, 15)));
    EXPECT_EQ(saved("port"), "53000");

    KIVO_server::instance().stop();
    // The tab is selected again after the stop, so it is built anew and this time without the
    // cover.
    onTabSelected("Server");
    QCoreApplication::processEvents();
    EXPECT_EQ(find("OVERLAY"), nullptr);
    EXPECT_EQ(hitBy("btnApply"), find("btnApply"));
}

// The tab is built at once, whatever the public address service takes; its answer arrives later, and an
// answer that is no address, or none at all, shows the invalid address.
TEST_F(ServerTab, BuildsAtOnceWhileThePublicAddressIsAskedFor) {
    addressService.beSilent();
    open();
    EXPECT_NE(find("btnApply"), nullptr);
    EXPECT_EQ(find<QPlainTextEdit>("txtGlobalIpAddress")->toPlainText(), "");
    // The request goes out while events are processed, so it is awaited. Its path shows that the
    // address set in SetUp is the one used.
    EXPECT_TRUE(processUntil([&] { return !addressService.requestLines().empty(); }));
    EXPECT_EQ(addressService.requestLines()[0], "GET /ip HTTP/1.1");

    // Only a dotted address is taken as it stands; other forms a resolver would accept are not addresses
    // here.
    const std::pair<int, const char*> answers[] = {
        {404, "203.0.113.7"}, {200, "<html>"}, {200, "1.2.3"}, {200, "0x7f.0.0.1"}};
    // Selecting the tab again builds it anew and sends a new query for each answer. The 404
    // carries a well-formed address, so it must be refused for its status; the other three arrive
    // with 200 and fail by their form.
    for (const auto& [status, body] : answers) {
        addressService.answer(status, body);
        onTabSelected("Server");
        EXPECT_TRUE(processUntil([&] {
            // Looked up at each check, as the box belongs to the tab just rebuilt; a missing box
            // counts as not ready yet.
            auto* box = find<QPlainTextEdit>("txtGlobalIpAddress");
            return box && box->toPlainText() == PanelServer::invalidAddress;
        })) << status
            << " " << body;
    }
    // An answer after the tab was left lands nowhere.
    onTabSelected("Server");
    // The tab is left right after its query was started, so the answer has no box to go to. The
    // test passes when processing events then does no harm; a query still open is ended in
    // TearDown.
    onTabSelected("Nothing");
    QCoreApplication::processEvents();
}

} // namespace
