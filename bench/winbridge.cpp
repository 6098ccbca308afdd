// The Wine bridge's copy per period, measured under Wine: the cockpit texture area and the flight-data
// areas copied by the bridge's own Area code into /dev/shm files, beside a plain memcpy of the same bytes
// from the same views. Google Benchmark has no MinGW build in Debian, so this program keeps its own clock:
//
//   wine build/bench/bench_winbridge.exe [texture side, default 2048] [periods, default 300]
//
// It prints the time per period of each, the bridge's speed as a share of memcpy's, and the CPU share the
// bridge's copy takes at 60 periods a second.

#include "bridge/Area.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Section {
    Section(const std::string& name, std::size_t size) {
        handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                    static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), name.c_str());
        view = handle != nullptr
                   ? static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_WRITE, 0, 0, size))
                   : nullptr;
        if (view != nullptr) {
            std::memset(view, 0x3C, size);
        }
        bytes = size;
    }
    ~Section() {
        UnmapViewOfFile(view);
        CloseHandle(handle);
    }
    HANDLE handle = nullptr;
    unsigned char* view = nullptr;
    std::size_t bytes = 0;
};

double seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

double cpuSeconds() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto value = [](const FILETIME& t) {
        return (ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return value(kernel) + value(user);
}

} // namespace

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 2048;
    const int periods = argc > 2 ? std::atoi(argv[2]) : 300;
    const std::vector<std::pair<std::string, std::size_t>> layout = {
        {"KivoBench-FalconTexturesSharedMemoryArea", 128 + std::size_t(side) * side * 4},
        {"KivoBench-FalconSharedMemoryArea", 1920},
        {"KivoBench-FalconSharedMemoryArea2", 1028},
        {"KivoBench-FalconIntellivibeSharedMemoryArea", 52},
    };
    std::vector<Section*> sections;
    std::vector<Area*> areas;
    std::size_t total = 0;
    for (const auto& [name, size] : layout) {
        sections.push_back(new Section(name, size));
        areas.push_back(new Area(name.c_str()));
        total += size;
        if (sections.back()->view == nullptr) {
            std::printf("cannot create %s\n", name.c_str());
            return 1;
        }
    }
    std::vector<unsigned char> target(total);

    for (Area* area : areas) {
        area->update(); // creates the files
    }
    LARGE_INTEGER start, end;
    const double cpuBefore = cpuSeconds();
    QueryPerformanceCounter(&start);
    for (int i = 0; i < periods; ++i) {
        for (Area* area : areas) {
            area->update();
        }
    }
    QueryPerformanceCounter(&end);
    const double bridgeCpu = (cpuSeconds() - cpuBefore) / periods;
    const double bridge = seconds(start, end) / periods;

    QueryPerformanceCounter(&start);
    for (int i = 0; i < periods; ++i) {
        std::size_t at = 0;
        for (Section* section : sections) {
            std::memcpy(target.data() + at, section->view, section->bytes);
            at += section->bytes;
        }
    }
    QueryPerformanceCounter(&end);
    const double plain = seconds(start, end) / periods;

    std::printf("bytes per period         %zu\n", total);
    std::printf("bridge copy per period   %.3f ms (CPU %.3f ms)\n", bridge * 1e3, bridgeCpu * 1e3);
    std::printf("memcpy per period        %.3f ms\n", plain * 1e3);
    std::printf("bridge speed / memcpy    %.2f\n", plain / bridge);
    std::printf("CPU share at 60 Hz       %.1f %%\n", bridgeCpu * 60 * 100);
    for (Area* area : areas) {
        area->withdraw();
        delete area;
    }
    for (Section* section : sections) {
        delete section;
    }
    return 0;
}
