/*
 * Builds the tab that picks a simulator folder and theater, and answers its boxes and buttons.
 * build() draws the whole tab from the configuration, the registry and files on disk, and the
 * handlers find the widgets again by name through uiContext. A new folder is stored first and
 * build() runs again after it, so theaters, log buttons and logbook follow the choice; a new
 * theater only swaps the picture. Folder entries carry their version id and theater entries their
 * bitmap path as item data, which the handlers read back.
 */
#include "ui/PanelGlobals.h"

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/ImageDecoders.h"
#include "foundation/Launch.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "simlink/FalconInstall.h"
#include "simlink/SharedMemoryExtractor.h"
#include "simlink/SimulatorText.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Both the text shown and the value stored for "no installation": build() compares the configured
// path with it, and onBaseDirSelected() turns it into an empty simulator folder.
const std::string noEntry = "-";

// Takes relative by value so that its backslashes can be turned in place: "Terrdata\a.tga" is
// looked up as "Data/Terrdata/a.tga" below the folder, whatever the case of its letters. An empty
// installFolder would give a path from the root, so listTheaters() leaves before calling this with
// one.
std::string dataPath(const std::string& installFolder, std::string relative) {
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    return platform::resolveCaseInsensitive(installFolder + "/Data/" + relative);
}

// A file below the simulator folder; empty while no folder is known, so nothing outside it is looked at.
std::string simulatorFile(const std::string& relative) {
    return falconFolder().empty() ? std::string() : falconPath(relative);
}

// Gives a null pixmap when the file yields no pixels or a side of zero; both callers test isNull()
// before using it.
QPixmap theaterPicture(const std::string& path) {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels = loadTga16(path, width, height);
    if (pixels.empty() || width == 0 || height == 0) {
        return {};
    }
    // The image only wraps the vector's memory, with four bytes a pixel and no padding: a picture
    // 256 wide has rows of 1024 bytes.
    const QImage image(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                       static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888);
    // pixels is freed on return, so the copy gives the pixmap data that does not depend on it.
    return QPixmap::fromImage(image.copy());
}

QComboBox* combo(const std::string& name) {
    return uiContext ? uiContext->get<QComboBox>(name) : nullptr;
}

// Returns the item data, not the text shown. No box, no selection and the "-" entry all give an
// empty string.
std::string selectedId(const std::string& name) {
    QComboBox* box = combo(name);
    return box && box->currentIndex() >= 0 ? box->currentData().toString().toStdString() : std::string();
}

void addEntry(QComboBox* box, const std::string& text, const std::string& id) {
    box->addItem(QString::fromStdString(text), QString::fromStdString(id));
}

// findText() gives -1 when nothing matches, and setting that index clears the selection: a stored
// folder that is no longer listed leaves the box blank instead of on a wrong entry.
void selectText(QComboBox* box, const std::string& text) {
    box->setCurrentIndex(
        box->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The entry goes in last and is selected by count() - 1: with two folders listed and "-" stored,
// it becomes index 2. Its empty data is what marks it as no choice.
void ensureNoEntry(QComboBox* box, bool chosenNone) {
    if (box->count() == 0 || chosenNone) {
        addEntry(box, noEntry, "");
        box->setCurrentIndex(box->count() - 1);
    }
}

// Uses uiContext without a test, so call it only after build() has found the main panel.
QPushButton* wideButton(QWidget* parent, const std::string& text, const std::string& name, int x, int y) {
    QPushButton* button = uiContext->createButton(parent, text, name, x, y);
    button->resize(150, 30);
    return button;
}

} // namespace

PanelGlobals::PanelGlobals() {
    build();
}

void PanelGlobals::registerGlobalsTab() {
    registerPanel("Globals", [] { return std::make_unique<PanelGlobals>(); });
}

const std::vector<std::string>& PanelGlobals::versionIds() {
    // Built once, at the first call, so the returned reference stays valid for the whole run.
    static const std::vector<std::string> ids = {"4.32x86", "4.33x86", "4.33U1x86", "4.34x86", "4.34Devx86",
                                                 "4.32x64", "4.33x64", "4.33U1x64", "4.34x64", "4.34Devx64"};
    return ids;
}

// Reads two levels: each line of theater.lst is the path of a definition file, and each definition
// file gives its theaters as a "name " line followed later by a "bitmap " line. The opened and
// found flags are not looked at; a file that gives no lines adds no theater.
std::vector<PanelGlobals::Theater> PanelGlobals::listTheaters(const std::string& installFolder) {
    std::vector<Theater> theaters;
    if (installFolder.empty()) {
        return theaters;
    }
    bool opened = false;
    for (const std::string& entry :
         readTextLines(dataPath(installFolder, "Terrdata/theaterdefinition/theater.lst"), opened)) {
        bool found = false;
        const std::vector<std::string> lines =
            readTextLines(dataPath(installFolder, windows1252ToUtf8(entry)), found);
        // Read position shared by both loops below, so the search for a bitmap goes on right after
        // the name and no line is read twice.
        std::size_t next = 0;
        // A comment line stands for the line after it, which is taken as it is.
        const auto nextLine = [&](std::string& line) {
            if (next >= lines.size()) {
                return false;
            }
            line = lines[next++];
            // The mark counts anywhere in the line. Given "# a", "# b", "name Korea", the first
            // call returns "# b" and the second "name Korea".
            if (line.find("# ") != std::string::npos) {
                if (next >= lines.size()) {
                    return false;
                }
                line = lines[next++];
            }
            return true;
        };
        for (std::string line; nextLine(line);) {
            // The 5 added below is the length of "name " and the 7 that of "bitmap ": "name Korea"
            // gives "Korea".
            const std::size_t nameAt = line.find("name ");
            if (nameAt == std::string::npos) {
                continue;
            }
            // The simulator writes its texts in Windows-1252; the registry and the UI hold UTF-8.
            const std::string name = windows1252ToUtf8(line.substr(nameAt + 5));
            // Lines between name and bitmap are skipped. A name with no bitmap before the end of
            // the file is dropped; after a bitmap the outer loop looks for the next name, so one
            // file may hold several theaters.
            while (nextLine(line)) {
                if (const std::size_t bitmapAt = line.find("bitmap "); bitmapAt != std::string::npos) {
                    theaters.push_back({name, windows1252ToUtf8(line.substr(bitmapAt + 7))});
                    break;
                }
            }
        }
    }
    return theaters;
}

void PanelGlobals::build() {
    QWidget* panel = uiContext ? uiContext->getWidget("MAIN_PANEL") : nullptr;
    if (!panel) {
        return;
    }
    uiContext->removeWidget("MAIN_TABS");
    uiContext->clearMainPanel();
    const bool chosenNone = config::falconPath() == noEntry;

    if (!config::clientOnly()) {
        uiContext->createLabel(panel, "Falcon BMS path:", 20, 20, "");
        QComboBox* folders = uiContext->createComboBox(panel, "comboBMSBaseDirs", 350, 150, 20);
        for (const std::string& id : versionIds()) {
            const std::string folder = getBaseDir(id);
            // An id whose folder no longer holds the program is left out of the list.
            if (!folder.empty() &&
                fileExists(platform::resolveCaseInsensitive(folder + "/Bin/x86/Falcon BMS.exe"))) {
                addEntry(folders, folder, id);
            }
        }
        selectText(folders, config::falconPath());
        ensureNoEntry(folders, chosenNone);
        // Connected only once the box is filled and set: earlier, adding or selecting an entry
        // would run onBaseDirSelected(), which calls build() from inside build().
        QObject::connect(folders, &QComboBox::currentIndexChanged, [] { onBaseDirSelected(); });

        uiContext->createLabel(panel, "Active Theater:", 20, 60, "");
        QComboBox* theaters = uiContext->createComboBox(panel, "comboBMSTheaters", 350, 150, 60);
        // Taken from the box and not from the stored path, so the theaters belong to the folder
        // shown.
        const std::string versionId = selectedId("comboBMSBaseDirs");
        const std::string installFolder = getBaseDir(versionId);
        for (const Theater& theater : listTheaters(installFolder)) {
            addEntry(theaters, theater.name, theater.bitmap);
        }
        // Qt selects the first entry added; no theater is chosen unless the registry names one.
        theaters->setCurrentIndex(-1);
        if (const std::string current = getCurTheaterOf(versionId); !current.empty()) {
            selectText(theaters, current);
        }
        ensureNoEntry(theaters, chosenNone);
        QObject::connect(theaters, &QComboBox::currentIndexChanged, [] { onTheaterSelected(); });

        // An empty bitmap is tested first, as dataPath() would otherwise name the Data folder
        // itself.
        const std::string bitmap = selectedId("comboBMSTheaters");
        if (const QPixmap picture =
                bitmap.empty() ? QPixmap() : theaterPicture(dataPath(installFolder, bitmap));
            !picture.isNull()) {
            auto* label = new QLabel;
            label->setScaledContents(true);
            label->setPixmap(picture);
            label->setGeometry(370, 120, 225, 282);
            label->setParent(panel);
            // onTheaterSelected() finds the label by this name.
            label->setObjectName("picTheaterImage");
            label->show();
        }
    }

    if (!falconFolder().empty()) {
        QObject::connect(wideButton(panel, "View KeyFile", "btnViewKeyFile", 20, 380), &QPushButton::pressed,
                         &PanelGlobals::viewKeyFile);
    }
    const struct {
        const char* text;
        const char* name;
        int x;
        std::string file;
    } logs[] = {
        {"View server log", "btnViewServerLog", 20, programPath("logs/server_log.txt")},
        {"View client log", "btnViewClientLog", 190, programPath("logs/client_log.txt")},
        {"View hook log", "btnViewHookLog", 360, simulatorFile("Bin\\x64\\hooklog.txt")},
    };
    for (const auto& log : logs) {
        QPushButton* button = wideButton(panel, log.text, log.name, log.x, 430);
        // The lambda outlives the local logs array, so it keeps its own copy of the path.
        const std::string file = log.file;
        QObject::connect(button, &QPushButton::pressed, [file] { platform::openWithDesktop(file); });
        // Without a simulator folder the hook log's path is empty and its button is dimmed like
        // that of a missing file.
        if (file.empty() || !fileExists(file)) {
            uiContext->dimWidget(button);
        }
    }
    QPushButton* removeHook = wideButton(panel, "Remove HOOK files", "btnRemoveHook", 20, 480);
    QObject::connect(removeHook, &QPushButton::pressed, &PanelGlobals::removeHookFiles);
    const std::string hookLibrary = simulatorFile("Bin\\x64\\d3d9.dll");
    if (hookLibrary.empty() || !fileExists(hookLibrary) || simulatorWindow.load() != 0) {
        uiContext->dimWidget(removeHook);
    }

    loadLogbook(panel);
}

void PanelGlobals::onBaseDirSelected() {
    QComboBox* folders = combo("comboBMSBaseDirs");
    if (!folders) {
        return;
    }
    // The text is the folder itself, while the item data is its version id; the configuration
    // stores the folder.
    const std::string chosen = folders->currentText().toStdString();
    // The choice holds for this run either way; the rebuilt tab still shows it.
    const bool saved = config::setFalconPath(chosen);
    // "-" is the choice of no installation, never a folder of that name.
    setFalconFolder(chosen == noEntry ? std::string() : config::falconPath());
    if (!falconFolder().empty()) {
        if (QWidget* tabs = uiContext->getWidget("SERVER_CLIENT_TABS")) {
            tabs->setEnabled(true);
        }
    }
    uiContext->clearMainPanel();
    build();
    // Told last, when the rebuilt tab already shows the choice.
    if (!saved) {
        showMessage("Unable to save the configuration file " + config::filePath() + ".",
                    platform::MessageIconError);
    }
}

void PanelGlobals::onTheaterSelected() {
    const std::string versionId = selectedId("comboBMSBaseDirs");
    QComboBox* theaters = combo("comboBMSTheaters");
    if (!theaters || theaters->currentIndex() < 0) {
        return;
    }
    const std::string bitmap = selectedId("comboBMSTheaters");
    // The "-" entry ends here, so it is not written as the current theater.
    if (bitmap.empty()) {
        return;
    }
    // Set before the picture is tried, so a picture that cannot be read does not hold back the
    // choice.
    setCurTheater(versionId, theaters->currentText().toStdString());
    const QPixmap picture = theaterPicture(dataPath(getBaseDir(versionId), bitmap));
    auto* label = uiContext->get<QLabel>("picTheaterImage");
    if (label && !picture.isNull()) {
        label->setPixmap(picture);
    }
}

void PanelGlobals::viewKeyFile() {
    const std::string keyFile = falconPath("User\\Config\\" + getPilotKeyFileName() + ".key");
    // Quoting keeps a path with blanks in it one argument.
    runAndWait(programPath("KIVO64_Bindings.exe"), platform::quoteArgument(keyFile));
}

void PanelGlobals::removeHookFiles() {
    // Any answer but Yes leaves the files alone.
    if (showMessage(
            "Removing hook files will make hook extraction non working.\nAre you sure you want to delete "
            "the files?",
            platform::MessageYesNo | platform::MessageIconWarning) != platform::AnswerYes) {
        return;
    }
    removeTextureHookFiles();
    uiContext->disableWidget("btnRemoveHook");
}

bool PanelGlobals::loadLogbook(QWidget* parent) {
    const std::string callsign = getPilotCallsign();
    // The callsign comes from the registry and becomes a file name: nothing but a plain name may do so.
    if (falconFolder().empty() || !isPlainFileName(callsign)) {
        return false;
    }
    std::ifstream file(falconPath("User\\Config\\" + callsign + ".lbk"), std::ios::binary);
    if (!file) {
        return false;
    }
    std::string bytes;
    // One byte more than a logbook holds: a longer file then gives logbookSize + 1 bytes instead
    // of being cut to a length that looks right.
    bytes.resize(logbookSize + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A shorter file is trimmed to what was read, so readLogbook() sees its true length and no
    // zero filling.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    const std::optional<PilotLogbook> pilot = readLogbook(bytes, config::logbookKey());
    if (!pilot) {
        return false;
    }

    uiContext->createLabel(parent, pilot->callsign + "'s logbook:", 20, 100, "");
    QWidget* page = uiContext->createPanel(parent, "PANEL_LOGBOOK", 20, 150, 300, 200);
    // The name selector keeps background and border off the labels inside the page, which a bare
    // rule would pass on to them.
    page->setStyleSheet("#PANEL_LOGBOOK { background-color: rgb(240, 240, 240); border: 1px solid black; }");
    auto* tabs = new QTabBar;
    tabs->setParent(parent);
    tabs->move(20, 128);
    QFont font = tabs->font();
    font.setPixelSize(15);
    tabs->setFont(font);
    tabs->setStyleSheet("QTabBar::tab { height: 22px; }");
    for (const char* text : {"Career", "Campaign", "Dogfight"}) {
        tabs->addTab(text);
    }
    tabs->adjustSize();
    tabs->show();
    const PilotLogbook record = *pilot;
    // Connected after the tabs are added, so the selection of the first one does not reach the
    // handler and the Career page is shown by hand below. The record is captured by value because
    // pilot ends with this call.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs, record](int index) {
        showLogbookPage(record, tabs->tabText(index).toStdString());
    });
    showLogbookPage(record, "Career");
    return true;
}

void PanelGlobals::showLogbookPage(const PilotLogbook& pilot, const std::string& tabText) {
    QWidget* page = uiContext ? uiContext->getWidget("PANEL_LOGBOOK") : nullptr;
    if (!page) {
        return;
    }
    // Direct children only: deleting a widget deletes those inside it, so a recursive list would
    // hold pointers already freed.
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    for (const LogbookRow& row : logbookPageRows(pilot, tabText)) {
        KivoLabel* caption = uiContext->createLabel(page, row.caption, row.captionX, row.y, "");
        // A fixed width with right alignment makes captions that start at the same x end at the
        // same x, beside their values.
        caption->resize(110, 20);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        KivoLabel* value = uiContext->createLabel(page, row.value, row.valueX, row.y, "");
        QFont font = value->font();
        font.setItalic(true);
        value->setFont(font);
        value->setStyleSheet("color: rgb(0, 0, 200);");
        // Sized again because the italic font changes the width of the text.
        value->adjustSize();
    }
}
