/*
 * Creates or opens named POSIX shared memory and keeps its mapping usable even when another
 * process shrinks the object. Opening and creating first release what was held, then map the
 * object, enter it in a process-wide guard table and only then store the result, so a failure
 * leaves the instance empty. A SIGBUS handler searches that table, patches lost pages and marks
 * the mapping as cut. The validity checks combine this mark with the object's size and identity.
 */
#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Another program may cut an area short at any moment, between any size check and the read after it; the
// next access to a lost page then ends the process with SIGBUS. Every mapping is listed here, and a bus
// error inside one puts zero pages over the lost part, so that the access reads zeros (or writes nowhere)
// and the mapping counts as cut from then on. A bus error anywhere else is left to what handled it before.
struct GuardedMapping {
    // Zero marks a free slot. It is stored last, with release order, so a handler that loads the
    // address also sees the other fields of that mapping.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> length{0};
    std::atomic<int> protection{0};
    std::atomic<bool> cut{false};
};

std::array<GuardedMapping, 256> guarded;
// Guards the taking and freeing of slots. The handler must not lock it, because the thread it
// interrupts could be holding it.
std::mutex guardedSlots;
struct sigaction previousBusAction {};
std::uintptr_t pageMask = 0;

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedMapping& mapping : guarded) {
        const std::uintptr_t begin = mapping.begin.load(std::memory_order_acquire);
        const std::size_t length = mapping.length.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address - begin >= length) {
            continue;
        }
        // The area ends before this page, so every page of the mapping from here on is lost too.
        const std::uintptr_t page = address & pageMask;
        // Rounds the end up to a whole page, ~pageMask being the page size less one: with
        // 4096-byte pages, 5000 bytes from 0x10000 end at 0x12000.
        const std::uintptr_t end = (begin + length + ~pageMask) & pageMask;
        // MAP_FIXED swaps the pages in place, so the faulting access succeeds when it runs again
        // on return.
        if (mmap(reinterpret_cast<void*>(page), end - page,
                 mapping.protection.load(std::memory_order_relaxed), MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                 -1, 0) != MAP_FAILED) {
            mapping.cut.store(true, std::memory_order_release);
            return;
        }
    }
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0) {
        previousBusAction.sa_sigaction(signal, info, context);
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
    } else {
        // The faulting access runs again on return and ends the process as it would have without us.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

// The slot that now guards the mapping, or -1 when every slot is taken.
int guard(const void* mapped, std::size_t length, int protection) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Clears the offset within a page, given that page sizes are powers of two. It is set
        // before the handler is installed, since the handler depends on it.
        pageMask = ~(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // SA_SIGINFO hands the handler the faulting address, and SA_NODEFER leaves SIGBUS
        // unblocked while it runs.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
    std::lock_guard<std::mutex> lock(guardedSlots);
    for (std::size_t slot = 0; slot < guarded.size(); ++slot) {
        GuardedMapping& mapping = guarded[slot];
        if (mapping.begin.load(std::memory_order_relaxed) == 0) {
            mapping.cut.store(false, std::memory_order_relaxed);
            mapping.protection.store(protection, std::memory_order_relaxed);
            mapping.length.store(length, std::memory_order_relaxed);
            mapping.begin.store(reinterpret_cast<std::uintptr_t>(mapped), std::memory_order_release);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void unguard(int slot) {
    if (slot >= 0) {
        std::lock_guard<std::mutex> lock(guardedSlots);
        guarded[slot].begin.store(0, std::memory_order_release);
    }
}

bool wasCut(int slot) {
    return slot >= 0 && guarded[slot].cut.load(std::memory_order_acquire);
}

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

// The mapping keeps its address, so its guard slot moves along unchanged. The source is left empty
// and has nothing to unmap, close or unlink later.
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
        guardSlot = std::exchange(other.guardSlot, -1);
        created = std::exchange(other.created, false);
    }
    return *this;
}

// A size of zero maps the whole object; any other size maps that many bytes from its start.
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
    const int slot = guard(mapped, wanted, PROT_READ);
    // With no free slot the mapping is given up rather than used unguarded.
    if (slot < 0) {
        munmap(mapped, wanted);
        ::close(fd);
        return false;
    }
    adopt(path, mapped, wanted, available, info.st_dev, info.st_ino, fd, slot, false);
    return true;
}

bool SharedMemory::create(const std::string& name, std::size_t size) {
    close();
    std::string path;
    if (size == 0 || !objectName(name, path)) {
        return false;
    }
    // Dropping the old name lets O_EXCL succeed with a fresh object. Whoever still maps the old
    // one keeps it, but isCurrent() turns false there.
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
    // A failure in any step leaves the slot at -1, so one cleanup serves them all and also removes
    // the name made above.
    const int slot = mapped != MAP_FAILED ? guard(mapped, size, PROT_READ | PROT_WRITE) : -1;
    if (slot < 0) {
        if (mapped != MAP_FAILED) {
            munmap(mapped, size);
        }
        ::close(fd);
        shm_unlink(path.c_str());
        return false;
    }
    adopt(path, mapped, size, size, info.st_dev, info.st_ino, fd, slot, true);
    return true;
}

// mappedLength is what close() unmaps, while objectLength is the full size that isCurrent()
// compares. The fields are simply overwritten, so the previous area must already be closed.
void SharedMemory::adopt(const std::string& path, void* mapped, std::size_t mappedLength,
                         std::size_t objectLength, unsigned long long deviceId, unsigned long long inodeId,
                         int fd, int slot, bool owner) {
    areaName = path;
    address = static_cast<unsigned char*>(mapped);
    length = mappedLength;
    objectSize = objectLength;
    device = deviceId;
    inode = inodeId;
    descriptor = fd;
    guardSlot = slot;
    created = owner;
}

void SharedMemory::close() {
    // The slot is freed before unmapping: afterwards the addresses may be reused, and a stale
    // entry would claim faults of the new mapping.
    unguard(guardSlot);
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
    guardSlot = -1;
    created = false;
}

// True only while the name still leads to the mapped object and its size is unchanged; growth
// counts as a change too. The descriptor reaches the object even after its name is gone, so device
// and inode tell a replacement from the original.
bool SharedMemory::isCurrent() const {
    if (descriptor < 0 || wasCut(guardSlot)) {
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

// Weaker than isCurrent(): the name may be gone or reused and the object may have grown, as long
// as it still covers the mapping.
bool SharedMemory::isIntact() const {
    struct stat info {};
    return descriptor >= 0 && !wasCut(guardSlot) && fstat(descriptor, &info) == 0 &&
           static_cast<std::size_t>(info.st_size) >= length;
}

// Reads with pread instead of mapping, so a shortened object gives a short count and no bus error.
// It must be a regular file of the effective user and yield all the bytes; after a short read the
// buffer may be partly filled.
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

// Takes away only the name; existing mappings last until they are unmapped. An unusable or unknown
// name is passed over silently.
void SharedMemory::remove(const std::string& name) {
    std::string path;
    if (objectName(name, path)) {
        shm_unlink(path.c_str());
    }
}

} // namespace platform
