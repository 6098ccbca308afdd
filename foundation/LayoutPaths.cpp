/*
 * Converts between the path text stored in layouts and real files: resolveLayoutPath reads a text,
 * layoutPathText writes one.
 */
#include "foundation/LayoutPaths.h"

#include "foundation/Globals.h"
#include "foundation/TextureRegistry.h"
#include "platform/Registry.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool isAbsoluteLayoutPath(const std::string& text) {
    return fs::path(platform::windowsPathToLinux(text)).is_absolute();
}

std::string resolveLayoutPath(const std::string& text) {
    const std::string path = platform::windowsPathToLinux(text);
    return fs::path(path).is_absolute() ? path : TextureRegistry::picturePath(path);
}

std::string layoutPathText(const std::string& chosen) {
    std::error_code failed;
    // Both paths are made canonical first, so links and ".." do not hide that the file lies under
    // the folder.
    const fs::path file = fs::weakly_canonical(fs::path(chosen), failed);
    const fs::path program = failed ? fs::path() : fs::weakly_canonical(fs::path(programFolder), failed);
    if (failed || programFolder.empty()) {
        return chosen;
    }
    const fs::path relative = file.lexically_relative(program);
    // A first component of ".." means the file lies outside; whole components are compared, so a
    // folder named "..pics" still counts as inside.
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        return chosen;
    }
    return relative.generic_string();
}
