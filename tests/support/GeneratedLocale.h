#pragma once

// A locale that a test builds itself with localedef into a temporary folder and reaches through LOCPATH,
// so that no locale has to be installed on the machine.

#include "ChildProcess.h"
#include "TempFolder.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class GeneratedLocale {
public:
    // Builds the locale source ("de_DE") with charmap ("UTF-8") as source + "." + charmap.
    GeneratedLocale(const std::string& source, const std::string& charmap) : name(source + "." + charmap) {
        ChildProcess localedef({"localedef", "-i", source, "-f", charmap, folder.file(name)}, {},
                               "/dev/null");
        // localedef ends with 1 on mere warnings; the compiled folder is what counts
        built = localedef.wait(std::chrono::seconds(60)).has_value() &&
                std::filesystem::exists(folder.file(name + "/LC_TIME"));
    }
    ~GeneratedLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    GeneratedLocale(const GeneratedLocale&) = delete;
    GeneratedLocale& operator=(const GeneratedLocale&) = delete;

    // Makes it the process's C locale in every category, as a program started under it would be; until
    // the destructor puts "C" back.
    bool install() {
        return built && ::setenv("LOCPATH", folder.path().c_str(), 1) == 0 &&
               std::setlocale(LC_ALL, name.c_str()) != nullptr;
    }

private:
    TempFolder folder;
    std::string name;
    bool built = false;
};
