/*
 * Builds and decodes the packets that travel between the data server and its display clients.
 * Outgoing values pass through the put helpers into an sf::Packet. Most decoders run a Reader over
 * the packet's raw bytes, read all items into locals, check once, and only then store to the
 * caller's output. The layout exists only as the order of these calls, so a builder and its
 * decoder must be changed together. TextureMessageBuilder and decodeTextureMessage instead wrap an
 * LZ4 block behind the kind byte.
 */
#include "simlink/NetworkMessages.h"

#include <lz4.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

constexpr float radiansToDegrees = 57.29578f;
constexpr float perSecondToPerMinute = 60.0f;
constexpr float feetPerSecondToKnots = 0.5924f;
// The steerpoint range the DED's two-character field can give, as the local conversion reads it.
constexpr std::int32_t lowestDedSteerpoint = -10;
constexpr std::int32_t highestDedSteerpoint = 98;
// One byte less than the array, so that the terminator readFlightData adds still fits.
constexpr std::size_t rwrInfoKeep = sizeof(FlightDataRecord::rwrInfo) - 1;

// Reads a whole message from the start of its packet's bytes. A read past the end marks the reader
// failed and gives zero, so that a decoder reads everything first and checks once.
class Reader {
public:
    // Only borrows the packet's bytes: the packet must outlive the reader and stay unmodified
    // while it is in use. Its own read position is neither used nor moved, which is why decoders
    // can take it const.
    explicit Reader(const sf::Packet& packet)
        : data(static_cast<const unsigned char*>(packet.getData())), size(packet.getDataSize()) {}

    bool ok() const { return good; }
    // True when every read succeeded and nothing is left.
    bool done() const { return good && pos == size; }

    // Consumes the byte even when it does not match, and a mismatch does not mark the reader
    // failed. Callers must therefore keep this result themselves and test it beside done().
    bool kind(MessageKind expected) { return u8() == static_cast<std::uint8_t>(expected) && good; }

    std::uint8_t u8() {
        const unsigned char* p = take(1);
        return p ? *p : 0;
    }
    bool boolean() { return u8() != 0; }
    std::uint32_t u32() {
        const unsigned char* p = take(4);
        if (!p) {
            return 0;
        }
        // Network byte order, as SFML writes integers: the bytes 00 00 01 02 give 258. Each byte
        // is widened before its shift because a plain int could overflow when a high byte moves up
        // by 24.
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }

    // A text whose first keep bytes are kept; the rest is skipped.
    std::string text(std::size_t keep) {
        const std::uint32_t count = u32();
        // Takes the full count, not just the kept part, so the next read starts behind the text
        // and done() still notices stray bytes. A count running past the packet fails the reader;
        // a count of zero is a valid empty text.
        const unsigned char* p = take(count);
        if (!p) {
            return {};
        }
        return std::string(reinterpret_cast<const char*>(p), std::min<std::size_t>(count, keep));
    }

private:
    // Every read goes through here. Once a read has failed, all later ones fail too, even when
    // they would fit, so a later success can't hide an earlier gap.
    const unsigned char* take(std::size_t bytes) {
        // Compares with the bytes left instead of adding to pos, since a huge count from the wire
        // could wrap the sum. pos never exceeds size, so the subtraction itself can't wrap.
        if (!good || size - pos < bytes) {
            good = false;
            return nullptr;
        }
        const unsigned char* p = data + pos;
        pos += bytes;
        return p;
    }

    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
    bool good = true;
};

// Clears the packet first, so it has to come before anything else is put in.
void putKind(sf::Packet& packet, MessageKind kind) {
    packet.clear();
    putU8(packet, static_cast<std::uint8_t>(kind));
}

// Writes all slots whatever the contact count is, which keeps every item behind the arrays at a
// fixed distance. The array reference makes an array of another length a compile error.
template <typename T> void putArray(sf::Packet& packet, const T (&values)[rwrContactSlots]) {
    for (const T value : values) {
        // Chosen at compile time: floats need putFloat for network byte order, while SFML's
        // integer operators already write it.
        if constexpr (std::is_same_v<T, float>) {
            putFloat(packet, value);
        } else {
            packet << value;
        }
    }
}

// Counterpart of putArray: the element type picks the read, and all slots are consumed whatever
// the count says.
template <typename T> void getArray(Reader& reader, T (&values)[rwrContactSlots]) {
    for (T& value : values) {
        if constexpr (std::is_same_v<T, float>) {
            value = reader.f32();
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            value = reader.i32();
        } else {
            value = reader.u32();
        }
    }
}

// The beacon bearing as the wire carries it: the remainder of a division by 360 with the value's sign.
float networkBearing(float bearing) {
    // 370 becomes 10 and -370 becomes -10, so the result lies strictly between -360 and 360 and
    // may be negative.
    return std::fmod(bearing, 360.0f);
}

// An empty name passes. The explicit length 3 puts the NUL into the search set; without it the
// string would end before the NUL and names containing one would get through.
bool plainFileName(const std::string& name) {
    return name.size() <= maxTheaterBytes && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// -1 stands for a slot without a position, so -1 to 23 pass.
bool steerpointSlotValid(std::int32_t slot) {
    return slot >= -1 && slot < trainSteerpoints;
}

} // namespace

std::optional<MessageKind> messageKind(const sf::Packet& packet) {
    if (packet.getDataSize() == 0) {
        return std::nullopt;
    }
    // The byte may match none of the enumerators. The enum's fixed underlying type makes that a
    // valid value, so callers have to compare it with the kind they expect.
    return static_cast<MessageKind>(*static_cast<const unsigned char*>(packet.getData()));
}

void putU8(sf::Packet& packet, std::uint8_t value) {
    packet << value;
}
void putBool(sf::Packet& packet, bool value) {
    // Writes exactly 0 or 1, while the readers take any nonzero byte as true.
    packet << static_cast<std::uint8_t>(value ? 1 : 0);
}
void putI32(sf::Packet& packet, std::int32_t value) {
    packet << value;
}
void putU32(sf::Packet& packet, std::uint32_t value) {
    packet << value;
}
void putFloat(sf::Packet& packet, float value) {
    // Going through the integer gives the bits network order: 1.0 travels as 3F 80 00 00.
    packet << std::bit_cast<std::uint32_t>(value);
}
void putText(sf::Packet& packet, const std::string& text) {
    packet << text;
}

// Reads into a local so that value stays as it was on failure; the other get helpers work the same
// way. A failed extraction leaves the sf::Packet invalid, so further extractions from it fail too.
bool getU8(sf::Packet& packet, std::uint8_t& value) {
    std::uint8_t read = 0;
    if (!(packet >> read)) {
        return false;
    }
    value = read;
    return true;
}

bool getBool(sf::Packet& packet, bool& value) {
    std::uint8_t read = 0;
    if (!getU8(packet, read)) {
        return false;
    }
    value = read != 0;
    return true;
}

bool getI32(sf::Packet& packet, std::int32_t& value) {
    std::int32_t read = 0;
    if (!(packet >> read)) {
        return false;
    }
    value = read;
    return true;
}

bool getU32(sf::Packet& packet, std::uint32_t& value) {
    std::uint32_t read = 0;
    if (!(packet >> read)) {
        return false;
    }
    value = read;
    return true;
}

bool getFloat(sf::Packet& packet, float& value) {
    std::uint32_t bits = 0;
    if (!getU32(packet, bits)) {
        return false;
    }
    value = std::bit_cast<float>(bits);
    return true;
}

bool getText(sf::Packet& packet, std::string& text, std::size_t maxBytes) {
    // SFML checks the byte count against the packet before it copies anything.
    std::string read;
    // A text that is merely too long has already been consumed when this returns false, so the
    // packet's read position is then behind it although text is unchanged.
    if (!(packet >> read) || read.size() > maxBytes) {
        return false;
    }
    text = std::move(read);
    return true;
}

std::size_t maxTexturePacketBytes(int size) {
    if (size <= 0 || size > maxRttTextureSize) {
        return 0;
    }
    // The 1 is the kind byte. For size 16 the pixels take 1024 bytes, LZ4's bound is 1024 + 4 + 16
    // = 1044, and the result is 1045.
    return 1 + static_cast<std::size_t>(LZ4_compressBound(size * size * 4));
}

std::size_t maxTexturePacketBytes() {
    return maxTexturePacketBytes(maxRttTextureSize);
}

// Carries no kind byte, only the counted text: "FLIGHTDATA" makes 4 + 10 = 14 bytes.
void buildHandshake(sf::Packet& packet, const std::string& text) {
    packet.clear();
    putText(packet, text);
}

// Matches the exact text, case included. A single-display client's kind is its index in
// handshakeDisplays, so "HUD" gives a texture connection of kind 2, and reordering that array
// changes the kinds.
std::optional<Handshake> handshakeFor(const std::string& text) {
    if (text == handshakeFlightData) {
        return Handshake{false, fullClientKind};
    }
    if (text == handshakeLightFlightData) {
        return Handshake{false, lightClientKind};
    }
    if (text == handshakeTexture) {
        return Handshake{true, fullClientKind};
    }
    for (std::size_t i = 0; i < handshakeDisplays.size(); ++i) {
        if (text == handshakeDisplays[i]) {
            return Handshake{true, static_cast<int>(i)};
        }
    }
    return std::nullopt;
}

bool decodeHandshake(const sf::Packet& packet, Handshake& handshake) {
    Reader reader(packet);
    // Keeping one byte more than the limit lets the size check tell a text of exactly 64 bytes,
    // which is accepted, from a longer one, which comes back as 65 and is refused.
    const std::string text = reader.text(maxHandshakeBytes + 1);
    if (!reader.done() || text.size() > maxHandshakeBytes) {
        return false;
    }
    const std::optional<Handshake> found = handshakeFor(text);
    if (!found) {
        return false;
    }
    handshake = *found;
    return true;
}

// Appends without clearing, so the caller must have put the kind byte first. The order of the puts
// is the wire order and has to match the first part of readFlightData item for item.
sf::Packet& writeFlightData(sf::Packet& packet, const SimFlightData& a1) {
    const float pitch = a1.pitch * radiansToDegrees;
    const float roll = a1.roll * radiansToDegrees;
    // Keeps the sign: a zDot of -10 goes out as -600.
    const float verticalSpeed = a1.zDot * perSecondToPerMinute;
    const std::int32_t chaff = truncateToInt(a1.chaffCount);
    const std::int32_t flares = truncateToInt(a1.flareCount);
    // The two flags are bits 0 and 16 of hsiBits, sent as booleans of their own in addition to the
    // raw word further down.
    const bool toFlag = (a1.hsiBits & 0x1u) != 0;
    const bool fromFlag = (a1.hsiBits & 0x10000u) != 0;
    const float bearing = networkBearing(a1.bearingToBeacon);
    // The count indexes the contact arrays on every client, as it does locally.
    const std::int32_t rwrCount = std::clamp(a1.rwrObjectCount, 0, rwrContactSlots);

    for (const float value : {a1.x, a1.y, a1.z, a1.ilsHorizontalBar, a1.ilsVerticalBar, a1.aftFuel, a1.alpha,
                              a1.beta, bearing, a1.courseDeviation, a1.currentHeading, a1.desiredCourse,
                              a1.desiredHeading, a1.deviationLimit, a1.distanceToBeacon}) {
        putFloat(packet, value);
    }
    putBool(packet, fromFlag);
    for (const float value : {a1.ftit, a1.fuelFlow, a1.internalFuel, a1.externalFuel, a1.fwdFuel,
                              a1.halfDeviationLimit, a1.kias, a1.gs, a1.mach, a1.nozzlePos, a1.oilPressure,
                              a1.epuFuel, pitch, roll, a1.yaw, a1.rpm, a1.speedBrake, a1.totalFuel}) {
        putFloat(packet, value);
    }
    putBool(packet, toFlag);
    putFloat(packet, verticalSpeed);
    putI32(packet, chaff);
    putI32(packet, flares);
    putU32(packet, a1.lightBits);
    putU32(packet, a1.lightBits2);
    putU32(packet, a1.lightBits3);
    putU32(packet, a1.hsiBits);
    // Sends the clamped count because readFlightData refuses the whole message when it is out of
    // range: 45 goes out as 40.
    putI32(packet, rwrCount);
    // Seven arrays of 40 four-byte values take 1120 of the 1404 fixed bytes. Slots beyond the
    // count are sent as they are.
    putArray(packet, a1.rwrSymbol);
    putArray(packet, a1.rwrBearing);
    putArray(packet, a1.rwrMissileActivity);
    putArray(packet, a1.rwrMissileLaunch);
    putArray(packet, a1.rwrSelected);
    putArray(packet, a1.rwrLethality);
    putArray(packet, a1.rwrNewDetection);
    return packet;
}

void buildFlightDataMessage(sf::Packet& packet, const SimFlightData& a1, const SimFlightData2& a2,
                            DedScrapeState& state) {
    // The same state serves the steerpoint and the bingo fuel, so the caller must pass one lasting
    // object from message to message, not a fresh one.
    const std::int32_t steerpoint = dedSteerpointNumber(state, a1.dedLines[0], a1.dedLines[1]);
    const float bingo = dedBingoFuel(state, a1.dedLines[0], a1.dedLines[2], a1.dedInverse[2]);
    const AlowFloors floors = dedAlowFloors(a1.dedLines[0], a1.dedLines[2], a1.dedLines[3]);
    // The simulator writes the text while it is read, so its length is measured once.
    const char* end = static_cast<const char*>(std::memchr(a2.rwrInfo, 0, sizeof a2.rwrInfo));
    // Without a terminator the whole array counts as text. The single measured length is used for
    // both the count and the bytes below, so the two agree even if the text changes meanwhile.
    const std::size_t rwrLength =
        end != nullptr ? static_cast<std::size_t>(end - a2.rwrInfo) : sizeof a2.rwrInfo;

    putKind(packet, MessageKind::flightData);
    writeFlightData(packet, a1);
    // The sign is turned here and the receiver stores the result as baroAltitude: -5000 arrives as
    // 5000.
    putFloat(packet, -a2.aauz);
    putU8(packet, a2.navMode);
    putI32(packet, a2.altCalReading);
    putBool(packet, (a2.altBits & 0x1u) != 0);
    putBool(packet, (a2.altBits & 0x2u) != 0);
    putFloat(packet, a2.cabinAltitude);
    putFloat(packet, a2.hydPressureA);
    putFloat(packet, a2.hydPressureB);
    putI32(packet, a2.currentTime);
    putI32(packet, a2.cmdsMode);
    // Count and bytes are put by hand in putText's layout, so Reader::text can read them, without
    // building a string first.
    putU32(packet, static_cast<std::uint32_t>(rwrLength));
    packet.append(a2.rwrInfo, rwrLength);
    putFloat(packet, a1.trimPitch);
    putFloat(packet, a1.trimRoll);
    putFloat(packet, a1.trimYaw);
    putU32(packet, a2.powerBits);
    putU32(packet, a2.blinkBits);
    putI32(packet, steerpoint);
    putFloat(packet, bingo);
    putI32(packet, floors.agl);
    putI32(packet, floors.msl);
    // The last two values become groundSpeed and trueAirspeed. Ground speed is the length of the
    // horizontal velocity: xDot 300 and yDot 400 give 500 feet per second, or 296.2 knots.
    for (const float value : {a2.nozzlePos2, a2.rpm2, a2.ftit2, a2.oilPressure2, a2.fuelFlow2,
                              a2.surfacePositions[0], a2.surfacePositions[1], a2.surfacePositions[2],
                              std::sqrt(a1.xDot * a1.xDot + a1.yDot * a1.yDot) * feetPerSecondToKnots,
                              a1.vt * feetPerSecondToKnots}) {
        putFloat(packet, value);
    }
    putI32(packet, a1.tacanChannel);
    // Bit 1 goes first and is read as tacanAirToAir, then bit 0 as tacanBandX; the order is the
    // reverse of the bit order.
    putBool(packet, (a2.tacanInfo & 0x2u) != 0);
    putBool(packet, (a2.tacanInfo & 0x1u) != 0);
}

// Uses the same kind byte as the full form, so only the length differs: 1 + 3 * 4 = 13 bytes.
// Clearing before the null check is what leaves the packet empty on failure.
bool buildLightsMessage(sf::Packet& packet, const SimFlightData* area1) {
    packet.clear();
    if (area1 == nullptr) {
        return false;
    }
    putKind(packet, MessageKind::flightData);
    putU32(packet, area1->lightBits);
    putU32(packet, area1->lightBits2);
    putU32(packet, area1->lightBits3);
    return true;
}

bool readFlightData(const sf::Packet& packet, FlightDataRecord& record) {
    Reader in(packet);
    if (!in.kind(MessageKind::flightData)) {
        return false;
    }
    // Works on a copy: a refused message leaves record alone, and whatever the message does not
    // set, such as the bytes behind the RWR text's terminator, carries over.
    FlightDataRecord r = record;
    // These lists must name the members in the order writeFlightData puts their values; all are
    // floats, so a swapped pair would go unnoticed.
    for (float* member :
         {&r.posNorth, &r.posEast, &r.posDown, &r.ilsHorizontalBar, &r.ilsVerticalBar, &r.aftFuel, &r.alpha,
          &r.beta, &r.bearingToBeacon, &r.courseDeviation, &r.currentHeading, &r.desiredCourse,
          &r.desiredHeading, &r.deviationLimit, &r.distanceToBeacon}) {
        *member = in.f32();
    }
    r.hsiFromFlag = in.boolean();
    for (float* member : {&r.ftit, &r.fuelFlow, &r.internalFuel, &r.externalFuel, &r.fwdFuel,
                          &r.halfDeviationLimit, &r.kias, &r.gLoad, &r.mach, &r.nozzlePos, &r.oilPressure,
                          &r.epuFuel, &r.pitch, &r.roll, &r.yaw, &r.rpm, &r.speedBrake, &r.totalFuel}) {
        *member = in.f32();
    }
    r.hsiToFlag = in.boolean();
    r.verticalSpeed = in.f32();
    r.chaffCount = in.i32();
    r.flareCount = in.i32();
    r.lightBits = in.u32();
    r.lightBits2 = in.u32();
    r.lightBits3 = in.u32();
    r.hsiBits = in.u32();
    r.rwrObjectCount = in.i32();
    getArray(in, r.rwrSymbol);
    getArray(in, r.rwrBearing);
    getArray(in, r.rwrMissileActivity);
    getArray(in, r.rwrMissileLaunch);
    getArray(in, r.rwrSelected);
    getArray(in, r.rwrLethality);
    getArray(in, r.rwrNewDetection);
    r.baroAltitude = in.f32();
    r.navMode = in.u8();
    r.altCalReading = in.i32();
    r.altimeterInHg = in.boolean();
    r.altimeterPneu = in.boolean();
    r.cabinAltitude = in.f32();
    r.hydPressureA = in.f32();
    r.hydPressureB = in.f32();
    r.currentTime = in.i32();
    r.cmdsMode = in.i32();
    // At most 511 bytes come back, so the terminator's index below stays inside the array. After a
    // failed read the text is empty and nothing is copied.
    const std::string rwrText = in.text(rwrInfoKeep);
    std::memcpy(r.rwrInfo, rwrText.data(), rwrText.size());
    r.rwrInfo[rwrText.size()] = 0;
    r.trimPitch = in.f32();
    r.trimRoll = in.f32();
    r.trimYaw = in.f32();
    r.powerBits = in.u32();
    r.blinkBits = in.u32();
    r.currentSteerpoint = in.i32();
    r.bingoFuel = in.f32();
    r.alowFloor = in.i32();
    r.mslFloor = in.i32();
    for (float* member :
         {&r.nozzlePos2, &r.rpm2, &r.ftit2, &r.oilPressure2, &r.fuelFlow2, &r.surfacePositions[0],
          &r.surfacePositions[1], &r.surfacePositions[2], &r.groundSpeed, &r.trueAirspeed}) {
        *member = in.f32();
    }
    r.tacanChannel = in.i32();
    r.tacanAirToAir = in.boolean();
    r.tacanBandX = in.boolean();

    // done() has to be part of this check because a truncated message fills the rest with zeros,
    // which both range tests accept. The count is tested since it indexes the contact arrays.
    if (!in.done() || r.rwrObjectCount < 0 || r.rwrObjectCount > rwrContactSlots ||
        r.currentSteerpoint < lowestDedSteerpoint || r.currentSteerpoint > highestDedSteerpoint) {
        return false;
    }
    r.dataValid = record.dataValid;
    record = r;
    return true;
}

// Three separate locals keep the lamp words together: either all are replaced or none. A full-form
// message has the right kind but is refused for its leftover bytes.
bool readLightsMessage(const sf::Packet& packet, std::uint32_t& lightBits, std::uint32_t& lightBits2,
                       std::uint32_t& lightBits3) {
    Reader in(packet);
    const bool kindOk = in.kind(MessageKind::flightData);
    const std::uint32_t bits = in.u32();
    const std::uint32_t bits2 = in.u32();
    const std::uint32_t bits3 = in.u32();
    if (!kindOk || !in.done()) {
        return false;
    }
    lightBits = bits;
    lightBits2 = bits2;
    lightBits3 = bits3;
    return true;
}

bool TextureMessageBuilder::buildWhole(sf::Packet& packet, const unsigned char* pixels,
                                       std::size_t pixelBytes, int size) {
    packet.clear();
    // The size range is tested before the product is formed. A buffer larger than the frame is
    // accepted and its surplus ignored.
    if (size <= 0 || size > maxRttTextureSize || pixels == nullptr ||
        pixelBytes < static_cast<std::size_t>(size) * size * 4) {
        return false;
    }
    return compress(packet, pixels, size * size * 4);
}

bool TextureMessageBuilder::buildCrop(sf::Packet& packet, const unsigned char* pixels, std::size_t pixelBytes,
                                      int size, const sf::IntRect& rect) {
    packet.clear();
    if (size <= 0 || size > maxRttTextureSize || pixels == nullptr ||
        pixelBytes < static_cast<std::size_t>(size) * size * 4 || !rttRectFits(rect, size)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    const std::size_t stride = static_cast<std::size_t>(size) * 4;
    crop.resize(rowBytes * rect.height);
    // For size 8 and a rectangle at left 2, top 1, 3 wide and 2 high, the stride is 32, so rows
    // start at bytes 40 and 72. Each gives 12 bytes, and the crop is 24 bytes long.
    const unsigned char* row = pixels + rect.top * stride + static_cast<std::size_t>(rect.left) * 4;
    for (int y = 0; y < rect.height; ++y, row += stride) {
        std::memcpy(crop.data() + y * rowBytes, row, rowBytes);
    }
    return compress(packet, crop.data(), static_cast<int>(crop.size()));
}

// Both work buffers are overwritten by each build, so one builder must not serve two threads at
// once. Resizing to a smaller frame keeps the allocated memory for later ones.
bool TextureMessageBuilder::compress(sf::Packet& packet, const unsigned char* source, int sourceBytes) {
    // With room for LZ4's worst case, pixels that don't compress still fit and can't make the call
    // fail for lack of space.
    block.resize(static_cast<std::size_t>(LZ4_compressBound(sourceBytes)));
    const int compressed = LZ4_compress_default(reinterpret_cast<const char*>(source), block.data(),
                                                sourceBytes, static_cast<int>(block.size()));
    if (compressed <= 0) {
        return false;
    }
    // Written only after compression succeeded, so a failure leaves the packet empty as the
    // callers had cleared it.
    putKind(packet, MessageKind::texture);
    packet.append(block.data(), static_cast<std::size_t>(compressed));
    return true;
}

int decodeTextureMessage(const sf::Packet& packet, unsigned char* out, int capacity) {
    const std::size_t size = packet.getDataSize();
    // The kind test must stay first: an empty packet has no kind and stops there, before size - 1
    // could wrap around. The INT_MAX test guards the narrowing to int that LZ4's interface needs.
    if (messageKind(packet) != MessageKind::texture || size - 1 > static_cast<std::size_t>(INT_MAX) ||
        capacity < 0 || (out == nullptr && capacity > 0)) {
        return -1;
    }
    const char* block = static_cast<const char*>(packet.getData()) + 1;
    // LZ4 stops with a negative result when the block is malformed or would need more than
    // capacity. A valid block may also give fewer bytes, so the caller has to compare the returned
    // count with the frame it expects.
    const int decoded =
        LZ4_decompress_safe(block, reinterpret_cast<char*>(out), static_cast<int>(size - 1), capacity);
    return decoded < 0 ? -1 : decoded;
}

void buildStatusMessage(sf::Packet& packet, const std::string& text) {
    putKind(packet, MessageKind::status);
    putText(packet, text);
}

bool decodeStatusMessage(const sf::Packet& packet, std::string& text) {
    Reader in(packet);
    const bool kindOk = in.kind(MessageKind::status);
    // One byte above the limit, so that a text of 257 bytes or more is refused instead of silently
    // cut.
    std::string read = in.text(maxStatusBytes + 1);
    if (!kindOk || !in.done() || read.size() > maxStatusBytes) {
        return false;
    }
    text = std::move(read);
    return true;
}

void buildMissionHeader(sf::Packet& packet, const MissionHeader& header) {
    putKind(packet, MessageKind::missionData);
    putText(packet, header.theater);
    putI32(packet, header.bullseyeX);
    putI32(packet, header.bullseyeY);
}

// Like the other item builders, this writes no kind byte: a receiver can tell the items apart only
// by their place in the train, so they must be sent in the agreed order.
void buildSteerpointItem(sf::Packet& packet, const SteerpointItem& item) {
    packet.clear();
    putFloat(packet, item.a);
    putFloat(packet, item.b);
    putFloat(packet, item.altitude);
    putI32(packet, item.action);
    putI32(packet, item.slot);
}

void buildLinePointItem(sf::Packet& packet, const LinePointItem& item) {
    packet.clear();
    putFloat(packet, item.a);
    putFloat(packet, item.b);
}

void buildPptItem(sf::Packet& packet, const PptItem& item) {
    packet.clear();
    putFloat(packet, item.a);
    putFloat(packet, item.b);
    putFloat(packet, item.c);
    // Cuts by bytes, not characters; a shorter name goes out whole.
    putText(packet, item.name.substr(0, maxPptNameBytes));
}

void buildIntegerItem(sf::Packet& packet, std::int32_t value) {
    packet.clear();
    putI32(packet, value);
}

void buildFloatItem(sf::Packet& packet, float value) {
    packet.clear();
    putFloat(packet, value);
}

void buildBriefingRowItem(sf::Packet& packet, const BriefingRowItem& item) {
    packet.clear();
    putFloat(packet, item.value);
    putText(packet, item.time.substr(0, maxBriefingTimeBytes));
}

bool decodeMissionHeader(const sf::Packet& packet, MissionHeader& header) {
    Reader in(packet);
    const bool kindOk = in.kind(MessageKind::missionData);
    MissionHeader read;
    // A name of 300 bytes comes back as 256, which is enough for plainFileName to refuse it for
    // its length.
    read.theater = in.text(maxTheaterBytes + 1);
    read.bullseyeX = in.i32();
    read.bullseyeY = in.i32();
    if (!kindOk || !in.done() || !plainFileName(read.theater)) {
        return false;
    }
    header = std::move(read);
    return true;
}

bool decodeSteerpointItem(const sf::Packet& packet, SteerpointItem& item) {
    Reader in(packet);
    SteerpointItem read;
    read.a = in.f32();
    read.b = in.f32();
    read.altitude = in.f32();
    read.action = in.i32();
    read.slot = in.i32();
    // An item is exactly 20 bytes; one more or one less is refused, as is a slot such as 24.
    if (!in.done() || !steerpointSlotValid(read.slot)) {
        return false;
    }
    item = read;
    return true;
}

bool decodeLinePointItem(const sf::Packet& packet, LinePointItem& item) {
    Reader in(packet);
    LinePointItem read;
    read.a = in.f32();
    read.b = in.f32();
    if (!in.done()) {
        return false;
    }
    item = read;
    return true;
}

bool decodePptItem(const sf::Packet& packet, PptItem& item) {
    Reader in(packet);
    PptItem read;
    read.a = in.f32();
    read.b = in.f32();
    read.c = in.f32();
    // No extra byte here, unlike for the theater: a longer name is cut to the limit and the item
    // still accepted.
    read.name = in.text(maxPptNameBytes);
    if (!in.done()) {
        return false;
    }
    item = std::move(read);
    return true;
}

bool decodeIntegerItem(const sf::Packet& packet, std::int32_t& value) {
    Reader in(packet);
    const std::int32_t read = in.i32();
    if (!in.done()) {
        return false;
    }
    value = read;
    return true;
}

// Has the same four-byte size as an integer item, so done() can't notice the two being mixed up;
// the caller must know which one is due.
bool decodeFloatItem(const sf::Packet& packet, float& value) {
    Reader in(packet);
    const float read = in.f32();
    if (!in.done()) {
        return false;
    }
    value = read;
    return true;
}

bool decodeBriefingRowItem(const sf::Packet& packet, BriefingRowItem& item) {
    Reader in(packet);
    BriefingRowItem read;
    read.value = in.f32();
    // The rest of a longer time is skipped, not left over, so done() still holds.
    read.time = in.text(maxBriefingTimeBytes);
    if (!in.done()) {
        return false;
    }
    item = std::move(read);
    return true;
}

// The rectangles follow as a flat run of four integers per display: with nine displays the message
// is 1 + 4 + 36 * 4 = 149 bytes.
void buildTextureInfoMessage(sf::Packet& packet, const TextureInfo& info) {
    putKind(packet, MessageKind::textureInfo);
    putI32(packet, info.size);
    for (const int value : info.rects) {
        putI32(packet, value);
    }
}

bool decodeTextureInfo(const sf::Packet& packet, TextureInfo& info) {
    Reader in(packet);
    const bool kindOk = in.kind(MessageKind::textureInfo);
    TextureInfo read;
    read.size = in.i32();
    for (int& value : read.rects) {
        value = in.i32();
    }
    // The size has to be proven valid before the loop below clips the rectangles against it.
    if (!kindOk || !in.done() || read.size <= 0 || read.size > maxRttTextureSize) {
        return false;
    }
    // A rectangle beyond the texture costs only that display, not the whole layout.
    for (int i = 0; i < rttDisplayCount; ++i) {
        // Display i owns entries 4 * i to 4 * i + 3, so display 2 uses 8 to 11. The clipped values
        // replace the received ones in the local copy, and info gets only the finished layout.
        const sf::IntRect rect = clipRttRect(sf::IntRect(read.rects[4 * i], read.rects[4 * i + 1],
                                                         read.rects[4 * i + 2], read.rects[4 * i + 3]),
                                             read.size);
        read.rects[4 * i] = rect.left;
        read.rects[4 * i + 1] = rect.top;
        read.rects[4 * i + 2] = rect.width;
        read.rects[4 * i + 3] = rect.height;
    }
    info = read;
    return true;
}
