/*
 * Drives the Callbacks tab through its widgets and checks the form, the message boxes and the
 * layout file that Apply and Remove write. Each fixture test works in a temporary program folder:
 * it prepares the layout file, calls open() to build the window and tab, then selects, captures
 * and applies. Captured keys and buttons come from functions given to PanelCallbacks::setCaptures,
 * or from strokes injected into the real capture window. The tab leans on global state (current
 * panel, UI context, documents, layout name, key map), which SetUp and TearDown put in order
 * around each test. The first two tests read callback lists without a window.
 */
#include "InputTestDisplay.h"
#include "UiTestApp.h"

#include "TempFolder.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "platform/KeyInjector.h"
#include "simlink/CallbackBinding.h"
#include "simlink/KeyCapture.h"
#include "simlink/KeyFile.h"
#include "ui/CallbackList.h"
#include "ui/KivoUI.h"
#include "ui/PanelCallbacks.h"
#include "ui/UIWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A group starts after its "#" heading and runs to the first empty line, not to the next heading,
// so "#GEAR PANEL" is listed as a name inside FUEL PANEL. A line of blanks is a name too, and a
// trailing \r is dropped. Of two headings with the same name the first counts, which is why SimD
// is missing. Headings match exactly, including case and the trailing blank in "FUEL PANEL ".
TEST(CallbackList, ReadsOneGroupAsTheFileWritesIt) {
    const std::string text =
        "ignored\n#FUEL PANEL\nSimA\r\n  \nSimB\n#GEAR PANEL\nSimC\n\n\n#GEAR PANEL\nSimD\n"
        "#FUEL PANEL \nSimE\n\n#UI\nUI_Exit";
    const struct {
        const char* group;
        std::vector<std::string> names;
    } cases[] = {
        {"FUEL PANEL", {"SimA", "  ", "SimB", "#GEAR PANEL", "SimC"}},
        {"GEAR PANEL", {"SimC"}},
        {"FUEL PANEL ", {"SimE"}},
        {"UI", {"UI_Exit"}},
        {"fuel panel", {}},
        {"ignored", {}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(readCallbackGroup(text, entry.group), entry.names) << entry.group;
    }
}

TEST(CallbackList, TheShippedListsHoldEveryGroupAndEveryCommand) {
    // A file that cannot be opened yields an empty string, which then fails the checks below
    // instead of stopping the test here.
    const auto read = [](const std::string& file) {
        std::ifstream in(std::string(KIVO_PROGRAM_DIR) + "/conf/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string simulator = read("falconcallbacks.clb");
    const std::string commands = read("kivocallbacks.clb");
    ASSERT_EQ(simulatorCallbackGroups().size(), 42u);
    for (const std::string& group : simulatorCallbackGroups()) {
        EXPECT_FALSE(readCallbackGroup(simulator, group).empty()) << group;
    }
    // The total guards the loop below: a group that is missing or empty would run no prefix check
    // and could go unnoticed without it.
    std::size_t commandCount = 0;
    const std::pair<const char*, const char*> prefixes[] = {{"ADI", "Adi_"},
                                                            {"Center pedestal block 60 (fictional)", "CP60_"},
                                                            {"Kneeboard", "Kneeboard_"},
                                                            {"Machmeter", "Mach_"},
                                                            {"UI", "UI_"}};
    for (const auto& [group, prefix] : prefixes) {
        for (const std::string& name : readCallbackGroup(commands, group)) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
            ++commandCount;
        }
    }
    EXPECT_EQ(commandCount, 39u);
}

// The bindings are out of order and cover the odd forms: two names differing only in case, one
// binding without a key element, one with an empty key, and empty devices. The tests count on the
// LEFT window's CTRL-F1 and CTRL-F2, on UI_Exit holding CTRL-Q and on there being five bindings.
const char* const layoutWithBindings = R"(<?xml version="1.0"?>
<MISC><version>2.0</version></MISC>
<WINDOWS><WINDOW><name>LEFT</name><showkey>CTRL-F1</showkey><hidekey>CTRL-F2</hidekey></WINDOW></WINDOWS>
<CALLBACKS>
<Callback name="UI_Exit" type="kivo"><key>CTRL-Q</key><button device="">
</button></Callback>
<Callback name="adi_refup" type="kivo"><key>A</key><button device="Stick">4</button></Callback>
<Callback name="CP60_OSB2" type="kivo"><key></key><button device="Stick">2</button></Callback>
<Callback name="Adi_RefUp" type="kivo"><button device="">1</button></Callback>
<Callback name="CP60_OSB10" type="kivo"><key>SHIFT-B</key><button device=""></button></Callback>
</CALLBACKS>
)";

// The Callbacks tab over a temporary program folder with the shipped callback lists and a layout file.
class CallbacksTab : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(useInputTestDisplay());
        uiTestApp();
        // open() selects the tab by its name, so it has to be registered before the first test
        // runs.
        PanelCallbacks::registerCallbacksTab();
    }

    void SetUp() override {
        // The lists are copied because the tests rewrite the configuration and layout beside them,
        // which must not happen in the shipped folder.
        fs::create_directories(folder.file("conf"));
        for (const char* file : {"conf/falconcallbacks.clb", "conf/kivocallbacks.clb"}) {
            fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/" + file, folder.file(file));
        }
        folder.write("conf/KIVO64.xml",
                     "<APPS><Client><server port=\"53000\">local</server></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        folder.write("layouts/test.xml", layoutWithBindings);
        // The layout name is global, so the former one is kept for TearDown to restore.
        previousLayout = layoutFileName;
        layoutFileName = "test.xml";
        // Starts without simulator keys; a map left by an earlier test could raise questions about
        // captured keys.
        publishKeyFileMap({});
    }

    void TearDown() override {
        // The panel goes first, while the UI context and the window it was built on still exist.
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        configDocument.clear();
        layoutDocument.clear();
        layoutFileName = previousLayout;
        // Capture functions may refer to a finished test's local variables, so they must not
        // outlive it.
        PanelCallbacks::setCaptures({}, {});
        publishKeyFileMap({});
    }

    void open() {
        // The assignment destroys a window opened before. A test that opens a second time
        // therefore calls deleteCurrentPanel() and resets uiContext first, in the same order as
        // TearDown. The layout file has to be in place by now, since the tab reads its bindings
        // while it is being built.
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Callbacks");
        ASSERT_NE(dynamic_cast<PanelCallbacks*>(currentPanel), nullptr);
        window->show();
        QCoreApplication::processEvents();
    }

    // The tab's own widget of that name (the picker has a "btnCallbackCancel" too).
    template <typename T = QWidget> T* tab(const std::string& name) const {
        return uiContext->getWidget("MAIN_PANEL")
            ->findChild<T*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
    }
    // Looks through the whole UI context, so it also reaches the overlays. It gives null once an
    // overlay is closed, which the tests use to tell that it is gone.
    template <typename T = QWidget> T* find(const std::string& name) const { return uiContext->get<T>(name); }
    // The result is used unchecked, so the name must be that of a line edit directly on the tab.
    std::string box(const std::string& name) const { return tab<QLineEdit>(name)->text().toStdString(); }
    // A click on a disabled button would be lost without a sign, so that is made a failure. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void press(QWidget* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void select(ListBox* list, const std::string& text) { ASSERT_TRUE(list->setSelectedItem(text)) << text; }
    std::string savedLayout() const { return folder.read("layouts/test.xml"); }

    // The real key capture, answered by key strokes sent to its window.
    static void captureKeys(std::uint16_t scanCode, bool shift, bool alt, bool ctrl) {
        // The outer function copies the stroke because it is called long after captureKeys has
        // returned. The inner one may refer to pass, which lives until captureKeyCombo returns.
        PanelCallbacks::setCaptures(
            [=] {
                int pass = 0;
                return captureKeyCombo([&pass, scanCode, shift, alt, ctrl] {
                    // Sends the stroke on the sixth call and every tenth one after that. The first
                    // calls give the capture window time to appear, and the repeats cover a stroke
                    // that comes too early.
                    if (pass++ % 10 == 5) {
                        platform::injectKeyStroke(scanCode, shift, alt, ctrl);
                    }
                });
            },
            {});
    }

    // A key capture that answers text at once.
    static void captureText(const std::string& text) {
        PanelCallbacks::setCaptures([text] { return text; }, {});
    }
    // Where the saved layout holds the text, npos when it does not.
    std::size_t inLayout(const std::string& text) const { return savedLayout().find(text); }

    TempProgramFolder folder;
    std::unique_ptr<QWidget> window;
    std::string previousLayout;
};

TEST_F(CallbacksTab, ListsTheBindingsInByteOrderAndShowsOne) {
    MessageRecorder boxes;
    open();
    // In byte order capitals come before small letters, so "adi_refup" is last, and "CP60_OSB10"
    // precedes "CP60_OSB2" because '1' is less than '2'.
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItems(),
              (std::vector<std::string>{"Adi_RefUp", "CP60_OSB10", "CP60_OSB2", "UI_Exit", "adi_refup"}));
    EXPECT_FALSE(tab("btnCallbackRemove")->isEnabled());
    EXPECT_FALSE(tab("txtCallbackName")->isEnabled());

    select(tab<ListBox>("listCallbacks"), "Adi_RefUp");
    EXPECT_EQ(box("txtCallbackName"), "Adi_RefUp");
    EXPECT_EQ(box("txtCallbackType"), "kivo");
    EXPECT_EQ(box("txtCallbackKey"), "NULL") << "the binding has no key element";
    EXPECT_EQ(box("txtCallbackButton"), "1");
    EXPECT_TRUE(tab("btnCallbackRemove")->isEnabled());
    EXPECT_TRUE(tab("btnCallbackKey")->isEnabled());
    EXPECT_FALSE(tab("btnCallback")->isEnabled());
    EXPECT_TRUE(tab<QLineEdit>("txtCallbackName")->isReadOnly()) << "shown, not editable";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CallbacksTab, AddsABindingPickedFromTheListsWithACapturedKey) {
    // This layout has no CALLBACKS section, so Apply has to create one.
    folder.write("layouts/test.xml", "<MISC><version>2.0</version></MISC><WINDOWS></WINDOWS>");
    captureKeys(0x3F, false, false, true); // Ctrl+F5
    open();
    EXPECT_TRUE(tab<ListBox>("listCallbacks")->getItems().empty());
    press(tab("btnCallbackAdd"));
    ASSERT_NE(find("panelCallbacks"), nullptr) << "adding opens the picker";
    EXPECT_TRUE(find<QRadioButton>("radioKIVO")->isChecked());
    auto* groups = find<QComboBox>("comboType");
    EXPECT_EQ(groups->count(), 5);
    EXPECT_EQ(groups->currentIndex(), -1);

    // Switching the radio button refills the group list: 42 simulator groups, then back to the
    // program's own five.
    find<QRadioButton>("radioFalconBMS")->setChecked(true);
    EXPECT_EQ(groups->count(), 42);
    find<QRadioButton>("radioKIVO")->setChecked(true);
    groups->setCurrentIndex(groups->findText("ADI"));
    auto* names = find<ListBox>("listCallbacksPerType");
    EXPECT_EQ(names->getItems(), (std::vector<std::string>{"Adi_RefUp", "Adi_RefDown"}));
    // OK stays disabled until a name is selected, so the picker cannot return an empty choice.
    EXPECT_FALSE(find("btnCallbackOK")->isEnabled());
    select(names, "Adi_RefDown");
    press(find("btnCallbackOK"));
    EXPECT_EQ(find("panelCallbacks"), nullptr);
    EXPECT_EQ(box("txtCallbackName"), "Adi_RefDown");
    EXPECT_EQ(box("txtCallbackType"), "kivo");

    press(tab("btnCallbackKey"));
    EXPECT_EQ(box("txtCallbackKey"), "CTRL-F5");
    press(tab("btnApply"));
    const std::string saved = savedLayout();
    // Has to be checked as well as the order below: npos is larger than any position, so a missing
    // section would pass as coming last.
    EXPECT_NE(saved.find("<CALLBACKS>"), std::string::npos);
    EXPECT_GT(saved.find("<CALLBACKS>"), saved.find("<WINDOWS")) << "the section comes last";
    EXPECT_NE(saved.find("<Callback name=\"Adi_RefDown\" type=\"kivo\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<key>CTRL-F5</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<button device=\"\"></button>"), std::string::npos) << saved;
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItems(), std::vector<std::string>{"Adi_RefDown"});

    // What is bound is offered no more.
    press(tab("btnCallbackAdd"));
    // Index 0 is ADI, whose two names were listed above; with Adi_RefDown bound, Adi_RefUp alone
    // is left.
    find<QComboBox>("comboType")->setCurrentIndex(0);
    EXPECT_EQ(find<ListBox>("listCallbacksPerType")->getItems(), std::vector<std::string>{"Adi_RefUp"});
    // The tab has a button of the same name, so this one is looked up inside the picker.
    press(find("panelCallbacks")->findChild<QWidget*>("btnCallbackCancel"));
    EXPECT_EQ(find("panelCallbacks"), nullptr);
    EXPECT_TRUE(tab("btnCallbackAdd")->isEnabled()) << "cancelling the picker abandons the binding";
    EXPECT_FALSE(tab("btnCallbackCancel")->isEnabled());
}

TEST_F(CallbacksTab, RemovesExactlyTheSelectedBindingAfterAsking) {
    open();
    select(tab<ListBox>("listCallbacks"), "Adi_RefUp");
    {
        // Answers 7, which keeps the binding. The inner scope ends this recorder before the one
        // that answers 6 takes over.
        MessageRecorder no(7);
        press(tab("btnCallbackRemove"));
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text, "Really delete callback Adi_RefUp?");
        EXPECT_EQ(tab<ListBox>("listCallbacks")->getItemCount(), 5);
    }
    MessageRecorder yes(6);
    press(tab("btnCallbackRemove"));
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItems(),
              (std::vector<std::string>{"CP60_OSB10", "CP60_OSB2", "UI_Exit", "adi_refup"}));
    const std::string saved = savedLayout();
    EXPECT_EQ(saved.find("name=\"Adi_RefUp\""), std::string::npos);
    EXPECT_NE(saved.find("name=\"adi_refup\""), std::string::npos) << "a binding differing in case stays";
    EXPECT_EQ(box("txtCallbackButton"), "");
    EXPECT_FALSE(tab("btnCallbackRemove")->isEnabled());
}

TEST_F(CallbacksTab, ACapturedKeyIsCheckedAgainstWindowsBindingsAndTheSimulatorsKeys) {
    // The simulator's entry uses the same stroke as the third and fourth cases. They differ only
    // in the server: the simulator's keys are compared when it is "local" and ignored for another
    // host.
    KeyFileMap simulatorKeys;
    simulatorKeys["SimPickle"] = {0x1E, false, true, true, true}; // Ctrl+Alt+A
    // Scan code 0x3B with Ctrl is CTRL-F1, the show key of LEFT; answer 7 turns it down and the
    // box keeps CTRL-Q. Code 0x10 with Ctrl is CTRL-Q, which UI_Exit already holds, and the
    // question comes even though UI_Exit is the binding being edited.
    const struct {
        std::uint16_t scanCode;
        bool shift, alt, ctrl;
        const char* server;
        std::vector<std::string> questions;
        int answer;
        const char* key;
    } cases[] = {
        {0x3B,
         false,
         false,
         true,
         "local",
         {"This key combo is already associated to window LEFT show/hide key. Use it anyway?"},
         7,
         "CTRL-Q"},
        {0x10,
         false,
         false,
         true,
         "local",
         {"This key combo is already associated to callback UI_Exit. Use it anyway?"},
         6,
         "CTRL-Q"},
        {0x1E,
         false,
         true,
         true,
         "local",
         {"This key combo is already associated to BMS callback SimPickle.\nUse it anyway?"},
         6,
         "CTRL-ALT-A"},
        {0x1E, false, true, true, "192.168.1.20", {}, 6, "CTRL-ALT-A"},
        {0x01, false, false, false, "local", {}, 6, "CTRL-Q"}, // Escape: nothing
        {0x3C, false, false, true, "local", {}, 6, "CTRL-F2"}, // a window's hide key is free
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.key);
        publishKeyFileMap(simulatorKeys);
        // The server is read from the configuration, so the document is loaded anew and the tab
        // rebuilt for each case. Nothing is applied in this loop, so the layout file stays as
        // SetUp wrote it and UI_Exit starts with CTRL-Q each time.
        configDocument.clear();
        folder.write("conf/KIVO64.xml", std::string("<APPS><Client><server port=\"53000\">") + entry.server +
                                            "</server></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        deleteCurrentPanel();
        uiContext.reset();
        open();
        select(tab<ListBox>("listCallbacks"), "UI_Exit");
        captureKeys(entry.scanCode, entry.shift, entry.alt, entry.ctrl);
        MessageRecorder boxes(entry.answer);
        press(tab("btnCallbackKey"));
        // Collecting the texts checks their number too: an empty list means that no question was
        // asked.
        std::vector<std::string> asked;
        for (const auto& shown : boxes.boxes()) {
            asked.push_back(shown.text);
        }
        EXPECT_EQ(asked, entry.questions);
        EXPECT_EQ(box("txtCallbackKey"), entry.key);
    }
}

TEST_F(CallbacksTab, DeleteClearsOrBindsTheDeleteKeyAndEditsReachTheFileOnApply) {
    // The Delete key is ambiguous, so the user is asked: 6 clears the key, 7 binds Delete itself
    // and 2 leaves CTRL-Q as it was.
    const struct {
        int answer;
        const char* key;
    } cases[] = {{6, ""}, {7, "Delete"}, {2, "CTRL-Q"}};
    for (const auto& entry : cases) {
        // The round before has applied its change to the file, so the layout is written afresh.
        folder.write("layouts/test.xml", layoutWithBindings);
        deleteCurrentPanel();
        uiContext.reset();
        open();
        select(tab<ListBox>("listCallbacks"), "UI_Exit");
        captureKeys(0xD3, false, false, false);
        MessageRecorder boxes(entry.answer);
        press(tab("btnCallbackKey"));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].text, "Delete current key association?");
        EXPECT_EQ(box("txtCallbackKey"), entry.key);
        press(tab("btnApply"));
        // Saving indents the document again, so the expected text has a line break and eight
        // blanks that the layout above does not contain.
        EXPECT_NE(savedLayout().find("<Callback name=\"UI_Exit\" type=\"kivo\">\n        <key>" +
                                     std::string(entry.key)),
                  std::string::npos)
            << savedLayout();
    }
}

TEST_F(CallbacksTab, CapturedButtonsFillTheDeviceAndButtonBoxes) {
    // A captured button arrives as two strings, device and button number; a single "ESC" or "DEL"
    // stands for that key instead. The three presses below use up the three answers in turn.
    std::vector<std::vector<std::string>> answers = {{"Stick", "7"}, {"ESC"}, {"DEL"}};
    std::size_t next = 0;
    PanelCallbacks::setCaptures({}, [&] { return answers[next++]; });
    open();
    select(tab<ListBox>("listCallbacks"), "CP60_OSB2");
    press(tab("btnCallbackDeviceButton"));
    EXPECT_EQ(box("txtCallbackDeviceButton"), "Stick");
    EXPECT_EQ(box("txtCallbackButton"), "7");
    press(tab("btnCallbackDeviceButton"));
    EXPECT_EQ(box("txtCallbackButton"), "7") << "Escape changes nothing";
    MessageRecorder yes(6);
    press(tab("btnCallbackDeviceButton"));
    EXPECT_EQ(yes.boxes().at(0).text, "Delete current button association?");
    EXPECT_EQ(box("txtCallbackDeviceButton"), "");
    EXPECT_EQ(box("txtCallbackButton"), "");
}

TEST_F(CallbacksTab, ALayoutThatDoesNotLoadIsNeverWrittenOver) {
    folder.write("layouts/test.xml", "<MISC><broken");
    // Set up before open(), because the message about the layout appears while the tab is being
    // built.
    MessageRecorder boxes;
    open();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Could not load layout file, choose another");
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItemCount(), 0);
    press(tab("btnApply"));
    // After a failed load the document in memory is empty, and saving it would replace the user's
    // damaged but perhaps repairable file.
    EXPECT_EQ(savedLayout(), "<MISC><broken");

    // Nor by a binding added to the empty document.
    press(tab("btnCallbackAdd"));
    find<QComboBox>("comboType")->setCurrentIndex(0);
    select(find<ListBox>("listCallbacksPerType"), "Adi_RefUp");
    press(find("btnCallbackOK"));
    press(tab("btnApply"));
    EXPECT_EQ(savedLayout(), "<MISC><broken");
}

TEST_F(CallbacksTab, ShowDevicesCoversTheWindowUntilClosed) {
    open();
    press(tab("btnShowDevices"));
    ASSERT_NE(find("panelBack"), nullptr);
    ASSERT_NE(find("panelDevices"), nullptr);
    // The cover spans the whole window, including the 22 pixels above MAIN_PANEL where the tab
    // itself does not reach.
    EXPECT_EQ(find("panelBack")->geometry(), QRect(0, 0, 640, 550));
    EXPECT_EQ(window->childAt(QPoint(560, 500)), find("panelBack")) << "Apply lies under the cover";
    EXPECT_EQ(find<ListBox>("listDevices")->getItemCount(), 0) << "no joystick here";
    press(find("btnShowDevicesOK"));
    // Lets a deletion that was put off until the event loop run before the overlays are looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(find("panelBack"), nullptr);
    EXPECT_EQ(find("panelDevices"), nullptr);
}

// The display client's frame thread polls SFML's joystick table under its lock; the devices list waits its
// turn rather than reading the table while it is rewritten.
TEST_F(CallbacksTab, ShowDevicesReadsTheJoysticksInTurnWithTheFrameThread) {
    open();
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread frame([&] {
        const std::lock_guard<std::mutex> lock(joystickStateMutex());
        // Set once the lock is taken. The test waits for it, so the press below is sure to meet a
        // locked mutex.
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the lock is given up, so a list that really waited for the mutex finds it
        // true.
        released = true;
    });
    while (!held) {
        std::this_thread::yield();
    }
    press(tab("btnShowDevices"));
    EXPECT_TRUE(released) << "the table was read while the frame thread held it";
    frame.join();
    press(find("btnShowDevicesOK"));
}

// An open overlay takes the keyboard: the focus starts inside it and Tab never leaves it, so Space cannot
// press a button lying under the cover (after "Add", the tab's Cancel). Closing gives the tab its keys back.
TEST_F(CallbacksTab, OverlaysHoldTheKeyboardUntilClosed) {
    const struct {
        const char* opener;
        const char* overlay;
        const char* closer;
    } overlays[] = {{"btnCallbackAdd", "panelCallbacks", "btnCallbackOK"},
                    {"btnShowDevices", "panelDevices", "btnShowDevicesOK"}};
    open();
    window->activateWindow();
    for (const auto& overlay : overlays) {
        SCOPED_TRACE(overlay.overlay);
        press(tab(overlay.opener));
        QWidget* cover = find(overlay.overlay);
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(window->focusWidget(), nullptr);
        // Space goes to whatever has the focus when the overlay opens; had that been the tab's
        // Cancel button, the picker would be gone.
        QTest::keyClick(window->focusWidget(), Qt::Key_Space);
        ASSERT_NE(find(overlay.overlay), nullptr) << "Space reached something under the cover";
        for (int step = 0; step < 12; ++step) {
            // Read again at each step, since every Tab may move the focus to another widget.
            QWidget* focused = window->focusWidget();
            ASSERT_NE(focused, nullptr);
            ASSERT_TRUE(cover->isAncestorOf(focused)) << step << " " << focused->objectName().toStdString();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // The picker's OK works only with a name selected, while the devices overlay can be closed
        // as it is.
        if (std::string(overlay.overlay) == "panelCallbacks") {
            EXPECT_FALSE(tab("btnCallbackAdd")->isEnabled()) << "the new binding is still being added";
            find<QRadioButton>("radioKIVO")->setChecked(true);
            auto* groups = find<QComboBox>("comboType");
            groups->setCurrentIndex(groups->findText("ADI"));
            select(find<ListBox>("listCallbacksPerType"), "Adi_RefDown");
        }
        press(find(overlay.closer));
        QCoreApplication::processEvents();
    }
    // The binding is still being added while the devices overlay opens and closes, so its name
    // must have survived in the form for the Apply below.
    EXPECT_EQ(box("txtCallbackName"), "Adi_RefDown");
    EXPECT_EQ(tab("txtCallbackName")->focusPolicy(), Qt::StrongFocus) << "the tab's boxes take keys again";
    EXPECT_EQ(tab("btnApply")->focusPolicy(), Qt::StrongFocus);
    press(tab("btnApply"));
    EXPECT_NE(inLayout("<Callback name=\"Adi_RefDown\""), std::string::npos) << savedLayout();
}

// A binding without a name could never be shown or removed again: Apply refuses it and keeps the form.
// Apply in edit mode writes into a binding only when one is selected, never into an unnamed element.
TEST_F(CallbacksTab, ApplyRefusesAnEmptyNameAndNeedsASelectionToEdit) {
    folder.write("layouts/test.xml",
                 R"(<CALLBACKS><Callback type="kivo"><key>K</key><button device="D">3</button>
</Callback></CALLBACKS>)");
    captureText("CTRL-F6");
    open();
    // Nothing is selected here, and the one binding in the file has no name, so an empty selection
    // must not be taken for a match with it.
    press(tab("btnApply"));
    EXPECT_NE(inLayout("<key>K</key>"), std::string::npos) << savedLayout();
    EXPECT_NE(inLayout("<button device=\"D\">3</button>"), std::string::npos) << savedLayout();

    press(tab("btnCallbackAdd"));
    // Cancelling has to end the adding; otherwise Add would stay disabled and the next press would
    // fail.
    press(find("panelCallbacks")->findChild<QWidget*>("btnCallbackCancel"));
    press(tab("btnCallbackAdd"));
    auto* groups = find<QComboBox>("comboType");
    groups->setCurrentIndex(groups->findText("ADI"));
    select(find<ListBox>("listCallbacksPerType"), "Adi_RefUp");
    press(find("btnCallbackOK"));
    press(tab("btnCallbackKey"));
    // While a binding is being added the name box can be edited; for a selected binding it is
    // read-only.
    tab<QLineEdit>("txtCallbackName")->clear();
    {
        MessageRecorder boxes;
        press(tab("btnApply"));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "A callback needs a name: pick one with \"...\" or type it.");
    }
    EXPECT_EQ(inLayout("CTRL-F6"), std::string::npos);
    EXPECT_EQ(box("txtCallbackKey"), "CTRL-F6") << "what was captured stays";
    EXPECT_TRUE(tab("btnCallbackCancel")->isEnabled()) << "still adding";
    QTest::keyClicks(tab("txtCallbackName"), "Adi_RefUp");
    press(tab("btnApply"));
    EXPECT_NE(inLayout("<Callback name=\"Adi_RefUp\" type=\"kivo\">\n        <key>CTRL-F6</key>"),
              std::string::npos)
        << savedLayout();
    // The unnamed binding from the file is listed as an empty text and sorts first. The refused
    // Apply left no third entry.
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItems(), (std::vector<std::string>{"", "Adi_RefUp"}));
}

// The form shows the last binding of a name; what is captured for it and applied goes into that binding,
// a binding without a key child gets one, and Remove takes the binding shown.
TEST_F(CallbacksTab, EditsGoIntoTheBindingThatIsShown) {
    folder.write("layouts/test.xml", R"(<CALLBACKS>
<Callback name="Dup" type="kivo"><key>A</key><button device="First">1</button></Callback>
<Callback name="Dup" type="kivo"><key>B</key><button device="Second">2</button></Callback>
<Callback name="NoKey" type="kivo"><button device="Third">3</button></Callback>
</CALLBACKS>)");
    open();
    select(tab<ListBox>("listCallbacks"), "Dup");
    EXPECT_EQ(box("txtCallbackKey"), "B");
    EXPECT_EQ(box("txtCallbackDeviceButton"), "Second");
    captureText("CTRL-F7");
    press(tab("btnCallbackKey"));
    press(tab("btnApply"));
    const std::string edited = savedLayout();
    // Matching the key and the button together ties each key to its own binding, which the shared
    // name "Dup" could not do.
    EXPECT_NE(edited.find("<key>A</key>\n        <button device=\"First\">1</button>"), std::string::npos)
        << edited;
    EXPECT_NE(edited.find("<key>CTRL-F7</key>\n        <button device=\"Second\">2</button>"),
              std::string::npos)
        << edited;

    select(tab<ListBox>("listCallbacks"), "NoKey");
    EXPECT_EQ(box("txtCallbackKey"), "NULL");
    captureText("CTRL-F8");
    press(tab("btnCallbackKey"));
    press(tab("btnApply"));
    // The new key element is placed before the existing button, the same order as in bindings that
    // had a key from the start.
    EXPECT_NE(inLayout("<Callback name=\"NoKey\" type=\"kivo\">\n        <key>CTRL-F8</key>\n        <button "
                       "device=\"Third\">3</button>"),
              std::string::npos)
        << savedLayout();

    select(tab<ListBox>("listCallbacks"), "Dup");
    MessageRecorder yes(6);
    press(tab("btnCallbackRemove"));
    // The binding shown was the second "Dup", holding CTRL-F7 since the edit above; the first one
    // with key A must stay.
    EXPECT_NE(inLayout("<key>A</key>"), std::string::npos) << savedLayout();
    EXPECT_EQ(inLayout("CTRL-F7"), std::string::npos) << savedLayout();
}

// Keys the display windows never see are refused with a message; the key box keeps what it had.
TEST_F(CallbacksTab, TheCaptureRefusesKeysTheDisplayWindowsCannotFire) {
    open();
    select(tab<ListBox>("listCallbacks"), "UI_Exit");
    for (const char* combination : {"SHIFT-Escape", "CTRL-ALT-Escape", "Pause", "Menu", "CTRL-Menu",
                                    "LSystem", "ALT-RSystem", "F13", "SHIFT-F15", "Unknown"}) {
        SCOPED_TRACE(combination);
        captureText(combination);
        MessageRecorder boxes;
        press(tab("btnCallbackKey"));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // Compares the message up to the colon, so the combination has to appear in full while the
        // explanation after it is free to change.
        EXPECT_EQ(boxes.boxes()[0].text.rfind(
                      std::string("The display windows cannot fire ") + combination + ":", 0),
                  0u)
            << boxes.boxes()[0].text;
        EXPECT_EQ(box("txtCallbackKey"), "CTRL-Q");
    }
    // F12 is the last function key accepted here; F13 is refused above.
    captureText("SHIFT-F12");
    MessageRecorder boxes;
    press(tab("btnCallbackKey"));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(box("txtCallbackKey"), "SHIFT-F12");
}

// A layout that cannot be written is told; the new binding stays in the form for another Apply, and once
// the file can be written it is stored once.
TEST_F(CallbacksTab, AFailedSaveIsToldAndTheNewBindingStaysInTheForm) {
    open();
    press(tab("btnCallbackAdd"));
    auto* groups = find<QComboBox>("comboType");
    groups->setCurrentIndex(groups->findText("ADI"));
    select(find<ListBox>("listCallbacksPerType"), "Adi_RefDown");
    press(find("btnCallbackOK"));
    const std::string file = folder.file("layouts/test.xml");
    fs::rename(file, file + ".kept");
    // A folder that is not empty takes the file's name, so the layout can neither be written there
    // nor be moved over it.
    fs::create_directories(file + "/in-the-way");
    {
        MessageRecorder boxes;
        press(tab("btnApply"));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unable to save the layout file " + file + ".");
        EXPECT_TRUE(boxes.boxes()[0].documentsFree);
    }
    EXPECT_EQ(box("txtCallbackName"), "Adi_RefDown");
    EXPECT_TRUE(tab("btnCallbackCancel")->isEnabled()) << "still adding";
    // The list still has the five original bindings; the new one exists only in the form.
    EXPECT_EQ(tab<ListBox>("listCallbacks")->getItemCount(), 5);
    fs::remove_all(file);
    fs::rename(file + ".kept", file);
    MessageRecorder boxes;
    press(tab("btnApply"));
    EXPECT_TRUE(boxes.boxes().empty());
    const std::string saved = savedLayout();
    EXPECT_NE(saved.find("name=\"Adi_RefDown\""), std::string::npos) << saved;
    // The first and the last match are the same, so the failed Apply left no copy behind for the
    // second one to add to.
    EXPECT_EQ(saved.find("name=\"Adi_RefDown\""), saved.rfind("name=\"Adi_RefDown\"")) << "stored once";
}

// While a capture window waits, the configuration window's events go on (its timers, its painting): here a
// timer of the Qt side is what answers the capture. A watchdog ends a capture that never sees it.
TEST_F(CallbacksTab, TheCaptureWindowsKeepTheConfigurationWindowAlive) {
    // Empty functions bring back the real capture windows, which the injected strokes are meant
    // for.
    PanelCallbacks::setCaptures({}, {});
    open();
    select(tab<ListBox>("listCallbacks"), "CP60_OSB2");
    // CTRL-F5 changes the key box. For the button, Escape leaves the "2" from the layout, so there
    // the tick count and the watchdog tell whether the capture went as it should.
    const struct {
        const char* button;
        std::uint16_t scanCode;
        bool ctrl;
        const char* box;
        const char* text;
    } captures[] = {{"btnCallbackKey", 0x3F, true, "txtCallbackKey", "CTRL-F5"},
                    {"btnCallbackDeviceButton", 0x01, false, "txtCallbackButton", "2"}};
    for (const auto& capture : captures) {
        SCOPED_TRACE(capture.button);
        int ticks = 0;
        QTimer answer;
        // press() does not return until the capture ends, so this timer can fire only if Qt's
        // events are handled during the wait.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            ++ticks;
            platform::injectKeyStroke(capture.scanCode, false, false, capture.ctrl);
        });
        answer.start(100);
        std::atomic<bool> done{false};
        std::atomic<bool> watchdogFired{false};
        std::thread watchdog([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!done && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // After eight seconds without a result, Escape is sent every 200 ms until the capture
            // gives up. The test then fails on watchdogFired instead of hanging.
            while (!done) {
                watchdogFired = true;
                platform::injectKeyStroke(0x01, false, false, false);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        press(tab(capture.button));
        // A failed ASSERT inside press() returns here as well, so done is set and the thread
        // joined before its variables go out of scope.
        done = true;
        watchdog.join();
        answer.stop();
        EXPECT_FALSE(watchdogFired);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(box(capture.box), capture.text);
    }
}

} // namespace
