#pragma once

#include "platform/SharedMemory.h"
#include "simlink/SimFlightData.h"

// The simulator's four shared-memory areas mapped read-only: intellivibe, flight data 1 and 2, and the
// cockpit texture (the simulator's own or the hook's). Each owner keeps its own instance, so that one
// closing its mappings never pulls them from under another.
class SimulatorAreas {
public:
    // Maps the areas not mapped yet, the texture area only when wantTexture; true when all needed are.
    bool openMissing(bool wantTexture, bool useHook);
    // True when every needed area is mapped.
    bool complete(bool wantTexture) const;
    // Maps the texture area afresh, as after the simulator replaced or resized it.
    bool reopenTexture(bool useHook);
    // Unmaps every area.
    void close();

    // The mapped areas, null while not mapped.
    const SimIntellivibeData* intellivibeView() const;
    const SimFlightData* flightData1View() const;
    const SimFlightData2* flightData2View() const;
    // The whole texture mapping, with the header when the simulator's own area is mapped.
    const platform::SharedMemory& textureMapping() const { return texture; }
    // Bytes before the first pixel in the texture mapping.
    int pixelOffset() const { return firstPixel; }

private:
    bool openTexture(bool useHook);

    platform::SharedMemory intellivibe;
    platform::SharedMemory flightData1;
    platform::SharedMemory flightData2;
    platform::SharedMemory texture;
    int firstPixel = 0;
};
