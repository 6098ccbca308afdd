/*
 * Gives the simulator's shared-memory areas a C++ shape, so that a mapped address can be cast to a
 * struct and its fields read in place, without parsing. SimulatorAreas opens the areas by the
 * names given here, passes the struct sizes along and does the cast. The position of a field is
 * therefore the contract: reserved members fill the bytes between named ones, and the assertions
 * at the end stop the build when an edit moves one of the checked fields.
 */
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The simulator's shared-memory areas as it lays them out: little-endian, 4-byte aligned, read at fixed
// offsets. Only the fields this program uses are named; the rest is kept as reserved bytes.

static_assert(std::endian::native == std::endian::little, "the simulator's areas are little-endian");

// These counts are array bounds inside SimFlightData, so changing one moves the fields behind the
// array and breaks the assertions below.
inline constexpr int dedLineCount = 5;
inline constexpr int dedLineLength = 26;
inline constexpr int rwrContactSlots = 40;

// "FalconSharedMemoryArea".
struct SimFlightData {
    float x; // north, feet
    float y; // east, feet
    float z; // down, feet
    float xDot;
    float yDot;
    float zDot;
    float alpha;
    float beta;
    // The number in a reserved member's name is its own byte offset: eight floats come before this
    // one, and 8 * 4 = 32 = 0x020.
    float reserved0x020;
    float pitch; // radians
    float roll;
    float yaw;
    float mach;
    float kias;
    float vt; // true airspeed, feet per second
    float gs;
    float reserved0x040;
    float nozzlePos;
    float internalFuel;
    float externalFuel;
    float fuelFlow;
    float rpm;
    float ftit;
    float reserved0x05C;
    float speedBrake;
    float epuFuel;
    float oilPressure;
    std::uint32_t lightBits;
    float reserved0x070[3];
    std::uint32_t lightBits2;
    std::uint32_t lightBits3;
    float chaffCount;
    float flareCount;
    float reserved0x08C[3];
    float ilsHorizontalBar;
    float ilsVerticalBar;
    float reserved0x0A0[3];
    float courseDeviation;
    float desiredCourse;
    float distanceToBeacon;
    float bearingToBeacon;
    float currentHeading;
    float desiredHeading;
    float deviationLimit;
    float halfDeviationLimit;
    float reserved0x0CC[4];
    float trimPitch;
    float trimRoll;
    float trimYaw;
    std::uint32_t hsiBits;
    // Five lines of 26 characters take 130 bytes, or 0x82, so the first block runs from 0x0EC to
    // 0x16E and the second from there to 0x1F0. char needs no alignment, hence no gap between
    // them.
    char dedLines[dedLineCount][dedLineLength];
    char dedInverse[dedLineCount][dedLineLength];
    // Sized as the difference of two offsets, 0x104 or 260 bytes, which puts tacanChannel at
    // 0x2F4.
    unsigned char reserved0x1F0[0x2F4 - 0x1F0];
    std::int32_t tacanChannel;
    std::int32_t reserved0x2F8;
    std::int32_t rwrObjectCount;
    // Seven arrays of 40 four-byte slots follow one another, each 160 bytes or 0xA0 long: 0x300,
    // 0x3A0, 0x440 and so on up to 0x6C0, with fwdFuel right behind at 0x760.
    std::int32_t rwrSymbol[rwrContactSlots];
    float rwrBearing[rwrContactSlots];
    std::uint32_t rwrMissileActivity[rwrContactSlots];
    std::uint32_t rwrMissileLaunch[rwrContactSlots];
    std::uint32_t rwrSelected[rwrContactSlots];
    float rwrLethality[rwrContactSlots];
    std::uint32_t rwrNewDetection[rwrContactSlots];
    float fwdFuel;
    float aftFuel;
    float totalFuel;
    unsigned char reserved0x76C[0x780 - 0x76C];
};

// "FalconSharedMemoryArea2".
struct SimFlightData2 {
    float nozzlePos2;
    float rpm2;
    float ftit2;
    float oilPressure2;
    std::uint8_t navMode;
    // Written out rather than left to the compiler: aauz needs a multiple of four, and navMode
    // ends at 0x011. With the gaps named, two structs can be compared byte by byte, as the bridge
    // test does with memcmp.
    std::uint8_t reserved0x011[3];
    float aauz; // barometric altitude, feet, negative upwards
    std::uint8_t tacanInfo;
    std::uint8_t reserved0x019[3];
    std::int32_t altCalReading;
    std::uint32_t altBits;
    std::uint32_t powerBits;
    std::uint32_t blinkBits;
    std::int32_t cmdsMode;
    std::int32_t reserved0x030[2];
    float cabinAltitude;
    float hydPressureA;
    float hydPressureB;
    std::int32_t currentTime;
    // loadTextureRects looks up the cockpit's texture size and rectangles by this number.
    std::int16_t vehicleAcd; // the current aircraft's number
    std::int16_t reserved0x04A;
    std::int32_t reserved0x04C;
    float fuelFlow2;
    char rwrInfo[512];
    float surfacePositions[3];
    unsigned char reserved0x260[0x404 - 0x260];
};

// "FalconIntellivibeSharedMemoryArea".
struct SimIntellivibeData {
    std::uint8_t reserved0x000[14];
    std::uint8_t ejecting;
    // A byte used as a flag: isIn3dCockpit takes any value but 0 as true, and also needs ejecting
    // to be 0.
    std::uint8_t in3dCockpit;
    std::uint8_t reserved0x010[52 - 16];
};

// The areas are found through these names alone, so they must match the simulator's spelling
// exactly.
inline constexpr const char* simFlightDataName = "FalconSharedMemoryArea";
inline constexpr const char* simFlightData2Name = "FalconSharedMemoryArea2";
inline constexpr const char* simIntellivibeName = "FalconIntellivibeSharedMemoryArea";
inline constexpr const char* simTextureName = "FalconTexturesSharedMemoryArea";
// openTexture picks this name instead of simTextureName when the hook is wanted, and sets the
// pixel offset to 0 with it.
inline constexpr const char* hookTextureName = "KIVOFileMappingObject";

// Bytes before the first pixel of the simulator's texture area; the hook's mapping starts with pixels.
inline constexpr int simTextureHeaderBytes = 128;

static_assert(sizeof(SimFlightData) == 1920);
static_assert(offsetof(SimFlightData, xDot) == 0x00C);
static_assert(offsetof(SimFlightData, alpha) == 0x018);
static_assert(offsetof(SimFlightData, pitch) == 0x024);
static_assert(offsetof(SimFlightData, vt) == 0x038);
static_assert(offsetof(SimFlightData, nozzlePos) == 0x044);
static_assert(offsetof(SimFlightData, speedBrake) == 0x060);
static_assert(offsetof(SimFlightData, lightBits) == 0x06C);
static_assert(offsetof(SimFlightData, lightBits2) == 0x07C);
static_assert(offsetof(SimFlightData, chaffCount) == 0x084);
static_assert(offsetof(SimFlightData, ilsHorizontalBar) == 0x098);
static_assert(offsetof(SimFlightData, courseDeviation) == 0x0AC);
static_assert(offsetof(SimFlightData, bearingToBeacon) == 0x0B8);
static_assert(offsetof(SimFlightData, halfDeviationLimit) == 0x0C8);
static_assert(offsetof(SimFlightData, trimPitch) == 0x0DC);
static_assert(offsetof(SimFlightData, hsiBits) == 0x0E8);
static_assert(offsetof(SimFlightData, dedLines) == 0x0EC);
static_assert(offsetof(SimFlightData, dedInverse) == 0x16E);
// Checks the order of the two bounds: two rows of 26 give 0x16E + 0x34 = 0x1A2, while swapped
// bounds would give 0x16E + 10.
static_assert(offsetof(SimFlightData, dedInverse[2]) == 0x1A2);
static_assert(offsetof(SimFlightData, tacanChannel) == 0x2F4);
static_assert(offsetof(SimFlightData, rwrObjectCount) == 0x2FC);
static_assert(offsetof(SimFlightData, rwrSymbol) == 0x300);
static_assert(offsetof(SimFlightData, rwrBearing) == 0x3A0);
static_assert(offsetof(SimFlightData, rwrMissileActivity) == 0x440);
static_assert(offsetof(SimFlightData, rwrMissileLaunch) == 0x4E0);
static_assert(offsetof(SimFlightData, rwrSelected) == 0x580);
static_assert(offsetof(SimFlightData, rwrLethality) == 0x620);
static_assert(offsetof(SimFlightData, rwrNewDetection) == 0x6C0);
static_assert(offsetof(SimFlightData, fwdFuel) == 0x760);
static_assert(offsetof(SimFlightData, totalFuel) == 0x768);

static_assert(sizeof(SimFlightData2) == 1028);
static_assert(offsetof(SimFlightData2, navMode) == 0x010);
static_assert(offsetof(SimFlightData2, aauz) == 0x014);
static_assert(offsetof(SimFlightData2, tacanInfo) == 0x018);
static_assert(offsetof(SimFlightData2, altCalReading) == 0x01C);
static_assert(offsetof(SimFlightData2, altBits) == 0x020);
static_assert(offsetof(SimFlightData2, powerBits) == 0x024);
static_assert(offsetof(SimFlightData2, cmdsMode) == 0x02C);
static_assert(offsetof(SimFlightData2, cabinAltitude) == 0x038);
static_assert(offsetof(SimFlightData2, currentTime) == 0x044);
static_assert(offsetof(SimFlightData2, vehicleAcd) == 0x048);
static_assert(offsetof(SimFlightData2, fuelFlow2) == 0x050);
static_assert(offsetof(SimFlightData2, rwrInfo) == 0x054);
static_assert(offsetof(SimFlightData2, surfacePositions) == 0x254);

static_assert(sizeof(SimIntellivibeData) == 52);
static_assert(offsetof(SimIntellivibeData, ejecting) == 14);
static_assert(offsetof(SimIntellivibeData, in3dCockpit) == 15);
