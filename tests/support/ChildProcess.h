#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program the test runs beside itself, killed when it still runs at the end.
class ChildProcess {
public:
    // Starts arguments[0], looked up in PATH when it names no folder, with the rest as its arguments. The
    // "NAME=value" entries of extraEnvironment replace or add to this process's environment; outputFile,
    // when given, takes the child's standard output and error.
    explicit ChildProcess(std::vector<std::string> arguments,
                          const std::vector<std::string>& extraEnvironment = {},
                          const std::string& outputFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    // Sends the signal while the child has not been waited for.
    void signal(int number);
    // The exit code once the child has ended within limit, 128 + the signal's number when a signal ended
    // it; nothing while it still runs. It looks at least once, so a limit of 0 does not wait.
    std::optional<int> wait(std::chrono::milliseconds limit);

private:
    pid_t pid = -1;
};

// The environment entry that turns the leak check off at a graphical child program's exit, when this test
// runs under the address sanitizer; nothing otherwise. At a program's own exit the graphics and platform
// plugins are already unloaded, so the checker can no longer tell whose their last blocks are; the
// in-process tests check for leaks.
std::vector<std::string> withoutExitLeakCheck();
