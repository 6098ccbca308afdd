#pragma once

// The cockpit of the one aircraft the simulator double flies: its identity in the class and vehicle
// tables, its cockpit texture size and where each of the nine displays lies in that texture.
// The prefix files (3dckpit.dat) and the painted texture are both derived from these values.

#include <array>
#include <cstdint>

namespace simdouble {

// A rectangle in texture pixels.
struct CockpitRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Texture side used when the double is not told otherwise.
constexpr int defaultTextureSize = 1200;

// The aircraft number the double reports in its second shared-memory area.
constexpr int16_t aircraftNumber = 6;
// Cockpit number of the aircraft's class-table record (its cockpit folder is named after it).
constexpr uint16_t cockpitNumber = 7;
// Position of the aircraft's record in the vehicle table.
constexpr uint32_t vehicleIndex = 2;
// Vehicle and short names as they stand in the vehicle table (the '*' is the simulator's habit).
constexpr const char* vehicleName = "F-16C-52*";
constexpr const char* shortName = "F16C";

// Number of display rectangles, in the order 0 HUD, 1 fourth MFD, 2 third MFD, 3 left MFD,
// 4 right MFD, 5 DED, 6 PFD, 7 RWR, 8 helmet.
constexpr int displayCount = 9;

// Display key of each rectangle as the cockpit file names it.
constexpr std::array<const char*, displayCount> displayKeys = {"hud", "mfd4", "mfd3", "mfdleft", "mfdright",
                                                               "ded", "pfl",  "rwr",  "hms"};

// The rectangles for a texture of `textureSize` pixels; laid out on a 1200-pixel grid and scaled.
constexpr std::array<CockpitRect, displayCount> displayRects(int textureSize) {
    constexpr std::array<CockpitRect, displayCount> grid = {{
        {0, 0, 440, 440},     // HUD
        {440, 0, 380, 380},   // fourth MFD
        {820, 0, 380, 380},   // third MFD
        {0, 440, 450, 450},   // left MFD
        {450, 440, 450, 450}, // right MFD
        {900, 440, 300, 100}, // DED
        {900, 540, 300, 100}, // PFD
        {900, 640, 300, 300}, // RWR
        {0, 890, 300, 300},   // helmet
    }};
    auto scale = [textureSize](int v) { return static_cast<int>(int64_t{v} * textureSize / 1200); };
    std::array<CockpitRect, displayCount> rects{};
    for (int i = 0; i < displayCount; ++i) {
        const CockpitRect& g = grid[i];
        rects[i] = {scale(g.left), scale(g.top), scale(g.left + g.width) - scale(g.left),
                    scale(g.top + g.height) - scale(g.top)};
    }
    return rects;
}

// One display's rectangle for a texture of `textureSize` pixels.
constexpr CockpitRect displayRect(int display, int textureSize) {
    return displayRects(textureSize)[display];
}

} // namespace simdouble
