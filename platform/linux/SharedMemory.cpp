#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {
namespace {

// POSIX names are one path component below "/"; anything else could name another object.
bool objectName(const std::string& name, std::string& result) {
    if (name.empty() || name.find('/') != std::string::npos || name.size() > 250) {
        return false;
    }
    result = "/" + name;
    return true;
}

} // namespace

SharedMemory::~SharedMemory() {
    close();
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept {
    *this = std::move(other);
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        close();
        areaName = std::move(other.areaName);
        address = std::exchange(other.address, nullptr);
        length = std::exchange(other.length, 0);
        objectSize = std::exchange(other.objectSize, 0);
        device = std::exchange(other.device, 0);
        inode = std::exchange(other.inode, 0);
        descriptor = std::exchange(other.descriptor, -1);
        created = std::exchange(other.created, false);
    }
    return *this;
}

bool SharedMemory::openReadOnly(const std::string& name, std::size_t size) {
    close();
    std::string path;
    if (!objectName(name, path)) {
        return false;
    }
    const int fd = shm_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const auto available = static_cast<std::size_t>(info.st_size);
    // Pages past the end of the object fault with SIGBUS, so a short area is refused here.
    const std::size_t wanted = size == 0 ? available : size;
    if (wanted > available) {
        ::close(fd);
        return false;
    }
    void* mapped = mmap(nullptr, wanted, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    adopt(path, mapped, wanted, available, info.st_dev, info.st_ino, fd, false);
    return true;
}

bool SharedMemory::create(const std::string& name, std::size_t size) {
    close();
    std::string path;
    if (size == 0 || !objectName(name, path)) {
        return false;
    }
    shm_unlink(path.c_str());
    const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0 && fstat(fd, &info) == 0) {
        mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (mapped == MAP_FAILED) {
        ::close(fd);
        shm_unlink(path.c_str());
        return false;
    }
    adopt(path, mapped, size, size, info.st_dev, info.st_ino, fd, true);
    return true;
}

void SharedMemory::adopt(const std::string& path, void* mapped, std::size_t mappedLength,
                         std::size_t objectLength, unsigned long long deviceId, unsigned long long inodeId,
                         int fd, bool owner) {
    areaName = path;
    address = static_cast<unsigned char*>(mapped);
    length = mappedLength;
    objectSize = objectLength;
    device = deviceId;
    inode = inodeId;
    descriptor = fd;
    created = owner;
}

void SharedMemory::close() {
    if (address != nullptr) {
        munmap(address, length);
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (created) {
        // Only our own object: another owner may have replaced the name since.
        const int fd = shm_open(areaName.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0) {
            struct stat info {};
            const bool ours = fstat(fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
            ::close(fd);
            if (ours) {
                shm_unlink(areaName.c_str());
            }
        }
    }
    areaName.clear();
    address = nullptr;
    length = 0;
    objectSize = 0;
    device = 0;
    inode = 0;
    descriptor = -1;
    created = false;
}

bool SharedMemory::isCurrent() const {
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || static_cast<std::size_t>(info.st_size) != objectSize) {
        return false;
    }
    const int fd = shm_open(areaName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat named {};
    const bool same = fstat(fd, &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino;
    ::close(fd);
    return same;
}

bool SharedMemory::isIntact() const {
    struct stat info {};
    return descriptor >= 0 && fstat(descriptor, &info) == 0 &&
           static_cast<std::size_t>(info.st_size) >= length;
}

bool SharedMemory::readOwn(const std::string& name, void* into, std::size_t size) {
    std::string path;
    if (!objectName(name, path)) {
        return false;
    }
    const int fd = shm_open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool own = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
    const bool whole = own && pread(fd, into, size, 0) == static_cast<ssize_t>(size);
    ::close(fd);
    return whole;
}

void SharedMemory::remove(const std::string& name) {
    std::string path;
    if (objectName(name, path)) {
        shm_unlink(path.c_str());
    }
}

} // namespace platform
