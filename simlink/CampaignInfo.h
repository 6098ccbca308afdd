#pragma once

// What the suite takes from a mission's campaign file.

#include <cstdint>
#include <string>

struct CampaignInfo {
    // The campaign's own name (UTF-8); not used by the suite.
    std::string name;
    // Values kept beside the bullseye; not used by the suite.
    int16_t extra1 = 0;
    int16_t extra2 = 0;
    // The bullseye in the simulator's campaign map units.
    int16_t bullseyeX = 0;
    int16_t bullseyeY = 0;
};
