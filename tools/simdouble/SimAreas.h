#pragma once

#include "Scenario.h"

#include "platform/SharedMemory.h"

#include <cstdint>
#include <string>

namespace simdouble {

// The shared-memory areas the double offers as the simulator does: both flight-data areas, the
// ejection and 3D-cockpit area, the cockpit texture area (a header, then square RGBA pixels) and, when
// asked for, the hook's mapping of the same picture. They are removed when this object is closed or
// destroyed.
class SimAreas {
public:
    // Smallest and largest texture side the double offers.
    static constexpr int minTextureSize = 64;
    static constexpr int maxTextureSize = 8192;

    // Creates every area, all zero; false with error set when one cannot be created or the size is out
    // of range (nothing is left behind then).
    bool create(int textureSize, bool withHook, std::string& error);
    // Replaces the texture areas by new ones of another size, as the simulator does when its cockpit
    // texture changes.
    bool recreateTexture(int textureSize, std::string& error);
    // Writes one frame into the flight-data areas.
    void publish(const SimFrame& frame);
    // Paints frame number frame of the cockpit into the texture areas.
    void paintTexture(std::uint64_t frame, const SimFlightData& area1);
    // Removes every area.
    void close();

    // The pixels of the simulator's texture area, behind its header.
    unsigned char* texturePixels() const;
    int textureSize() const { return side; }

private:
    bool createTexture(int textureSize, std::string& error);

    platform::SharedMemory area1;
    platform::SharedMemory area2;
    platform::SharedMemory intellivibe;
    platform::SharedMemory texture;
    platform::SharedMemory hookTexture;
    bool withHook = false;
    int side = 0;
};

} // namespace simdouble
