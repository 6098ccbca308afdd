#pragma once

// A locale that a test builds itself with localedef into a temporary folder and reaches through LOCPATH,
// so that no locale has to be installed on the machine.

#include "ChildProcess.h"
#include "TempFolder.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class GeneratedLocale {
public:
    // Builds the locale source ("de_DE") with charmap ("UTF-8") as source + "." + charmap.
    GeneratedLocale(const std::string& source, const std::string& charmap)
        : localeName(source + "." + charmap) {
        ChildProcess localedef({"localedef", "-i", source, "-f", charmap, folder.file(localeName)}, {},
                               "/dev/null");
        // localedef ends with 1 on mere warnings; the compiled folder is what counts
        built = localedef.wait(std::chrono::seconds(60)).has_value() &&
                std::filesystem::exists(folder.file(localeName + "/LC_TIME"));
    }
    ~GeneratedLocale() {
        std::setlocale(LC_ALL, "C");
        if (chosen) {
            if (previousChoice) {
                ::setenv("LC_ALL", previousChoice->c_str(), 1);
            } else {
                ::unsetenv("LC_ALL");
            }
        }
        ::unsetenv("LOCPATH");
    }
    GeneratedLocale(const GeneratedLocale&) = delete;
    GeneratedLocale& operator=(const GeneratedLocale&) = delete;

    // The locale's name, source + "." + charmap.
    const std::string& name() const { return localeName; }

    // Makes it the process's C locale in every category, as a program started under it would be; until
    // the destructor puts "C" back.
    bool install() { return reachable() && std::setlocale(LC_ALL, localeName.c_str()) != nullptr; }

    // Makes it the environment's choice (LC_ALL) without switching the process to it, for code that
    // adopts the environment's locale itself, as Qt does; until the destructor puts the choice back.
    bool choose() {
        if (!reachable()) {
            return false;
        }
        if (!chosen) {
            if (const char* previous = std::getenv("LC_ALL")) {
                previousChoice = previous;
            }
            chosen = true;
        }
        return ::setenv("LC_ALL", localeName.c_str(), 1) == 0;
    }

private:
    bool reachable() const { return built && ::setenv("LOCPATH", folder.path().c_str(), 1) == 0; }

    TempFolder folder;
    std::string localeName;
    bool built = false;
    bool chosen = false;
    std::optional<std::string> previousChoice;
};
