#include "platform/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

bool writeAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The errors with which a flush reports that written data did not reach the disk.
bool isWriteBackError(int error) {
    return error == EIO || error == ENOSPC || error == EDQUOT;
}

// A rename is on disk only once the folder that holds the name is. A folder that cannot be opened to sync
// it (one we may write in but not read) or a file system that cannot sync a folder (EINVAL, EROFS) leaves
// that to the system: the new file is in place, so only a failed write-back counts.
bool syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return !isWriteBackError(errno);
    }
    const bool ok = ::fsync(fd) == 0 || !isWriteBackError(errno);
    ::close(fd);
    return ok;
}

// Writes content to a new temporary file beside path, flushed to disk, with the given mode, then hands it
// to place; the temporary file is gone afterwards whatever the outcome.
bool writeBeside(const std::string& path, std::string_view content, mode_t mode,
                 bool (*place)(const std::string& from, const std::string& to)) {
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && place(name.data(), path)) {
        return syncFolderOf(path);
    }
    ::unlink(name.data());
    return false;
}

bool renameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view content) {
    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    return writeBeside(path, content, mode, renameReplacing);
}

bool createFileAtomically(const std::string& path, std::string_view content) {
    return writeBeside(path, content, 0644, renameWithoutReplacing);
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the no-replace flag: a hard link fails as well when the target exists.
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

} // namespace platform
