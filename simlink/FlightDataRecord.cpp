/*
 * Converts the simulator's two flight-data areas into one FlightDataRecord: most values are
 * copied, some change unit or sign, and a few are scraped from the text lines of the DED. The
 * scrapers recognise the page shown by letters at fixed columns of its first line, then parse a
 * short run of characters at a fixed place. Steerpoint and bingo also depend on earlier frames
 * through a DedScrapeState, so frames must be converted in order and each converter needs a state
 * of its own. dataValid is left untouched by the conversion.
 */
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

FlightDataRecord flightData;
// A const at namespace scope is normally private to its source file; the extern declaration in the
// header is what lets other files link to this one.
const FlightDataRecord defaultFlightData;

namespace {

constexpr float radiansToDegrees = 57.29578f;
constexpr float perSecondToPerMinute = 60.0f;
constexpr float feetPerSecondToKnots = 0.5924f;
constexpr float fullCircle = 360.0f;

// Beyond this many turns the repeated subtraction no longer changes a float in every step; such a bearing
// is garbage and is folded in one go.
constexpr float stepwiseFoldLimit = fullCircle * 1024.0f;

// DED memory of the overload that takes no state. Its fields are plain and unlocked, so calls of
// that overload must not overlap.
DedScrapeState localDedState;

// Same set as isspace in the "C" locale, but independent of the current locale and defined for
// negative char values too.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi of a fixed run of DED characters: blanks skipped, optional sign, digits up to the first other one.
std::int32_t dedInteger(const char* text, int count) {
    // Every read is bounded by count, so the run needs no terminating zero. A run without digits
    // gives 0.
    int i = 0;
    while (i < count && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < count && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int32_t value = 0;
    for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Cannot overflow with the runs used here: five characters give at most 99999.
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// atof of a fixed run of DED characters, narrowed to single precision without leaving its range.
float dedFloat(const char* text, int count) {
    int i = 0;
    while (i < count && isBlank(text[i])) {
        ++i;
    }
    // from_chars rejects a leading '+', so it is skipped here. Before a '-' it stays, so that
    // "+-5" fails to parse and gives 0 instead of -5.
    if (i < count && text[i] == '+' && i + 1 < count && text[i + 1] != '-') {
        ++i;
    }
    double value = 0;
    const auto result = std::from_chars(text + i, text + count, value, std::chars_format::general);
    // from_chars leaves value unchanged when out of range, so the sign of the exponent has to tell
    // which end was passed: "1e999" becomes infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small rounds to zero, too large to infinity, as atof reports them.
        const char* exponent =
            std::find_if(text + i, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent + 1 < result.ptr && exponent[1] == '-';
        const bool negative = text[i] == '-';
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    // "1e99" fits a double but not a float, and casting such a value is undefined, so it becomes
    // infinity explicitly.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// The DED pages tell themselves apart by letters of line 1; each row names where the steerpoint number
// stands on that page.
struct SteerpointField {
    // Points into the caller's DED buffer, so it is valid only as long as that buffer.
    const char* line;
    int column;
};

// The first matching test wins, so the order of the branches matters: a page with 'U' in column 1
// is settled before any later column is looked at. Returns false and leaves field alone when no
// test matches.
bool steerpointField(const char* l1, const char* l2, SteerpointField& field) {
    // strchr also finds the terminating zero of set, so a zero character must be excluded or it
    // would match every set.
    const auto any = [](char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; };
    if (l1[1] == 'U') {
        field = {l1, 21};
    } else if (any(l1[1], "IA")) {
        field = {l1, 20};
    } else if (l1[4] == 'I') {
        field = {l1, 21};
    } else if (l1[4] == 'E') {
        field = {l1, 20};
    } else if (l1[7] == 'M') {
        field = {l1, 20};
    } else if (l1[7] == 'F') {
        field = {l2, 11};
    } else if (l1[7] == 'C' && l1[8] == 'O') {
        field = {l1, 20};
    } else if (l1[7] == 'C' && l1[15] == 'T') {
        field = {l1, 20};
    } else if (l1[7] == 'C' && l1[13] == 'R') {
        field = {l2, 14};
    } else if (l1[8] == 'S') {
        field = {l1, 14};
    } else if (any(l1[8], "NAMD")) {
        field = {l1, 20};
    } else if (l1[9] == 'M') {
        field = {l1, 20};
    } else if (any(l1[10], "BLMI")) {
        field = {l1, 20};
    } else if (any(l1[11], "DO")) {
        field = {l1, 20};
    } else if (l1[12] == 'A') {
        field = {l1, 20};
    } else {
        return false;
    }
    return true;
}

} // namespace

FlightDataRecord& resetFlightData(FlightDataRecord& record) {
    record = defaultFlightData;
    return record;
}

std::int32_t truncateToInt(float value) {
    // Converting NaN or an out-of-range float to an integer is undefined, so these cases return
    // before the cast. Ordinary values lose their fraction: 3.9 gives 3, -3.9 gives -3.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^31 is exact in float; every float below it truncates into range.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

float foldBearing(float bearing) {
    // The negated comparison also catches NaN. Infinity is returned as it is, since fmod would
    // turn it into NaN.
    if (!(bearing > fullCircle) || std::isinf(bearing)) {
        return bearing;
    }
    if (bearing > stepwiseFoldLimit) {
        const float rest = std::fmod(bearing, fullCircle);
        // An exact multiple gives 360 rather than 0, matching the loop below, which stops at 360:
        // 720 becomes 360, 725 becomes 5.
        return rest == 0.0f ? fullCircle : rest;
    }
    while (bearing > fullCircle) {
        bearing -= fullCircle;
    }
    return bearing;
}

std::int32_t dedSteerpointNumber(DedScrapeState& state, const char* line1, const char* line2) {
    SteerpointField field{};
    if (!steerpointField(line1, line2, field)) {
        // An unrecognised page keeps the number last read, so the steerpoint survives while other
        // pages are shown.
        return state.lastSteerpoint;
    }
    // The DED counts from 1 and the record from 0: "12" gives 11, and a blank field gives -1, the
    // value for none.
    state.lastSteerpoint = dedInteger(field.line + field.column, 2) - 1;
    return state.lastSteerpoint;
}

float dedBingoFuel(DedScrapeState& state, const char* line1, const char* line3, const char* inverseLine3) {
    // On the bingo page the displayed value is returned, while the state keeps the first value
    // read since it was last cleared (-999 marks it empty).
    if (line1[10] == 'B' && line1[11] == 'I') {
        const float value = dedFloat(line3 + 11, 5);
        if (state.rememberedBingo == -999.0f) {
            state.rememberedBingo = value;
        }
        state.bingoFlag = inverseLine3[11] == 0;
        return value;
    }
    // Off the page, a field last seen inverse yields the remembered value once, then 0. For
    // example, 2000 then 2500 read in inverse are followed by 2000 on the first call off the page
    // and 0 on the next. Each call advances this sequence, so call it once per frame.
    if (!state.bingoFlag) {
        state.bingoFlag = true;
        return state.rememberedBingo;
    }
    state.rememberedBingo = -999.0f;
    return 0.0f;
}

AlowFloors dedAlowFloors(const char* line1, const char* line3, const char* line4) {
    // Nothing is remembered here: on any other page both floors are 0.
    if (line1[12] == 'A' && line1[13] == 'L') {
        return {dedInteger(line3 + 16, 5), dedInteger(line4 + 16, 5)};
    }
    return {};
}

void convertFlightData(FlightDataRecord& record, const SimFlightData& area1, const SimFlightData2& area2) {
    convertFlightData(record, area1, area2, localDedState);
}

void convertFlightData(FlightDataRecord& record, const SimFlightData& a1, const SimFlightData2& a2,
                       DedScrapeState& state) {
    record.posNorth = a1.x;
    record.posEast = a1.y;
    record.posDown = a1.z;
    record.verticalSpeed = a1.zDot * perSecondToPerMinute;
    record.pitch = a1.pitch * radiansToDegrees;
    record.roll = a1.roll * radiansToDegrees;
    record.yaw = a1.yaw;
    record.alpha = a1.alpha;
    record.beta = a1.beta;
    record.mach = a1.mach;
    record.kias = a1.kias;
    record.gLoad = a1.gs;
    record.nozzlePos = a1.nozzlePos;
    record.fwdFuel = a1.fwdFuel;
    record.aftFuel = a1.aftFuel;
    record.totalFuel = a1.totalFuel;
    record.fuelFlow = a1.fuelFlow;
    record.internalFuel = a1.internalFuel;
    record.externalFuel = a1.externalFuel;
    record.rpm = a1.rpm;
    record.ftit = a1.ftit;
    record.speedBrake = a1.speedBrake;
    record.oilPressure = a1.oilPressure;
    record.epuFuel = a1.epuFuel;
    record.currentHeading = a1.currentHeading;
    record.distanceToBeacon = a1.distanceToBeacon;
    record.desiredCourse = a1.desiredCourse;
    record.desiredHeading = a1.desiredHeading;
    record.courseDeviation = a1.courseDeviation;
    record.deviationLimit = a1.deviationLimit;
    record.halfDeviationLimit = a1.halfDeviationLimit;
    record.bearingToBeacon = foldBearing(a1.bearingToBeacon);
    record.hsiToFlag = (a1.hsiBits & 0x1u) != 0;
    record.hsiFromFlag = (a1.hsiBits & 0x10000u) != 0;
    record.ilsHorizontalBar = a1.ilsHorizontalBar;
    record.ilsVerticalBar = a1.ilsVerticalBar;
    // The source value is negative upwards: -5000 becomes 5000.
    record.baroAltitude = -a2.aauz;
    record.chaffCount = truncateToInt(a1.chaffCount);
    record.flareCount = truncateToInt(a1.flareCount);
    record.lightBits = a1.lightBits;
    record.lightBits2 = a1.lightBits2;
    record.lightBits3 = a1.lightBits3;
    record.hsiBits = a1.hsiBits;
    record.navMode = a2.navMode;
    record.currentSteerpoint = dedSteerpointNumber(state, a1.dedLines[0], a1.dedLines[1]);
    record.altCalReading = a2.altCalReading;
    record.altimeterInHg = (a2.altBits & 0x1u) != 0;
    record.altimeterPneu = (a2.altBits & 0x2u) != 0;
    record.cabinAltitude = a2.cabinAltitude;
    record.hydPressureA = a2.hydPressureA;
    record.hydPressureB = a2.hydPressureB;
    record.currentTime = a2.currentTime;
    record.cmdsMode = a2.cmdsMode;
    // The count indexes the contact arrays in every gauge that draws them.
    record.rwrObjectCount = std::clamp(a1.rwrObjectCount, 0, rwrContactSlots);
    // Sizes are those of the destination, so each source array must be at least as long with the
    // same element type. Slots beyond rwrObjectCount are copied too.
    std::memcpy(record.rwrSymbol, a1.rwrSymbol, sizeof record.rwrSymbol);
    std::memcpy(record.rwrBearing, a1.rwrBearing, sizeof record.rwrBearing);
    std::memcpy(record.rwrMissileActivity, a1.rwrMissileActivity, sizeof record.rwrMissileActivity);
    std::memcpy(record.rwrMissileLaunch, a1.rwrMissileLaunch, sizeof record.rwrMissileLaunch);
    std::memcpy(record.rwrSelected, a1.rwrSelected, sizeof record.rwrSelected);
    std::memcpy(record.rwrLethality, a1.rwrLethality, sizeof record.rwrLethality);
    std::memcpy(record.rwrNewDetection, a1.rwrNewDetection, sizeof record.rwrNewDetection);
    std::memcpy(record.rwrInfo, a2.rwrInfo, sizeof record.rwrInfo);
    record.trimPitch = a1.trimPitch;
    record.trimRoll = a1.trimRoll;
    record.trimYaw = a1.trimYaw;
    record.powerBits = a2.powerBits;
    record.blinkBits = a2.blinkBits;
    record.bingoFuel = dedBingoFuel(state, a1.dedLines[0], a1.dedLines[2], a1.dedInverse[2]);
    const AlowFloors floors = dedAlowFloors(a1.dedLines[0], a1.dedLines[2], a1.dedLines[3]);
    record.alowFloor = floors.agl;
    record.mslFloor = floors.msl;
    record.nozzlePos2 = a2.nozzlePos2;
    record.rpm2 = a2.rpm2;
    record.ftit2 = a2.ftit2;
    record.oilPressure2 = a2.oilPressure2;
    record.fuelFlow2 = a2.fuelFlow2;
    std::memcpy(record.surfacePositions, a2.surfacePositions, sizeof record.surfacePositions);
    // Only the horizontal velocity counts: 300 and 400 feet per second give 500, about 296 knots.
    record.groundSpeed = std::sqrt(a1.xDot * a1.xDot + a1.yDot * a1.yDot) * feetPerSecondToKnots;
    record.trueAirspeed = a1.vt * feetPerSecondToKnots;
    record.tacanChannel = a1.tacanChannel;
    record.tacanAirToAir = (a2.tacanInfo & 0x2u) != 0;
    record.tacanBandX = (a2.tacanInfo & 0x1u) != 0;
}
