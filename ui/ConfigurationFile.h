#pragma once

// Readers and writers of <programFolder>/conf/KIVO64.xml, all through configDocument. Every writer that the
// UI offers saves the whole file at once right after its change (atomically, through ConfigDocument::save),
// except setFalconWindowed, whose change goes out with the next save. Readers never fail: a configuration
// missing one of its standing elements (APPS, UI, Falcon, Server, Client) reads their defaults, and a number
// that is empty or out of range reads its default rather than a port 0 or a zero frame rate.

#include "ui/Logbook.h"

#include <optional>
#include <string>
#include <vector>

namespace config {

// Defaults of the template.
inline constexpr int defaultRefreshRate = 30;
inline constexpr int defaultPort = 53000;

// <programFolder>/conf/KIVO64.xml.
std::string filePath();
// Writes configDocument to filePath(); false when it could not be written.
bool save();
// Creates APPS and any of UI (with an empty pos), Falcon, Server and Client that is missing, each with the
// template's children and attributes; true when something was added (not saved).
bool ensureStandingElements();

// APPS/UI/pos: the UI window's position; nullopt when UI or pos is missing or either value is empty; both
// "-32000" (a minimised window) read as 0, 0.
struct Position {
    int x = 0;
    int y = 0;
};
std::optional<Position> uiPosition();
// Whether APPS/UI/pos exists.
bool hasUiPosition();
// Creates APPS/UI with an empty pos when UI is missing, and saves; true when it was created.
bool ensureUiElement();
// Writes x and y on an existing APPS/UI/pos and saves; nothing when pos is missing.
void setUiPosition(int x, int y);

// APPS/UI/clientonly is "true".
bool clientOnly();
// APPS/UI/clientonly := "true" (created when missing), and saves.
void setClientOnly();

// APPS/Falcon/windowed (missing counts as false).
bool falconWindowed();
// Changes the document only.
void setFalconWindowed(bool windowed);
// APPS/Falcon/path ("" when missing).
std::string falconPath();
// Sets an existing APPS/Falcon/path and saves; nothing when Falcon/path is missing. False when the file
// could not be written (the document keeps the change).
bool setFalconPath(const std::string& folder);

// The pilot logbook's descrambling settings, the attributes keyphrase and startbyte (0..255) of
// APPS/Falcon/logbook; the defaults below where either is missing or unusable.
inline constexpr const char* defaultLogbookKeyPhrase = "pilot flight log book";
inline constexpr int defaultLogbookStartByte = 0x5a;
LogbookKey logbookKey();

// The web addresses the UI asks or opens, the attributes of APPS/UI/web; the defaults below where missing or
// empty. publicaddress answers with the asking machine's address as text; updatehost (host[:port], plain
// HTTP) serves releases/latest/kivoX64-latest.v; downloadpage is opened when a newer version exists.
inline constexpr const char* defaultPublicAddressService = "http://www.sfml-dev.org/ip-provider.php";
inline constexpr const char* defaultUpdateHost = "kivo64.example.org";
inline constexpr const char* defaultDownloadPage = "http://kivo64.example.org/download";
std::string publicAddressService();
std::string updateHost();
std::string downloadPage();

// APPS/Server: attribute texts as stored ("" when missing) and their values for use.
std::string serverRefreshRateText();
std::string serverPortText();
// Frames per second, defaultRefreshRate when the text gives no positive number.
int serverRefreshRate();
// The port, defaultPort when the text gives no number in 1..65535.
int serverPort();
bool serverTextureHook();
bool serverKeyServer();
// The Server tab's Apply: both attributes as typed (even empty), the two switches only where their elements
// exist; saves. False when the file could not be written (the document keeps the change).
bool applyServerSettings(const std::string& refreshRate, const std::string& port, bool textureHook,
                         bool keyServer);

// APPS/Client.
std::string clientRefreshRateText();
int clientRefreshRate();
bool clientRunServer();
bool clientTextureHook();
// "local" or the data server's host; "local" when missing.
std::string clientServer();
std::string clientServerPortText();
int clientServerPort();
bool clientServerSync();
bool smoothTextures();
bool mipmapTextures();
bool useTouchScreen();
// True unless the text is exactly "false".
bool exportCP60Textures();
// The layout file name as configuredLayoutName reads it ("" when empty, "NULL" when the element is
// missing), so that the Run tab checks the file the display client loads.
std::string clientLayout();

// The layout editor's data-source page: the two attributes, the switches where they exist, the port and
// sync only for a data server (a local source keeps them), then saves; false when the save failed.
struct ClientSource {
    std::string refreshRate;
    bool runServer = false;
    bool textureHook = false;
    std::string server = "local";
    std::string port;
    bool sync = false;
};
bool applyClientSource(const ClientSource& source);
// The layout editor's options page; saves. smooth only where the element exists, the others created. False
// when the save failed.
bool applyClientOptions(bool smooth, bool mipmap, bool touchScreen);
// Sets an existing APPS/Client/layout and saves; nothing when it is missing. False when the save failed.
bool setClientLayout(const std::string& name);

// APPS/App entries of the Run tab's list.
struct AppEntry {
    int index = 0;
    std::string name;
    std::string path;
    std::string commandline;
    bool batchRun = false;
    // Seconds to wait before it in the batch run; "" for none.
    std::string delay;
};
// All entries in ascending index order (document order among equal indexes).
std::vector<AppEntry> apps();
// The first entry of that name.
std::optional<AppEntry> findApp(const std::string& name);
// One past the highest index of the App entries (0 when there are none): a new entry comes last, and
// never shares its index with an existing one.
int nextAppIndex();
// Appends an entry at nextAppIndex(), and saves.
void addApp(const AppEntry& entry);
// Replaces name, path, commandline, batchrun and delay of the entry named oldName and saves; false when none.
bool updateApp(const std::string& oldName, const AppEntry& entry);
// Sets only the batch flag of the named entry and saves; false when none.
bool setAppBatchRun(const std::string& name, bool batchRun);
// Removes the first entry of that name and saves; false when none.
bool removeApp(const std::string& name);
// Swaps the index values of the two named entries and saves; false when either is missing.
bool swapApps(const std::string& first, const std::string& second);

} // namespace config
