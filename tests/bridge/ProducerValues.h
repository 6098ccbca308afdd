#pragma once

// The values the test producer puts in the simulator's areas, known to the test that reads them back.

#include "simlink/SimFlightData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace producer {

inline constexpr int textureSide = 64;
inline constexpr std::size_t textureBytes =
    simTextureHeaderBytes + std::size_t{textureSide} * textureSide * 4;

inline SimFlightData flightData() {
    SimFlightData data{};
    data.pitch = 0.125f;
    data.vt = 512.5f;
    data.lightBits = 0x80000001u;
    data.chaffCount = 17;
    std::memcpy(data.dedLines[0], "UHF  242.00  STPT  8", 20);
    return data;
}

inline SimFlightData2 flightData2() {
    SimFlightData2 data{};
    data.aauz = -12345.0f;
    data.altCalReading = 2992;
    data.vehicleAcd = 42;
    return data;
}

inline SimIntellivibeData intellivibe() {
    SimIntellivibeData data{};
    data.in3dCockpit = 1;
    return data;
}

// Byte i of the texture area: every byte differs from its neighbours, so a shifted copy shows.
inline std::uint8_t textureByte(std::size_t i) {
    return static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
}

} // namespace producer
