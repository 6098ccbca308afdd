// kivo-winbridge: runs under Wine in the simulator's prefix and hands the simulator's named shared memory
// and its window to KIVO64 on the Linux side. Wine keeps named file mappings inside its own server, out of
// reach of POSIX shm_open; this program copies each one into a /dev/shm file of the same name and size, and
// publishes the X11 window Wine made for the "FalconDisplay" window.

#include "bridge/Area.h"
#include "bridge/PublishedFile.h"
#include "platform/PublishedWindow.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::array<const char*, 5> areaNames = {
    "FalconSharedMemoryArea",         "FalconSharedMemoryArea2", "FalconIntellivibeSharedMemoryArea",
    "FalconTexturesSharedMemoryArea", "KIVOFileMappingObject",
};

std::atomic<bool> stopping{false};
std::atomic<bool> finished{false};

BOOL WINAPI onConsoleEvent(DWORD) {
    stopping = true;
    // The process ends when this returns for a closing console: the files must be gone by then.
    for (int i = 0; i < 200 && !finished; ++i) {
        Sleep(10);
    }
    return TRUE;
}

// The simulator's window as the X11 window id Wine made for it, in an area of its own.
class WindowArea {
public:
    WindowArea() : copy(platform::publishedWindowName) {}

    void update() {
        const HWND window = FindWindowA("FalconDisplay", nullptr);
        const auto id = window != nullptr
                            ? reinterpret_cast<std::uintptr_t>(GetPropA(window, "__wine_x11_whole_window"))
                            : 0;
        if (id == 0) {
            copy.remove();
            published = 0;
            return;
        }
        if (!copy.isOpen() && !copy.create(sizeof(platform::PublishedWindow))) {
            return;
        }
        if (id != published) {
            platform::PublishedWindow record{platform::publishedWindowMagic, 0, id, {}};
            GetEnvironmentVariableA("DISPLAY", record.display, sizeof(record.display) - 1);
            copy.write(&record, sizeof(record));
            published = id;
            std::printf("kivo-winbridge: simulator window is X11 window 0x%llx\n",
                        static_cast<unsigned long long>(id));
        }
    }

    void withdraw() { copy.remove(); }

private:
    PublishedFile copy;
    std::uint64_t published = 0;
};

int periodMs(int argc, char** argv) {
    int rate = 60;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rate") == 0) {
            rate = std::atoi(argv[i + 1]);
        }
    }
    if (rate < 1 || rate > 1000) {
        rate = 60;
    }
    return 1000 / rate;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Named objects live in the prefix's Wine server, so this name is one per prefix.
    HANDLE single = CreateMutexA(nullptr, FALSE, "Local\\KIVOWineBridge");
    if (single == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        std::printf("kivo-winbridge: another bridge already runs in this prefix\n");
        return 2;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    const int period = periodMs(argc, argv);
    std::printf("kivo-winbridge: running, one copy every %d ms\n", period);

    std::array<Area, areaNames.size()> areas{Area(areaNames[0]), Area(areaNames[1]), Area(areaNames[2]),
                                             Area(areaNames[3]), Area(areaNames[4])};
    WindowArea window;
    ULONGLONG next = GetTickCount64();
    while (!stopping) {
        for (Area& area : areas) {
            area.update();
        }
        window.update();
        next += period;
        const ULONGLONG now = GetTickCount64();
        if (next > now) {
            Sleep(static_cast<DWORD>(next - now));
        } else {
            next = now;
        }
    }
    for (Area& area : areas) {
        area.withdraw();
    }
    window.withdraw();
    std::printf("kivo-winbridge: ended\n");
    finished = true;
    CloseHandle(single);
    return 0;
}
