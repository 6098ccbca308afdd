/*
 * Exercises the Globals tab with real Qt widgets over a made-up registry, installation folders and
 * program folder. The fixture writes the starting state, a test alters the configuration, registry
 * or files, and open() then builds the tab from what it finds, so such changes have to come before
 * that call. The tests work the combo boxes, buttons and tabs as a user would and compare widget
 * contents, registry values, the saved configuration and files on disk. The current panel,
 * uiContext, configDocument and simulatorWindow are shared by the whole process, which is why each
 * test starts from SetUp and ends by clearing them.
 */
#include "LogbookFixture.h"
#include "UiTestApp.h"

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/XmlHelpers.h"
#include "platform/Registry.h"
#include "simlink/FalconInstall.h"
#include "simlink/SharedMemoryExtractor.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/PanelGlobals.h"
#include "ui/UIWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads a whole fixture file into a string. A file that cannot be opened gives an empty string,
// not an error, so a wrong name shows up only later, when the configuration is used.
std::string fixture(const std::string& name) {
    std::ifstream file(std::string(KIVO_TEST_FIXTURES) + "/runtab/" + name);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The tab labels the first key's installation 4.33U1x64 and the second's 4.34x86: the Wow6432Node
// part of the path goes with the x64 label. Tests use these labels to ask for an installation's
// theater.
const std::string x64Key = "Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33 U1";
const std::string x86Key = "Software\\Benchmark Sims\\Falcon BMS 4.34";
const std::string devKey = "Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.34 (Internal)";

// Builds the registry text of one installation. The four backslashes in the literal are two in the
// text, because registry file syntax escapes a backslash inside a quoted value; the stored folder
// is C:\BMS433 for "BMS433". The extra text must already consist of complete lines in that syntax.
std::string installKey(const std::string& key, const std::string& folder, const std::string& extra = "") {
    return registryKey(key, "\"baseDir\"=\"C:\\\\" + folder + "\"\n" + extra);
}

// A 2 x 2 16-bit TGA picture of one colour (5 bits a channel, red highest).
std::string tga(unsigned colour) {
    // The header is 18 bytes, all zero but for the image type (2, uncompressed true colour), the
    // low bytes of width and height, and the bits per pixel. With no identifier and no colour map,
    // the pixels follow directly.
    std::string s(18, '\0');
    s[2] = 2;
    s[12] = 2;
    s[14] = 2;
    s[16] = 16;
    for (int i = 0; i < 4; ++i) {
        // TGA stores a pixel's low byte first: 0x7c00 becomes 00 7c, pure red, and 0x001f becomes
        // 1f 00, pure blue. The two theaters' pictures can therefore be told apart by a single
        // pixel.
        s += char(colour & 0xff);
        s += char(colour >> 8);
    }
    return s;
}

// Three installations in the registry: 4.33 U1 (x64 key) with the executable in Bin\x86 and two theaters,
// 4.34 (x86 key) likewise, and a development build whose executable lies only in Bin\x64.
class GlobalsTab : public ::testing::Test {
protected:
    // Runs once for the suite. The display has to be there before the application object is made,
    // and the tab has to be registered before open() can select it by name.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        uiTestApp();
        PanelGlobals::registerGlobalsTab();
    }

    // Only the first installation names a current theater and a pilot callsign, so tests about
    // theaters and logbooks work on that one. Its folder is also the one that prefix.install()
    // writes into.
    GlobalsTab()
        : prefix(installKey(x64Key, "BMS433", "\"curTheater\"=\"Balkans\"\n\"PilotCallsign\"=\"Hawk\"\n") +
                     installKey(x86Key, "BMS434") + installKey(devKey, "BMSDev"),
                 "BMS433") {}

    // Writes everything afresh for each test, since several of them delete or overwrite these
    // files. The constructor has only described the registry; without the executables written here
    // no installation would have one to be found by.
    void SetUp() override {
        folder.write("conf/KIVO64.xml", fixture("KIVO64.xml"));
        prefix.install("Bin/x86/Falcon BMS.exe", "");
        prefix.write("drive_c/BMS434/Bin/x86/Falcon BMS.exe", "");
        prefix.write("drive_c/BMSDev/Bin/x64/Falcon BMS.exe", "");
        // The list has Windows line ends and names one definition, missing.tdf, that is never
        // written. The tests expect two theaters from these three lines, so an unreadable
        // definition has to be skipped without ending the list.
        prefix.install("Data/Terrdata/theaterdefinition/theater.lst",
                       "Terrdata\\korea.tdf\r\nTerrdata\\missing.tdf\r\nTerrdata\\balkans.tdf\r\n");
        prefix.install("Data/Terrdata/korea.tdf", "name Korea KTO\nbitmap Art\\korea.tga\n");
        // The line starting with # lies between name and bitmap on purpose: the picture must still
        // be found after it.
        prefix.install("Data/Terrdata/balkans.tdf", "name Balkans\n# the picture\nbitmap Art\\balkans.tga\n");
        prefix.install("Data/Art/korea.tga", tga(0x7c00));
        prefix.install("Data/Art/balkans.tga", tga(0x001f));
        setFalconFolder(prefix.installFolder);
    }

    // Takes things down from the inside out: the panel first, then the context its widgets are
    // registered with, then the window that context was built on. simulatorWindow is put back to 0
    // because a test may leave it set, which would change the hook button in the next one.
    void TearDown() override {
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        configDocument.clear();
        simulatorWindow = 0;
    }

    // Replaces everything from "<path" to the end of that line, whatever form the element had. The
    // file must contain the element, on a line of its own; without it replace() throws. Only the
    // file changes, so the new path counts from the next open().
    void setFalconPathInConfiguration(const std::string& path) {
        std::string content = folder.read("conf/KIVO64.xml");
        const std::size_t at = content.find("<path");
        const std::size_t end = content.find('\n', at);
        content.replace(at, end - at, "<path>" + path + "</path>");
        folder.write("conf/KIVO64.xml", content);
    }

    // Builds the window, context and panel as the program would and selects the tab. It may be
    // called repeatedly in one test: the old panel and context go first, because the assignment to
    // window destroys the widgets they refer to. A failed assertion in here returns from open()
    // only, and the calling test goes on.
    void open() {
        deleteCurrentPanel();
        uiContext.reset();
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Globals");
        ASSERT_NE(dynamic_cast<PanelGlobals*>(currentPanel), nullptr);
        window->show();
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget> T* find(const std::string& name) const { return uiContext->get<T>(name); }
    // Gives each entry as "text|data", for example "Balkans|Art\balkans.tga", so one comparison
    // covers what is shown, what is stored behind it and the order. A box that does not exist
    // gives an empty list.
    std::vector<std::string> entries(const std::string& name) const {
        std::vector<std::string> texts;
        auto* box = find<QComboBox>(name);
        for (int i = 0; box && i < box->count(); ++i) {
            texts.push_back(box->itemText(i).toStdString() + "|" + box->itemData(i).toString().toStdString());
        }
        return texts;
    }
    // "(none)" stands for a missing box, which keeps it apart from the empty text of a box with
    // nothing chosen.
    std::string selected(const std::string& name) const {
        auto* box = find<QComboBox>(name);
        return box ? box->currentText().toStdString() : "(none)";
    }
    // One pixel is enough, as the pictures have a single colour. Without a label the result is 0,
    // which no opaque pixel equals because its alpha byte is set.
    QRgb pictureColour() const {
        auto* label = find<QLabel>("picTheaterImage");
        return label ? label->pixmap().toImage().pixel(0, 0) : 0;
    }
    // The path as the tab shows it, through the prefix's dosdevices link for drive C, and so not
    // the same string as one under drive_c.
    std::string install(const std::string& name) const { return prefix.file("dosdevices/c:/" + name); }
    // Searches at any depth below the logbook panel, so labels left over from another page would
    // be counted too. The panel must exist; callers check that first.
    std::vector<std::string> logbookTexts() const {
        std::vector<std::string> texts;
        for (QLabel* label : find("PANEL_LOGBOOK")->findChildren<QLabel*>()) {
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    TempProgramFolder folder;
    FixturePrefix prefix;
    std::unique_ptr<QWidget> window;
};

TEST_F(GlobalsTab, ListsInstallationsWithTheirExecutableAndTheTheatersOfTheChosenOne) {
    setFalconPathInConfiguration(install("BMS433"));
    open();
    // The development build is absent, as its executable lies only in Bin/x64. The newer 4.34
    // comes first although its key is written second; later tests rely on this when they choose
    // index 0 to get BMS434.
    EXPECT_EQ(entries("comboBMSBaseDirs"),
              (std::vector<std::string>{install("BMS434") + "|4.34x86", install("BMS433") + "|4.33U1x64"}));
    EXPECT_EQ(selected("comboBMSBaseDirs"), install("BMS433"));
    EXPECT_EQ(entries("comboBMSTheaters"),
              (std::vector<std::string>{"Korea KTO|Art\\korea.tga", "Balkans|Art\\balkans.tga"}));
    EXPECT_EQ(selected("comboBMSTheaters"), "Balkans");
    ASSERT_NE(find("picTheaterImage"), nullptr);
    EXPECT_EQ(find("picTheaterImage")->geometry(), QRect(370, 120, 225, 282));
    const QRgb balkans = pictureColour();

    // Choosing a theater writes the registry and swaps the picture.
    find<QComboBox>("comboBMSTheaters")->setCurrentIndex(0);
    EXPECT_EQ(getCurTheaterOf("4.33U1x64"), "Korea KTO");
    EXPECT_NE(pictureColour(), balkans);

    // A theater whose picture does not load leaves the old one.
    fs::remove(prefix.installFolder + "/Data/Art/balkans.tga");
    // The picture file is deleted before the choice, so loading it has to fail. The registry must
    // still take the new theater while the label keeps the colour read here.
    const QRgb korea = pictureColour();
    find<QComboBox>("comboBMSTheaters")->setCurrentIndex(1);
    EXPECT_EQ(getCurTheaterOf("4.33U1x64"), "Balkans");
    EXPECT_EQ(pictureColour(), korea);
}

// The registry names no theater: none is shown as chosen, so choosing the first one is a change that reaches
// the registry. The definition files' Windows-1252 names are shown and stored as UTF-8.
TEST_F(GlobalsTab, NoTheaterIsChosenUntilTheRegistryNamesOne) {
    setFalconPathInConfiguration(install("BMS433"));
    platform::writeRegistryString(x64Key, "curTheater", "");
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    prefix.install("Data/Terrdata/korea.tdf", "name Cor\xe9"
                                              "e\nbitmap Art\\korea.tga\n");
    open();
    EXPECT_EQ(entries("comboBMSTheaters"), (std::vector<std::string>{"Cor\xc3\xa9"
                                                                     "e|Art\\korea.tga",
                                                                     "Balkans|Art\\balkans.tga"}));
    EXPECT_EQ(find<QComboBox>("comboBMSTheaters")->currentIndex(), -1);
    EXPECT_EQ(find("picTheaterImage"), nullptr);

    find<QComboBox>("comboBMSTheaters")->setCurrentIndex(0);
    EXPECT_EQ(getCurTheaterOf("4.33U1x64"), "Cor\xc3\xa9"
                                            "e");
    // Building the tab again checks the way back: the UTF-8 name from the registry has to match
    // the name converted from the definition file, or no theater would be selected.
    open();
    EXPECT_EQ(selected("comboBMSTheaters"), "Cor\xc3\xa9"
                                            "e");
}

TEST_F(GlobalsTab, ChoosingAFolderSavesItAndRebuilds) {
    setFalconPathInConfiguration(install("BMS433"));
    open();
    auto* tabs = new QWidget(window.get());
    uiContext->addWidget(tabs, "SERVER_CLIENT_TABS");
    tabs->setEnabled(false);
    find<QComboBox>("comboBMSBaseDirs")->setCurrentIndex(0);
    // Lets events posted by the choice run before the rebuilt boxes are examined.
    QCoreApplication::processEvents();
    EXPECT_EQ(falconFolder(), install("BMS434"));
    EXPECT_NE(folder.read("conf/KIVO64.xml").find("<path>" + install("BMS434") + "</path>"),
              std::string::npos);
    EXPECT_TRUE(tabs->isEnabled());
    EXPECT_EQ(selected("comboBMSBaseDirs"), install("BMS434"));
    EXPECT_EQ(entries("comboBMSTheaters"), std::vector<std::string>{"-|"})
        << "that installation has no theaters";

    // "-" is no installation: nothing below it is looked at any more.
    setFalconPathInConfiguration("-");
    setFalconFolder("");
    open();
    EXPECT_EQ(selected("comboBMSBaseDirs"), "-");
    EXPECT_EQ(selected("comboBMSTheaters"), "-");
    EXPECT_EQ(find("btnViewKeyFile"), nullptr);
    // Sets a real folder again so that the empty one expected below must come from
    // onBaseDirSelected() reading "-" from the box, not from the earlier reset.
    setFalconFolder(install("BMS433"));
    PanelGlobals::onBaseDirSelected();
    EXPECT_EQ(falconFolder(), "") << "the choice of \"-\" is no folder";
    EXPECT_EQ(config::falconPath(), "-");
}

// A configuration that cannot be written is told; the choice still holds for this run and stays shown.
TEST_F(GlobalsTab, AFolderChoiceThatCannotBeSavedIsTold) {
    setFalconPathInConfiguration(install("BMS433"));
    open();
    const std::string file = folder.file("conf/KIVO64.xml");
    // The configuration is already loaded, so only saving is affected. A directory with something
    // in it takes the file's place: it cannot be opened for writing, nor be removed like a single
    // file.
    fs::rename(file, file + ".kept");
    fs::create_directories(file + "/in-the-way");
    MessageRecorder boxes;
    find<QComboBox>("comboBMSBaseDirs")->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unable to save the configuration file " + file + ".");
    EXPECT_TRUE(boxes.boxes()[0].documentsFree);
    EXPECT_EQ(falconFolder(), install("BMS434"));
    EXPECT_EQ(selected("comboBMSBaseDirs"), install("BMS434"));
    fs::remove_all(file);
    fs::rename(file + ".kept", file);
}

TEST_F(GlobalsTab, ClientOnlyShowsNoFolderOrTheaterRows) {
    std::string content = folder.read("conf/KIVO64.xml");
    // The 4 is the length of "<UI>", which is put back with the new element as its first child.
    content.replace(content.find("<UI>"), 4, "<UI><clientonly>true</clientonly>");
    folder.write("conf/KIVO64.xml", content);
    open();
    EXPECT_EQ(find("comboBMSBaseDirs"), nullptr);
    EXPECT_EQ(find("comboBMSTheaters"), nullptr);
    for (const char* name :
         {"btnViewKeyFile", "btnViewServerLog", "btnViewClientLog", "btnViewHookLog", "btnRemoveHook"}) {
        EXPECT_NE(find(name), nullptr) << name;
    }
}

TEST_F(GlobalsTab, LogAndHookButtonsFollowTheirFiles) {
    const struct {
        bool serverLog;
        bool hookLibrary;
        bool simulatorRuns;
    } cases[] = {{false, false, false}, {true, true, false}, {true, true, true}};
    for (const auto& entry : cases) {
        // All cases share one folder, so files from the case before are removed first; otherwise a
        // case without a log or library would inherit them.
        fs::remove(folder.file("logs/server_log.txt"));
        fs::remove(prefix.installFolder + "/Bin/x64/d3d9.dll");
        if (entry.serverLog) {
            folder.write("logs/server_log.txt", "log\n");
        }
        if (entry.hookLibrary) {
            prefix.install("Bin/x64/d3d9.dll", "");
        }
        // Any value but 0 counts as a running simulator. With the library present, the remove
        // button is enabled in the second case and disabled in the third, where this is the only
        // difference.
        simulatorWindow = entry.simulatorRuns ? 42 : 0;
        open();
        EXPECT_EQ(find("btnViewServerLog")->isEnabled(), entry.serverLog);
        EXPECT_FALSE(find("btnViewClientLog")->isEnabled());
        EXPECT_FALSE(find("btnViewHookLog")->isEnabled());
        EXPECT_EQ(find("btnRemoveHook")->isEnabled(), entry.hookLibrary && !entry.simulatorRuns);
        EXPECT_EQ(find("btnViewKeyFile")->size(), QSize(150, 30));
    }
}

TEST_F(GlobalsTab, RemovesTheHookFilesOnlyWhenTheUserAgrees) {
    prefix.install("Bin/x64/d3d9.dll", "");
    prefix.install("Bin/x64/kivo_d3d.cfg", "");
    prefix.install("Bin/x64/other.dll", "");
    open();
    {
        // The number is the answer the recorder gives to the question: 7 declines and 6, further
        // down, agrees. The block ends this recorder before the next one is made.
        MessageRecorder no(7);
        QTest::mouseClick(find("btnRemoveHook"), Qt::LeftButton);
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text,
                  "Removing hook files will make hook extraction non working.\nAre you sure you "
                  "want to delete the files?");
        EXPECT_TRUE(fs::exists(prefix.installFolder + "/Bin/x64/d3d9.dll"));
        EXPECT_TRUE(find("btnRemoveHook")->isEnabled());
    }
    MessageRecorder yes(6);
    QTest::mouseClick(find("btnRemoveHook"), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(prefix.installFolder + "/Bin/x64/d3d9.dll"));
    EXPECT_FALSE(fs::exists(prefix.installFolder + "/Bin/x64/kivo_d3d.cfg"));
    // Removal goes by file name, so an unrelated library in the same folder has to survive.
    EXPECT_TRUE(fs::exists(prefix.installFolder + "/Bin/x64/other.dll"));
    EXPECT_FALSE(find("btnRemoveHook")->isEnabled());
}

TEST_F(GlobalsTab, ViewKeyFileRunsTheViewerOnThePilotsKeyFileAndWaits) {
    open();
    {
        // No viewer exists in the program folder yet, so starting it fails, and the failure must
        // reach both the user and the log.
        MessageRecorder boxes;
        QTest::mouseClick(find("btnViewKeyFile"), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1u) << "a viewer that cannot be started is told";
        EXPECT_EQ(boxes.boxes()[0].text, "CreateProcess failed.\n");
        EXPECT_NE(folder.read("logs/log.txt").find("CreateProcess failed."), std::string::npos);
    }

    // A shell script takes the viewer's place. It sleeps before writing its arguments, so the file
    // exists after the click only if the click waited. Each argument gets its own line, which
    // makes the comparison below also prove that there was just one.
    folder.write("KIVO64_Bindings",
                 "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$@\" > '" + folder.file("args.txt") + "'\n");
    fs::permissions(folder.file("KIVO64_Bindings"), fs::perms::owner_all);
    QTest::mouseClick(find("btnViewKeyFile"), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(folder.file("args.txt"))) << "the press returns once the viewer has ended";
    EXPECT_EQ(folder.read("args.txt"), prefix.installFolder + "/User/Config/.key\n")
        << "no pilot file: the viewer is told of a key file it cannot read";
}

TEST_F(GlobalsTab, ShowsThePilotsLogbookPages) {
    LogbookRecord record;
    // The name is looked for on the first page, and the numbers 5 and 2 come back as "5/2" on the
    // third.
    record.text(21, "Hawk").text(0, "Jane Doe").number<std::int16_t>(84, 5).number<std::int16_t>(86, 2);
    prefix.install("User/Config/Hawk.lbk", record.stored(config::logbookKey()));
    open();
    ASSERT_NE(find("PANEL_LOGBOOK"), nullptr);
    EXPECT_EQ(find("PANEL_LOGBOOK")->geometry(), QRect(20, 150, 300, 200));
    bool heading = false;
    // Only direct children count, since the heading stands beside the logbook panel and not in it.
    // Text and position must match on the same label.
    for (QLabel* label : find("MAIN_PANEL")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        heading |= label->text() == "Hawk's logbook:" && label->pos() == QPoint(20, 100);
    }
    EXPECT_TRUE(heading);
    const std::vector<std::string> career = logbookTexts();
    EXPECT_EQ(career.size(), 18u);
    EXPECT_NE(std::find(career.begin(), career.end(), "Jane Doe"), career.end());

    auto* tabs = find("MAIN_PANEL")->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // No events are processed between the switch and the reading, so the page has to be exchanged
    // within the tab change itself. The exact label counts, 18 and then 10, would also betray
    // labels left from the previous page.
    tabs->setCurrentIndex(2);
    const std::vector<std::string> dogfight = logbookTexts();
    EXPECT_EQ(dogfight.size(), 10u);
    EXPECT_NE(std::find(dogfight.begin(), dogfight.end(), "5/2"), dogfight.end());
    tabs->setCurrentIndex(0);
    EXPECT_EQ(logbookTexts(), career);

    // A broken logbook, or a callsign that is no plain file name, shows none; "../Hawk" would reach a good
    // logbook outside the pilot files' folder.
    prefix.install("User/Hawk.lbk", record.stored(config::logbookKey()));
    // The first case cuts the stored record to 371 bytes under a valid callsign. The second leaves
    // a good file at User/Hawk.lbk, which "../Hawk" would reach from User/Config.
    const struct {
        std::string callsign;
        std::string file;
    } broken[] = {{"Hawk", record.stored(config::logbookKey()).substr(0, 371)}, {"../Hawk", ""}};
    for (const auto& entry : broken) {
        prefix.install("User/Config/Hawk.lbk", entry.file);
        platform::writeRegistryString(x64Key, "PilotCallsign", entry.callsign);
        open();
        EXPECT_EQ(find("PANEL_LOGBOOK"), nullptr) << entry.callsign;
    }
}

} // namespace
