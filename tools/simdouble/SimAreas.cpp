/*
 * Keeps the shared-memory areas in step with one another. The flight-data areas are opened as a
 * group and closed again if one fails, while the texture areas can be replaced on their own.
 * Frames are copied into the flight areas, and the cockpit is painted once and then copied to the
 * hook's area.
 */
#include "SimAreas.h"

#include "CockpitPainting.h"

#include <cstring>

namespace simdouble {

bool SimAreas::create(int textureSize, bool hook, std::string& error) {
    close();
    // Remembered so that a later recreateTexture offers the hook's area again only if it was asked
    // for here.
    withHook = hook;
    if (!area1.create(simFlightDataName, sizeof(SimFlightData)) ||
        !area2.create(simFlightData2Name, sizeof(SimFlightData2)) ||
        !intellivibe.create(simIntellivibeName, sizeof(SimIntellivibeData))) {
        error = "cannot create the flight-data areas";
        close();
        return false;
    }
    if (!createTexture(textureSize, error)) {
        close();
        return false;
    }
    return true;
}

bool SimAreas::createTexture(int textureSize, std::string& error) {
    if (textureSize < minTextureSize || textureSize > maxTextureSize) {
        error = "texture size " + std::to_string(textureSize) + " is outside " +
                std::to_string(minTextureSize) + " to " + std::to_string(maxTextureSize);
        return false;
    }
    const std::size_t pixelBytes = std::size_t(textureSize) * std::size_t(textureSize) * 4;
    if (!texture.create(simTextureName, simTextureHeaderBytes + pixelBytes) ||
        (withHook && !hookTexture.create(hookTextureName, pixelBytes))) {
        error = "cannot create the cockpit texture areas";
        texture.close();
        hookTexture.close();
        return false;
    }
    side = textureSize;
    return true;
}

// Closes the old areas before creating new ones under the same names. If that fails, the
// flight-data areas stay open and painting does nothing until a texture exists again.
bool SimAreas::recreateTexture(int textureSize, std::string& error) {
    texture.close();
    hookTexture.close();
    side = 0;
    return createTexture(textureSize, error);
}

void SimAreas::publish(const SimFrame& frame) {
    // One test covers all three areas, because create leaves them either all open or all closed.
    if (area1.isOpen()) {
        std::memcpy(area1.writableData(), &frame.area1, sizeof frame.area1);
        std::memcpy(area2.writableData(), &frame.area2, sizeof frame.area2);
        // Last, so that a reader that sees the cockpit flag also sees the frame's flight data.
        std::memcpy(intellivibe.writableData(), &frame.intellivibe, sizeof frame.intellivibe);
    }
}

void SimAreas::paintTexture(std::uint64_t frame, const SimFlightData& flight) {
    if (!texture.isOpen()) {
        return;
    }
    paintCockpit(texturePixels(), side, frame, flight);
    if (hookTexture.isOpen()) {
        // Copies pixels only, as the hook's area has no header.
        std::memcpy(hookTexture.writableData(), texturePixels(), hookTexture.size());
    }
}

void SimAreas::close() {
    area1.close();
    area2.close();
    intellivibe.close();
    texture.close();
    hookTexture.close();
    side = 0;
}

unsigned char* SimAreas::texturePixels() const {
    return texture.isOpen() ? texture.writableData() + simTextureHeaderBytes : nullptr;
}

} // namespace simdouble
