#pragma once

// The program's start-up: its options, the preparation of the configuration and layout files, and the
// roles the options ask for (batch run, data server, display client, simulator launch, tray).

#include <functional>
#include <string>
#include <vector>

// The options of the command line.
struct StartupOptions {
    bool minimise = false;
    bool client = false;
    bool server = false;
    bool falcon = false;
    bool batch = false;
    // The "-layout" argument, "" when none was given.
    std::string layout;

    bool operator==(const StartupOptions&) const = default;
};

// Reads the arguments that follow the program name: each compared whole and case-sensitively; "-layout"
// takes the next argument (the last one wins, none when it is the last argument); others are ignored.
StartupOptions parseStartupOptions(const std::vector<std::string>& arguments);

// What prepareStartup returns when the program goes on to its roles.
inline constexpr int startupGoesOn = -1;

// Installs folder as the program folder, then creates or checks the configuration file, loads it, stores
// the "-layout" file in it, checks or creates the current layout and reads the touch-screen mode. Returns
// the exit code when the program must end (1), else startupGoesOn.
int prepareStartup(const StartupOptions& options, const std::string& folder);

// The actions behind the role options; tests give their own.
struct RoleActions {
    // Starts the batch and calls started once its last entry has started (or the run was replaced).
    std::function<void(std::function<void()> started)> batch;
    std::function<void()> server;
    std::function<void()> client;
    std::function<void()> falcon;
    std::function<void()> tray;
};

// runBatch, launchServer, launchClient, launchFalcon and runTray.
RoleActions programRoleActions();

// Runs the roles the options ask for, always in the order batch, server, client, falcon, tray. The roles
// after the batch start once its last entry has started; the calling thread runs its event loop meanwhile.
void startRoles(const StartupOptions& options, const RoleActions& actions);

// One App entry of the configuration as a batch run uses it.
struct AppEntry {
    std::string name;
    std::string path;
    std::string commandline;
    int index = 0;
    int delay = 0;
};

// The configuration's App entries marked for the batch run, in ascending index (equal indices keep their
// order in the file). A missing commandline reads "", a missing or unreadable index or delay 0.
std::vector<AppEntry> batchEntries();

// How a batch run waits and starts programs; tests give their own. after(seconds, then) must return at
// once and call then later on the main thread.
struct BatchActions {
    std::function<void(int seconds, std::function<void()> then)> after;
    std::function<void(const std::string& path, const std::string& commandline)> launch;
};

// Waits with a single-shot Qt timer and starts programs with launchProgram.
BatchActions programBatchActions();

// Starts entries in order, each after its delay counted from the previous start. The waits are timers, so
// the calling thread goes on dispatching its events meanwhile; the call returns at once, having started the
// entries with no wait before them. A new run, from start-up or the Run tab, replaces one still waiting.
// started, when given, is called once the last entry has started or the run was replaced.
void startBatch(std::vector<AppEntry> entries, const BatchActions& actions,
                std::function<void()> started = {});
// "-batch": startBatch with the configuration's batchEntries().
void runBatch();
void runBatch(const BatchActions& actions, std::function<void()> started = {});
// True while a batch run still has entries to start.
bool batchRunning();

// "-server": finds the simulator, reads its key file and takes care of the texture source.
void launchServer();
// "-client": loads the fonts, finds the simulator, takes care of the texture source and starts the display
// client.
void launchClient();
// "-falcon": starts the simulator, windowed when the configuration says so.
void launchFalcon();

// Installs the hook library when texturehook is "true"; otherwise informs about what stops the default
// texture extraction (the simulator not exporting its textures, a hook library left in place).
void prepareTextureSource(const std::string& textureHook);
// The text of that information, "" when nothing stops the extraction; separator stands between the two
// warnings when both apply. The hook library is looked for only once the simulator folder is known.
std::string textureSourceWarnings(const std::string& separator);
