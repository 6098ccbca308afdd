/*
 * Starts a child program with posix_spawnp, signals it, and collects its exit code by polling. The
 * member pid carries the state: it is positive only while there is a child that has not been
 * reaped, and each operation checks that before using it. The helpers build the argument and
 * environment lists the spawn call needs.
 */
#include "ChildProcess.h"

#include "WaitFor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// "A=b=c" gives "A"; an entry without '=' gives the whole entry, because substr accepts npos as
// the length.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// This process's environment with the extra entries in place of those of the same names.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    // The extra entries go in first and unconditionally; inherited ones follow only when no extra
    // entry has their name.
    std::vector<std::string> environment = extra;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& added : extra) {
            replaced = replaced || nameOf(added) == nameOf(text);
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so texts must outlive them unchanged. The
// closing null marks the end of the list for the spawn call.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments,
                           const std::vector<std::string>& extraEnvironment, const std::string& outputFile) {
    // With no program to start, pid keeps its initial -1 and started() is false.
    if (arguments.empty()) {
        return;
    }
    std::vector<std::string> environment = environmentWith(extraEnvironment);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.empty()) {
        // The order matters: descriptor 1 is opened on the file first, then 2 becomes its
        // duplicate, so both streams share one file position and do not overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // The call returns an error number instead of setting errno, and pid is not dependable after a
    // failure, hence the reset.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

// SIGKILL cannot be caught or ignored, so the blocking waitpid ends, and it leaves no zombie
// behind.
ChildProcess::~ChildProcess() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

void ChildProcess::signal(int number) {
    // pid -1 would signal every process this user may signal
    if (pid > 0) {
        ::kill(pid, number);
    }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    std::optional<int> code;
    if (pid <= 0) {
        return code;
    }
    waitFor(
        [&] {
            int status = 0;
            // waitpid gives 0 while the child still runs, which means another look later.
            if (::waitpid(pid, &status, WNOHANG) != pid) {
                return false;
            }
            // Once reaped, the number may be given to another process, so it must not be signalled
            // again.
            pid = -1;
            // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        limit);
    return code;
}

std::vector<std::string> withoutExitLeakCheck() {
    if (const char* sanitizerOptions = std::getenv("ASAN_OPTIONS")) {
        // The entry replaces the inherited variable as a whole, so the options already set are
        // repeated in front of the new one.
        return {"ASAN_OPTIONS=" + std::string(sanitizerOptions) + ":detect_leaks=0"};
    }
    return {};
}
