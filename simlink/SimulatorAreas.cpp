#include "simlink/SimulatorAreas.h"

namespace {

// Asked before each read: an area that shrank under its mapping is not open, since its lost pages fault.
template <typename Area> const Area* viewOf(const platform::SharedMemory& memory) {
    return memory.isOpen() && memory.isIntact() ? reinterpret_cast<const Area*>(memory.data()) : nullptr;
}

// An area that shrank is mapped again, at the size it has now or not at all.
void dropShrunk(platform::SharedMemory& memory) {
    if (memory.isOpen() && !memory.isIntact()) {
        memory.close();
    }
}

} // namespace

bool SimulatorAreas::openMissing(bool wantTexture, bool useHook) {
    for (platform::SharedMemory* memory : {&intellivibe, &flightData1, &flightData2, &texture}) {
        dropShrunk(*memory);
    }
    if (!intellivibe.isOpen()) {
        intellivibe.openReadOnly(simIntellivibeName, sizeof(SimIntellivibeData));
    }
    if (!flightData1.isOpen()) {
        flightData1.openReadOnly(simFlightDataName, sizeof(SimFlightData));
    }
    if (!flightData2.isOpen()) {
        flightData2.openReadOnly(simFlightData2Name, sizeof(SimFlightData2));
    }
    if (wantTexture && !texture.isOpen()) {
        openTexture(useHook);
    }
    return complete(wantTexture);
}

bool SimulatorAreas::complete(bool wantTexture) const {
    return intellivibe.isOpen() && flightData1.isOpen() && flightData2.isOpen() &&
           (!wantTexture || texture.isOpen());
}

bool SimulatorAreas::reopenTexture(bool useHook) {
    texture.close();
    return openTexture(useHook);
}

void SimulatorAreas::close() {
    intellivibe.close();
    flightData1.close();
    flightData2.close();
    texture.close();
    firstPixel = 0;
}

const SimIntellivibeData* SimulatorAreas::intellivibeView() const {
    return viewOf<SimIntellivibeData>(intellivibe);
}

const SimFlightData* SimulatorAreas::flightData1View() const {
    return viewOf<SimFlightData>(flightData1);
}

const SimFlightData2* SimulatorAreas::flightData2View() const {
    return viewOf<SimFlightData2>(flightData2);
}

bool SimulatorAreas::openTexture(bool useHook) {
    // The hook's area holds bare pixels; the simulator's own starts with a header.
    firstPixel = useHook ? 0 : simTextureHeaderBytes;
    return texture.openReadOnly(useHook ? hookTextureName : simTextureName);
}
