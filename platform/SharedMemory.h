#pragma once

#include <cstddef>
#include <string>

namespace platform {

// One named shared-memory area, mapped read-only by a reader or created read-write by its owner. The
// mapping is released (and a created area's name removed) when the object is closed or destroyed.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;

    // Maps the existing area name read-only: its first size bytes, or all of it when size is 0. False
    // (nothing mapped) when the area does not exist or holds fewer bytes than asked for.
    bool openReadOnly(const std::string& name, std::size_t size = 0);

    // Creates the area name with size bytes, all zero, mapped read-write; an older area of that name is
    // replaced. The name is removed again when this object closes.
    bool create(const std::string& name, std::size_t size);

    // Unmaps, and removes the name of an area this object created.
    void close();

    // True while an area is mapped.
    bool isOpen() const { return address != nullptr; }

    // The mapped bytes, null when nothing is mapped.
    const unsigned char* data() const { return address; }

    // The mapped bytes for writing; null unless this object created the area.
    unsigned char* writableData() const { return created ? address : nullptr; }

    // Number of bytes mapped.
    std::size_t size() const { return length; }

    // False when the area was resized since it was mapped, or its name now belongs to another area (or to
    // none), or pages were cut from under the mapping: it no longer shows what the owner writes.
    bool isCurrent() const;

    // False when the area now holds fewer bytes than are mapped, or did at some moment since: the lost pages
    // read as zeros (they never fault), so a reader asks before each copy and takes a short area as not open.
    bool isIntact() const;

    // Copies the first size bytes of the area name, when this user owns it, with a read that the kernel
    // answers short rather than with a fault; false when the area is missing, someone else's or shorter.
    static bool readOwn(const std::string& name, void* into, std::size_t size);

    // Removes the name of an area, whoever created it.
    static void remove(const std::string& name);

private:
    // Takes over a mapping that openReadOnly or create made.
    void adopt(const std::string& path, void* mapped, std::size_t mappedLength, std::size_t objectLength,
               unsigned long long deviceId, unsigned long long inodeId, int fd, int slot, bool owner);

    std::string areaName;
    unsigned char* address = nullptr;
    std::size_t length = 0;
    std::size_t objectSize = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    int descriptor = -1;
    int guardSlot = -1; // where the mapping is guarded against pages cut from under it
    bool created = false;
};

} // namespace platform
