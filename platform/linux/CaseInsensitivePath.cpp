/*
 * Rewrites a path, written with either kind of slash, so that its components are spelled as they
 * are on disk. It walks from left to right, and a component missing under its exact name is
 * searched for in the folder resolved so far. From the first component without a match, the rest
 * is kept as given.
 */
#include "platform/CaseInsensitivePath.h"
#include "platform/AsciiCase.h"

#include <filesystem>
#include <optional>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The entry of folder whose name matches name ignoring case, the first in byte order.
std::optional<std::string> findEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    if (error) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    for (const fs::directory_entry& entry : entries) {
        std::string candidate = entry.path().filename().string();
        // Folder entries come in no fixed order, so the smallest name wins: with "Data" and "DATA"
        // present, "data" gives "DATA".
        if (equalsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
            best = std::move(candidate);
        }
    }
    return best;
}

} // namespace

std::string resolveCaseInsensitive(const std::string& path) {
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    fs::path resolved = absolute ? fs::path("/") : fs::path();
    bool matching = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        // Doubled and trailing separators drop out here: "a//b/" becomes "a/b".
        if (component.empty()) {
            continue;
        }
        if (matching && component != "." && component != "..") {
            std::error_code error;
            // The link itself is tested, so one that leads nowhere still counts as an exact match.
            if (!fs::exists(fs::symlink_status(resolved / component, error))) {
                if (std::optional<std::string> entry = findEntry(resolved, component)) {
                    resolved /= *entry;
                    continue;
                }
                matching = false;
            }
        }
        resolved /= component;
    }
    return resolved.string();
}

} // namespace platform
