// Feeds arbitrary packets to every decoder a display client runs on what a server sends: none may crash
// or write past its output, and whatever one accepts must be inside the limits the gauges rely on.

#include "simlink/NetworkMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void decodeFlightConnection(const sf::Packet& packet) {
    FlightDataRecord record;
    if (readFlightData(packet, record)) {
        check(record.rwrObjectCount >= 0 && record.rwrObjectCount <= rwrContactSlots);
        check(std::memchr(record.rwrInfo, 0, sizeof record.rwrInfo) != nullptr);
    }
    std::uint32_t bits[3] = {};
    readLightsMessage(packet, bits[0], bits[1], bits[2]);
    std::string text;
    if (decodeStatusMessage(packet, text)) {
        check(text.size() <= maxStatusBytes);
    }
    MissionHeader header;
    if (decodeMissionHeader(packet, header)) {
        check(header.theater.find('/') == std::string::npos && header.theater != "..");
    }
    // The train's packets carry no kind byte, so every packet is also tried as each of them.
    SteerpointItem steerpoint;
    if (decodeSteerpointItem(packet, steerpoint)) {
        check(steerpoint.slot >= -1 && steerpoint.slot < trainSteerpoints);
    }
    LinePointItem line;
    decodeLinePointItem(packet, line);
    PptItem ppt;
    if (decodePptItem(packet, ppt)) {
        check(ppt.name.size() <= maxPptNameBytes);
    }
    std::int32_t integer = 0;
    decodeIntegerItem(packet, integer);
    float value = 0;
    decodeFloatItem(packet, value);
    BriefingRowItem row;
    if (decodeBriefingRowItem(packet, row)) {
        check(row.time.size() <= maxBriefingTimeBytes);
    }
}

void decodeTextureConnection(const sf::Packet& packet) {
    TextureInfo info;
    if (decodeTextureInfo(packet, info)) {
        check(info.size > 0 && info.size <= maxRttTextureSize);
        for (int i = 0; i < rttDisplayCount; ++i) {
            check(rttRectFits(
                {info.rects[4 * i], info.rects[4 * i + 1], info.rects[4 * i + 2], info.rects[4 * i + 3]},
                info.size));
        }
    }
    // A small exact buffer, so that AddressSanitizer sees any write past the capacity.
    std::vector<unsigned char> pixels(64 * 64 * 4);
    const int written = decodeTextureMessage(packet, pixels.data(), static_cast<int>(pixels.size()));
    check(written <= static_cast<int>(pixels.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sf::Packet packet;
    packet.append(data, size);
    decodeFlightConnection(packet);
    decodeTextureConnection(packet);
    return 0;
}
