/*
 * Reads and changes the program's settings in one shared XML document, whose APPS root holds the
 * UI, Falcon, Server and Client elements and a list of App entries. Functions that touch the
 * document lock it, find their element afresh from the root and return copies, so no element
 * pointer leaves this code. Readers replace missing or unusable values by defaults, while most
 * writers change the tree and then save it under the same lock. ensureStandingElements has to run
 * first on an empty document, because several writers do nothing when their element is absent.
 */
#include "ui/ConfigurationFile.h"

#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"
#include "foundation/Globals.h"
#include "foundation/XmlHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace config {

namespace {

using tinyxml2::XMLElement;

// Looked up on each call instead of being kept. Callers hold the document's lock for as long as
// they use the pointer.
XMLElement* root() {
    return firstChildElement(&configDocument, "APPS");
}
XMLElement* standing(const std::string& name) {
    return firstChildElement(root(), name);
}

// Only the exact lower-case word counts: "True", "1" and an empty text are all false.
bool isTrue(const std::string& text) {
    return text == "true";
}
const char* boolText(bool value) {
    return value ? "true" : "false";
}

// atoi reads leading digits and gives 0 for a text without any: "25 Hz" is 25, while "abc", "0"
// and "-5" give the fallback.
int positiveOr(const std::string& text, int fallback) {
    const int value = std::atoi(text.c_str());
    return value > 0 ? value : fallback;
}

// Limits the value to the port numbers that can be connected to: "0" and "70000" both give the
// fallback.
int portOr(const std::string& text, int fallback) {
    const int value = std::atoi(text.c_str());
    return value >= 1 && value <= 65535 ? value : fallback;
}

// Appends even when text is empty, which leaves an element without content. The document owns the
// new element; the parent may itself still be outside the tree.
XMLElement* child(XMLElement* parent, const std::string& name, const std::string& text) {
    XMLElement* element = configDocument.newElement(name);
    if (!text.empty()) {
        setElementText(element, text);
    }
    parent->InsertEndChild(element);
    return element;
}

// The template's content of each standing element, in file order.
XMLElement* makeStanding(const std::string& name) {
    // The element is created but not linked into the tree; the caller decides its place. A name
    // without a branch below yields an empty element.
    XMLElement* element = configDocument.newElement(name);
    if (name == "UI") {
        XMLElement* pos = child(element, "pos", "");
        // Empty coordinates mean that no position was stored yet; uiPosition turns them into
        // nullopt.
        pos->SetAttribute("x", "");
        pos->SetAttribute("y", "");
    } else if (name == "Falcon") {
        child(element, "windowed", "true");
        child(element, "path", "");
    } else if (name == "Server") {
        element->SetAttribute("refreshRate", "30");
        element->SetAttribute("port", "53000");
        child(element, "texturehook", "false");
        child(element, "keyserver", "false");
    } else if (name == "Client") {
        element->SetAttribute("refreshRate", "30");
        element->SetAttribute("runserver", "false");
        child(element, "texturehook", "false");
        child(element, "server", "local")->SetAttribute("port", "53000");
        child(element, "smoothtextures", "true");
        child(element, "mipmaptextures", "true");
        child(element, "layout", "default.xml");
    }
    return element;
}

// The first entry in file order wins, so of two entries with the same name only the earlier can be
// changed, removed or swapped by name.
XMLElement* findAppElement(const std::string& name) {
    for (XMLElement* app = firstChildElement(root(), "App"); app; app = app->NextSiblingElement("App")) {
        if (getChildText(app, "name") == name) {
            return app;
        }
    }
    return nullptr;
}

// Leaves the index alone: addApp assigns it and swapApps exchanges it, so editing an entry keeps
// its place in the list. batchrun is written before delay, which is an attribute of that child.
void writeApp(XMLElement* app, const AppEntry& entry) {
    setChildValue(configDocument, app, "name", entry.name);
    setChildValue(configDocument, app, "path", entry.path);
    setChildValue(configDocument, app, "commandline", entry.commandline);
    setChildValue(configDocument, app, "batchrun", boolText(entry.batchRun));
    setChildAttribute(app, "batchrun", "delay", entry.delay);
}

AppEntry readApp(const XMLElement* app) {
    AppEntry entry;
    entry.index = std::atoi(getAttribute(app, "index").c_str());
    entry.name = getChildText(app, "name");
    entry.path = getChildText(app, "path");
    const std::string commandline = getChildText(app, "commandline");
    // missingText is what the lookup returns for an absent child; it becomes an empty command line
    // here so that the marker is not taken for arguments.
    entry.commandline = commandline == missingText ? std::string() : commandline;
    entry.batchRun = isTrue(getChildText(app, "batchrun"));
    entry.delay = getChildAttribute(app, "batchrun", "delay");
    return entry;
}

} // namespace

std::string filePath() {
    return programPath("conf/KIVO64.xml");
}

// Writers call this while already holding the lock, so the lock must allow the same thread to take
// it again.
bool save() {
    const auto lock = configDocument.lock();
    return configDocument.save(filePath());
}

// Adds whole missing elements only; one that exists is neither completed nor moved. Nothing is
// saved here: true tells the caller that the document now differs from the file.
bool ensureStandingElements() {
    const auto lock = configDocument.lock();
    bool added = false;
    XMLElement* apps = root();
    if (!apps) {
        apps = configDocument.newElement("APPS");
        apps->SetAttribute("version", "1.2");
        configDocument.InsertEndChild(apps);
        added = true;
    }
    // The last standing element passed, so that a missing one lands in its place. With only UI and
    // Client present, Falcon goes after UI and Server after Falcon; a missing UI becomes the first
    // child, ahead of any App.
    XMLElement* previous = nullptr;
    for (const char* name : {"UI", "Falcon", "Server", "Client"}) {
        XMLElement* element = firstChildElement(apps, name);
        if (!element) {
            element = makeStanding(name);
            if (previous) {
                apps->InsertAfterChild(previous, element);
            } else {
                apps->InsertFirstChild(element);
            }
            added = true;
        }
        previous = element;
    }
    return added;
}

std::optional<Position> uiPosition() {
    const auto lock = configDocument.lock();
    const XMLElement* pos = firstChildElement(standing("UI"), "pos");
    const std::string x = getAttribute(pos, "x");
    const std::string y = getAttribute(pos, "y");
    if (x.empty() || y.empty()) {
        return std::nullopt;
    }
    // Both coordinates have to match for the default position; "-32000" with "10" is returned as
    // it stands.
    if (x == "-32000" && y == "-32000") {
        return Position{};
    }
    return Position{std::atoi(x.c_str()), std::atoi(y.c_str())};
}

// Asks only whether the element exists. A fresh template has one with empty coordinates, so this
// can be true while uiPosition gives nullopt.
bool hasUiPosition() {
    const auto lock = configDocument.lock();
    return firstChildElement(standing("UI"), "pos") != nullptr;
}

// True only when the element was added. False covers both a UI that is already there and a
// document without APPS.
bool ensureUiElement() {
    const auto lock = configDocument.lock();
    XMLElement* apps = root();
    if (!apps || standing("UI")) {
        return false;
    }
    appendChild(configDocument, apps, makeStanding("UI"));
    save();
    return true;
}

// Needs an existing pos element and creates none; without it the position is dropped and nothing
// is saved.
void setUiPosition(int x, int y) {
    const auto lock = configDocument.lock();
    XMLElement* pos = firstChildElement(standing("UI"), "pos");
    if (!pos) {
        return;
    }
    pos->SetAttribute("x", std::to_string(x).c_str());
    pos->SetAttribute("y", std::to_string(y).c_str());
    save();
}

bool clientOnly() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("UI"), "clientonly"));
}

// Works in one direction: this stores "true", and no function here stores "false".
void setClientOnly() {
    const auto lock = configDocument.lock();
    if (XMLElement* ui = standing("UI")) {
        setChildValue(configDocument, ui, "clientonly", "true");
        save();
    }
}

bool falconWindowed() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Falcon"), "windowed"));
}

// Changes the document in memory only; the value reaches the file with the next save().
void setFalconWindowed(bool windowed) {
    const auto lock = configDocument.lock();
    if (XMLElement* falcon = standing("Falcon")) {
        setChildValue(configDocument, falcon, "windowed", boolText(windowed));
    }
}

std::string falconPath() {
    const auto lock = configDocument.lock();
    const std::string path = getChildText(standing("Falcon"), "path");
    return path == missingText ? std::string() : path;
}

// True also when there is no path element and so nothing to store; false means that saving failed.
bool setFalconPath(const std::string& folder) {
    const auto lock = configDocument.lock();
    XMLElement* path = firstChildElement(standing("Falcon"), "path");
    if (!path) {
        return true;
    }
    setElementText(path, folder);
    return save();
}

// An attribute that is present but empty counts as not set and gives the fallback.
static std::string webSetting(const char* attribute, const char* fallback) {
    const auto lock = configDocument.lock();
    const std::string value = getAttribute(firstChildElement(standing("UI"), "web"), attribute);
    return value.empty() ? fallback : value;
}

std::string publicAddressService() {
    return webSetting("publicaddress", defaultPublicAddressService);
}

std::string updateHost() {
    return webSetting("updatehost", defaultUpdateHost);
}

std::string downloadPage() {
    return webSetting("downloadpage", defaultDownloadPage);
}

LogbookKey logbookKey() {
    const auto lock = configDocument.lock();
    const XMLElement* logbook = firstChildElement(standing("Falcon"), "logbook");
    LogbookKey key{defaultLogbookKeyPhrase, static_cast<std::uint8_t>(defaultLogbookStartByte)};
    // The default phrase stays unless the attribute exists and holds at least one character.
    if (const char* phrase = logbook ? logbook->Attribute("keyphrase") : nullptr; phrase && *phrase) {
        key.phrase = phrase;
    }
    const std::string start = logbook ? getAttribute(logbook, "startbyte") : "";
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: "31", "0x1F" and "037" all give 31.
    const long value = std::strtol(start.c_str(), &end, 0);
    // strtol turns an empty text into 0 with end at its terminator, so emptiness is tested
    // separately. Trailing characters as in "12x", or a value such as 256 that does not fit a
    // byte, keep the default.
    if (!start.empty() && *end == '\0' && value >= 0 && value <= 255) {
        key.startByte = static_cast<std::uint8_t>(value);
    }
    return key;
}

// The text as stored, even when it is no usable number; serverRefreshRate applies the fallback.
std::string serverRefreshRateText() {
    const auto lock = configDocument.lock();
    return getAttribute(standing("Server"), "refreshRate");
}

std::string serverPortText() {
    const auto lock = configDocument.lock();
    return getAttribute(standing("Server"), "port");
}

int serverRefreshRate() {
    return positiveOr(serverRefreshRateText(), defaultRefreshRate);
}
int serverPort() {
    return portOr(serverPortText(), defaultPort);
}

bool serverTextureHook() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Server"), "texturehook"));
}

bool serverKeyServer() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Server"), "keyserver"));
}

// The rate and port are stored as given, without a check: limits are applied on reading, by
// serverRefreshRate and serverPort. False means either no Server element or a failed save.
bool applyServerSettings(const std::string& refreshRate, const std::string& port, bool textureHook,
                         bool keyServer) {
    const auto lock = configDocument.lock();
    XMLElement* server = standing("Server");
    if (!server) {
        return false;
    }
    setChildAttribute(server, "", "refreshRate", refreshRate);
    setChildAttribute(server, "", "port", port);
    setChildText(server, "texturehook", boolText(textureHook));
    setChildText(server, "keyserver", boolText(keyServer));
    return save();
}

std::string clientRefreshRateText() {
    const auto lock = configDocument.lock();
    return getAttribute(standing("Client"), "refreshRate");
}

int clientRefreshRate() {
    return positiveOr(clientRefreshRateText(), defaultRefreshRate);
}

bool clientRunServer() {
    const auto lock = configDocument.lock();
    return isTrue(getAttribute(standing("Client"), "runserver"));
}

bool clientTextureHook() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Client"), "texturehook"));
}

std::string clientServer() {
    const auto lock = configDocument.lock();
    const std::string server = getChildText(standing("Client"), "server");
    // An absent and an empty server both read as "local", the same word that applyClientSource
    // tests for.
    return server == missingText || server.empty() ? std::string("local") : server;
}

std::string clientServerPortText() {
    const auto lock = configDocument.lock();
    return getChildAttribute(standing("Client"), "server", "port");
}

int clientServerPort() {
    return portOr(clientServerPortText(), defaultPort);
}

bool clientServerSync() {
    const auto lock = configDocument.lock();
    return isTrue(getChildAttribute(standing("Client"), "server", "sync"));
}

bool smoothTextures() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Client"), "smoothtextures"));
}

bool mipmapTextures() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Client"), "mipmaptextures"));
}

bool useTouchScreen() {
    const auto lock = configDocument.lock();
    return isTrue(getChildText(standing("Client"), "useTouchScreen"));
}

bool exportCP60Textures() {
    const auto lock = configDocument.lock();
    // Unlike the other switches this one is on by default: only the exact text "false" turns it
    // off, so a missing element counts as on.
    return getChildText(standing("Client"), "exportCP60Textures") != "false";
}

std::string clientLayout() {
    return configuredLayoutName();
}

bool applyClientSource(const ClientSource& source) {
    const auto lock = configDocument.lock();
    XMLElement* client = standing("Client");
    if (!client) {
        return true;
    }
    setChildAttribute(client, "", "refreshRate", source.refreshRate);
    setChildAttribute(client, "", "runserver", boolText(source.runServer));
    setChildText(client, "texturehook", boolText(source.textureHook));
    setChildText(client, "server", source.server);
    // The port and sync of a remote server are left untouched while "local" is chosen, so they are
    // still there when a remote server is selected again.
    if (source.server != "local") {
        setChildAttribute(client, "server", "port", source.port);
        setChildAttribute(client, "server", "sync", boolText(source.sync));
    }
    return save();
}

bool applyClientOptions(bool smooth, bool mipmap, bool touchScreen) {
    const auto lock = configDocument.lock();
    XMLElement* client = standing("Client");
    // Without a Client element there is nothing to store, which is reported as success; false is
    // left for a failed save.
    if (!client) {
        return true;
    }
    setChildText(client, "smoothtextures", boolText(smooth));
    setChildValue(configDocument, client, "mipmaptextures", boolText(mipmap));
    setChildValue(configDocument, client, "useTouchScreen", boolText(touchScreen));
    return save();
}

bool setClientLayout(const std::string& name) {
    const auto lock = configDocument.lock();
    if (XMLElement* layout = firstChildElement(standing("Client"), "layout")) {
        setElementText(layout, name);
        return save();
    }
    return true;
}

std::vector<AppEntry> apps() {
    const auto lock = configDocument.lock();
    std::vector<AppEntry> entries;
    for (const XMLElement* app = firstChildElement(root(), "App"); app;
         app = app->NextSiblingElement("App")) {
        entries.push_back(readApp(app));
    }
    // Order comes from the index, not from the place in the file. Entries with equal indexes keep
    // their file order: A, B, C with 2, 0, 0 come out as B, C, A.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppEntry& a, const AppEntry& b) { return a.index < b.index; });
    return entries;
}

std::optional<AppEntry> findApp(const std::string& name) {
    const auto lock = configDocument.lock();
    const XMLElement* app = findAppElement(name);
    return app ? std::optional<AppEntry>(readApp(app)) : std::nullopt;
}

// One above the highest index in use, so gaps are not filled: 0, 1, 5 give 6, and an empty list
// gives 0. At INT_MAX it stays there, since adding 1 would overflow.
int nextAppIndex() {
    const auto lock = configDocument.lock();
    int highest = -1;
    for (const XMLElement* app = firstChildElement(root(), "App"); app;
         app = app->NextSiblingElement("App")) {
        highest = std::max(highest, readApp(app).index);
    }
    return highest < INT_MAX ? highest + 1 : INT_MAX;
}

void addApp(const AppEntry& entry) {
    const auto lock = configDocument.lock();
    XMLElement* apps = root();
    if (!apps) {
        return;
    }
    XMLElement* app = configDocument.newElement("App");
    // Taken before the new element is linked, so it does not count itself. The index in entry is
    // ignored, which puts the new application behind the others.
    app->SetAttribute("index", std::to_string(nextAppIndex()).c_str());
    writeApp(app, entry);
    appendChild(configDocument, apps, app);
    save();
}

// Searches by the old name, so entry may carry a new one.
bool updateApp(const std::string& oldName, const AppEntry& entry) {
    const auto lock = configDocument.lock();
    XMLElement* app = findAppElement(oldName);
    if (!app) {
        return false;
    }
    writeApp(app, entry);
    save();
    return true;
}

bool setAppBatchRun(const std::string& name, bool batchRun) {
    const auto lock = configDocument.lock();
    XMLElement* app = findAppElement(name);
    if (!app) {
        return false;
    }
    setChildValue(configDocument, app, "batchrun", boolText(batchRun));
    save();
    return true;
}

bool removeApp(const std::string& name) {
    const auto lock = configDocument.lock();
    XMLElement* app = findAppElement(name);
    if (!app) {
        return false;
    }
    // Frees the element, so app must not be used afterwards. The remaining indexes are not
    // renumbered; sorting only compares them.
    root()->DeleteChild(app);
    save();
    return true;
}

bool swapApps(const std::string& first, const std::string& second) {
    const auto lock = configDocument.lock();
    XMLElement* a = findAppElement(first);
    XMLElement* b = findAppElement(second);
    if (!a || !b) {
        return false;
    }
    // A copy, because the next line overwrites a's attribute. Only the indexes change places, the
    // elements stay where they are: with 1 and 3 they become 3 and 1, and apps() then lists the
    // two the other way round.
    const std::string indexA = getAttribute(a, "index");
    a->SetAttribute("index", getAttribute(b, "index").c_str());
    b->SetAttribute("index", indexA.c_str());
    save();
    return true;
}

} // namespace config
