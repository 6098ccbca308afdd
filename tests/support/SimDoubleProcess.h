#pragma once

// Only for test programs that know where kivo-simdouble was built (KIVO_SIMDOUBLE).

#include "ChildProcess.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// kivo-simdouble run with options as its command line.
class SimDoubleProcess : public ChildProcess {
public:
    explicit SimDoubleProcess(std::vector<std::string> options)
        : ChildProcess(withProgram(std::move(options))) {}

    // True when it ended by itself within limit after SIGTERM, on which it removes its areas and window.
    bool terminate(std::chrono::milliseconds limit) {
        signal(SIGTERM);
        return wait(limit).has_value();
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> options) {
        options.insert(options.begin(), KIVO_SIMDOUBLE);
        return options;
    }
};

// The key file a double started with prefix wrote into its installation; "" when there is none.
inline std::string doubleKeyFile(const std::string& prefix) {
    std::string keyFile;
    for (const auto& install : std::filesystem::directory_iterator(prefix + "/drive_c")) {
        for (const auto& file : std::filesystem::directory_iterator(install.path() / "User" / "Config")) {
            if (file.path().extension() == ".key") {
                keyFile = file.path().string();
            }
        }
    }
    return keyFile;
}
