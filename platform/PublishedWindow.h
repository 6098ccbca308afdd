#pragma once

#include <cstdint>

namespace platform {

// The simulator's X11 window as the Wine bridge publishes it, for a simulator whose window Wine made and
// whose class X11 does not show: a shared-memory area of this name holding one record.
inline constexpr const char* publishedWindowName = "KIVOSimulatorWindow";
inline constexpr std::uint32_t publishedWindowMagic = 0x3157564B; // "KVW1"

struct PublishedWindow {
    std::uint32_t magic;
    std::uint32_t reserved;
    std::uint64_t window;
    char display[48]; // the X display the window is on, as DISPLAY names it; zero-terminated
};
static_assert(sizeof(PublishedWindow) == 64);

} // namespace platform
