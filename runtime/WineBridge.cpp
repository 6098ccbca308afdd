/*
 * Keeps one background Wine process running for as long as at least one registered user needs it.
 * useWineBridge records who needs it, starts the process when the first user arrives and stops it
 * when the last one leaves. The users and the process share one mutex, which is held during
 * starting and stopping, so other callers wait until either is finished.
 */
#include "runtime/WineBridge.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "platform/Process.h"
#include "platform/Registry.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace {

struct Bridge {
    std::mutex mutex;
    // The addresses only tell users apart and are never dereferenced; a user that registers twice
    // counts once.
    std::set<const void*> users;
    platform::BackgroundProcess process;
};

Bridge& bridge() {
    static Bridge instance;
    return instance;
}

// The display client's refresh rate, which the bridge copies at; 60 when it is missing or unreadable.
int clientRate() {
    std::string text;
    {
        // Held only while the attribute is copied into text.
        auto held = configDocument.lock();
        const tinyxml2::XMLElement* apps = firstChildElement(&configDocument, "APPS");
        text = getAttribute(firstChildElement(apps, "Client"), "refreshRate");
    }
    const double rate = std::atof(text.c_str());
    // "59.94" rounds to 60; "abc" reads as 0 and falls back to 60, as do "inf" and "1001".
    return std::isfinite(rate) && rate >= 1 && rate <= 1000 ? static_cast<int>(std::lround(rate)) : 60;
}

// The checks form a chain whose last link launches the process, so the launch is tried only when
// the others pass, and why names the first failure. An empty why means success.
void start(platform::BackgroundProcess& process, int rate) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string prefix = platform::registryPrefixFolder();
    const fs::path program = fs::path(programFolder) / "kivo-winbridge.exe";
    const std::string wine = platform::findOnPath("wine");
    std::string why;
    if (!fs::is_directory(fs::path(prefix) / "drive_c" / "windows", error)) {
        why = "the registry file's folder " + prefix + " is no Wine prefix";
    } else if (wine.empty()) {
        why = "wine is not on the PATH";
    } else if (!fs::is_regular_file(program, error)) {
        why = program.string() + " is missing";
    } else if (!process.start({wine, program.string(), "--rate", std::to_string(rate)},
                              {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"})) {
        why = "wine did not start";
    }
    writeLog(LogGeneral,
             why.empty() ? "Wine bridge started in " + prefix : "Wine bridge not started: " + why);
}

} // namespace

void useWineBridge(const void* user, bool needed) {
    // read before the bridge's lock, which is never taken inside the document's
    const int rate = needed ? clientRate() : 0;
    Bridge& state = bridge();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Taken before the set changes, so that only a step between empty and used acts. A failed
    // start is therefore not retried while users remain.
    const bool wasUsed = !state.users.empty();
    if (needed) {
        state.users.insert(user);
    } else {
        state.users.erase(user);
    }
    if (!wasUsed && !state.users.empty()) {
        start(state.process, rate);
    } else if (wasUsed && state.users.empty() && state.process.running()) {
        // Reached only if the process is still running; one that failed to start or has already
        // ended needs no stop and logs nothing.
        state.process.stop(3000);
        writeLog(LogGeneral, "Wine bridge ended");
    }
}

bool wineBridgeRunning() {
    Bridge& state = bridge();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.process.running();
}
