#pragma once

// A display client of the data server built for tests only, from the wire format alone: plain POSIX
// sockets, its own framing, its own strict decoders. It shares no code with the server or the system's
// own client, so a fault on one side cannot hide behind the same fault on the other. A decoder takes a
// message only when it has exactly the bytes its kind has; anything short, long or out of range is
// refused, which is how a test sees that the server wrote a message wrongly.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace protocoltest {

// What a client announces in its handshake; the order of the data server's connection kinds.
enum class ClientKind { FlightData, LightFlightData, Texture, LeftMFD, RightMFD, HUD, RWR, PFD, DED };

// Every kind, for tests that go through them all.
inline constexpr std::array<ClientKind, 9> allClientKinds = {
    ClientKind::FlightData, ClientKind::LightFlightData,
    ClientKind::Texture,    ClientKind::LeftMFD,
    ClientKind::RightMFD,   ClientKind::HUD,
    ClientKind::RWR,        ClientKind::PFD,
    ClientKind::DED};

// The handshake text of a kind ("FLIGHTDATA", "LeftMFD", ...).
const char* handshakeText(ClientKind kind);
// True for the kinds that receive pictures.
bool isTextureKind(ClientKind kind);
// The rectangle of message kind 6 a single-display kind receives, -1 for the other kinds.
int cropRectangle(ClientKind kind);

// Reads values in the packet encoding: big-endian integers and floats, texts as a u32 count and bytes.
// Once a read runs past the end, it and every later one fail and return zero values.
class PacketReader {
public:
    PacketReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::uint8_t u8();
    bool boolean();
    std::int32_t i32();
    std::uint32_t u32();
    float f32();
    // A text of at most maxBytes bytes; a longer count fails the reader.
    std::string text(std::size_t maxBytes);

    // True while no read failed.
    bool good() const { return ok; }
    // True when every read succeeded and every byte was read.
    bool finished() const { return ok && position == size; }
    std::size_t remaining() const { return ok ? size - position : 0; }

private:
    bool take(std::size_t bytes, const std::uint8_t*& at);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    bool ok = true;
};

// Writes values in the packet encoding, for the handshake and for tests that build messages.
class PacketWriter {
public:
    PacketWriter& u8(std::uint8_t value);
    PacketWriter& boolean(bool value);
    PacketWriter& i32(std::int32_t value);
    PacketWriter& u32(std::uint32_t value);
    PacketWriter& f32(float value);
    PacketWriter& text(const std::string& value);

    const std::vector<std::uint8_t>& bytes() const { return payload; }

private:
    std::vector<std::uint8_t> payload;
};

// Message kind 1, full form: every item in wire order.
struct FlightData {
    float posNorth = 0, posEast = 0, posDown = 0;
    float ilsHorizontalBar = 0, ilsVerticalBar = 0;
    float aftFuel = 0, alpha = 0, beta = 0;
    float bearingToBeacon = 0, courseDeviation = 0, currentHeading = 0, desiredCourse = 0;
    float desiredHeading = 0, deviationLimit = 0, distanceToBeacon = 0;
    bool hsiFromFlag = false;
    float ftit = 0, fuelFlow = 0, internalFuel = 0, externalFuel = 0, fwdFuel = 0;
    float halfDeviationLimit = 0, kias = 0, gLoad = 0, mach = 0, nozzlePos = 0, oilPressure = 0;
    float epuFuel = 0, pitch = 0, roll = 0, yaw = 0, rpm = 0, speedBrake = 0, totalFuel = 0;
    bool hsiToFlag = false;
    float verticalSpeed = 0;
    std::int32_t chaffCount = 0, flareCount = 0;
    std::uint32_t lightBits = 0, lightBits2 = 0, lightBits3 = 0, hsiBits = 0;
    std::int32_t rwrObjectCount = 0;
    std::array<std::int32_t, 40> rwrSymbol{};
    std::array<float, 40> rwrBearing{};
    std::array<std::uint32_t, 40> rwrMissileActivity{};
    std::array<std::uint32_t, 40> rwrMissileLaunch{};
    std::array<std::uint32_t, 40> rwrSelected{};
    std::array<float, 40> rwrLethality{};
    std::array<std::uint32_t, 40> rwrNewDetection{};
    float baroAltitude = 0;
    std::uint8_t navMode = 0;
    std::int32_t altCalReading = 0;
    bool altimeterInHg = false, altimeterPneu = false;
    float cabinAltitude = 0, hydPressureA = 0, hydPressureB = 0;
    std::int32_t currentTime = 0, cmdsMode = 0;
    std::string rwrInfo;
    float trimPitch = 0, trimRoll = 0, trimYaw = 0;
    std::uint32_t powerBits = 0, blinkBits = 0;
    std::int32_t currentSteerpoint = 0;
    float bingoFuel = 0;
    std::int32_t alowFloor = 0, mslFloor = 0;
    float nozzlePos2 = 0, rpm2 = 0, ftit2 = 0, oilPressure2 = 0, fuelFlow2 = 0;
    std::array<float, 3> surfacePositions{};
    float groundSpeed = 0, trueAirspeed = 0;
    std::int32_t tacanChannel = 0;
    bool tacanAirToAir = false, tacanBandX = false;
};

// Message kind 1, light form: the three lamp words.
struct LightFlightData {
    std::uint32_t lightBits = 0, lightBits2 = 0, lightBits3 = 0;
};

// A rectangle of message kind 6, in texture pixels.
struct TextureRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TextureRect&) const = default;
};

// Message kind 6: the texture's side and its nine display rectangles.
struct TextureInfo {
    std::int32_t textureSize = 0;
    std::array<TextureRect, 9> rects{};
};

struct Steerpoint {
    float a = 0, b = 0, altitude = 0;
    std::int32_t action = 0, slot = 0;
};
struct LinePoint {
    float a = 0, b = 0;
};
struct Threat {
    float a = 0, b = 0, c = 0;
    std::string name;
};
struct BriefingRow {
    float value = 0;
    std::string time;
};

// Message kind 5 with its whole train.
struct MissionData {
    std::string theater;
    std::int32_t bullseyeX = 0, bullseyeY = 0;
    std::array<Steerpoint, 24> steerpoints{};
    std::array<LinePoint, 20> linePoints{};
    std::array<Threat, 15> threats{};
    std::int32_t alowAgl = 0, alowMsl = 0;
    float bingo = 0;
    std::array<BriefingRow, 24> briefing{};
};

// Packets of the train that follows message kind 5.
inline constexpr int missionTrainPackets = 86;
// The longest texts each field may carry.
inline constexpr std::size_t rwrTextLimit = 512;
inline constexpr std::size_t statusTextLimit = 4;
inline constexpr std::size_t threatNameLimit = 9;
inline constexpr std::size_t briefingTimeLimit = 8;
// The largest packet the client accepts: a whole 4096-pixel texture that did not compress at all.
extern const std::size_t packetSizeLimit;

// The strict decoders. Each takes a whole payload, kind byte included, and returns false, leaving its
// output as it was, unless the payload is exactly one message of its kind.
bool decodeFlightData(const std::vector<std::uint8_t>& payload, FlightData& out);
bool decodeLightFlightData(const std::vector<std::uint8_t>& payload, LightFlightData& out);
bool decodeStatus(const std::vector<std::uint8_t>& payload, std::string& out);
bool decodeTextureInfo(const std::vector<std::uint8_t>& payload, TextureInfo& out);
// Kind 3: the LZ4 block behind the kind byte must decompress to exactly expectedBytes.
bool decodeTexture(const std::vector<std::uint8_t>& payload, std::size_t expectedBytes,
                   std::vector<std::uint8_t>& pixels);
// Kind 5's own packet: theater and bullseye.
bool decodeMissionHead(const std::vector<std::uint8_t>& payload, MissionData& out);
// Train packet number index (0 ... 85) into out.
bool decodeMissionTrainPacket(const std::vector<std::uint8_t>& payload, int index, MissionData& out);

// One received and decoded message.
struct Message {
    // the kind byte; 0 when nothing came
    int kind = 0;
    // the payload's size, kind byte included (for kind 5: the kind-5 packet's own)
    std::size_t payloadBytes = 0;
    FlightData flight;
    LightFlightData light;
    std::string status;
    TextureInfo info;
    MissionData mission;
    // kind 3: the decompressed pixels (4 bytes a pixel) and their rectangle; empty when the picture came
    // before any kind 6, as the first one may
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// One connection to the data server, as one client kind.
class ProtocolTestClient {
public:
    ProtocolTestClient() = default;
    ~ProtocolTestClient();
    ProtocolTestClient(const ProtocolTestClient&) = delete;
    ProtocolTestClient& operator=(const ProtocolTestClient&) = delete;

    // Connects to 127.0.0.1:port, retrying until the limit, and sends the kind's handshake.
    bool connect(std::uint16_t port, ClientKind kind, std::chrono::milliseconds limit);
    // Connects without a handshake, for tests that send their own first packet (or none).
    bool connectRaw(std::uint16_t port, std::chrono::milliseconds limit);
    void close();
    bool isOpen() const { return fd >= 0; }

    // Sends one packet (the length field is added here).
    bool sendPacket(const std::vector<std::uint8_t>& payload);
    // Sends bytes as they are, for handshakes that break the framing.
    bool sendRaw(const std::vector<std::uint8_t>& bytes);
    // Receives one packet's payload within the limit. False on a time-out, a closed connection, a
    // packet over packetSizeLimit or an empty packet; error says which.
    bool receivePacket(std::vector<std::uint8_t>& payload, std::chrono::milliseconds limit);
    // True when the server closed the connection (or it broke) within the limit; data still arriving
    // before the end is read and dropped.
    bool waitForClose(std::chrono::milliseconds limit);

    // Receives and decodes the next message as this connection's kind: a kind 5 brings its whole train
    // with it, a kind 3 is cut to the last kind 6's rectangle for single-display kinds. False with error
    // set when nothing came or what came does not decode; a kind this client does not know fails too.
    bool receiveMessage(Message& message, std::chrono::milliseconds limit);
    // Receives messages until one of the kind arrives; false when the limit passes first or one fails to
    // decode.
    bool receiveUntil(int kind, Message& message, std::chrono::milliseconds limit);

    // The last kind 6 received on this connection, if any.
    bool hasTextureInfo() const { return haveInfo; }
    const TextureInfo& textureInfo() const { return info; }
    const std::string& error() const { return lastError; }

private:
    bool readExactly(std::uint8_t* into, std::size_t bytes, std::chrono::steady_clock::time_point end);
    bool fail(const std::string& what);

    int fd = -1;
    ClientKind kind = ClientKind::FlightData;
    bool haveInfo = false;
    TextureInfo info;
    std::string lastError;
};

} // namespace protocoltest
