#include "ui/PanelRun.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Launch.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/FileDialog.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Startup.h"
#include "simlink/CommandRegistry.h"
#include "simlink/FalconInstall.h"
#include "simlink/SharedMemoryExtractor.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

std::string editedApplication;

namespace {

using tinyxml2::XMLElement;

const std::string batchMark = "* ";

QWidget* widget(const std::string& name) {
    return uiContext ? uiContext->getWidget(name) : nullptr;
}

template <typename T> T* widgetOf(const std::string& name) {
    return uiContext ? uiContext->get<T>(name) : nullptr;
}

void setShown(const std::string& name, bool shown) {
    if (QWidget* found = widget(name)) {
        found->setVisible(shown);
    }
}

void enable(const std::string& name) {
    if (uiContext) {
        uiContext->enableWidget(name);
    }
}

void disable(const std::string& name) {
    if (uiContext) {
        uiContext->disableWidget(name);
    }
}

ListBox* applicationList() {
    return widgetOf<ListBox>("listApplications");
}

std::string editText(const std::string& name) {
    return uiContext ? uiContext->getEditText(name) : std::string();
}

void setEditText(const std::string& name, const std::string& text) {
    if (uiContext) {
        uiContext->setEditText(name, text);
    }
}

bool isChecked(const std::string& name) {
    const auto* box = widgetOf<QCheckBox>(name);
    return box && box->isChecked();
}

XMLElement* apps() {
    return firstChildElement(&configDocument, "APPS");
}

XMLElement* appsEntry(const std::string& name) {
    return firstChildElement(apps(), name);
}

bool entryTextIs(const std::string& entry, const std::string& child, const std::string& value) {
    auto lock = configDocument.lock();
    return getChildText(appsEntry(entry), child) == value;
}

bool clientRunsServer() {
    auto lock = configDocument.lock();
    return getChildAttribute(apps(), "Client", "runserver") == "true";
}

// The leading decimal integer of text as atoi reads it, kept within the int range; 0 when there is none.
int leadingInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int indexOf(const XMLElement* entry) {
    return leadingInt(getAttribute(entry, "index"));
}

std::string withoutBatchMark(const std::string& itemText) {
    return itemText.rfind(batchMark, 0) == 0 ? itemText.substr(batchMark.size()) : itemText;
}

template <typename Visit> void forEachApp(Visit visit) {
    for (XMLElement* entry = firstChildElement(apps(), "App"); entry;
         entry = entry->NextSiblingElement("App")) {
        visit(entry);
    }
}

// The first entry whose name is name; names need not be unique.
XMLElement* findApplication(const std::string& name) {
    XMLElement* found = nullptr;
    forEachApp([&](XMLElement* entry) {
        if (!found && getChildText(entry, "name") == name) {
            found = entry;
        }
    });
    return found;
}

// The first entry whose order key is index.
XMLElement* findApplicationAt(int index) {
    XMLElement* found = nullptr;
    forEachApp([&](XMLElement* entry) {
        if (!found && indexOf(entry) == index) {
            found = entry;
        }
    });
    return found;
}

std::string itemTextOf(const XMLElement* entry) {
    const std::string name = getChildText(entry, "name");
    return getChildText(entry, "batchrun") == "true" ? batchMark + name : name;
}

// A missing command line starts the program without parameters.
std::string commandLineOf(const XMLElement* entry) {
    return firstChildElement(entry, "commandline") ? getChildText(entry, "commandline") : std::string();
}

void launchEntry(const XMLElement* entry) {
    launchProgram(getChildText(entry, "path"), commandLineOf(entry));
}

// The document goes back to what the file holds, so a failed save takes the change back; a file that
// cannot be read back leaves the document as it is rather than empty. The caller tells the user once it
// has let go of the document.
bool saveAndReload() {
    const auto lock = configDocument.lock();
    const bool saved = config::save();
    const ConfigDocument stored(config::filePath());
    if (stored.loaded()) {
        stored.DeepCopy(&configDocument);
    } else {
        writeLog(LogGeneral,
                 "Unable to read back " + config::filePath() + ": the configuration in memory is kept");
    }
    return saved;
}

void reportFailedSave() {
    showMessage("Unable to save the configuration file " + config::filePath() + ".\nThe change was not kept.",
                16);
}

// Shows the button of each role pair that matches the role's state. A server that runs with the client
// has no stop button of its own: its start button stays in view, disabled.
void showRoleButtons() {
    const bool serverRuns = KIVO_server::instance().isRunning();
    setShown("btnRunServer", !serverRuns || clientRunsServer());
    setShown("btnStopServer", serverRuns);
    const bool clientRuns = KIVO_client::instance().isRunning();
    setShown("btnRunClient", !clientRuns);
    setShown("btnStopClient", clientRuns);
}

void showHookWarnings() {
    const std::string message = textureSourceWarnings("\n\n");
    if (!message.empty()) {
        showMessage(message, 64);
    }
}

std::string simulatorExecutable() {
    const std::string relative = "/Bin/x64/Falcon BMS.exe";
    const std::string folder = falconFolder();
    return folder.empty() ? relative : platform::resolveCaseInsensitive(folder + relative);
}

std::vector<AppEntry> batchFromList(const ListBox& list) {
    std::vector<AppEntry> entries;
    for (const std::string& item : list.getItems()) {
        if (item.rfind(batchMark, 0) != 0) {
            continue;
        }
        if (const XMLElement* entry = findApplication(withoutBatchMark(item))) {
            AppEntry step;
            step.path = getChildText(entry, "path");
            step.commandline = commandLineOf(entry);
            step.delay = std::max(leadingInt(getChildAttribute(entry, "batchrun", "delay")), 0);
            entries.push_back(std::move(step));
        }
    }
    return entries;
}

// The frame thread hands the work to the GUI thread and goes on at once: the GUI thread joins the frame
// thread when it stops the client, so waiting here could deadlock.
void postToGui(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    }
}

QPushButton* makeButton(QWidget* parent, const std::string& text, const std::string& name, int x, int y,
                        void (*operation)(), int width = 100, int height = 30) {
    QPushButton* button = uiContext->createButton(parent, text, name, x, y);
    button->resize(width, height);
    QObject::connect(button, &QPushButton::clicked, button, [operation] { operation(); });
    return button;
}

QPushButton* makeRoleButton(QWidget* parent, const std::string& text, const std::string& name, int x,
                            void (*operation)(), bool stop) {
    QPushButton* button = makeButton(parent, text, name, x, 330, operation, 250, 40);
    if (stop) {
        button->setStyleSheet("color: rgb(200, 0, 0);");
        button->hide();
    }
    return button;
}

void makeHiddenLabel(QWidget* parent, const std::string& text, int x, int y, const std::string& name) {
    uiContext->createLabel(parent, text, x, y, name)->hide();
}

// y is where the box's top edge ends up.
void makeHiddenEditBox(QWidget* parent, const std::string& defaultText, const std::string& name, int width,
                       int x, int y) {
    uiContext->createEditBox(parent, "", defaultText, name, width, x, y + 5)->hide();
}

void buildApplicationList(QWidget* parent) {
    ListBox* list = uiContext->createListBox(parent, "listApplications", 20, 20, 400, 270);
    PanelRun::fillApplicationList(list);
    QObject::connect(list, &ListBox::itemSelected, list,
                     [](const QString& text) { PanelRun::onApplicationSelected(text.toStdString()); });

    uiContext->dimWidget(makeButton(parent, "Run", "btnRunApp", 440, 20, PanelRun::runApplication));
    uiContext->dimWidget(makeButton(parent, "Edit", "btnRunAppEdit", 440, 75, PanelRun::editApplication));
    uiContext->dimWidget(
        makeButton(parent, "Remove", "btnRunAppRemove", 440, 110, PanelRun::removeApplication));
    makeButton(parent, "Add new", "btnRunAppAdd", 440, 150, PanelRun::showApplicationForm);
    makeButton(parent, "Run batch", "btnRunBatch", 440, 230, PanelRun::runBatch);
}

void buildApplicationForm(QWidget* parent) {
    makeHiddenLabel(parent, "Name:", 20, 300, "lblAppName");
    makeHiddenEditBox(parent, "name", "txtNewAppName", 300, 70, 295);
    makeHiddenLabel(parent, "Path:", 20, 330, "lblAppPath");
    makeHiddenEditBox(parent, "path", "txtNewAppPath", 300, 70, 325);
    makeButton(parent, "...", "btnChooseAppPath", 380, 320, PanelRun::chooseApplicationPath, 40, 30)->hide();
    makeHiddenLabel(parent, "Commandline:", 20, 360, "lblAppCommandline");
    makeHiddenEditBox(parent, "commandline", "txtNewAppCommand", 300, 120, 355);
    uiContext->createCheckBox(parent, "Batch run", "chkBatchRun", false, 20, 390)->hide();
    makeHiddenLabel(parent, "with delay:", 140, 390, "lbBatchRunDelay");
    makeHiddenEditBox(parent, "secs", "txtBatchRunDelay", 60, 230, 385);
    makeButton(parent, "Save", "btnSaveNewApp", 20, 460, PanelRun::saveApplication)->hide();
    makeButton(parent, "Cancel", "btnCancelNewApp", 140, 460, PanelRun::hideApplicationForm)->hide();
    makeButton(parent, "Up", "btnMoveUpApp", 560, 75, PanelRun::moveApplicationUp, 60, 30)->hide();
    makeButton(parent, "Down", "btnMoveDownApp", 560, 110, PanelRun::moveApplicationDown, 60, 30)->hide();
}

void buildRoles(QWidget* parent) {
    const bool runsWithClient = clientRunsServer();
    QPushButton* runServer =
        makeRoleButton(parent, "Start KIVO server", "btnRunServer", 20, PanelRun::runServer, false);
    if (runsWithClient) {
        uiContext->dimWidget(runServer);
    } else {
        makeRoleButton(parent, "Stop KIVO server", "btnStopServer", 20, PanelRun::stopServer, true);
    }
    makeRoleButton(parent, "Start KIVO client", "btnRunClient", 360, PanelRun::runClient, false);
    makeRoleButton(parent, "Stop KIVO client", "btnStopClient", 360, PanelRun::stopClient, true);
    showRoleButtons();
}

void buildSimulator(QWidget* parent) {
    QCheckBox* windowed = uiContext->createCheckBox(parent, "Windowed", "chkFalconWindowed",
                                                    entryTextIs("Falcon", "windowed", "true"), 20, 400);
    QObject::connect(windowed, &QCheckBox::toggled, windowed,
                     [](bool checked) { PanelRun::onWindowedChanged(checked); });

    QPushButton* launch =
        makeButton(parent, "Launch Falcon BMS", "btnRunBMS", 20, 440, PanelRun::runBMS, 600, 60);
    QFont font = launch->font();
    font.setPixelSize(25);
    launch->setFont(font);
}

// The Run tab loads the layout afresh each time it opens, since a tab change empties it. The box waits
// until the lock is let go: its event loop may stop the client, whose frame thread takes the lock as it
// ends.
void checkLayout() {
    bool loaded = false;
    {
        auto lock = layoutDocument.lock();
        loaded =
            isPlainFileName(layoutFileName) && layoutDocument.load(programPath("layouts/" + layoutFileName));
    }
    if (!loaded) {
        showMessage("Unable to load layout file!", 16);
        disable("btnRunClient");
    }
}

void moveSelected(int offset) {
    ListBox* list = applicationList();
    if (!list) {
        return;
    }
    auto lock = configDocument.lock();
    const int row = list->currentRow();
    const int neighbour = row + offset;
    if (list->selectedItems().isEmpty() || row < 0 || neighbour < 0 || neighbour >= list->count()) {
        return;
    }
    const std::string selected = list->item(row)->text().toStdString();
    const XMLElement* selectedEntry = findApplication(withoutBatchMark(selected));
    const XMLElement* neighbourEntry =
        selectedEntry ? findApplication(withoutBatchMark(list->item(neighbour)->text().toStdString()))
                      : nullptr;
    const int a = selectedEntry ? indexOf(selectedEntry) : 0;
    const int b = neighbourEntry ? indexOf(neighbourEntry) : 0;

    XMLElement* holdsA = findApplicationAt(a);
    XMLElement* holdsB = findApplicationAt(b);
    if (!holdsA || !holdsB) {
        return;
    }
    holdsA->SetAttribute("index", std::to_string(b).c_str());
    holdsB->SetAttribute("index", std::to_string(a).c_str());
    const bool saved = saveAndReload();
    PanelRun::fillApplicationList(list);
    list->setSelectedItem(selected);
    lock.unlock();
    if (!saved) {
        reportFailedSave();
    }
}

} // namespace

PanelRun::PanelRun() {
    editedApplication.clear();
    if (!uiContext) {
        return;
    }
    uiContext->removeWidget("MAIN_TABS");
    uiContext->clearMainPanel();
    QWidget* mainPanel = uiContext->getTopLevel<QWidget>("MAIN_PANEL");
    if (!mainPanel) {
        return;
    }
    bool clientOnly = false;
    {
        auto lock = configDocument.lock();
        buildApplicationList(mainPanel);
        buildApplicationForm(mainPanel);
        buildRoles(mainPanel);
        buildSimulator(mainPanel);
        clientOnly = entryTextIs("UI", "clientonly", "true");
    }
    checkLayout();
    if (clientOnly) {
        disable("btnRunServer");
        disable("chkFalconWindowed");
        disable("btnRunBMS");
    }
}

void PanelRun::registerRunTab() {
    registerPanel("Run", [] { return std::make_unique<PanelRun>(); });
    CommandRegistry& commands = CommandRegistry::instance();
    commands.add("UI_LaunchServer", [] {
        postToGui([] {
            if (KIVO_server::instance().isRunning()) {
                stopServer();
            } else {
                runServer();
            }
        });
    });
    commands.add("UI_LaunchClient", [] {
        KIVO_client& client = KIVO_client::instance();
        if (client.isRunning()) {
            client.setCloseRequested(true);
            return;
        }
        postToGui([] {
            if (!KIVO_client::instance().isRunning()) {
                runClient();
            }
        });
    });
    commands.add("UI_LaunchFalcon", [] {
        postToGui([] {
            if (simulatorWindow.load() == 0) {
                runBMS();
            }
        });
    });
    commands.add("UI_LaunchBatch", [] { postToGui(runBatch); });
}

void PanelRun::runServer() {
    if (entryTextIs("Server", "texturehook", "true")) {
        installTextureHook();
    } else {
        showHookWarnings();
    }
    if (!KIVO_server::instance().isRunning()) {
        KIVO_server::instance().start();
    }
    showRoleButtons();
}

void PanelRun::stopServer() {
    KIVO_server::instance().stop();
    showRoleButtons();
}

void PanelRun::runClient() {
    if (entryTextIs("Client", "texturehook", "true")) {
        installTextureHook();
    } else if (entryTextIs("Client", "server", "local")) {
        showHookWarnings();
    }
    if (clientRunsServer() && !KIVO_server::instance().isRunning()) {
        KIVO_server::instance().start();
    }
    KIVO_client::instance().start();
    showRoleButtons();
    if (falconFolder().empty()) {
        minimiseRequested = true;
    }
}

void PanelRun::stopClient() {
    KIVO_client::instance().stop();
    if (clientRunsServer()) {
        KIVO_server::instance().stop();
    }
    showRoleButtons();
}

void PanelRun::runBMS() {
    bool windowed = false;
    {
        auto lock = configDocument.lock();
        const auto* box = widgetOf<QCheckBox>("chkFalconWindowed");
        windowed = box ? box->isChecked() : entryTextIs("Falcon", "windowed", "true");
        setChildText(appsEntry("Falcon"), "windowed", windowed ? "true" : "false");
        config::save();
    }
    minimiseRequested = true;
    launchProgram(simulatorExecutable(), windowed ? "-window" : "");
}

void PanelRun::runBatch() {
    std::vector<AppEntry> entries;
    {
        auto lock = configDocument.lock();
        const ListBox* list = applicationList();
        entries = list ? batchFromList(*list) : batchEntries();
    }
    startBatch(std::move(entries), programBatchActions());
}

void PanelRun::onWindowedChanged(bool checked) {
    auto lock = configDocument.lock();
    setChildText(appsEntry("Falcon"), "windowed", checked ? "true" : "false");
}

void PanelRun::fillApplicationList(ListBox* list) {
    if (!list) {
        return;
    }
    list->removeAllItems();
    struct Item {
        std::string text;
        int index;
    };
    std::vector<Item> items;
    auto lock = configDocument.lock();
    int counter = 0;
    forEachApp([&](XMLElement* entry) {
        const std::string stored = getAttribute(entry, "index");
        const int index = stored.empty() ? counter++ : leadingInt(stored);
        entry->SetAttribute("index", std::to_string(index).c_str());
        items.push_back({itemTextOf(entry), index});
    });
    // Equal keys keep their document order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.index < b.index; });
    for (const Item& item : items) {
        list->addItem(item.text);
    }
}

void PanelRun::onApplicationSelected(const std::string& itemText) {
    const bool selected = !itemText.empty();
    for (const char* name : {"btnRunAppRemove", "btnRunApp", "btnRunAppEdit"}) {
        selected ? enable(name) : disable(name);
    }
    setShown("btnMoveUpApp", selected);
    setShown("btnMoveDownApp", selected);
}

void PanelRun::runApplication() {
    const ListBox* list = applicationList();
    if (!list) {
        return;
    }
    auto lock = configDocument.lock();
    if (const XMLElement* entry = findApplication(withoutBatchMark(list->getSelectedItem()))) {
        launchEntry(entry);
    }
}

void PanelRun::showApplicationForm() {
    if (QWidget* name = widget("txtNewAppName")) {
        name->show();
        name->setFocus();
    }
    for (const char* name :
         {"lblAppName", "lblAppPath", "lblAppCommandline", "txtNewAppPath", "txtNewAppCommand"}) {
        setShown(name, true);
    }
    if (ListBox* list = applicationList()) {
        list->deselectItem();
    }
    disable("listApplications");
    for (const char* name : {"btnSaveNewApp", "btnChooseAppPath", "btnCancelNewApp", "chkBatchRun",
                             "lbBatchRunDelay", "txtBatchRunDelay"}) {
        setShown(name, true);
    }
    for (const char* name : {"btnRunAppAdd", "btnRunServer", "btnStopServer", "btnRunClient", "btnStopClient",
                             "chkFalconWindowed", "btnRunBMS", "btnMoveUpApp", "btnMoveDownApp"}) {
        setShown(name, false);
    }
    for (const char* name : {"btnRunAppEdit", "btnRunApp", "btnRunAppRemove"}) {
        disable(name);
    }
    for (const char* name : {"txtNewAppName", "txtNewAppPath", "txtNewAppCommand"}) {
        setEditText(name, "");
    }
}

void PanelRun::editApplication() {
    const ListBox* list = applicationList();
    editedApplication = withoutBatchMark(list ? list->getSelectedItem() : std::string());
    showApplicationForm();
    auto lock = configDocument.lock();
    const XMLElement* entry = findApplication(editedApplication);
    if (!entry) {
        return;
    }
    setEditText("txtNewAppName", getChildText(entry, "name"));
    setEditText("txtNewAppPath", getChildText(entry, "path"));
    setEditText("txtNewAppCommand", getChildText(entry, "commandline"));
    if (auto* batch = widgetOf<QCheckBox>("chkBatchRun")) {
        batch->setChecked(getChildText(entry, "batchrun") == "true");
    }
    setEditText("txtBatchRunDelay", getChildAttribute(entry, "batchrun", "delay"));
}

void PanelRun::chooseApplicationPath() {
    if (const auto path =
            platform::chooseExistingFile("Open executable file", "Executable file (*.exe *.bat)")) {
        setEditText("txtNewAppPath", *path);
    }
}

void PanelRun::saveApplication() {
    if (editedApplication.empty()) {
        if (addApplication()) {
            hideApplicationForm();
        }
        return;
    }
    bool exists = false;
    {
        auto lock = configDocument.lock();
        exists = findApplication(editedApplication) != nullptr;
    }
    if (!exists) {
        hideApplicationForm();
        return;
    }
    const std::string name = editText("txtNewAppName");
    const std::string path = editText("txtNewAppPath");
    // No box is shown while the document is locked: the user may take their time to answer.
    if (name.empty()) {
        showMessage("Insert application name", 16);
        return;
    }
    if (path.empty()) {
        showMessage("Insert application path", 16);
        return;
    }
    auto lock = configDocument.lock();
    XMLElement* entry = findApplication(editedApplication);
    setChildText(entry, "name", name);
    setChildText(entry, "path", path);
    setChildText(entry, "commandline", editText("txtNewAppCommand"));
    XMLElement* batch = firstChildElement(entry, "batchrun");
    if (!batch) {
        batch = configDocument.newElement("batchrun");
        entry->InsertEndChild(batch);
    }
    setElementText(batch, isChecked("chkBatchRun") ? "true" : "false");
    batch->SetAttribute("delay", editText("txtBatchRunDelay").c_str());
    // the form stays open on a failed save, so that what the user typed is not lost
    const bool saved = saveAndReload();
    fillApplicationList(applicationList());
    if (saved) {
        hideApplicationForm();
    }
    lock.unlock();
    if (!saved) {
        reportFailedSave();
    }
}

bool PanelRun::addApplication() {
    const std::string name = editText("txtNewAppName");
    if (name.empty()) {
        showMessage("Insert application name", 16);
        return false;
    }
    const std::string path = editText("txtNewAppPath");
    if (path.empty()) {
        showMessage("Insert application path", 16);
        return false;
    }
    ListBox* list = applicationList();
    auto lock = configDocument.lock();
    XMLElement* root = apps();
    if (!root) {
        return false;
    }
    const bool batchRun = isChecked("chkBatchRun");
    XMLElement* entry = configDocument.newElement("App");
    entry->SetAttribute("index", std::to_string(config::nextAppIndex()).c_str());
    for (const auto& [child, text] : {std::pair<const char*, std::string>{"name", name},
                                      {"path", path},
                                      {"commandline", editText("txtNewAppCommand")},
                                      {"batchrun", batchRun ? "true" : "false"}}) {
        XMLElement* element = configDocument.newElement(child);
        if (!text.empty()) {
            setElementText(element, text);
        }
        entry->InsertEndChild(element);
    }
    firstChildElement(entry, "batchrun")->SetAttribute("delay", editText("txtBatchRunDelay").c_str());
    root->InsertEndChild(entry);
    const bool saved = saveAndReload();
    fillApplicationList(list);
    lock.unlock();
    if (!saved) {
        reportFailedSave();
    }
    return saved;
}

void PanelRun::hideApplicationForm() {
    editedApplication.clear();
    for (const char* name : {"lblAppName", "lblAppPath", "lblAppCommandline", "txtNewAppName",
                             "txtNewAppPath", "txtNewAppCommand"}) {
        setShown(name, false);
    }
    enable("listApplications");
    for (const char* name : {"btnSaveNewApp", "btnChooseAppPath", "btnCancelNewApp", "chkBatchRun",
                             "lbBatchRunDelay", "txtBatchRunDelay"}) {
        setShown(name, false);
    }
    setShown("btnRunAppAdd", true);
    auto lock = configDocument.lock();
    showRoleButtons();
    setShown("chkFalconWindowed", true);
    setShown("btnRunBMS", true);
}

void PanelRun::removeApplication() {
    ListBox* list = applicationList();
    if (!list) {
        return;
    }
    const std::string itemText = list->getSelectedItem();
    const std::string name = withoutBatchMark(itemText);
    if (showMessage("Are you sure you want to remove " + name, 36) != 6) {
        return;
    }
    bool saved = false;
    {
        auto lock = configDocument.lock();
        if (XMLElement* entry = findApplication(name)) {
            apps()->DeleteChild(entry);
        }
        saved = saveAndReload();
    }
    list->deselectItem();
    if (saved) {
        const auto found = list->findItems(QString::fromStdString(itemText), Qt::MatchExactly);
        if (!found.isEmpty()) {
            delete list->takeItem(list->row(found.first()));
        }
    } else {
        fillApplicationList(list);
    }
    for (const char* button : {"btnRunApp", "btnRunAppEdit", "btnRunAppRemove"}) {
        disable(button);
    }
    setShown("btnMoveUpApp", false);
    setShown("btnMoveDownApp", false);
    if (!saved) {
        reportFailedSave();
    }
}

void PanelRun::moveApplicationUp() {
    moveSelected(-1);
}

void PanelRun::moveApplicationDown() {
    moveSelected(1);
}

void PanelRun::resize(QSize size) {
    ListBox* list = applicationList();
    if (!list) {
        return;
    }
    list->resize(size.width() - 240, size.height() - 280);
    const int c = list->x() + list->width() + 20;
    const int b = list->y() + list->height() + 10;
    const struct {
        const char* name;
        int x;
        int y;
    } places[] = {
        {"btnRunApp", c, 20},
        {"btnRunAppEdit", c, 75},
        {"btnRunAppRemove", c, 110},
        {"btnRunAppAdd", c, 150},
        {"btnRunBatch", c, 230},
        {"lblAppName", 20, b},
        {"txtNewAppName", 70, b},
        {"lblAppPath", 20, b + 30},
        {"txtNewAppPath", 70, b + 30},
        {"btnChooseAppPath", 380, b + 25},
        {"lblAppCommandline", 20, b + 60},
        {"txtNewAppCommand", 120, b + 60},
        {"chkBatchRun", 20, b + 90},
        {"lbBatchRunDelay", 140, b + 90},
        {"txtBatchRunDelay", 230, b + 90},
        {"btnSaveNewApp", 20, b + 160},
        {"btnCancelNewApp", 140, b + 160},
        {"btnMoveUpApp", c + 130, 75},
        {"btnMoveDownApp", c + 130, 110},
        {"btnRunServer", 20, b + 30},
        {"btnStopServer", 20, b + 30},
        {"btnRunClient", 360, b + 30},
        {"btnStopClient", 360, b + 30},
        {"chkFalconWindowed", 20, b + 100},
        {"btnRunBMS", 20, b + 140},
    };
    for (const auto& place : places) {
        if (QWidget* found = widget(place.name)) {
            found->move(place.x, place.y);
        }
    }
}
