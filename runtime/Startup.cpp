/*
 * Takes the program from its command line to its running roles. The arguments become options,
 * prepareStartup makes the configuration and layout usable, and startRoles then calls the chosen
 * actions one after another; the role functions read configDocument, so the preparation has to
 * come first. A batch run is a shared BatchState that continueBatch advances, either in its loop
 * or from a timer callback, and currentBatch names the one run allowed to launch programs.
 */
#include "runtime/Startup.h"

#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"
#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Launch.h"
#include "foundation/Log.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "runtime/GaugeButton.h"
#include "runtime/KIVO_client.h"
#include "runtime/KIVO_server.h"
#include "runtime/Tray.h"
#include "simlink/FalconInstall.h"
#include "simlink/KeyFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// What a configuration without a Client entry gets: the entry of the default configuration.
const char* defaultClientEntry = "<Client refreshRate=\"30\" runserver=\"false\">"
                                 "<texturehook>false</texturehook>"
                                 "<server port=\"53000\">local</server>"
                                 "<smoothtextures>true</smoothtextures>"
                                 "<mipmaptextures>true</mipmaptextures>"
                                 "<layout>default.xml</layout>"
                                 "</Client>";

std::string configPath() {
    return programPath("/conf/KIVO64.xml");
}

// Puts back the root and the Client entry the start-up and the roles read, so that a configuration that
// lacks them behaves as the default one does.
void restoreStandingElements() {
    // The lock covers both checks and both insertions, so another thread that takes it does not
    // see the tree half repaired. The repair stays in memory until something saves the document,
    // as the "-layout" step of prepareStartup does.
    const auto lock = configDocument.lock();
    tinyxml2::XMLElement* apps = firstChildElement(&configDocument, "APPS");
    if (apps == nullptr) {
        writeLog(LogGeneral, "The configuration has no APPS element; the default one is used");
        apps = configDocument.newElement("APPS");
        apps->SetAttribute("version", configVersion.c_str());
        appendChild(configDocument, nullptr, apps);
    }
    if (firstChildElement(apps, "Client") == nullptr) {
        writeLog(LogGeneral, "The configuration has no Client entry; the default one is used");
        tinyxml2::XMLDocument entry;
        entry.Parse(defaultClientEntry);
        // A tinyxml2 node belongs to the document that created it and dies with it, so the parsed
        // entry is cloned into configDocument before the local document goes out of scope.
        appendChild(configDocument, apps, entry.RootElement()->DeepClone(&configDocument));
    }
}

// Finds the first child of APPS with this name. It takes no lock itself; batchEntries and the
// "-layout" step hold the document's lock around the call, since the pointer leads into the shared
// tree.
tinyxml2::XMLElement* configEntry(const std::string& name) {
    return firstChildElement(firstChildElement(&configDocument, "APPS"), name);
}

// A child text of an entry, "" when the child is missing.
std::string childText(const tinyxml2::XMLNode* node, const std::string& name) {
    return firstChildElement(node, name) == nullptr ? "" : getChildText(node, name);
}

// The leading integer of a text; 0 when it has none, clamped to the int range.
int integerOf(const std::string& text) {
    // strtol does not throw and stops at the first character that does not fit: "12s" gives 12,
    // "abc" gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

struct BatchState {
    std::vector<AppEntry> entries;
    std::size_t next = 0;
    // Whether the delay of entries[next] has already been waited for; it keeps the timer callback
    // from arming the same wait again.
    bool waited = false;
    BatchActions actions;
    std::function<void()> started;
};

// The run that is still starting programs; only the main thread touches it.
std::shared_ptr<BatchState> currentBatch;

// Whoever waits for a batch is told once it is over, whether its last entry started or a newer run
// replaced it.
void finishBatch(const std::shared_ptr<BatchState>& batch) {
    if (batch == currentBatch) {
        currentBatch.reset();
    }
    // The callback is taken out before it is called, so a second finishBatch for the same run
    // tells nobody twice, and a callback that starts another run finds this one already closed.
    if (const std::function<void()> started = std::exchange(batch->started, nullptr)) {
        started();
    }
}

// Starts entries until one needs a wait or the run is over. With delays 0, 5, 0 the first call
// launches entry 0, arms a 5 second timer for entry 1 and returns; the callback finds waited set,
// launches entries 1 and 2 and finishes. A callback of a replaced run fails the loop's first test
// and launches nothing.
void continueBatch(const std::shared_ptr<BatchState>& batch) {
    while (batch == currentBatch && batch->next < batch->entries.size()) {
        const AppEntry& entry = batch->entries[batch->next];
        if (entry.delay > 0 && !batch->waited) {
            batch->waited = true;
            batch->actions.after(entry.delay, [batch] { continueBatch(batch); });
            return;
        }
        batch->waited = false;
        ++batch->next;
        batch->actions.launch(entry.path, entry.commandline);
    }
    finishBatch(batch);
}

} // namespace

StartupOptions parseStartupOptions(const std::vector<std::string>& arguments) {
    StartupOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-minimize") {
            options.minimise = true;
        } else if (argument == "-client") {
            options.client = true;
        } else if (argument == "-server") {
            options.server = true;
        } else if (argument == "-falcon") {
            options.falcon = true;
        } else if (argument == "-batch") {
            options.batch = true;
        } else if (argument == "-layout" && i + 1 < arguments.size()) {
            // The value is taken whatever it looks like, and the loop skips it: "-layout -client"
            // sets layout to "-client" and leaves client false.
            options.layout = arguments[++i];
        }
    }
    return options;
}

// The order matters: the folder is set before a path is built, the Client entry is restored before
// the layout is stored in it, and the layout name is settled before checkLayoutFile runs.
int prepareStartup(const StartupOptions& options, const std::string& folder) {
    programFolder = folder;
    // a configuration that is there but cannot be read fails to load below rather than being replaced
    if (pathOccupied(configPath())) {
        checkConfigVersion();
    } else if (!createDefaultConfigFile() ||
               // a configuration deleted to reset the settings must not take the user's layout with it
               (!pathOccupied(programPath("/layouts/default.xml")) &&
                !createEmptyLayoutFile("default.xml"))) {
        return 1;
    }
    if (!configDocument.load(configPath())) {
        showMessage("Unable to load configuration file.", platform::MessageIconError);
        return 1;
    }
    restoreStandingElements();
    if (!options.layout.empty()) {
        {
            // This lock is released before the configuration's is taken, so the two are not held
            // together here.
            const auto layoutLock = layoutDocument.lock();
            layoutFileName = options.layout;
        }
        const auto lock = configDocument.lock();
        setChildText(configEntry("Client"), "layout", options.layout);
        configDocument.save(configPath());
    }
    checkLayoutFile();
    useTouchScreen = getChildText(configEntry("Client"), "useTouchScreen") == "true";
    return startupGoesOn;
}

RoleActions programRoleActions() {
    return {[](std::function<void()> started) { runBatch(programBatchActions(), std::move(started)); },
            launchServer, launchClient, launchFalcon, [] { runTray(); }};
}

void startRoles(const StartupOptions& options, const RoleActions& actions) {
    if (options.batch && actions.batch) {
        // The event loop runs while the batch waits, and the other roles start once its last entry has.
        auto started = std::make_shared<bool>(false);
        auto loop = QCoreApplication::instance() != nullptr ? std::make_shared<QEventLoop>() : nullptr;
        // The callback shares ownership of the flag and the loop, since without an application
        // object startRoles does not wait and may have returned when it is called.
        actions.batch([loop, started] {
            *started = true;
            if (loop) {
                loop->quit();
            }
        });
        // A batch without waits calls back before actions.batch returns. quit() has no effect on a
        // loop that is not running yet, so exec() would then wait for a call that has already
        // happened.
        if (!*started && loop) {
            loop->exec();
        }
    }
    // The server comes before the client, whose launch checks whether one is running before it
    // starts its own. The tray comes last because runTray blocks until the tray is left.
    const std::pair<bool, const std::function<void()>*> roles[] = {
        {options.server, &actions.server},
        {options.client, &actions.client},
        {options.falcon, &actions.falcon},
        {options.minimise, &actions.tray},
    };
    for (const auto& [wanted, action] : roles) {
        if (wanted && *action) {
            (*action)();
        }
    }
}

std::vector<AppEntry> batchEntries() {
    std::vector<AppEntry> entries;
    // The lock is held while the tree is walked. The values are copied out, so the run itself no
    // longer needs the document.
    const auto lock = configDocument.lock();
    for (const tinyxml2::XMLElement* app = configEntry("App"); app != nullptr;
         app = app->NextSiblingElement("App")) {
        if (getChildText(app, "batchrun") != "true") {
            continue;
        }
        AppEntry entry;
        entry.index = integerOf(getAttribute(app, "index"));
        entry.delay = std::max(0, integerOf(getChildAttribute(app, "batchrun", "delay")));
        entry.commandline = childText(app, "commandline");
        entry.path = childText(app, "path");
        entry.name = childText(app, "name");
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppEntry& a, const AppEntry& b) { return a.index < b.index; });
    return entries;
}

BatchActions programBatchActions() {
    return {[](int seconds, std::function<void()> then) {
                // whole seconds as milliseconds, kept within the timer's int range
                const int milliseconds = seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
                QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(then));
            },
            launchProgram};
}

void runBatch() {
    runBatch(programBatchActions());
}

void runBatch(const BatchActions& actions, std::function<void()> started) {
    startBatch(batchEntries(), actions, std::move(started));
}

void startBatch(std::vector<AppEntry> entries, const BatchActions& actions, std::function<void()> started) {
    auto batch = std::make_shared<BatchState>();
    batch->entries = std::move(entries);
    batch->actions = actions;
    batch->started = std::move(started);
    // The new run is installed before the old one is told. If the old run's callback starts yet
    // another run, this one is no longer current and continueBatch launches nothing for it.
    const std::shared_ptr<BatchState> replaced = std::exchange(currentBatch, batch);
    if (replaced) {
        finishBatch(replaced);
    }
    continueBatch(batch);
}

bool batchRunning() {
    return currentBatch != nullptr;
}

void prepareTextureSource(const std::string& textureHook) {
    if (textureHook == "true") {
        installTextureHook();
        return;
    }
    const std::string warning = textureSourceWarnings("");
    if (!warning.empty()) {
        showMessage(warning, platform::MessageIconInformation);
    }
}

std::string textureSourceWarnings(const std::string& separator) {
    std::string warning;
    if (!checkExportRttTextures(true)) {
        warning +=
            "You have g_bExportRTTTextures set to 0 in falcon bms.cfg, so NO extraction will be possible. ";
    }
    // without a known folder, falconPath would look in the registry's installation or the file system root
    if (!falconFolder().empty() && fileExists(falconPath("Bin/x64/d3d9.dll"))) {
        if (!warning.empty()) {
            warning += separator;
        }
        warning += "You have selected default RTT extraction, but hook dll is still present.\nYou can remove "
                   "this file going in GLOBALS tab and select \"Remove hook files\"";
    }
    return warning;
}

void launchServer() {
    setFalconFolder(getFalconFolder());
    if (falconFolder().empty()) {
        showMessage("Falcon installation folder not found, unable to run server.",
                    platform::MessageIconError);
        return;
    }
    readKeyFile(getPilotKeyFileName());
    prepareTextureSource(getChildText(configEntry("Server"), "texturehook"));
    // When the server already runs, the key file and texture source have still been prepared
    // again; just the start is skipped.
    if (!KIVO_server::instance().isRunning()) {
        KIVO_server::instance().start();
    }
}

void launchClient() {
    TextRenderer::instance().loadFonts();
    // An empty folder does not end this launch, unlike launchServer and launchFalcon, as the
    // configured server need not be local.
    setFalconFolder(getFalconFolder());
    const std::string textureHook = getChildText(configEntry("Client"), "texturehook");
    // With a server other than "local" and no hook wanted, the texture settings of this machine's
    // simulator are not looked at.
    if (textureHook == "true" || getChildText(configEntry("Client"), "server") == "local") {
        prepareTextureSource(textureHook);
    }
    const tinyxml2::XMLElement* client = configEntry("Client");
    // Attribute with a second argument returns null unless the value is exactly "true".
    if (client != nullptr && client->Attribute("runserver", "true") && !KIVO_server::instance().isRunning()) {
        KIVO_server::instance().start();
    }
    KIVO_client::instance().start();
}

void launchFalcon() {
    setFalconFolder(getFalconFolder());
    if (falconFolder().empty()) {
        showMessage("Falcon installation folder not found, unable to run Falcon BMS.",
                    platform::MessageIconError);
        return;
    }
    const bool windowed = getChildText(configEntry("Falcon"), "windowed") == "true";
    launchProgram(falconPath("Bin/x64/Falcon BMS.exe"), windowed ? "-window" : "");
}
