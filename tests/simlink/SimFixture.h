#pragma once

// A Wine-style prefix for the simulator-link tests: registry file, drive link and installation folder,
// installed as the registry (KIVO_REGISTRY) and as falconFolder while it lives.

#include "TempFolder.h"

#include "simlink/FalconInstall.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : variable(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous) {
            ::setenv(variable, previous->c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* variable;
    std::optional<std::string> previous;
};

// The registry text of one key (Wine escaping: each backslash doubled) with the given value lines.
inline std::string registryKey(const std::string& key, const std::string& values) {
    std::string escaped;
    for (char c : key) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "[" + escaped + "] 1700000000\n#time=1d9a0b0c0d0e0f0\n" + values + "\n";
}

inline const std::string fixedKey = "Software\\Wow6432Node\\Benchmark Sims\\Falcon BMS 4.33 U1";

class FixturePrefix : public TempFolder {
public:
    // registry: the keys after the file's header; install: the folder on drive C: that becomes falconFolder
    // (none when empty).
    explicit FixturePrefix(const std::string& registry, const std::string& install = "Falcon BMS 4.33 U1")
        : registryEnv("KIVO_REGISTRY", file("system.reg")), previousFolder(falconFolder()) {
        write("system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" + registry);
        std::filesystem::create_directories(file("drive_c"));
        std::filesystem::create_directories(file("dosdevices"));
        std::filesystem::create_directory_symlink("../drive_c", file("dosdevices/c:"));
        installName = "drive_c/" + install;
        installFolder = install.empty() ? "" : file(installName);
        if (!install.empty()) {
            std::filesystem::create_directories(installFolder);
        }
        setFalconFolder(installFolder);
    }
    ~FixturePrefix() { setFalconFolder(previousFolder); }

    // A file below the installation folder.
    void install(const std::string& relative, const std::string& text) const {
        write(installName + "/" + relative, text);
    }

    std::string installFolder;

private:
    std::string installName;
    ScopedEnv registryEnv;
    std::string previousFolder;
};
