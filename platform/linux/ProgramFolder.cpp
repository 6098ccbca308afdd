/*
 * Asks the kernel's /proc/self/exe link where the running program lies; failure gives an empty
 * string.
 */
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string runningExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace platform
