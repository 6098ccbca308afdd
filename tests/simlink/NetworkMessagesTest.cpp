/*
 * Pins down the byte layout of the messages exchanged between server and client, and the rules by
 * which a receiver refuses them. A test builds a packet, compares its length or bytes with literal
 * values, and decodes it again. Broken packets are made by altering the bytes of a good one or by
 * spelling them out; the decoder must then report failure, and where it fills a record or value,
 * that target must keep its old contents. The flight data tests draw on simulator areas filled
 * with distinct numbers, so that swapped items show.
 */
#include "simlink/NetworkMessages.h"

#include <lz4.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the packet from its first byte, whatever has already been read from it, so a packet can
// be inspected before or after decoding.
Bytes bytesOf(const sf::Packet& packet) {
    const auto* data = static_cast<const unsigned char*>(packet.getData());
    return Bytes(data, data + packet.getDataSize());
}

// Appends raw bytes without a length in front, and reading starts at the first of them.
sf::Packet packetOf(const Bytes& bytes) {
    sf::Packet packet;
    packet.append(bytes.data(), bytes.size());
    return packet;
}

// Overwrites four existing bytes, highest first: 600, which is 0x258, becomes 00 00 02 58. The
// vector must already reach offset + 4.
void putBigEndian(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

// Where the full form's items lie with an empty RWR text.
constexpr std::size_t rwrCountOffset = 163;
// This is where the text's 4-byte length lies. With no text bytes after it, trimPitch follows at
// 1318 + 4 = 1322; a text of n bytes moves that and all later items back by n.
constexpr std::size_t rwrTextOffset = 1318;
constexpr std::size_t trimPitchOffset = 1322;
constexpr std::size_t steerpointOffset = 1342;

// Replaces as many blanks as the text has characters, so the line keeps its fixed length as long
// as the text fits behind the column.
std::string dedLine(int column, const std::string& text) {
    std::string line(dedLineLength, ' ');
    line.replace(column, text.size(), text);
    return line;
}

// Two simulator areas in which every float word differs from every other, so that an item written or
// read out of order shows up as a wrong member.
struct Areas {
    Areas() {
        // Word i of a1 holds 1.5 + i and word i of a2 holds 5000.25 + i. The different fractions
        // keep a value of one area from equalling a value of the other.
        fillWords(&a1, sizeof a1, 1.5f);
        fillWords(&a2, sizeof a2, 5000.25f);
        // The float pattern would otherwise lie in the DED lines as stray characters. Blank lines
        // make sure that a steerpoint is found only where a test writes one.
        for (int i = 0; i < dedLineCount; ++i) {
            std::memset(a1.dedLines[i], ' ', dedLineLength);
            std::memset(a1.dedInverse[i], 0, dedLineLength);
        }
        a1.hsiBits = 0x10000; // from flag only, so that the two flags cannot swap unnoticed
        a1.lightBits = 0x1;
        a1.lightBits2 = 0x80000000u;
        a1.lightBits3 = 0;
        a1.rwrObjectCount = rwrContactSlots;
        // The lowest integer shows that the sign and all 32 bits survive the trip.
        a1.tacanChannel = INT_MIN;
        // A negative fraction and a number far beyond the integer range are awkward values for a
        // count. The round trip compares them with convertFlightData's results, so both routes
        // have to treat them alike.
        a1.chaffCount = -7.9f;
        a1.flareCount = 1e20f;
        a1.bearingToBeacon = 370.0f;
        for (int i = 0; i < rwrContactSlots; ++i) {
            a1.rwrSymbol[i] = -i;
            // The unsigned sum wraps to 0 at i = 16, which is well defined, and the values still
            // differ from slot to slot.
            a1.rwrMissileActivity[i] = 0xFFFFFFF0u + i;
        }
        a2.navMode = 0xFF;
        a2.altBits = 0x2; // the opposite of both defaults
        a2.tacanInfo = 0x2;
        a2.altCalReading = INT_MAX;
        std::memset(a2.rwrInfo, 0, sizeof a2.rwrInfo);
        std::strcpy(a2.rwrInfo, "U 1 2 3");
    }

    static void fillWords(void* area, std::size_t bytes, float first) {
        auto* words = static_cast<unsigned char*>(area);
        // Copies whole words only; up to three bytes at the end of an area would keep their zeros.
        // memcpy writes the float's bits without treating the area as a float array.
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
            const float value = first + static_cast<float>(i / 4);
            std::memcpy(words + i, &value, 4);
        }
    }

    SimFlightData a1{};
    SimFlightData2 a2{};
};

// Every member that travels, compared one by one.
void expectSameRecord(const FlightDataRecord& want, const FlightDataRecord& got, bool withBearing = true) {
// The member's name is added to the message, since a failure would otherwise only point into this
// shared helper.
#define KIVO_SAME(m) EXPECT_EQ(got.m, want.m) << #m
    KIVO_SAME(posNorth);
    KIVO_SAME(posEast);
    KIVO_SAME(posDown);
    KIVO_SAME(verticalSpeed);
    KIVO_SAME(pitch);
    KIVO_SAME(roll);
    KIVO_SAME(yaw);
    KIVO_SAME(alpha);
    KIVO_SAME(beta);
    KIVO_SAME(mach);
    KIVO_SAME(kias);
    KIVO_SAME(gLoad);
    KIVO_SAME(nozzlePos);
    KIVO_SAME(fwdFuel);
    KIVO_SAME(aftFuel);
    KIVO_SAME(totalFuel);
    KIVO_SAME(fuelFlow);
    KIVO_SAME(internalFuel);
    KIVO_SAME(externalFuel);
    KIVO_SAME(rpm);
    KIVO_SAME(ftit);
    KIVO_SAME(speedBrake);
    KIVO_SAME(oilPressure);
    KIVO_SAME(epuFuel);
    KIVO_SAME(currentHeading);
    KIVO_SAME(distanceToBeacon);
    KIVO_SAME(desiredCourse);
    KIVO_SAME(desiredHeading);
    KIVO_SAME(courseDeviation);
    KIVO_SAME(deviationLimit);
    KIVO_SAME(halfDeviationLimit);
    // Left out when the expected record comes from the local conversion, because the bearing is
    // folded for the wire and the two values then differ, such as 370 and 10.
    if (withBearing) {
        KIVO_SAME(bearingToBeacon);
    }
    KIVO_SAME(hsiToFlag);
    KIVO_SAME(hsiFromFlag);
    KIVO_SAME(ilsHorizontalBar);
    KIVO_SAME(ilsVerticalBar);
    KIVO_SAME(baroAltitude);
    KIVO_SAME(chaffCount);
    KIVO_SAME(flareCount);
    KIVO_SAME(lightBits);
    KIVO_SAME(lightBits2);
    KIVO_SAME(lightBits3);
    KIVO_SAME(hsiBits);
    KIVO_SAME(navMode);
    KIVO_SAME(currentSteerpoint);
    KIVO_SAME(altCalReading);
    KIVO_SAME(altimeterInHg);
    KIVO_SAME(altimeterPneu);
    KIVO_SAME(cabinAltitude);
    KIVO_SAME(hydPressureA);
    KIVO_SAME(hydPressureB);
    KIVO_SAME(currentTime);
    KIVO_SAME(cmdsMode);
    KIVO_SAME(rwrObjectCount);
    // Compares all slots, including those beyond rwrObjectCount, since every slot travels whatever
    // the count says.
    for (int i = 0; i < rwrContactSlots; ++i) {
        KIVO_SAME(rwrSymbol[i]);
        KIVO_SAME(rwrBearing[i]);
        KIVO_SAME(rwrMissileActivity[i]);
        KIVO_SAME(rwrMissileLaunch[i]);
        KIVO_SAME(rwrSelected[i]);
        KIVO_SAME(rwrLethality[i]);
        KIVO_SAME(rwrNewDetection[i]);
    }
    // Compares up to the terminator only; tests that care about the bytes behind it look at them
    // separately.
    EXPECT_STREQ(got.rwrInfo, want.rwrInfo);
    KIVO_SAME(trimPitch);
    KIVO_SAME(trimRoll);
    KIVO_SAME(trimYaw);
    KIVO_SAME(powerBits);
    KIVO_SAME(blinkBits);
    KIVO_SAME(bingoFuel);
    KIVO_SAME(alowFloor);
    KIVO_SAME(mslFloor);
    KIVO_SAME(nozzlePos2);
    KIVO_SAME(rpm2);
    KIVO_SAME(ftit2);
    KIVO_SAME(oilPressure2);
    KIVO_SAME(fuelFlow2);
    for (int i = 0; i < 3; ++i) {
        KIVO_SAME(surfacePositions[i]);
    }
    KIVO_SAME(groundSpeed);
    KIVO_SAME(trueAirspeed);
    KIVO_SAME(tacanChannel);
    KIVO_SAME(tacanAirToAir);
    KIVO_SAME(tacanBandX);
#undef KIVO_SAME
}

TEST(NetworkMessages, FloatsTravelAsBigEndianBitPatterns) {
    sf::Packet packet;
    putFloat(packet, 1.0f);
    putFloat(packet, -2.5f);
    putFloat(packet, 1e-45f);
    // 1.0 is 3F800000 and -2.5 is C0200000. 1e-45 rounds to the smallest subnormal, whose only set
    // bit is the lowest, so a sender that flushed such values to zero would be caught.
    EXPECT_EQ(bytesOf(packet), (Bytes{0x3F, 0x80, 0, 0, 0xC0, 0x20, 0, 0, 0, 0, 0, 0x01}));
    float a = 0, b = 0, c = 0, untouched = 7.0f;
    ASSERT_TRUE(getFloat(packet, a) && getFloat(packet, b) && getFloat(packet, c));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, -2.5f);
    EXPECT_EQ(c, 1e-45f);
    // The twelve bytes are used up, so the fourth read fails and must not write to its target.
    EXPECT_FALSE(getFloat(packet, untouched));
    EXPECT_EQ(untouched, 7.0f);
}

TEST(NetworkMessages, PacketValueHelpersCheckLengths) {
    sf::Packet packet;
    putText(packet, "QUIT");
    putText(packet, "QUIT");
    std::string text = "old";
    // A limit of 3 refuses the four letters of QUIT. The refusal leaves the packet at the start of
    // a text, so the next call, with a limit of 4, succeeds.
    EXPECT_FALSE(getText(packet, text, 3));
    EXPECT_EQ(text, "old");
    ASSERT_TRUE(getText(packet, text, 4));
    EXPECT_EQ(text, "QUIT");

    // The length claims 4294967295 bytes while a single one follows. It must be refused by its
    // value and not used to size a string.
    Bytes liar = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    sf::Packet lying = packetOf(liar);
    EXPECT_FALSE(getText(lying, text, 1000));
    EXPECT_EQ(text, "QUIT");
}

TEST(NetworkMessages, FullFlightDataRoundTripsWithTheLocalConversionsValues) {
    Areas areas;
    // STPT fills columns 8 to 11 and the number goes to columns 14 and 15. The steerpoint is kept
    // counted from zero, so 99 on the display becomes 98 in the record.
    std::memcpy(areas.a1.dedLines[0], dedLine(8, "STPT").c_str(), dedLineLength);
    std::memcpy(areas.a1.dedLines[0] + 14, "99", 2);
    DedScrapeState serverState;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, serverState);
    // The fixed size already includes the text's length field, so a text of seven characters adds
    // exactly seven bytes.
    EXPECT_EQ(packet.getDataSize(), flightDataFixedBytes + std::strlen("U 1 2 3"));
    EXPECT_EQ(bytesOf(packet)[0], 1);

    // The local conversion gets a scrape state of its own, so it cannot lean on what the server's
    // conversion found.
    DedScrapeState localState;
    FlightDataRecord want;
    convertFlightData(want, areas.a1, areas.a2, localState);
    EXPECT_EQ(want.currentSteerpoint, 98);
    FlightDataRecord got;
    // dataValid is not part of the message. It is set beforehand to show that reading leaves it
    // alone.
    got.dataValid = true;
    ASSERT_TRUE(readFlightData(packet, got));
    expectSameRecord(want, got, false);
    EXPECT_FLOAT_EQ(got.bearingToBeacon, 10.0f);
    EXPECT_TRUE(got.dataValid);
}

TEST(NetworkMessages, EmptyRwrTextGivesTheFixedSizeAndAFreshServerSendsNoSteerpoint) {
    Areas areas;
    areas.a2.rwrInfo[0] = 0;
    DedScrapeState serverState;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, serverState);
    ASSERT_EQ(packet.getDataSize(), flightDataFixedBytes);
    const Bytes bytes = bytesOf(packet);
    // An empty text still sends its length, as four zero bytes. The steerpoint below is FFFFFFFF,
    // which is -1, because the blank DED lines gave the new scrape state nothing to find.
    EXPECT_EQ(Bytes(bytes.begin() + rwrTextOffset, bytes.begin() + rwrTextOffset + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + steerpointOffset, bytes.begin() + steerpointOffset + 4),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // posNorth, the first item, is word 0 of area 1: 1.5f.
    EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 5), (Bytes{0x3F, 0xC0, 0, 0}));
}

// The float runs of the full form read straight from area 1, by their offset in the area; 0 marks a
// converted item and is skipped.
TEST(NetworkMessages, FloatItemsLieInTableOrder) {
    // The 15 entries start at byte 1 and end at 1 + 15 * 4 = 61, where the one-byte hsiFromFlag
    // lies. The 18 entries of the second run lead from 62 to 134 in the same way, up to hsiToFlag.
    // posNorth has the area offset 0 and is skipped with the converted items; the test before this
    // one compares its bytes.
    const std::size_t firstRun[] = {0x000, 0x004, 0x008, 0x098, 0x09C, 0x764, 0x018, 0x01C,
                                    0,     0x0AC, 0x0BC, 0x0B0, 0x0C0, 0x0C4, 0x0B4};
    const std::size_t secondRun[] = {0x058, 0x050, 0x048, 0x04C, 0x760, 0x0C8, 0x034, 0x03C, 0x030,
                                     0x044, 0x068, 0x064, 0,     0,     0x02C, 0x054, 0x060, 0x768};
    Areas areas;
    DedScrapeState state;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, state);
    const Bytes bytes = bytesOf(packet);
    const auto expectRun = [&](std::size_t wire, const auto& offsets) {
        for (const std::size_t offset : offsets) {
            if (offset != 0) {
                Bytes want(4);
                putBigEndian(want, 0,
                             *reinterpret_cast<const std::uint32_t*>(
                                 reinterpret_cast<const unsigned char*>(&areas.a1) + offset));
                EXPECT_EQ(Bytes(bytes.begin() + wire, bytes.begin() + wire + 4), want) << std::hex << offset;
            }
            // Advances for skipped entries too, since a converted item also takes four bytes on
            // the wire.
            wire += 4;
        }
    };
    expectRun(1, firstRun);
    // hsiBits is 0x10000, which sets only the from flag, so this byte is 1 and the to flag further
    // on is 0.
    EXPECT_EQ(bytes[61], 1) << "hsiFromFlag";
    expectRun(62, secondRun);
    EXPECT_EQ(bytes[134], 0) << "hsiToFlag";
}

TEST(NetworkMessages, AnUnterminatedRwrTextSendsItsFull512Bytes) {
    Areas areas;
    // With no zero in the array the sender has to stop at the array's size. The receiver keeps 511
    // characters, because its own array of the same size needs the last byte for a terminator.
    std::memset(areas.a2.rwrInfo, 'r', sizeof areas.a2.rwrInfo);
    DedScrapeState serverState;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, serverState);
    EXPECT_EQ(packet.getDataSize(), flightDataFixedBytes + maxRwrTextBytes);
    FlightDataRecord got;
    ASSERT_TRUE(readFlightData(packet, got));
    EXPECT_EQ(std::string(got.rwrInfo), std::string(511, 'r'));
}

// The fold is a remainder by 360 that keeps the sign, so -370 becomes -10 and not 350. Values
// already inside the circle, such as 359.5, pass unchanged.
TEST(NetworkMessages, BeaconBearingFoldsWithTheSignOfTheValue) {
    const struct {
        float simulator;
        float wire;
    } cases[] = {{370, 10}, {720, 0}, {360, 0}, {-10, -10}, {-370, -10}, {359.5f, 359.5f}};
    for (const auto& c : cases) {
        Areas areas;
        areas.a1.bearingToBeacon = c.simulator;
        DedScrapeState state;
        sf::Packet packet;
        buildFlightDataMessage(packet, areas.a1, areas.a2, state);
        FlightDataRecord got;
        ASSERT_TRUE(readFlightData(packet, got));
        EXPECT_FLOAT_EQ(got.bearingToBeacon, c.wire) << c.simulator;
    }
}

TEST(NetworkMessages, LongRwrTextIsCutAndTheItemsAfterItStillRead) {
    Areas areas;
    areas.a2.rwrInfo[0] = 0;
    DedScrapeState state;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, state);
    Bytes bytes = bytesOf(packet);
    // Builds the message by hand from the bytes up to and including the text length, a new length
    // of 600, 600 letters, and the original tail. The reader has to consume all 600 although it
    // stores 511, or trimPitch would be taken from the letters.
    Bytes longer(bytes.begin(), bytes.begin() + rwrTextOffset + 4);
    putBigEndian(longer, rwrTextOffset, 600);
    longer.insert(longer.end(), 600, 'x');
    longer.insert(longer.end(), bytes.begin() + trimPitchOffset, bytes.end());

    FlightDataRecord got;
    ASSERT_TRUE(readFlightData(packetOf(longer), got));
    EXPECT_EQ(std::string(got.rwrInfo), std::string(511, 'x'));
    EXPECT_EQ(got.trimPitch, areas.a1.trimPitch);
    EXPECT_EQ(got.tacanChannel, INT_MIN);
    EXPECT_FALSE(got.tacanBandX);

    // A short text keeps what rwrInfo held behind its terminator.
    buildFlightDataMessage(packet, areas.a1, areas.a2, state);
    bytes = bytesOf(packet);
    Bytes shortText(bytes.begin(), bytes.begin() + rwrTextOffset + 4);
    putBigEndian(shortText, rwrTextOffset, 2);
    shortText.push_back('a');
    shortText.push_back('b');
    shortText.insert(shortText.end(), bytes.begin() + trimPitchOffset, bytes.end());
    ASSERT_TRUE(readFlightData(packetOf(shortText), got));
    EXPECT_STREQ(got.rwrInfo, "ab");
    // "ab" and its terminator use indices 0 to 2. From index 3 on, the letters of the earlier long
    // text remain, so the reader neither clears the array nor writes past the terminator.
    EXPECT_EQ(got.rwrInfo[3], 'x');
    EXPECT_EQ(got.rwrInfo[510], 'x');
}

TEST(NetworkMessages, LightFormIsThirteenLiteralBytes) {
    Areas areas;
    sf::Packet packet;
    // A leftover byte shows that the builder empties the packet before it writes.
    putU8(packet, 99);
    ASSERT_TRUE(buildLightsMessage(packet, &areas.a1));
    // One kind byte and three words make 13 bytes. The kind is 1, the same as in the full form, so
    // a receiver cannot tell the two forms apart by it and has to know which one it asked for.
    EXPECT_EQ(bytesOf(packet), (Bytes{1, 0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0}));
    std::uint32_t b1 = 5, b2 = 5, b3 = 5;
    ASSERT_TRUE(readLightsMessage(packet, b1, b2, b3));
    EXPECT_EQ(b1, 1u);
    EXPECT_EQ(b2, 0x80000000u);
    EXPECT_EQ(b3, 0u);

    // Without an area the builder returns false and leaves an empty packet, so no old contents can
    // be sent by mistake.
    EXPECT_FALSE(buildLightsMessage(packet, nullptr));
    EXPECT_EQ(packet.getDataSize(), 0u);
    EXPECT_FALSE(readLightsMessage(packetOf({1, 0, 0, 0, 1}), b1, b2, b3));
    EXPECT_EQ(b1, 1u);
}

TEST(NetworkMessages, BrokenFlightDataLeavesTheRecordAsItWas) {
    Areas areas;
    areas.a2.rwrInfo[0] = 0;
    DedScrapeState state;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, state);
    const Bytes good = bytesOf(packet);
    // Each case spoils one thing in a fresh copy of the good packet. 700 bytes end between the RWR
    // count at 163 and the text at 1318. The limits are tried just outside: 41 contacts, and
    // steerpoints 99 and -11, where 98 and -10 are accepted elsewhere in these tests.
    const struct {
        const char* name;
        std::function<void(Bytes&)> breakIt;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"one byte short", [](Bytes& b) { b.pop_back(); }},
        {"kind only", [](Bytes& b) { b.resize(1); }},
        {"ends inside the RWR arrays", [](Bytes& b) { b.resize(700); }},
        {"stray byte", [](Bytes& b) { b.push_back(0); }},
        {"other kind", [](Bytes& b) { b[0] = 4; }},
        {"RWR count 41", [](Bytes& b) { putBigEndian(b, rwrCountOffset, 41); }},
        {"RWR count -1", [](Bytes& b) { putBigEndian(b, rwrCountOffset, 0xFFFFFFFFu); }},
        {"RWR text longer than the packet", [](Bytes& b) { putBigEndian(b, rwrTextOffset, 0xFFFFFFFFu); }},
        {"RWR text one past the end", [](Bytes& b) { putBigEndian(b, rwrTextOffset, 83); }},
        {"steerpoint 99", [](Bytes& b) { putBigEndian(b, steerpointOffset, 99); }},
        {"steerpoint -11",
         [](Bytes& b) { putBigEndian(b, steerpointOffset, static_cast<std::uint32_t>(-11)); }},
    };

    FlightDataRecord before;
    Areas other;
    // Gives the earlier record another posNorth than the good packet holds. Together with its
    // different RWR text this shows up a reader that stores items before it has checked the whole
    // message.
    other.a1.x = -1.0f;
    DedScrapeState otherState;
    sf::Packet first;
    buildFlightDataMessage(first, other.a1, other.a2, otherState);
    ASSERT_TRUE(readFlightData(first, before));
    // The text "U 1 2 3" ends at index 7, so these marks lie behind its terminator. The memcmp in
    // the loop would notice a write there that a string comparison misses.
    std::memset(before.rwrInfo + 10, 'k', 100);
    for (const auto& c : cases) {
        Bytes broken = good;
        c.breakIt(broken);
        FlightDataRecord record = before;
        EXPECT_FALSE(readFlightData(packetOf(broken), record)) << c.name;
        SCOPED_TRACE(c.name);
        expectSameRecord(before, record);
        EXPECT_EQ(std::memcmp(record.rwrInfo, before.rwrInfo, sizeof record.rwrInfo), 0);
    }

    // The limits themselves are accepted.
    Bytes edge = good;
    // Zero contacts and steerpoint -10 are the lowest accepted values, the other side of the cases
    // above.
    putBigEndian(edge, rwrCountOffset, 0);
    putBigEndian(edge, steerpointOffset, static_cast<std::uint32_t>(-10));
    FlightDataRecord record;
    ASSERT_TRUE(readFlightData(packetOf(edge), record));
    EXPECT_EQ(record.rwrObjectCount, 0);
    EXPECT_EQ(record.currentSteerpoint, -10);
}

TEST(NetworkMessages, ServerClampsTheSimulatorsRwrCount) {
    Areas areas;
    // A receiver refuses a message whose count exceeds the slots. The server therefore cuts 1000
    // down to rwrContactSlots, so that one odd count does not cost the client the whole record.
    areas.a1.rwrObjectCount = 1000;
    DedScrapeState state;
    sf::Packet packet;
    buildFlightDataMessage(packet, areas.a1, areas.a2, state);
    FlightDataRecord got;
    ASSERT_TRUE(readFlightData(packet, got));
    EXPECT_EQ(got.rwrObjectCount, rwrContactSlots);
}

TEST(NetworkMessages, HandshakesNameTheirConnection) {
    // Kind -1 stands for the full form: all flight data or the whole texture. Kind 0 means lights
    // only on a flight connection, but on a texture connection 0 to 5 select one display, in the
    // order of handshakeDisplayRects.
    const struct {
        const char* text;
        bool texture;
        int kind;
    } cases[] = {{"FLIGHTDATA", false, -1}, {"LIGHTFLIGHTDATA", false, 0},
                 {"TEXTURE", true, -1},     {"LeftMFD", true, 0},
                 {"RightMFD", true, 1},     {"HUD", true, 2},
                 {"RWR", true, 3},          {"PFD", true, 4},
                 {"DED", true, 5}};
    for (const auto& c : cases) {
        sf::Packet packet;
        buildHandshake(packet, c.text);
        // 77 is no valid kind, so a decoder that left the field unset would be noticed.
        Handshake handshake{false, 77};
        ASSERT_TRUE(decodeHandshake(packet, handshake)) << c.text;
        EXPECT_EQ(handshake.texture, c.texture) << c.text;
        EXPECT_EQ(handshake.kind, c.kind) << c.text;
    }
    EXPECT_EQ(handshakeDisplayRects[0], RttDisplay::mfdleft);
    EXPECT_EQ(handshakeDisplayRects[5], RttDisplay::ded);

    // The cases are an empty packet, an incomplete length, a length of 4 with three letters, a
    // byte left over after the text, lower case letters, a zero inside the counted text, and a
    // length far beyond the packet. Names must match exactly, in case and in length.
    const Bytes broken[] = {{},
                            {0, 0, 0},
                            {0, 0, 0, 4, 'H', 'U', 'D'},
                            {0, 0, 0, 3, 'H', 'U', 'D', 0},
                            {0, 0, 0, 3, 'h', 'u', 'd'},
                            {0, 0, 0, 4, 'H', 'U', 'D', 0},
                            {0xFF, 0xFF, 0xFF, 0xFF, 'H'}};
    for (const Bytes& bytes : broken) {
        Handshake handshake{false, 77};
        EXPECT_FALSE(decodeHandshake(packetOf(bytes), handshake)) << bytes.size();
        EXPECT_EQ(handshake.kind, 77);
    }
    sf::Packet huge;
    buildHandshake(huge, std::string(maxHandshakeBytes + 1, 'A'));
    Handshake handshake;
    EXPECT_FALSE(decodeHandshake(huge, handshake));
}

TEST(NetworkMessages, StatusTexts) {
    sf::Packet packet;
    buildStatusMessage(packet, statusQuit);
    // The kind byte 4 comes first, then the length 4, then the letters without a terminator.
    EXPECT_EQ(bytesOf(packet), (Bytes{4, 0, 0, 0, 4, 'Q', 'U', 'I', 'T'}));
    std::string text;
    ASSERT_TRUE(decodeStatusMessage(packet, text));
    EXPECT_EQ(text, "QUIT");

    // A text of exactly maxStatusBytes is accepted; the one a byte longer further down is refused.
    buildStatusMessage(packet, std::string(maxStatusBytes, 'u'));
    ASSERT_TRUE(decodeStatusMessage(packet, text));
    EXPECT_EQ(text.size(), maxStatusBytes);

    // Set anew so that the three refusals below, for an overlong text, a missing letter and a
    // wrong kind, can be seen to leave it alone.
    text = "UI";
    buildStatusMessage(packet, std::string(maxStatusBytes + 1, 'u'));
    EXPECT_FALSE(decodeStatusMessage(packet, text));
    EXPECT_FALSE(decodeStatusMessage(packetOf({4, 0, 0, 0, 4, 'Q', 'U', 'I'}), text));
    EXPECT_FALSE(decodeStatusMessage(packetOf({3, 0, 0, 0, 2, 'U', 'I'}), text));
    EXPECT_EQ(text, "UI");
}

TEST(NetworkMessages, MissionHeaderCarriesAPlainTheaterName) {
    sf::Packet packet;
    buildMissionHeader(packet, {"Korea KTO", INT_MIN, INT_MAX});
    MissionHeader header;
    ASSERT_TRUE(decodeMissionHeader(packet, header));
    EXPECT_EQ(header.theater, "Korea KTO");
    EXPECT_EQ(header.bullseyeX, INT_MIN);
    EXPECT_EQ(header.bullseyeY, INT_MAX);

    // Both ends of the permitted length are valid, including a theater without a name.
    for (const std::string& name : {std::string(), std::string(maxTheaterBytes, 't')}) {
        buildMissionHeader(packet, {name, 1, 2});
        ASSERT_TRUE(decodeMissionHeader(packet, header)) << name;
        EXPECT_EQ(header.theater, name);
    }

    // A theater name has to be a single plain path component, so dot names and both kinds of slash
    // are refused. The name with a zero inside is built with an explicit length, since a plain
    // literal would end at the zero.
    const std::string badNames[] = {"..",
                                    ".",
                                    "../etc",
                                    "Korea/KTO",
                                    "Korea\\KTO",
                                    std::string("Ko\0rea", 6),
                                    std::string(maxTheaterBytes + 1, 't')};
    for (const std::string& name : badNames) {
        MissionHeader kept{"Balkans", 3, 4};
        buildMissionHeader(packet, {name, 1, 2});
        EXPECT_FALSE(decodeMissionHeader(packet, kept)) << name;
        EXPECT_EQ(kept.theater, "Balkans");
        EXPECT_EQ(kept.bullseyeX, 3);
    }
    buildMissionHeader(packet, {"Israel", 1, 2});
    Bytes shortHeader = bytesOf(packet);
    // Cuts the last byte of bullseyeY. The header must be refused as a whole, with the theater and
    // bullseyeX that did arrive not stored either.
    shortHeader.pop_back();
    MissionHeader kept{"Balkans", 3, 4};
    EXPECT_FALSE(decodeMissionHeader(packetOf(shortHeader), kept));
    EXPECT_EQ(kept.bullseyeY, 4);
}

TEST(NetworkMessages, TrainPacketsRoundTripAtTheirLimits) {
    sf::Packet packet;
    // Slots run from -1 to trainSteerpoints - 1. The packet is five words of four bytes, 20 in
    // all, so these items carry no kind byte and the receiver has to know from their order what
    // comes next.
    for (const std::int32_t slot : {-1, 0, trainSteerpoints - 1}) {
        buildSteerpointItem(packet, {1e30f, -0.0f, -35000.5f, INT_MAX, slot});
        EXPECT_EQ(packet.getDataSize(), 20u);
        SteerpointItem item;
        ASSERT_TRUE(decodeSteerpointItem(packet, item));
        EXPECT_EQ(item.a, 1e30f);
        // -0.0 compares equal to 0.0, so only the sign bit shows that the bit pattern arrived
        // intact.
        EXPECT_TRUE(std::signbit(item.b));
        EXPECT_EQ(item.altitude, -35000.5f);
        EXPECT_EQ(item.action, INT_MAX);
        EXPECT_EQ(item.slot, slot);
    }

    buildLinePointItem(packet, {12.5f, -3.25f});
    LinePointItem line;
    ASSERT_TRUE(decodeLinePointItem(packet, line));
    EXPECT_EQ(line.a, 12.5f);
    EXPECT_EQ(line.b, -3.25f);

    // The builder cuts the name to nine characters, so "SA-10 GRUMBLE" travels as "SA-10 GRU".
    buildPptItem(packet, {1, 2, 3, "SA-10 GRUMBLE"});
    PptItem ppt;
    ASSERT_TRUE(decodePptItem(packet, ppt));
    EXPECT_EQ(ppt.name, "SA-10 GRU");
    EXPECT_EQ(ppt.c, 3.0f);
    // A sender that does not cut: the receiver keeps the first 9 bytes.
    Bytes longName = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12};
    // Twelve zero bytes for three floats and a length of 12 stand before the letters. The decoder
    // has to read all twelve and keep nine, and must not take the longer name for an error.
    for (char c : std::string("ABCDEFGHIJKL")) {
        longName.push_back(static_cast<unsigned char>(c));
    }
    ASSERT_TRUE(decodePptItem(packetOf(longName), ppt));
    EXPECT_EQ(ppt.name, "ABCDEFGHI");

    std::int32_t floor = 0;
    buildIntegerItem(packet, 14000);
    ASSERT_TRUE(decodeIntegerItem(packet, floor));
    EXPECT_EQ(floor, 14000);
    float bingo = 1;
    buildFloatItem(packet, 0.0f);
    ASSERT_TRUE(decodeFloatItem(packet, bingo));
    EXPECT_EQ(bingo, 0.0f);

    buildBriefingRowItem(packet, {briefingFillerValue, "12:34:56:78"});
    BriefingRowItem row;
    ASSERT_TRUE(decodeBriefingRowItem(packet, row));
    EXPECT_EQ(row.value, -999.0f);
    // The time text is cut to eight characters, which drops the last ":78".
    EXPECT_EQ(row.time, "12:34:56");
    EXPECT_EQ(trainPackets, 86);
}

TEST(NetworkMessages, BrokenTrainPacketsAreRejected) {
    sf::Packet packet;
    SteerpointItem kept{1, 2, 3, 4, 5};
    // The values just outside the accepted range of slots, and the lowest integer.
    for (const std::int32_t slot : {-2, trainSteerpoints, INT_MIN}) {
        buildSteerpointItem(packet, {9, 9, 9, 9, slot});
        EXPECT_FALSE(decodeSteerpointItem(packet, kept)) << slot;
    }
    buildSteerpointItem(packet, {9, 9, 9, 9, 0});
    Bytes bytes = bytesOf(packet);
    bytes.pop_back();
    EXPECT_FALSE(decodeSteerpointItem(packetOf(bytes), kept));
    EXPECT_EQ(kept.slot, 5);
    EXPECT_EQ(kept.a, 1.0f);

    PptItem ppt{1, 1, 1, "kept"};
    // The name claims five bytes and one follows; the next packet ends before its third float.
    // Neither may change the item.
    EXPECT_FALSE(decodePptItem(packetOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 'a'}), ppt));
    EXPECT_FALSE(decodePptItem(packetOf({0, 0, 0, 0, 0, 0, 0, 0}), ppt));
    EXPECT_EQ(ppt.name, "kept");

    BriefingRowItem row{1, "kept"};
    EXPECT_FALSE(decodeBriefingRowItem(packetOf({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), row));
    EXPECT_EQ(row.time, "kept");

    LinePointItem line{4, 4};
    // Two floats need exactly eight bytes, so seven and nine are both refused. A byte too many is
    // treated as an error just like a missing one.
    EXPECT_FALSE(decodeLinePointItem(packetOf({0, 0, 0, 0, 0, 0, 0}), line));
    EXPECT_FALSE(decodeLinePointItem(packetOf({0, 0, 0, 0, 0, 0, 0, 0, 0}), line));
    EXPECT_EQ(line.a, 4.0f);
    std::int32_t integer = 8;
    float value = 8;
    EXPECT_FALSE(decodeIntegerItem(packetOf({0, 0, 1}), integer));
    EXPECT_FALSE(decodeFloatItem(packetOf({}), value));
    EXPECT_EQ(integer, 8);
    EXPECT_EQ(value, 8.0f);
}

TextureInfo wholeTextureInfo(int size) {
    TextureInfo info;
    info.size = size;
    // Display i gets left i and top 2i, with a size that ends exactly at the texture's right and
    // bottom edges. At size 512, display 3 has 3, 6, 509, 506. No two rectangles are equal, and
    // none needs clipping.
    for (int i = 0; i < rttDisplayCount; ++i) {
        info.rects[4 * i] = i;
        info.rects[4 * i + 1] = 2 * i;
        info.rects[4 * i + 2] = size - i;
        info.rects[4 * i + 3] = size - 2 * i;
    }
    return info;
}

TEST(NetworkMessages, TextureInfoRoundTripsClipsRectanglesAndRejectsBadSizes) {
    sf::Packet packet;
    const TextureInfo info = wholeTextureInfo(maxRttTextureSize);
    buildTextureInfoMessage(packet, info);
    // One kind byte, four bytes of size and nine rectangles of 16 bytes make 149.
    EXPECT_EQ(packet.getDataSize(), 149u);
    TextureInfo got;
    ASSERT_TRUE(decodeTextureInfo(packet, got));
    EXPECT_EQ(got.size, maxRttTextureSize);
    EXPECT_EQ(got.rects, info.rects);

    const struct {
        const char* name;
        std::function<void(TextureInfo&)> breakIt;
    } badSizes[] = {
        {"size 0", [](TextureInfo& i) { i.size = 0; }},
        {"size above the limit", [](TextureInfo& i) { i.size = maxRttTextureSize + 1; }},
        {"negative size", [](TextureInfo& i) { i.size = -4; }},
    };
    // A bad size rejects the whole message, while a bad rectangle is only corrected, as the next
    // cases show. The old info has to remain, size and rectangles alike.
    for (const auto& c : badSizes) {
        TextureInfo broken = wholeTextureInfo(512);
        c.breakIt(broken);
        buildTextureInfoMessage(packet, broken);
        TextureInfo kept = wholeTextureInfo(64);
        EXPECT_FALSE(decodeTextureInfo(packet, kept)) << c.name;
        EXPECT_EQ(kept.size, 64) << c.name;
        EXPECT_EQ(kept.rects, wholeTextureInfo(64).rects) << c.name;
    }

    // A rectangle beyond the texture is clipped to it (or emptied); the other eight stay as sent.
    const struct {
        const char* name;
        int display;
        sf::IntRect sent;
        sf::IntRect kept;
    } outside[] = {
        {"wider than the texture", 8, {8, 16, 505, 496}, {8, 16, 504, 496}},
        {"lower than the texture", 3, {3, 6, 509, 507}, {3, 6, 509, 506}},
        {"negative left", 0, {-1, 0, 512, 512}, {0, 0, 511, 512}},
        {"negative height", 5, {5, 10, 507, -1}, {}},
        {"wholly outside", 2, {600, 4, 10, 10}, {}},
        {"overflowing sum", 7, {INT_MAX, 14, 505, 498}, {}},
        {"huge width", 1, {1, 2, INT_MAX, 510}, {1, 2, 511, 510}},
    };
    // Left 8 and width 505 reach 513, so the width becomes 504. A left edge of -1 moves to 0 and
    // costs one column, giving 511. INT_MAX + 505 does not fit an int, and neither does 1 +
    // INT_MAX, so edges must be added in a wider type or compared without the sum. Rectangles with
    // nothing left become all zeros.
    for (const auto& c : outside) {
        TextureInfo sent = wholeTextureInfo(512);
        const int at = 4 * c.display;
        sent.rects[at] = c.sent.left;
        sent.rects[at + 1] = c.sent.top;
        sent.rects[at + 2] = c.sent.width;
        sent.rects[at + 3] = c.sent.height;
        buildTextureInfoMessage(packet, sent);
        TextureInfo decoded;
        ASSERT_TRUE(decodeTextureInfo(packet, decoded)) << c.name;
        EXPECT_EQ(decoded.size, 512) << c.name;
        // Only the altered display differs from the full set, so the comparison also shows that
        // its neighbours were not touched.
        TextureInfo expected = wholeTextureInfo(512);
        expected.rects[at] = c.kept.left;
        expected.rects[at + 1] = c.kept.top;
        expected.rects[at + 2] = c.kept.width;
        expected.rects[at + 3] = c.kept.height;
        EXPECT_EQ(decoded.rects, expected.rects) << c.name;
    }

    buildTextureInfoMessage(packet, wholeTextureInfo(512));
    Bytes bytes = bytesOf(packet);
    // Tries 148 bytes, and after the two added zeros 150, one on each side of the exact length.
    bytes.pop_back();
    EXPECT_FALSE(decodeTextureInfo(packetOf(bytes), got));
    bytes.push_back(0);
    bytes.push_back(0);
    EXPECT_FALSE(decodeTextureInfo(packetOf(bytes), got));
    EXPECT_EQ(got.size, maxRttTextureSize);
}

// A picture with flat areas and detail, like a cockpit's displays.
Bytes picture(int size) {
    Bytes pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            // The first two bytes repeat every 256 pixels, so they cannot tell x from x + 256 in a
            // picture of 512. This one can: 256 * 7 is 1792, which modulo 251 leaves a difference
            // of 35.
            p[2] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
            p[3] = 255;
        }
    }
    return pixels;
}

TEST(NetworkMessages, WholeTextureFrameDecompressesToThePicture) {
    const int size = 256;
    const Bytes pixels = picture(size);
    TextureMessageBuilder builder;
    sf::Packet packet;
    ASSERT_TRUE(builder.buildWhole(packet, pixels.data(), pixels.size(), size));
    EXPECT_EQ(messageKind(packet), MessageKind::texture);
    EXPECT_LE(packet.getDataSize(), maxTexturePacketBytes(size));

    Bytes out(pixels.size());
    // The result is the number of bytes written, and -1 stands for failure.
    EXPECT_EQ(decodeTextureMessage(packet, out.data(), static_cast<int>(out.size())),
              static_cast<int>(out.size()));
    EXPECT_EQ(out, pixels);

    // The receiver's buffer bounds the write.
    Bytes small(pixels.size() / 2);
    // A buffer of half the size has to give -1, not a partly filled picture reported as success.
    EXPECT_EQ(decodeTextureMessage(packet, small.data(), static_cast<int>(small.size())), -1);
    Bytes broken = bytesOf(packet);
    broken.resize(broken.size() / 2);
    EXPECT_EQ(decodeTextureMessage(packetOf(broken), out.data(), static_cast<int>(out.size())), -1);
    broken = bytesOf(packet);
    broken[0] = 6;
    EXPECT_EQ(decodeTextureMessage(packetOf(broken), out.data(), static_cast<int>(out.size())), -1);
    EXPECT_EQ(decodeTextureMessage(packetOf({3}), out.data(), static_cast<int>(out.size())), -1);

    // The pixel buffer must hold size * size * 4 bytes, 262144 here, so one byte less is refused
    // before any pixel is read. Failure also empties the packet, so an older frame cannot go out
    // again.
    EXPECT_FALSE(builder.buildWhole(packet, pixels.data(), pixels.size() - 1, size));
    EXPECT_EQ(packet.getDataSize(), 0u);
    EXPECT_FALSE(builder.buildWhole(packet, pixels.data(), pixels.size(), maxRttTextureSize + 1));
    EXPECT_FALSE(builder.buildWhole(packet, pixels.data(), pixels.size(), 0));
}

TEST(NetworkMessages, CropFramesCarryTheRectangleRowByRow) {
    const int size = 512;
    const Bytes pixels = picture(size);
    TextureMessageBuilder builder;
    sf::Packet packet;

    // A large block, a small one at odd positions, one that touches the right and bottom edges,
    // and a single row of full width.
    const sf::IntRect rects[] = {
        {0, 0, 256, 256}, {3, 5, 10, 7}, {size - 9, size - 4, 9, 4}, {0, 0, size, 1}};
    for (const sf::IntRect& rect : rects) {
        ASSERT_TRUE(builder.buildCrop(packet, pixels.data(), pixels.size(), size, rect));
        Bytes want;
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            // For the rectangle 3, 5, 10, 7 the first row starts at (5 * 512 + 3) * 4 = 10252 and
            // takes 40 bytes. Seven such rows are joined without gaps into 280 bytes.
            const auto row = pixels.begin() + (static_cast<std::ptrdiff_t>(y) * size + rect.left) * 4;
            want.insert(want.end(), row, row + rect.width * 4);
        }
        // The buffer is 64 bytes larger than needed, so the result must be the length of the
        // picture and not the size of the buffer.
        Bytes out(want.size() + 64, 0xEE);
        EXPECT_EQ(decodeTextureMessage(packet, out.data(), static_cast<int>(out.size())),
                  static_cast<int>(want.size()));
        out.resize(want.size());
        EXPECT_EQ(out, want) << rect.left << "," << rect.top;
    }
    ASSERT_TRUE(builder.buildCrop(packet, pixels.data(), pixels.size(), size, {0, 0, 256, 256}));
    // 256 * 256 * 4 is exactly 262144, so a buffer with no byte to spare must be enough.
    Bytes out(262144);
    EXPECT_EQ(decodeTextureMessage(packet, out.data(), static_cast<int>(out.size())), 262144);

    // An empty rectangle is a valid frame of zero bytes. Its result 0 is distinct from the failure
    // value -1, and a null target is accepted with size 0.
    ASSERT_TRUE(builder.buildCrop(packet, pixels.data(), pixels.size(), size, {10, 10, 0, 0}));
    EXPECT_EQ(decodeTextureMessage(packet, nullptr, 0), 0);

    // Column 503 plus width 10 ends at 513, row 512 is one past the last, and the third starts at
    // -1. Unlike the rectangles in a received texture info, these are refused and not clipped.
    for (const sf::IntRect& outside :
         {sf::IntRect(size - 9, 0, 10, 1), sf::IntRect(0, size, 1, 1), sf::IntRect(-1, 0, 4, 4)}) {
        EXPECT_FALSE(builder.buildCrop(packet, pixels.data(), pixels.size(), size, outside));
        EXPECT_EQ(packet.getDataSize(), 0u);
    }
}

TEST(NetworkMessages, PacketLimitsFollowTheTextureSize) {
    // The limit is the kind byte plus the largest output LZ4 can produce for 2048 * 2048 * 4 bytes
    // of pixels, which allows for pictures that grow when compressed. Sizes that buildWhole
    // refuses give 0.
    EXPECT_EQ(maxTexturePacketBytes(2048), 1u + static_cast<std::size_t>(LZ4_compressBound(2048 * 2048 * 4)));
    EXPECT_EQ(maxTexturePacketBytes(), maxTexturePacketBytes(maxRttTextureSize));
    EXPECT_EQ(maxTexturePacketBytes(0), 0u);
    EXPECT_EQ(maxTexturePacketBytes(maxRttTextureSize + 1), 0u);
    // The limit for flight packets must admit the longest full form, the one with an unterminated
    // RWR text.
    EXPECT_GE(maxFlightPacketBytes, flightDataFixedBytes + maxRwrTextBytes);
}

} // namespace
