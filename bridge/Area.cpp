#include "bridge/Area.h"

#include <windows.h>

#include <winternl.h>

#include <cstdint>
#include <cstdio>

namespace {

// Larger than any cockpit texture the simulator makes; a bigger area of one of these names is someone else's.
constexpr std::uint64_t largestArea = 256ull << 20;

using NtQuerySectionFn = NTSTATUS(NTAPI*)(HANDLE, int, void*, SIZE_T, SIZE_T*);

struct SectionBasicInformation {
    void* base;
    ULONG attributes;
    LARGE_INTEGER size;
};

// The section's size: exact on Windows, in whole pages under Wine, which keeps no more; a view's region
// size is the fallback.
std::uint64_t sectionSize(HANDLE section, const void* view) {
    static const auto query = reinterpret_cast<NtQuerySectionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySection")));
    SectionBasicInformation info{};
    if (query != nullptr && query(section, 0, &info, sizeof(info), nullptr) >= 0 && info.size.QuadPart > 0) {
        return static_cast<std::uint64_t>(info.size.QuadPart);
    }
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(view, &region, sizeof(region)) == 0) {
        return 0;
    }
    return region.RegionSize;
}

} // namespace

Area::Area(const char* name) : name(name), copy(name) {}

Area::~Area() {
    unmap();
}

bool Area::open() {
    section = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (section == nullptr) {
        return false;
    }
    view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0);
    const std::uint64_t bytes = view != nullptr ? sectionSize(section, view) : 0;
    if (bytes == 0 || bytes > largestArea) {
        unmap();
        return false;
    }
    size = static_cast<std::size_t>(bytes);
    return true;
}

bool Area::othersHoldIt() const {
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    ULONG used = 0;
    return NtQueryObject(section, ObjectBasicInformation, &info, sizeof(info), &used) >= 0 &&
           info.HandleCount > 1;
}

void Area::unmap() {
    if (view != nullptr) {
        UnmapViewOfFile(view);
    }
    if (section != nullptr) {
        CloseHandle(section);
    }
    view = nullptr;
    section = nullptr;
    size = 0;
}

void Area::update() {
    if (section != nullptr && !othersHoldIt()) {
        withdraw();
    }
    if (section == nullptr && !open()) {
        withdraw();
        return;
    }
    publish();
}

void Area::withdraw() {
    unmap();
    if (copy.isOpen()) {
        copy.remove();
        std::printf("kivo-winbridge: %s is gone\n", name);
    }
}

void Area::publish() {
    // A new size gets a new file: a reader's mapping of the old one must never lose pages under it.
    if (copy.isOpen() && copy.size() != size) {
        copy.remove();
    }
    if (!copy.isOpen()) {
        if (!copy.create(size)) {
            if (!refused) {
                std::printf("kivo-winbridge: %s: %s\n", name, copy.lastError().c_str());
                refused = true;
            }
            return;
        }
        refused = false;
        std::printf("kivo-winbridge: publishing %s (%zu bytes)\n", name, size);
    }
    if (!copy.write(view, size)) {
        copy.remove();
    }
}
