/*
 * Lists folders and probes paths. The two probes differ: fileExists follows links and needs read
 * access, while pathOccupied looks at the entry itself.
 */
#include "foundation/FileUtils.h"

#include "foundation/StringUtils.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

std::vector<std::string> listFiles(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
    if (error) {
        return names;
    }
    for (const auto& entry : it) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as no folder and stays in the list.
        if (entry.is_directory(typeError)) {
            continue;
        }
        std::string name = entry.path().filename().string();
        if (suffix.empty() || endsWith(name, suffix)) {
            names.push_back(std::move(name));
        }
    }
    std::stable_sort(names.begin(), names.end());
    return names;
}

std::string getProgramFolder() {
    const std::string path = platform::runningExecutablePath();
    const std::size_t cut = path.find_last_of("\\/");
    // "/opt/kivo/app" gives "/opt/kivo"; a path without a separator comes back whole.
    return cut == std::string::npos ? path : path.substr(0, cut);
}

bool fileExists(const std::string& path) {
    // A folder opens for reading here but is not a file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream file(path);
    return file.is_open();
}

bool pathOccupied(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // A failed lookup yields the type none, which differs from not_found, so an error counts as
    // occupied.
    return status.type() != std::filesystem::file_type::not_found;
}
