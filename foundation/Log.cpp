/*
 * Appends timestamped lines to the log files and shows message boxes. writeLog goes through
 * appendLine and then, if asked, showMessage; showMessage falls back to appendLine, not writeLog,
 * so the two cannot call each other in a loop.
 */
#include "foundation/Log.h"

#include "foundation/Globals.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex logMutex;

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The _r form fills our own struct instead of a buffer shared between threads.
    localtime_r(&now, &local);
    char buffer[80];
    std::strftime(buffer, sizeof buffer, "%d/%m/%Y %H:%M:%S", &local);
    return buffer;
}

void appendLine(const std::string& path, const std::string& time, const std::string& text) {
    // Held from open to close so that lines from several threads do not mix; it is released before
    // any box opens.
    std::lock_guard lock(logMutex);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%s: %s\n", time.c_str(), text.c_str());
    std::fclose(file);
}

std::string bannerLine(const std::string& role) {
    const std::size_t width = 51;
    std::string line = "* " + role + " START";
    // Pads to 50 characters so that the closing star makes 51, as wide as the star rows: "* KIVO
    // client START" has 19 and gets 31 spaces. A longer role gives a longer line.
    if (line.size() < width - 1) {
        line.append(width - 1 - line.size(), ' ');
    }
    return line + "*";
}

} // namespace

std::string logFilePath(int target) {
    switch (target) {
    case LogGeneral:
        return programPath("/logs/log.txt");
    case LogServer:
        return programPath("/logs/server_log.txt");
    default:
        return programPath("/logs/client_log.txt");
    }
}

void writeLog(int target, const std::string& text, bool showBox) {
    appendLine(logFilePath(target), timestamp(), text);
    if (showBox) {
        showMessage(text, platform::MessageIconInformation);
    }
}

void startRoleLog(int target, const std::string& role) {
    const std::string path = logFilePath(target);
    std::remove(path.c_str());
    const std::string stars(51, '*');
    writeLog(target, stars);
    writeLog(target, bannerLine(role));
    writeLog(target, stars);
}

int showMessage(const std::string& text, int type) {
    const platform::MessageOutcome outcome = platform::showMessageBox(text, programTitle, type);
    if (!outcome.shown) {
        appendLine(logFilePath(LogGeneral), timestamp(), "Message: " + text);
    }
    return outcome.answer;
}
