#pragma once

#include "simlink/SimFlightData.h"

#include <cstdint>

namespace simdouble {

// Paints the cockpit texture of frame number frame into textureSize x textureSize RGBA pixels: each
// display of Cockpit.h gets a labelled frame and a mark that moves on every frame; the DED shows the
// DED lines of area1.
void paintCockpit(unsigned char* pixels, int textureSize, std::uint64_t frame, const SimFlightData& area1);

// The label painted on each display, in the order of Cockpit.h.
const char* displayLabel(int display);

} // namespace simdouble
