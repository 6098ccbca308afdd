/*
 * Starts other programs and numbers the attached monitors. Both launchers ask the platform layer
 * for the command that runs a path, add the split arguments and start the result; launchProgram
 * returns at once and stays silent on failure, while runAndWait blocks and reports it.
 */
#include "foundation/Launch.h"

#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "platform/Monitors.h"
#include "platform/Process.h"

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(0, cut);
}

} // namespace

void launchProgram(const std::string& path, const std::string& parameters) {
    const bool batchFile = endsWith(fileNameOf(path), ".bat");
    const auto command = platform::programCommand(path, batchFile);
    if (!command) {
        return;
    }
    std::vector<std::string> argv = *command;
    // A batch file leaves before the parameters are split, which is how they are dropped.
    if (batchFile) {
        platform::startProcess(argv, "");
        return;
    }
    for (std::string& argument : platform::splitCommandLine(parameters)) {
        argv.push_back(std::move(argument));
    }
    platform::startProcess(argv, folderOf(path));
}

int runAndWait(const std::string& path, const std::string& arguments) {
    // Stays empty both when no command is found and when the process does not start, so one check
    // below covers the two.
    std::optional<int> exitCode;
    if (const auto command = platform::programCommand(path, false)) {
        std::vector<std::string> argv = *command;
        for (std::string& argument : platform::splitCommandLine(arguments)) {
            argv.push_back(std::move(argument));
        }
        exitCode = platform::runProcessAndWait(argv, "");
    }
    if (!exitCode) {
        writeLog(LogGeneral, "CreateProcess failed.\n", true);
        // A program that itself exits with 1 gives the caller the same value; only the log line
        // and box tell them apart.
        return 1;
    }
    return *exitCode;
}

void collectMonitor(std::vector<MonitorRect>& list, int left, int top, int right, int bottom) {
    // Edges become sizes: left 1920 and right 3840 give a width of 1920. The first entry gets
    // index 1.
    list.push_back({static_cast<int>(list.size()) + 1, left, top, right - left, bottom - top});
}

std::vector<MonitorRect> listMonitors() {
    std::vector<MonitorRect> list;
    for (const platform::ScreenRect& screen : platform::enumerateMonitors()) {
        collectMonitor(list, screen.left, screen.top, screen.right, screen.bottom);
    }
    return list;
}
