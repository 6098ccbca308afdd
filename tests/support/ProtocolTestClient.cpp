/*
 * Speaks the client side of the data server's protocol for tests and checks strictly what comes
 * back. A packet is a four-byte big-endian length and a payload; connect sends the handshake text,
 * after which receiveMessage reads a packet, picks a decoder by its first byte and refuses kinds
 * that do not fit the connection. Texture information is remembered because later pictures need
 * its sizes. The decoders read through PacketReader, whose failure flag sticks, and change their
 * output only once the whole payload has been accepted. Failures on the connection leave their
 * reason in lastError.
 */
#include "ProtocolTestClient.h"

#include <arpa/inet.h>
#include <lz4.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <thread>
#include <type_traits>

namespace protocoltest {

namespace {

using Clock = std::chrono::steady_clock;

// Largest accepted side of the texture. It also bounds memory: 4096 * 4096 * 4 = 67108864 bytes
// for one decoded picture.
constexpr std::int32_t textureSizeLimit = 4096;

// Index ranges of the mission-data train.
constexpr int trainLinePoints = 24;
// Each constant is the first index after the previous range: steerpoints 0 to 23, line points 24
// to 43, threats 44 to 58, then one packet each at 59, 60 and 61, and the briefing from 62.
constexpr int trainThreats = trainLinePoints + 20;
constexpr int trainAlowAgl = trainThreats + 15;
constexpr int trainAlowMsl = trainAlowAgl + 1;
constexpr int trainBingo = trainAlowMsl + 1;
constexpr int trainBriefing = trainBingo + 1;
// 62 + 24 = 86 packets; a changed range that no longer adds up to the declared count stops the
// build.
static_assert(trainBriefing + 24 == missionTrainPackets);

// Never negative, because poll takes a negative time-out as waiting without end. A deadline that
// has passed gives 0, which still looks once.
int millisecondsUntil(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The element type picks the encoding; a type other than float and int32 is read as unsigned.
template <typename T, std::size_t N> void readArray(PacketReader& in, std::array<T, N>& values) {
    for (T& value : values) {
        if constexpr (std::is_same_v<T, float>) {
            value = in.f32();
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            value = in.i32();
        } else {
            value = in.u32();
        }
    }
}

// Compares with side - left instead of adding left and width, whose sum could overflow for hostile
// values. With side 64 and left 60, a width of 4 fits and 5 does not. Empty rectangles are
// accepted.
bool rectInside(const TextureRect& r, std::int32_t side) {
    return r.left >= 0 && r.top >= 0 && r.width >= 0 && r.height >= 0 && r.width <= side - r.left &&
           r.height <= side - r.top;
}

} // namespace

// The extra 1 is the kind byte in front of the compressed data. The bound is LZ4's worst case for
// data that does not shrink: 67108864 + 263172 + 16, so 67372053 bytes in all.
const std::size_t packetSizeLimit =
    1 + LZ4_COMPRESSBOUND(std::size_t(textureSizeLimit) * textureSizeLimit * 4);

// There is no default case, so a compiler that checks switches over enumerations can point out a
// kind that was left out.
const char* handshakeText(ClientKind kind) {
    switch (kind) {
    case ClientKind::FlightData:
        return "FLIGHTDATA";
    case ClientKind::LightFlightData:
        return "LIGHTFLIGHTDATA";
    case ClientKind::Texture:
        return "TEXTURE";
    case ClientKind::LeftMFD:
        return "LeftMFD";
    case ClientKind::RightMFD:
        return "RightMFD";
    case ClientKind::HUD:
        return "HUD";
    case ClientKind::RWR:
        return "RWR";
    case ClientKind::PFD:
        return "PFD";
    case ClientKind::DED:
        return "DED";
    }
    return "";
}

// Defined by exclusion: a kind added later counts as a texture kind unless it is named here.
bool isTextureKind(ClientKind kind) {
    return kind != ClientKind::FlightData && kind != ClientKind::LightFlightData;
}

// The result indexes TextureInfo::rects; -1 means no crop, which receiveMessage takes as the whole
// texture.
int cropRectangle(ClientKind kind) {
    switch (kind) {
    case ClientKind::LeftMFD:
        return 3;
    case ClientKind::RightMFD:
        return 4;
    case ClientKind::HUD:
        return 0;
    case ClientKind::RWR:
        return 7;
    case ClientKind::PFD:
        return 6;
    case ClientKind::DED:
        return 5;
    default:
        return -1;
    }
}

// position never passes size, so the subtraction cannot wrap, whereas position + bytes could. With
// size 10 and position 8, a request for 4 fails because only 2 are left. After one failure every
// later read fails too, so decoders can read all fields and check once at the end.
bool PacketReader::take(std::size_t bytes, const std::uint8_t*& at) {
    if (!ok || bytes > size - position) {
        ok = false;
        return false;
    }
    at = data + position;
    position += bytes;
    return true;
}

std::uint8_t PacketReader::u8() {
    const std::uint8_t* at = nullptr;
    // A failed read yields 0, which looks like a real value; only ok tells them apart.
    return take(1, at) ? at[0] : 0;
}

bool PacketReader::boolean() {
    const std::uint8_t value = u8();
    // the encoding has only 0 and 1; anything else means the reader is out of step
    if (value > 1) {
        ok = false;
    }
    return value == 1;
}

std::uint32_t PacketReader::u32() {
    const std::uint8_t* at = nullptr;
    if (!take(4, at)) {
        return 0;
    }
    // Big-endian: 00 00 01 2C gives 300. Each byte is widened before the shift, because a byte
    // promotes to a signed int, and shifting a high one by 24 would reach the sign bit.
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

std::int32_t PacketReader::i32() {
    // Keeps the bit pattern: FF FF FF FF becomes -1.
    return static_cast<std::int32_t>(u32());
}

float PacketReader::f32() {
    // Reinterprets the bits instead of converting the number: 3F 80 00 00 is 1.0.
    return std::bit_cast<float>(u32());
}

// A length prefix, then that many bytes without a terminator. The limit itself is still allowed.
std::string PacketReader::text(std::size_t maxBytes) {
    const std::uint32_t count = u32();
    const std::uint8_t* at = nullptr;
    // ok is tested as well, because a failed length read returns 0 and would pass for an empty
    // text.
    if (!ok || count > maxBytes) {
        ok = false;
        return {};
    }
    if (!take(count, at)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(at), count);
}

PacketWriter& PacketWriter::u8(std::uint8_t value) {
    payload.push_back(value);
    return *this;
}

PacketWriter& PacketWriter::boolean(bool value) {
    return u8(value ? 1 : 0);
}

// Mirrors PacketReader::u32, highest byte first; the cast keeps the low eight bits of each shifted
// value. 300 is written as 00 00 01 2C.
PacketWriter& PacketWriter::u32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        payload.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return *this;
}

PacketWriter& PacketWriter::i32(std::int32_t value) {
    return u32(static_cast<std::uint32_t>(value));
}

PacketWriter& PacketWriter::f32(float value) {
    return u32(std::bit_cast<std::uint32_t>(value));
}

// The length counts bytes: "HUD" becomes 00 00 00 03 48 55 44.
PacketWriter& PacketWriter::text(const std::string& value) {
    u32(static_cast<std::uint32_t>(value.size()));
    payload.insert(payload.end(), value.begin(), value.end());
    return *this;
}

// The fields carry no names or tags, so the order of the reads below is the format itself. A read
// added, dropped or moved shifts everything after it, and the mistake may show only at the final
// check.
bool decodeFlightData(const std::vector<std::uint8_t>& payload, FlightData& out) {
    PacketReader in(payload.data(), payload.size());
    // An empty payload is refused here too, since the failed read gives 0.
    if (in.u8() != 1) {
        return false;
    }
    // Filled apart from out, so a payload that fails half-way leaves the caller's data as it was.
    FlightData d;
    d.posNorth = in.f32();
    d.posEast = in.f32();
    d.posDown = in.f32();
    d.ilsHorizontalBar = in.f32();
    d.ilsVerticalBar = in.f32();
    d.aftFuel = in.f32();
    d.alpha = in.f32();
    d.beta = in.f32();
    d.bearingToBeacon = in.f32();
    d.courseDeviation = in.f32();
    d.currentHeading = in.f32();
    d.desiredCourse = in.f32();
    d.desiredHeading = in.f32();
    d.deviationLimit = in.f32();
    d.distanceToBeacon = in.f32();
    d.hsiFromFlag = in.boolean();
    d.ftit = in.f32();
    d.fuelFlow = in.f32();
    d.internalFuel = in.f32();
    d.externalFuel = in.f32();
    d.fwdFuel = in.f32();
    d.halfDeviationLimit = in.f32();
    d.kias = in.f32();
    d.gLoad = in.f32();
    d.mach = in.f32();
    d.nozzlePos = in.f32();
    d.oilPressure = in.f32();
    d.epuFuel = in.f32();
    d.pitch = in.f32();
    d.roll = in.f32();
    d.yaw = in.f32();
    d.rpm = in.f32();
    d.speedBrake = in.f32();
    d.totalFuel = in.f32();
    d.hsiToFlag = in.boolean();
    d.verticalSpeed = in.f32();
    d.chaffCount = in.i32();
    d.flareCount = in.i32();
    d.lightBits = in.u32();
    d.lightBits2 = in.u32();
    d.lightBits3 = in.u32();
    d.hsiBits = in.u32();
    d.rwrObjectCount = in.i32();
    // The arrays come whole, one after the other, not interleaved by contact; they are read at
    // full length whatever rwrObjectCount says.
    readArray(in, d.rwrSymbol);
    readArray(in, d.rwrBearing);
    readArray(in, d.rwrMissileActivity);
    readArray(in, d.rwrMissileLaunch);
    readArray(in, d.rwrSelected);
    readArray(in, d.rwrLethality);
    readArray(in, d.rwrNewDetection);
    d.baroAltitude = in.f32();
    d.navMode = in.u8();
    d.altCalReading = in.i32();
    d.altimeterInHg = in.boolean();
    d.altimeterPneu = in.boolean();
    d.cabinAltitude = in.f32();
    d.hydPressureA = in.f32();
    d.hydPressureB = in.f32();
    d.currentTime = in.i32();
    d.cmdsMode = in.i32();
    // The one field of variable length; the offsets of all later fields depend on it.
    d.rwrInfo = in.text(rwrTextLimit);
    d.trimPitch = in.f32();
    d.trimRoll = in.f32();
    d.trimYaw = in.f32();
    d.powerBits = in.u32();
    d.blinkBits = in.u32();
    d.currentSteerpoint = in.i32();
    d.bingoFuel = in.f32();
    d.alowFloor = in.i32();
    d.mslFloor = in.i32();
    d.nozzlePos2 = in.f32();
    d.rpm2 = in.f32();
    d.ftit2 = in.f32();
    d.oilPressure2 = in.f32();
    d.fuelFlow2 = in.f32();
    readArray(in, d.surfacePositions);
    d.groundSpeed = in.f32();
    d.trueAirspeed = in.f32();
    d.tacanChannel = in.i32();
    d.tacanAirToAir = in.boolean();
    d.tacanBandX = in.boolean();
    // the text is sent up to its terminating zero, so a zero inside it is a fault
    if (!in.finished() || d.rwrInfo.find('\0') != std::string::npos) {
        return false;
    }
    out = d;
    return true;
}

// Has the same kind byte, 1, as the full flight data, so the payload does not tell which it is;
// receiveMessage decides by the handshake. A valid payload has 1 + 3 * 4 = 13 bytes.
bool decodeLightFlightData(const std::vector<std::uint8_t>& payload, LightFlightData& out) {
    PacketReader in(payload.data(), payload.size());
    if (in.u8() != 1) {
        return false;
    }
    LightFlightData d;
    d.lightBits = in.u32();
    d.lightBits2 = in.u32();
    d.lightBits3 = in.u32();
    if (!in.finished()) {
        return false;
    }
    out = d;
    return true;
}

bool decodeStatus(const std::vector<std::uint8_t>& payload, std::string& out) {
    PacketReader in(payload.data(), payload.size());
    if (in.u8() != 4) {
        return false;
    }
    const std::string status = in.text(statusTextLimit);
    // The comparison is exact; another text or other capitals count as a decoding failure.
    if (!in.finished() || (status != "UI" && status != "QUIT")) {
        return false;
    }
    out = status;
    return true;
}

bool decodeTextureInfo(const std::vector<std::uint8_t>& payload, TextureInfo& out) {
    PacketReader in(payload.data(), payload.size());
    if (in.u8() != 6) {
        return false;
    }
    TextureInfo d;
    d.textureSize = in.i32();
    for (TextureRect& r : d.rects) {
        r.left = in.i32();
        r.top = in.i32();
        r.width = in.i32();
        r.height = in.i32();
    }
    // The size is checked before the rectangles, because rectInside measures them against it.
    if (!in.finished() || d.textureSize <= 0 || d.textureSize > textureSizeLimit) {
        return false;
    }
    // One rectangle outside the texture refuses the whole message, even if this client would never
    // use that rectangle.
    for (const TextureRect& r : d.rects) {
        if (!rectInside(r, d.textureSize)) {
            return false;
        }
    }
    out = d;
    return true;
}

bool decodeTexture(const std::vector<std::uint8_t>& payload, std::size_t expectedBytes,
                   std::vector<std::uint8_t>& pixels) {
    // Needs the kind byte and at least one compressed byte. The upper bound limits the allocation
    // below and keeps the size within the int that LZ4 takes.
    if (payload.size() < 2 || payload[0] != 3 ||
        expectedBytes > std::size_t(textureSizeLimit) * textureSizeLimit * 4) {
        return false;
    }
    // Sized exactly as expected, so a picture that unpacks to more makes LZ4 return a negative
    // number instead of writing past the end, and a smaller one shows up as a lower count.
    std::vector<std::uint8_t> decoded(expectedBytes);
    const int produced = LZ4_decompress_safe(
        reinterpret_cast<const char*>(payload.data() + 1), reinterpret_cast<char*>(decoded.data()),
        static_cast<int>(payload.size() - 1), static_cast<int>(decoded.size()));
    if (produced < 0 || std::size_t(produced) != expectedBytes) {
        return false;
    }
    pixels = std::move(decoded);
    return true;
}

bool decodeMissionHead(const std::vector<std::uint8_t>& payload, MissionData& out) {
    PacketReader in(payload.data(), payload.size());
    if (in.u8() != 5) {
        return false;
    }
    // a theater name is a file name; anything past the longest path is garbage
    const std::string theater = in.text(260);
    const std::int32_t x = in.i32();
    const std::int32_t y = in.i32();
    if (!in.finished()) {
        return false;
    }
    // Sets only these three fields; the rest of the mission comes from the train packets that
    // follow.
    out.theater = theater;
    out.bullseyeX = x;
    out.bullseyeY = y;
    return true;
}

// Train packets have no kind byte: index alone says what the payload holds, so the caller must
// count them from 0 without a gap.
bool decodeMissionTrainPacket(const std::vector<std::uint8_t>& payload, int index, MissionData& out) {
    PacketReader in(payload.data(), payload.size());
    // Works on a copy of what earlier packets filled in, so a bad packet leaves those parts intact
    // and adds nothing of its own.
    MissionData d = out;
    if (index < 0 || index >= missionTrainPackets) {
        return false;
    } else if (index < trainLinePoints) {
        Steerpoint& s = d.steerpoints[index];
        s.a = in.f32();
        s.b = in.f32();
        s.altitude = in.f32();
        s.action = in.i32();
        s.slot = in.i32();
    } else if (index < trainThreats) {
        LinePoint& p = d.linePoints[index - trainLinePoints];
        p.a = in.f32();
        p.b = in.f32();
    } else if (index < trainAlowAgl) {
        // Each range is brought back to an array index by subtracting its first packet: packet 50
        // fills threats[50 - 44], the seventh entry.
        Threat& t = d.threats[index - trainThreats];
        t.a = in.f32();
        t.b = in.f32();
        t.c = in.f32();
        t.name = in.text(threatNameLimit);
    } else if (index == trainAlowAgl) {
        d.alowAgl = in.i32();
    } else if (index == trainAlowMsl) {
        d.alowMsl = in.i32();
    } else if (index == trainBingo) {
        d.bingo = in.f32();
    } else {
        // The range check at the top leaves only 62 to 85 here, giving rows 0 to 23.
        BriefingRow& row = d.briefing[index - trainBriefing];
        row.value = in.f32();
        row.time = in.text(briefingTimeLimit);
    }
    if (!in.finished()) {
        return false;
    }
    out = std::move(d);
    return true;
}

ProtocolTestClient::~ProtocolTestClient() {
    close();
}

// Connects without a handshake, so a test can send its own first bytes. Refused attempts are
// repeated until limit has passed, which allows for a server still starting; at least one attempt
// is made even with a limit of 0.
bool ProtocolTestClient::connectRaw(std::uint16_t port, std::chrono::milliseconds limit) {
    close();
    // Texture information belongs to one connection; keeping it would measure the new server's
    // pictures by old sizes.
    haveInfo = false;
    const auto end = Clock::now() + limit;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (true) {
        // A new socket for each attempt, because POSIX leaves a socket's state unspecified after a
        // failed connect.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return fail(std::string("socket: ") + std::strerror(errno));
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // a server that stops reading must not hang the test in a send
            timeval sendLimit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
            return true;
        }
        // Saved first, since close may overwrite errno before the message is made.
        const int cause = errno;
        close();
        if (Clock::now() >= end) {
            return fail(std::string("connect: ") + std::strerror(cause));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool ProtocolTestClient::connect(std::uint16_t port, ClientKind clientKind, std::chrono::milliseconds limit) {
    // Kept for receiveMessage, which judges by it which messages are allowed and which rectangle a
    // picture fills.
    kind = clientKind;
    return connectRaw(port, limit) && sendPacket(PacketWriter().text(handshakeText(clientKind)).bytes());
}

void ProtocolTestClient::close() {
    if (fd >= 0) {
        ::close(fd);
        // The -1 marks the client as unconnected and makes a second close do nothing.
        fd = -1;
    }
}

bool ProtocolTestClient::fail(const std::string& what) {
    lastError = what;
    return false;
}

bool ProtocolTestClient::sendPacket(const std::vector<std::uint8_t>& payload) {
    // The length counts the payload only, not its own four bytes.
    std::vector<std::uint8_t> wire = PacketWriter().u32(static_cast<std::uint32_t>(payload.size())).bytes();
    wire.insert(wire.end(), payload.begin(), payload.end());
    return sendRaw(wire);
}

// Sends the bytes without adding a length, so tests can also send broken or partial packets.
bool ProtocolTestClient::sendRaw(const std::vector<std::uint8_t>& bytes) {
    if (fd < 0) {
        return fail("not connected");
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail(std::string("send: ") + std::strerror(errno));
        }
        sent += std::size_t(n);
    }
    return true;
}

// end is a fixed point in time, not a pause allowed between bytes, so a server that trickles data
// cannot stretch the wait.
bool ProtocolTestClient::readExactly(std::uint8_t* into, std::size_t bytes, Clock::time_point end) {
    std::size_t got = 0;
    while (got < bytes) {
        if (fd < 0) {
            return fail("not connected");
        }
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, millisecondsUntil(end));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            // Tells a silent server (0 bytes) from one that stopped in the middle of a packet.
            return fail("time-out after " + std::to_string(got) + " of " + std::to_string(bytes) + " bytes");
        }
        const ssize_t n = ::recv(fd, into + got, bytes - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0) {
            return fail("connection closed by the server");
        }
        if (n < 0) {
            return fail(std::string("recv: ") + std::strerror(errno));
        }
        got += std::size_t(n);
    }
    return true;
}

bool ProtocolTestClient::receivePacket(std::vector<std::uint8_t>& payload, std::chrono::milliseconds limit) {
    // One deadline covers header and payload together.
    const auto end = Clock::now() + limit;
    std::uint8_t header[4];
    if (!readExactly(header, sizeof header, end)) {
        return false;
    }
    const std::uint32_t size = PacketReader(header, sizeof header).u32();
    // Refusing empty packets here is what lets receiveMessage read payload[0] unchecked.
    if (size == 0) {
        return fail("empty packet");
    }
    // Checked before the allocation; a garbled header could otherwise ask for almost 4 GiB.
    if (size > packetSizeLimit) {
        return fail("packet of " + std::to_string(size) + " bytes");
    }
    std::vector<std::uint8_t> data(size);
    if (!readExactly(data.data(), size, end)) {
        return false;
    }
    payload = std::move(data);
    return true;
}

// Reads and drops whatever the server still sends, because the close shows only after the pending
// data. A reset counts as closed as well, and a client that is not connected gives true at once.
// The descriptor itself stays open until close().
bool ProtocolTestClient::waitForClose(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::vector<std::uint8_t> sink(1 << 16);
    while (fd >= 0) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, millisecondsUntil(end));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return false;
        }
        const ssize_t n = ::recv(fd, sink.data(), sink.size(), 0);
        if (n == 0 || (n < 0 && errno != EINTR)) {
            return true;
        }
    }
    return true;
}

bool ProtocolTestClient::receiveMessage(Message& message, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::vector<std::uint8_t> payload;
    if (!receivePacket(payload, limit)) {
        return false;
    }
    Message m;
    m.kind = payload[0];
    m.payloadBytes = payload.size();
    const bool flightConnection = !isTextureKind(kind);
    // Adds the kind and size to the reason, and returns fail's false so that it can end the
    // function directly.
    const auto refused = [&](const char* what) {
        return fail(std::string(what) + " (kind " + std::to_string(m.kind) + ", " +
                    std::to_string(payload.size()) + " bytes)");
    };
    switch (m.kind) {
    case 1:
        if (!flightConnection) {
            return refused("flight data on a texture connection");
        }
        // The handshake chose the format, so the client's kind selects the decoder.
        if (kind == ClientKind::LightFlightData ? !decodeLightFlightData(payload, m.light)
                                                : !decodeFlightData(payload, m.flight)) {
            return refused("flight data that does not decode");
        }
        break;
    case 3: {
        if (flightConnection) {
            return refused("a picture on a flight connection");
        }
        // Without texture information the expected size is unknown, so the picture is passed on
        // undecoded: pixels stays empty, and payloadBytes still tells its size.
        if (!haveInfo) {
            break;
        }
        const int crop = cropRectangle(kind);
        // A crop of 100 by 50 must unpack to exactly 100 * 50 * 4 = 20000 bytes.
        m.width = crop < 0 ? info.textureSize : info.rects[crop].width;
        m.height = crop < 0 ? info.textureSize : info.rects[crop].height;
        if (!decodeTexture(payload, std::size_t(m.width) * m.height * 4, m.pixels)) {
            return refused("a picture that does not decompress to its rectangle");
        }
        break;
    }
    case 4:
        if (!decodeStatus(payload, m.status)) {
            return refused("a status that does not decode");
        }
        break;
    case 5:
        if (kind != ClientKind::FlightData) {
            return refused("mission data for a client that is not a full flight client");
        }
        if (!decodeMissionHead(payload, m.mission)) {
            return refused("a mission head that does not decode");
        }
        // The train follows the head directly, so the packets are taken by count without looking
        // for a kind; they share what is left of the message's time.
        for (int i = 0; i < missionTrainPackets; ++i) {
            std::vector<std::uint8_t> train;
            if (!receivePacket(train, std::chrono::milliseconds(millisecondsUntil(end)))) {
                // Puts the packet's number in front of the reason receivePacket left in lastError.
                return fail("mission train packet " + std::to_string(i) + ": " + lastError);
            }
            if (!decodeMissionTrainPacket(train, i, m.mission)) {
                return fail("mission train packet " + std::to_string(i) + " of " +
                            std::to_string(train.size()) + " bytes does not decode");
            }
        }
        break;
    case 6:
        if (flightConnection) {
            return refused("texture information on a flight connection");
        }
        if (!decodeTextureInfo(payload, m.info)) {
            return refused("texture information that does not decode");
        }
        // Replaces the earlier information, so each later picture is measured by the newest.
        info = m.info;
        haveInfo = true;
        break;
    default:
        return refused("an unknown kind");
    }
    message = std::move(m);
    return true;
}

// Messages of other kinds are dropped, but they have gone through receiveMessage, so they must
// still be valid, and texture information skipped here is remembered for later pictures. The limit
// covers the whole search, not each message.
bool ProtocolTestClient::receiveUntil(int wanted, Message& message, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    Message m;
    do {
        if (!receiveMessage(m, std::chrono::milliseconds(millisecondsUntil(end)))) {
            return false;
        }
    } while (m.kind != wanted);
    message = std::move(m);
    return true;
}

} // namespace protocoltest
