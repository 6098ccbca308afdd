// The test's stand-in for a simulator running under Wine: creates the simulator's named areas with the
// known values of ProducerValues.h, opens a window of class "FalconDisplay" and logs the keys it gets,
//
//   press 0x1e
//   release 0x1e
//
// with the DirectInput scan code (0x80 marks an extended key), to the file given as its one argument.

#include "ProducerValues.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

std::FILE* keyLog = nullptr;

void logKey(const char* event, LPARAM info) {
    const unsigned scan = ((info >> 16) & 0x7F) | (((info >> 24) & 1) != 0 ? 0x80 : 0);
    std::fprintf(keyLog, "%s 0x%02x\n", event, scan);
    std::fflush(keyLog);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        logKey("press", lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        logKey("release", lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A named area of size bytes filled by fill; the handle stays open for the producer's life.
template <typename Fill> bool createArea(const char* name, std::size_t size, Fill fill) {
    HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), name);
    if (section == nullptr) {
        return false;
    }
    auto* view = static_cast<unsigned char*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size));
    if (view == nullptr) {
        return false;
    }
    fill(view);
    return true;
}

template <typename T> bool createRecord(const char* name, const T& value) {
    return createArea(name, sizeof(T), [&](unsigned char* view) { std::memcpy(view, &value, sizeof(T)); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (keyLog = std::fopen(argv[1], "wb")) == nullptr) {
        std::fprintf(stderr, "usage: kivo-testproducer.exe KEYLOG\n");
        return 1;
    }
    const bool made = createRecord(simFlightDataName, producer::flightData()) &&
                      createRecord(simFlightData2Name, producer::flightData2()) &&
                      createRecord(simIntellivibeName, producer::intellivibe()) &&
                      createArea(simTextureName, producer::textureBytes, [](unsigned char* view) {
                          for (std::size_t i = 0; i < producer::textureBytes; ++i) {
                              view[i] = producer::textureByte(i);
                          }
                      });
    if (!made) {
        std::fprintf(stderr, "kivo-testproducer: cannot create the areas\n");
        return 1;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "FalconDisplay";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("FalconDisplay", "Producer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "kivo-testproducer: cannot open the window\n");
        return 1;
    }
    std::printf("kivo-testproducer: ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
