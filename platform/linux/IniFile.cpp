#include "platform/IniFile.h"
#include "platform/AsciiCase.h"

#include <ini.h>

#include <mutex>

namespace platform {
namespace {

// Profile files know neither continuation lines nor comments after a value, and their lines are longer
// than the parser's default buffer; the parser's process-wide options are set once to match.
void configureParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        static char commentPrefixes[] = ";";
        ini_allow_multiline = false;
        ini_allow_inline_comments = false;
        ini_start_comment_prefixes = commentPrefixes;
        ini_use_stack = false;
        ini_allow_realloc = true;
        ini_max_line = 65536;
    });
}

struct Lookup {
    const std::string& section;
    const std::string& key;
    std::string value;
    bool found = false;
};

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto& lookup = *static_cast<Lookup*>(user);
    if (!lookup.found && name != nullptr && equalsIgnoringAsciiCase(section, lookup.section) &&
        equalsIgnoringAsciiCase(name, lookup.key)) {
        lookup.value = value != nullptr ? value : "";
        lookup.found = true;
    }
    return 1;
}

void removeEnclosingQuotes(std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
}

} // namespace

std::string readProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    configureParser();
    Lookup lookup{section, key, {}, false};
    // A line the parser calls malformed is skipped, as the system's own reader would skip it; only a file
    // that cannot be opened (-1) or memory running out (-2) means nothing could be read.
    if (ini_parse(path.c_str(), onEntry, &lookup) < 0 || !lookup.found) {
        return defaultValue;
    }
    removeEnclosingQuotes(lookup.value);
    return lookup.value;
}

} // namespace platform
