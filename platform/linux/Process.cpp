#include "platform/Process.h"
#include "platform/AsciiCase.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace platform {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool startsWithMZ(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool endsWithNoCase(const std::string& text, std::string_view suffix) {
    return suffix.size() <= text.size() &&
           equalsIgnoringAsciiCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// Spawns argv with environment (ours when null); the child's process id, or -1 when it did not start.
pid_t spawn(const std::vector<std::string>& argv, const std::string& workingFolder,
            char* const* environment = nullptr) {
    if (argv.empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing to read from our terminal, which stays the shell's after we exit; output and errors go
    // where ours go.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child gets none of our sockets and files beyond the standard three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    // A session of its own, so that closing our terminal or Ctrl-C there leaves the started program
    // running; and none of our ignored signals or blocked mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(),
                                    environment != nullptr ? environment : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

std::optional<int> waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + WTERMSIG(status);
}

} // namespace

std::string quoteArgument(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // backslashes count double only before a quote
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (i < n) {
        const char c = commandLine[i];
        if (c == '\\') {
            std::size_t end = i;
            while (end < n && commandLine[end] == '\\') {
                ++end;
            }
            const std::size_t count = end - i;
            inArgument = true;
            if (end < n && commandLine[end] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++end;
                }
            } else {
                current.append(count, '\\');
            }
            i = end;
            continue;
        }
        if (c == '"') {
            inArgument = true;
            if (inQuotes && i + 1 < n && commandLine[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
        ++i;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

std::optional<std::vector<std::string>> programCommand(const std::string& path, bool batchFile) {
    if (batchFile) {
        if (!isRegularFile(path)) {
            return std::nullopt;
        }
        return std::vector<std::string>{"/bin/sh", path};
    }
    if (endsWithNoCase(path, ".exe")) {
        const std::string native = path.substr(0, path.size() - 4);
        if (isExecutableFile(native)) {
            return std::vector<std::string>{native};
        }
    }
    if (!isRegularFile(path)) {
        return std::nullopt;
    }
    if (startsWithMZ(path)) {
        const std::string wine = findOnPath("wine");
        if (wine.empty()) {
            return std::nullopt;
        }
        return std::vector<std::string>{wine, path};
    }
    if (!isExecutableFile(path)) {
        return std::nullopt;
    }
    return std::vector<std::string>{path};
}

bool startProcess(const std::vector<std::string>& argv, const std::string& workingFolder) {
    const pid_t pid = spawn(argv, workingFolder);
    if (pid < 0) {
        return false;
    }
    // Nobody waits for a started program; reap it so it leaves no zombie behind.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

std::optional<int> runProcessAndWait(const std::vector<std::string>& argv, const std::string& workingFolder) {
    const pid_t pid = spawn(argv, workingFolder);
    if (pid < 0) {
        return std::nullopt;
    }
    return waitFor(pid);
}

BackgroundProcess::~BackgroundProcess() {
    stop(2000);
}

bool BackgroundProcess::start(const std::vector<std::string>& argv,
                              const std::vector<std::string>& settings) {
    stop(2000);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
            const auto equals = setting.find('=');
            return text.substr(0, text.find('=')) == std::string_view(setting).substr(0, equals);
        });
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    entries.insert(entries.end(), settings.begin(), settings.end());
    std::vector<char*> environment;
    for (std::string& entry : entries) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);
    pid = spawn(argv, "", environment.data());
    return pid > 0;
}

bool BackgroundProcess::running() {
    if (pid <= 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
    }
    return true;
}

void BackgroundProcess::stop(int graceMs) {
    if (!running()) {
        return;
    }
    ::kill(pid, SIGINT);
    for (int waited = 0; waited < graceMs && running(); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running()) {
        ::kill(pid, SIGKILL);
        waitFor(pid);
        pid = -1;
    }
}

bool openWithDesktop(const std::string& pathOrUrl) {
    const std::string opener = findOnPath("xdg-open");
    return !opener.empty() && startProcess({opener, pathOrUrl}, "");
}

std::string findOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    const std::string_view folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        std::string candidate(folder.empty() ? std::string_view(".") : folder);
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace platform
