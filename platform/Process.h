#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Splits one command-line text into arguments as a Windows command line is split: blanks separate,
// double quotes group (a doubled quote inside quotes is a literal one), backslashes escape only before a
// quote.
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// The one argument quoted so that splitCommandLine gives it back whole, whatever quotes, blanks and
// backslashes it holds.
std::string quoteArgument(const std::string& argument);

// The argument vector that runs the program or batch file at path, before its own arguments:
// a ".bat" file through /bin/sh; "X.exe" as "X" when that exists (our own programs); a Windows executable
// (file starts with "MZ") through wine when wine is on the PATH; any other existing file as itself.
// Nothing when the file is missing or cannot be run here.
std::optional<std::vector<std::string>> programCommand(const std::string& path, bool batchFile);

// Starts argv (argv[0] found on the PATH when it has no '/'); workingFolder, when not empty, is the
// child's current folder and leaves ours alone. The child runs in a session of its own with default signal
// handling and no descriptors of ours beyond the standard three. Returns at once; false when it did not
// start.
bool startProcess(const std::vector<std::string>& argv, const std::string& workingFolder);

// Starts argv and waits for it to end. Its exit code (128 + signal number when a signal ended it), or
// nothing when it did not start.
std::optional<int> runProcessAndWait(const std::vector<std::string>& argv, const std::string& workingFolder);

// A program that runs beside this one for as long as the object lives, like a helper started with a
// component and ended with it.
class BackgroundProcess {
public:
    BackgroundProcess() = default;
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // Starts argv as startProcess does, with the "NAME=value" entries of settings replacing or adding to
    // our environment; a program this object started before is stopped first. False when it did not start.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& settings);
    // True while the program runs.
    bool running();
    // Asks the program to end as Ctrl-C does, and kills it when it still runs after graceMs.
    void stop(int graceMs);

private:
    int pid = -1;
};

// Opens a document or web page with the desktop's handler.
bool openWithDesktop(const std::string& pathOrUrl);

// Full path of an executable found on the PATH, empty when there is none.
std::string findOnPath(const std::string& name);

} // namespace platform
