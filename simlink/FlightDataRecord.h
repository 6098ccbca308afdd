#pragma once

#include "simlink/SimFlightData.h"

#include <atomic>
#include <cstdint>

// A flag one thread sets while others read it; copying a record takes the flag's current value.
class SharedFlag {
public:
    SharedFlag(bool value = false) : flag(value) {}
    SharedFlag(const SharedFlag& other) : flag(other.flag.load(std::memory_order_relaxed)) {}
    SharedFlag& operator=(const SharedFlag& other) {
        flag.store(other.flag.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    SharedFlag& operator=(bool value) {
        flag.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const { return flag.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> flag;
};

// The program's own flight data, in the units the gauges draw with.
struct FlightDataRecord {
    float posNorth = 0;
    float posEast = 0;
    float posDown = 0;
    float verticalSpeed = 0; // feet per minute, positive downwards
    float pitch = 0;         // degrees
    float roll = 0;          // degrees
    float yaw = 0;           // radians
    float alpha = 0;
    float beta = 0;
    float mach = 0;
    float kias = 0;
    float gLoad = 0;
    float nozzlePos = 0;
    float fwdFuel = 0;
    float aftFuel = 0;
    float totalFuel = 0;
    float fuelFlow = 0;
    float internalFuel = 0;
    float externalFuel = 0;
    float rpm = 0;
    float ftit = 0;
    float speedBrake = 0;
    float oilPressure = 0;
    float epuFuel = 0;
    float currentHeading = 0;
    float distanceToBeacon = 0;
    float desiredCourse = 0;
    float desiredHeading = 0;
    float courseDeviation = 0;
    float deviationLimit = 0;
    float halfDeviationLimit = 0;
    float bearingToBeacon = 0;
    bool hsiToFlag = false;
    bool hsiFromFlag = false;
    float ilsHorizontalBar = 0;
    float ilsVerticalBar = 0;
    float baroAltitude = 0; // feet, positive upwards
    std::int32_t chaffCount = 0;
    std::int32_t flareCount = 0;
    std::uint32_t lightBits = 0;
    std::uint32_t lightBits2 = 0;
    std::uint32_t lightBits3 = 0;
    std::uint32_t hsiBits = 0x1FE0;
    std::uint8_t navMode = 0;
    SharedFlag dataValid;                // the simulator shows the 3D cockpit and the record is fresh
    std::int32_t currentSteerpoint = -1; // 0-based, -1 for none
    std::int32_t altCalReading = 0;
    bool altimeterInHg = true;
    bool altimeterPneu = false;
    float cabinAltitude = 0;
    float hydPressureA = 0;
    float hydPressureB = 0;
    std::int32_t currentTime = 0; // seconds of the simulator's day
    std::int32_t cmdsMode = 0;
    std::int32_t rwrObjectCount = 0; // 0 to rwrContactSlots
    std::int32_t rwrSymbol[rwrContactSlots] = {};
    float rwrBearing[rwrContactSlots] = {};
    std::uint32_t rwrMissileActivity[rwrContactSlots] = {};
    std::uint32_t rwrMissileLaunch[rwrContactSlots] = {};
    std::uint32_t rwrSelected[rwrContactSlots] = {};
    float rwrLethality[rwrContactSlots] = {};
    std::uint32_t rwrNewDetection[rwrContactSlots] = {};
    char rwrInfo[512] = {};
    float trimPitch = 0;
    float trimRoll = 0;
    float trimYaw = 0;
    std::uint32_t powerBits = 0;
    std::uint32_t blinkBits = 0;
    float bingoFuel = 0;
    std::int32_t alowFloor = 0;
    std::int32_t mslFloor = 0;
    float nozzlePos2 = 0;
    float rpm2 = 0;
    float ftit2 = 0;
    float oilPressure2 = 0;
    float fuelFlow2 = 0;
    float surfacePositions[3] = {};
    float groundSpeed = 0;  // knots
    float trueAirspeed = 0; // knots
    std::int32_t tacanChannel = 0;
    bool tacanAirToAir = false;
    bool tacanBandX = true;
};

// What one converter remembers of the DED pages between frames.
struct DedScrapeState {
    std::int32_t lastSteerpoint = -1;
    float rememberedBingo = -999.0f;
    bool bingoFlag = true;
};

// The two ALOW floors read off the DED.
struct AlowFloors {
    std::int32_t agl = 0;
    std::int32_t msl = 0;
};

// The current record, and the defaults it is reset to.
extern FlightDataRecord flightData;
extern const FlightDataRecord defaultFlightData;

// Copies the defaults over record (dataValid false, rwrInfo all zero) and returns it.
FlightDataRecord& resetFlightData(FlightDataRecord& record);

// Fills every member of record except dataValid from the simulator's two flight-data areas, using the
// local conversion's DED memory.
void convertFlightData(FlightDataRecord& record, const SimFlightData& area1, const SimFlightData2& area2);

// Same, with the DED memory of another converter.
void convertFlightData(FlightDataRecord& record, const SimFlightData& area1, const SimFlightData2& area2,
                       DedScrapeState& state);

// DED scrapers; each line points at a line's dedLineLength characters.
std::int32_t dedSteerpointNumber(DedScrapeState& state, const char* line1, const char* line2);
float dedBingoFuel(DedScrapeState& state, const char* line1, const char* line3, const char* inverseLine3);
AlowFloors dedAlowFloors(const char* line1, const char* line3, const char* line4);

// The beacon bearing folded into (0, 360] when it is above 360; other values pass unchanged.
float foldBearing(float bearing);

// A float truncated toward zero; NaN gives 0 and values beyond the int32 range give its nearest end.
std::int32_t truncateToInt(float value);
