#include "bridge/PublishedFile.h"

#include <sddl.h>

#include <cstring>
#include <utility>

namespace {

// Wine turns a new file's access list into its Unix mode bits: one entry for the owner, where the owner is
// a SID that the process token does not hold itself ("owner rights"), becomes the user's bits alone, so the
// file is 0600 whatever the Wine server's umask.
class OwnerOnly {
public:
    OwnerOnly() {
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:OWD:P(A;;FRFW;;;OW)", SDDL_REVISION_1,
                                                             &descriptor, nullptr);
        attributes.nLength = sizeof(attributes);
        attributes.lpSecurityDescriptor = descriptor;
    }
    ~OwnerOnly() { LocalFree(descriptor); }
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;
    SECURITY_ATTRIBUTES* get() { return descriptor != nullptr ? &attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{};
};

std::string describe(DWORD code) {
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "the name is taken by a file this bridge did not make; left alone";
    case ERROR_ACCESS_DENIED:
        return "access denied";
    default:
        return "cannot create the file (error " + std::to_string(code) + ")";
    }
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

} // namespace

PublishedFile::PublishedFile(const char* name) {
    path = L"Z:\\dev\\shm\\";
    for (const char* c = name; *c != '\0'; ++c) {
        path += static_cast<wchar_t>(*c);
    }
}

PublishedFile::~PublishedFile() {
    remove();
}

PublishedFile::PublishedFile(PublishedFile&& other) noexcept
    : path(std::move(other.path)), handle(std::exchange(other.handle, INVALID_HANDLE_VALUE)),
      identity(other.identity), length(std::exchange(other.length, 0)), error(std::move(other.error)) {}

bool PublishedFile::create(std::size_t size) {
    remove();
    static OwnerOnly ownerOnly;
    if (ownerOnly.get() == nullptr) {
        error = "cannot describe an owner-only file";
        return false;
    }
    // CREATE_NEW is O_CREAT | O_EXCL underneath: an existing file or link of the name is never opened.
    handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, ownerOnly.get(), CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = describe(GetLastError());
        return false;
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    // The whole size at once, so a reader that maps it early sees zeros rather than a short file.
    if (!GetFileInformationByHandle(handle, &identity) ||
        !SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof(end))) {
        error = "cannot size the file";
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        DeleteFileW(path.c_str());
        return false;
    }
    length = size;
    return true;
}

bool PublishedFile::write(const void* data, std::size_t size) {
    if (!isOpen() || size > length) {
        return false;
    }
    // Only the user's own programs can cut the file short, but a copy into lost pages would end the bridge.
    LARGE_INTEGER now{};
    if (!GetFileSizeEx(handle, &now) || static_cast<std::size_t>(now.QuadPart) < length) {
        return false;
    }
    if (mapped == nullptr) {
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READWRITE, 0, 0, nullptr);
        if (mapping == nullptr) {
            return false;
        }
        mapped = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, length);
        CloseHandle(mapping);
        if (mapped == nullptr) {
            return false;
        }
    }
    std::memcpy(mapped, data, size);
    return true;
}

bool PublishedFile::stillOurs() const {
    HANDLE named = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ours = GetFileInformationByHandle(named, &info) && sameFile(info, identity);
    CloseHandle(named);
    return ours;
}

void PublishedFile::remove() {
    if (!isOpen()) {
        return;
    }
    if (mapped != nullptr) {
        UnmapViewOfFile(mapped);
        mapped = nullptr;
    }
    if (stillOurs()) {
        DeleteFileW(path.c_str());
    }
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    length = 0;
}
