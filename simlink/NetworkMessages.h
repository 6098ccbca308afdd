#pragma once

// The messages between the data server and its display clients: packet value helpers, the handshake
// texts, one builder and one checked decoder per message kind. Every decoder takes the whole packet,
// kind byte included, and returns false on anything short, oversized, out of range or followed by stray
// bytes, leaving its output as it was.

#include "simlink/CockpitRtt.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SimFlightData.h"

#include <SFML/Network/Packet.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The first byte of every server message except the packets of the mission-data train.
enum class MessageKind : std::uint8_t {
    flightData = 1,  // full or light flight data
    texture = 3,     // one LZ4 block of the whole texture or of one display's crop
    status = 4,      // "UI" or "QUIT"
    missionData = 5, // theater and bullseye, followed by the mission-data train
    textureInfo = 6, // texture size and the nine display rectangles
};

// The kind byte of packet, nothing when the packet is empty.
std::optional<MessageKind> messageKind(const sf::Packet& packet);

// ---- Packet values. Floats travel as their IEEE bit pattern in network byte order; never use SFML's
// own float operator, which writes host order. The integer helpers are SFML's operators, named here so
// that both sides spell every item alike.

void putU8(sf::Packet& packet, std::uint8_t value);
void putBool(sf::Packet& packet, bool value);
void putI32(sf::Packet& packet, std::int32_t value);
void putU32(sf::Packet& packet, std::uint32_t value);
void putFloat(sf::Packet& packet, float value);
// A u32 byte count, then the bytes, no terminator.
void putText(sf::Packet& packet, const std::string& text);

// Each reads one value at the packet's read position; false, with value unchanged, when the packet ends
// first.
bool getU8(sf::Packet& packet, std::uint8_t& value);
bool getBool(sf::Packet& packet, bool& value);
bool getI32(sf::Packet& packet, std::int32_t& value);
bool getU32(sf::Packet& packet, std::uint32_t& value);
bool getFloat(sf::Packet& packet, float& value);
// False when the byte count runs past the packet or exceeds maxBytes.
bool getText(sf::Packet& packet, std::string& text, std::size_t maxBytes);

// ---- Limits of what a receiver accepts.

// A flight-connection packet: the largest is the full flight data with a 512-byte RWR text.
inline constexpr std::size_t maxFlightPacketBytes = 4096;
// The largest texture-connection packet for a texture of side size: kind byte plus LZ4's worst case for
// size x size x 4 bytes; 0 for a size outside 1 to maxRttTextureSize.
std::size_t maxTexturePacketBytes(int size);
// The same for the largest texture side accepted at all, for use before a kind 6 arrived.
std::size_t maxTexturePacketBytes();
// Longest RWR text the server sends; a longer one on the wire is cut to rwrInfo's 511 bytes.
inline constexpr std::size_t maxRwrTextBytes = 512;
// Longest status text a receiver keeps.
inline constexpr std::size_t maxStatusBytes = 256;
// Longest theater name accepted.
inline constexpr std::size_t maxTheaterBytes = 255;
// Longest pre-planned threat name and briefing time; longer ones are cut.
inline constexpr std::size_t maxPptNameBytes = 9;
inline constexpr std::size_t maxBriefingTimeBytes = 8;
// Longest handshake text accepted.
inline constexpr std::size_t maxHandshakeBytes = 64;

// ---- Handshake: the client's first packet on a connection holds one of these texts.

inline constexpr const char* handshakeFlightData = "FLIGHTDATA";
inline constexpr const char* handshakeLightFlightData = "LIGHTFLIGHTDATA";
inline constexpr const char* handshakeTexture = "TEXTURE";
// Texture handshakes of the single-display clients, indexed by client kind 0 to 5.
inline constexpr std::array<const char*, 6> handshakeDisplays = {"LeftMFD", "RightMFD", "HUD",
                                                                 "RWR",     "PFD",      "DED"};
// The display rectangle whose crop each single-display client kind receives.
inline constexpr std::array<RttDisplay, 6> handshakeDisplayRects = {RttDisplay::mfdleft, RttDisplay::mfdright,
                                                                    RttDisplay::hud,     RttDisplay::rwr,
                                                                    RttDisplay::pfl,     RttDisplay::ded};

// Client kind of a full flight or full texture client; a light flight client is 0.
inline constexpr int fullClientKind = -1;
inline constexpr int lightClientKind = 0;

// What a handshake asks for.
struct Handshake {
    bool texture = false; // true: texture connection; false: flight connection
    int kind = fullClientKind;
};

// The handshake packet holding text.
void buildHandshake(sf::Packet& packet, const std::string& text);
// The connection a handshake text stands for; nothing for a text that is none of the nine names.
std::optional<Handshake> handshakeFor(const std::string& text);
// Reads a whole handshake packet: one text naming a known connection.
bool decodeHandshake(const sf::Packet& packet, Handshake& handshake);

// ---- Kind 1: flight data.

// Payload size of the full form without its RWR text.
inline constexpr std::size_t flightDataFixedBytes = 1404;
// Size of the light form.
inline constexpr std::size_t lightFlightDataBytes = 13;

// Appends the full form's items after the kind byte up to the RWR arrays, from the simulator's area 1,
// with the server's conversions (degrees, feet per minute, truncated counts, folded bearing).
sf::Packet& writeFlightData(sf::Packet& packet, const SimFlightData& area1);
// Empties packet and builds the whole full form; state is the server's own DED memory.
void buildFlightDataMessage(sf::Packet& packet, const SimFlightData& area1, const SimFlightData2& area2,
                            DedScrapeState& state);
// Empties packet and builds the light form from area 1; false, with packet empty, when area1 is null.
bool buildLightsMessage(sf::Packet& packet, const SimFlightData* area1);
// Reads a whole full-form message into record; dataValid is left alone (the receiver sets it). An RWR
// text longer than 511 bytes keeps its first 511, the bytes of rwrInfo behind its terminator stay as
// they were. False, with record unchanged, when the packet is short or has stray bytes, or
// rwrObjectCount is outside 0 to 40 or currentSteerpoint outside the DED's -10 to 98.
bool readFlightData(const sf::Packet& packet, FlightDataRecord& record);
// Reads a whole light-form message into the three lamp words.
bool readLightsMessage(const sf::Packet& packet, std::uint32_t& lightBits, std::uint32_t& lightBits2,
                       std::uint32_t& lightBits3);

// ---- Kind 3: texture frame, one raw LZ4 block up to the end of the packet.

// Compresses texture frames into packets, keeping its work buffers between frames.
class TextureMessageBuilder {
public:
    // Empties packet and builds kind 3 from the whole size x size texture at pixels (rows top to bottom,
    // 4 bytes per pixel). False, with packet empty, when pixelBytes is smaller than the frame or the size
    // is outside 1 to maxRttTextureSize.
    bool buildWhole(sf::Packet& packet, const unsigned char* pixels, std::size_t pixelBytes, int size);
    // The same for the rectangle rect cut out of the texture, rows one right after the other. False when
    // the rectangle does not lie inside the texture.
    bool buildCrop(sf::Packet& packet, const unsigned char* pixels, std::size_t pixelBytes, int size,
                   const sf::IntRect& rect);

private:
    bool compress(sf::Packet& packet, const unsigned char* source, int sourceBytes);

    std::vector<unsigned char> crop;
    std::vector<char> block;
};

// Decompresses a kind-3 message into out, writing at most capacity bytes. Returns the number of bytes
// written, or -1 when the packet is no kind 3 or its block does not decode; a broken block may have
// written part of out.
int decodeTextureMessage(const sf::Packet& packet, unsigned char* out, int capacity);

// ---- Kind 4: status text.

inline constexpr const char* statusUi = "UI";
inline constexpr const char* statusQuit = "QUIT";

void buildStatusMessage(sf::Packet& packet, const std::string& text);
// False for a text longer than maxStatusBytes.
bool decodeStatusMessage(const sf::Packet& packet, std::string& text);

// ---- Kind 5: mission data, and the 86 packets of its train (no kind byte).

inline constexpr int trainSteerpoints = 24;
inline constexpr int trainLinePoints = 20;
inline constexpr int trainPpts = 15;
inline constexpr int trainBriefingRows = 24;
// Packets after the kind-5 packet.
inline constexpr int trainPackets = trainSteerpoints + trainLinePoints + trainPpts + 3 + trainBriefingRows;

// The kind-5 packet.
struct MissionHeader {
    std::string theater; // a plain file name, or empty
    std::int32_t bullseyeX = 0;
    std::int32_t bullseyeY = 0;
};

// One steerpoint slot.
struct SteerpointItem {
    float a = 0;
    float b = 0;
    float altitude = 0;
    std::int32_t action = 0;
    std::int32_t slot = -1; // the slot's number, -1 when it has no position
};

// One line point.
struct LinePointItem {
    float a = 0;
    float b = 0;
};

// One pre-planned threat.
struct PptItem {
    float a = 0;
    float b = 0;
    float c = 0;      // the radius of its circle
    std::string name; // at most maxPptNameBytes
};

// One row of the briefing's steerpoint table; value -999 marks a filler row.
struct BriefingRowItem {
    float value = 0;
    std::string time; // at most maxBriefingTimeBytes
};

inline constexpr float briefingFillerValue = -999.0f;

// Each builder empties packet first. Texts longer than their limit are cut.
void buildMissionHeader(sf::Packet& packet, const MissionHeader& header);
void buildSteerpointItem(sf::Packet& packet, const SteerpointItem& item);
void buildLinePointItem(sf::Packet& packet, const LinePointItem& item);
void buildPptItem(sf::Packet& packet, const PptItem& item);
// The ALOW AGL floor and the ALOW MSL floor packets.
void buildIntegerItem(sf::Packet& packet, std::int32_t value);
// The bingo fuel packet.
void buildFloatItem(sf::Packet& packet, float value);
void buildBriefingRowItem(sf::Packet& packet, const BriefingRowItem& item);

// False for a theater that is not a plain file name (separator, "." or "..", NUL, too long).
bool decodeMissionHeader(const sf::Packet& packet, MissionHeader& header);
// False for a slot outside -1 to trainSteerpoints - 1.
bool decodeSteerpointItem(const sf::Packet& packet, SteerpointItem& item);
bool decodeLinePointItem(const sf::Packet& packet, LinePointItem& item);
// A longer name keeps its first maxPptNameBytes.
bool decodePptItem(const sf::Packet& packet, PptItem& item);
bool decodeIntegerItem(const sf::Packet& packet, std::int32_t& value);
bool decodeFloatItem(const sf::Packet& packet, float& value);
// A longer time keeps its first maxBriefingTimeBytes.
bool decodeBriefingRowItem(const sf::Packet& packet, BriefingRowItem& item);

// ---- Kind 6: texture info.

struct TextureInfo {
    std::int32_t size = 0;
    // left, top, width, height of each display in RttDisplay order
    std::array<int, 4 * rttDisplayCount> rects{};
};

void buildTextureInfoMessage(sf::Packet& packet, const TextureInfo& info);
// False for a size outside 1 to maxRttTextureSize. A rectangle reaching beyond the texture is clipped to
// it, one with nothing inside it (or with a negative side) becomes empty.
bool decodeTextureInfo(const sf::Packet& packet, TextureInfo& info);
