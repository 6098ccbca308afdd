/*
 * Turns raw flight values into the strings, mark offsets and drum digits that the pedestal pages
 * put on screen. Nothing is kept between calls, so the functions can run in any order.
 * Floating-point readings go through bounded, directly or by way of truncatedValue or shownAlpha,
 * before they are cast or printed; integers go straight to format. The tape and drum builders
 * split a reading into a round base and a remainder: the base gives the digits, the remainder the
 * offset or roll.
 */
#include "pedestal/FlightReadouts.h"

#include "pedestal/TACMAP.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Both tapes use two units per step, so this window reaches 65 knots or 650 feet either side of
// the centre.
constexpr float tapeHalfWindow = 130;
// The tens digit of a drum row value, wrapped into 0..99 the way the drum turns over.
int tensDigit(int value) {
    // The remainder of a negative value is negative in C++, hence the added 100: -5 becomes 95 and
    // gives 9, while 1010 becomes 10 and gives 1.
    return ((value % 100) + 100) % 100 / 10;
}

} // namespace

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
    char text[64];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

float bounded(float value, float limit) {
    // The finite test has to come first, because clamp passes NaN through. Infinities also read as
    // 0, not as the limit.
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
}

int truncatedValue(float value) {
    // Casting a float outside int's range is undefined; the default limit of 1e7 keeps the cast
    // valid.
    return static_cast<int>(bounded(value));
}

std::vector<SpeedTapeMark> speedTapeMarks(float kias) {
    const float speed = bounded(kias);
    // At 237 knots within is 37 and hundreds 200, so step 50 is the 250 mark at -(50 - 37) * 2 =
    // -26, above the centre.
    const float within = std::fmod(speed, 100.0f);
    const int hundreds = static_cast<int>(speed / 100) * 100;
    std::vector<SpeedTapeMark> marks;
    // The remainder stays below 100 and the window spans 65 knots, so steps from -100 to 200 cover
    // a positive speed with room to spare.
    for (int step = -100; step <= 200; step += 10) {
        const float offset = -(static_cast<float>(step) - within) * 2;
        const int value = hundreds + step;
        if (offset < -tapeHalfWindow || offset > tapeHalfWindow || value < 0) {
            continue;
        }
        SpeedTapeMark mark{offset, step % 50 == 0, ""};
        if (mark.major) {
            mark.label = format("%3i", value);
        }
        marks.push_back(mark);
    }
    return marks;
}

std::vector<AltitudeTapeMark> altitudeTapeMarks(float altitude) {
    const float feet = bounded(altitude);
    // Counted in tens of feet to share the speed tape's two units per step. At 12340 feet it is
    // 34, so step 500 lies at -(50 - 34) * 2 = -32 and reads 12 and 500.
    const float within = std::fmod(feet, 1000.0f) / 10;
    // The cast and fmod both round toward zero, so thousands and the remainder add up to the
    // altitude below sea level too.
    const int thousands = static_cast<int>(feet / 1000) * 1000;
    std::vector<AltitudeTapeMark> marks;
    for (int step = -500; step <= 1500; step += 100) {
        const float offset = -(static_cast<float>(step) / 10 - within) * 2;
        if (offset < -tapeHalfWindow || offset > tapeHalfWindow) {
            continue;
        }
        AltitudeTapeMark mark{offset, step % 500 == 0, "", ""};
        const int value = thousands + step;
        if (mark.major && value < 0) {
            mark.thousands = format("-%2d", std::abs(value));
        } else if (mark.major) {
            mark.thousands = format("%2d", value / 1000);
            mark.hundreds = format("%03d", value % 1000);
        }
        marks.push_back(mark);
    }
    return marks;
}

SpeedDrum speedDrum(float kias) {
    const float speed = bounded(kias);
    const int whole = static_cast<int>(speed);
    SpeedDrum drum;
    // At 237.4 knots the box holds 23, the units 8, 7 and 6 from the top, and a roll of 0.4.
    drum.hundredsTens = format("%02d", whole / 10);
    drum.unitsAbove = format("%1d", static_cast<int>(speed + 1) % 10);
    drum.units = format("%1d", whole % 10);
    // Below 1 knot there is no lower digit, and unitsBelow stays unset instead of showing a
    // negative one.
    if (speed - 1 >= 0) {
        drum.unitsBelow = format("%1d", static_cast<int>(speed - 1) % 10);
    }
    drum.roll = speed - std::trunc(speed);
    return drum;
}

AltitudeDrum altitudeDrum(float altitude) {
    const float feet = bounded(altitude);
    const int whole = static_cast<int>(feet);
    const int depth = std::abs(whole);
    const int withinThousand = depth % 1000;
    AltitudeDrum drum;
    // Below sea level the drums count the depth: the row above the current one is the shallower value.
    const int up = whole < 0 ? -1 : 1;
    drum.thousands = whole < 0 ? format("-%d", depth / 1000) : format("%02d", depth / 1000);
    drum.hundreds = format("%d", withinThousand / 100);
    // Row 2 is the current value. At 12345 feet the rows read 60, 50, 40, 30 with a roll of 0.5;
    // at -345 feet they read 20, 30, 40, 50 with a roll of -0.5.
    for (int row = 0; row < 4; ++row) {
        drum.tens[static_cast<std::size_t>(row)] =
            format("%d0", tensDigit(withinThousand + up * (20 - 10 * row)));
    }
    drum.roll = std::fmod(feet, 10.0f) / 10;
    return drum;
}

// Three straight pieces that meet at 1000 and 2000, so changing one slope means moving the start
// of the next. 1500 gives 70 + 10 = 80, 4000 gives 90 + 20 = 110, and -4000 gives -110.
float vviBarLength(float verticalSpeed) {
    const float v = bounded(verticalSpeed);
    if (v > 6000) {
        return 130;
    }
    const float clamped = std::max(v, -6000.0f);
    const float magnitude = std::abs(clamped);
    const float sign = clamped < 0 ? -1.0f : 1.0f;
    if (magnitude <= 1000) {
        return clamped / 1000 * 70;
    }
    if (magnitude < 2000) {
        return sign * (70 + (magnitude - 1000) / 1000 * 20);
    }
    return sign * (90 + (magnitude - 2000) / 1000 * 10);
}

float shownAlpha(float alpha) {
    return std::clamp(bounded(alpha), -30.0f, 30.0f);
}

std::int32_t shownAlow(std::int32_t dedAlow, std::int32_t cartridgeAlow) {
    // Zero from the DED counts as no entry, so it falls through to the cartridge.
    return dedAlow != 0 ? dedAlow : cartridgeAlow;
}

NavigationWords navigationWords(std::uint8_t navMode) {
    switch (navMode) {
    case 0:
        return {"PLS", "TCN"};
    case 1:
        return {"", "TCN"};
    case 2:
        return {"", "NAV"};
    case 3:
        return {"PLS", "NAV"};
    default:
        return {};
    }
}

bool showsSteerpoint(std::uint8_t navMode) {
    return navMode > 1;
}

std::string steerpointText(std::int32_t steerpoint) {
    // numbered from 1 as the map's markers and the map page number the same slot
    return format(" STPT %2i", steerpoint + 1);
}

std::string steerpointActionText(std::int32_t steerpoint, const std::array<DtcSteerpoint, 24>& steerpoints) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (steerpoint < 0 || steerpoint >= static_cast<std::int32_t>(steerpoints.size())) {
        return "";
    }
    return " " + actionName(steerpoints[static_cast<std::size_t>(steerpoint)].action);
}

std::string tacanChannelText(std::int32_t channel, bool bandX) {
    return format("TCN %d%s", channel, bandX ? "X" : "Y");
}

std::string tacanModeText(bool airToAir) {
    return airToAir ? "A/A" : "T/R";
}

std::string courseText(float desiredCourse) {
    return format("    %03i", truncatedValue(desiredCourse));
}

std::string distanceText(float distanceToBeacon) {
    return format("%5.1f", bounded(distanceToBeacon));
}

std::string headingText(float currentHeading) {
    return format("%03i", truncatedValue(currentHeading));
}

std::string loadFactorText(float gLoad) {
    return format("G %.1f", bounded(gLoad));
}

std::string peakLoadFactorText(float peakG) {
    return format("%.1f", bounded(peakG));
}

std::string alphaText(float alpha) {
    return format("%5.1f", shownAlpha(alpha));
}

AirDataTexts airDataTexts(const FlightDataRecord& data, bool valid, bool millibars, std::int32_t alow) {
    const char* unit = millibars ? "Mb" : "Hg";
    // Without valid data the record is not read and alow is dashed too; only the unit still
    // follows millibars.
    if (!valid) {
        return {"TAS  ---", "GS   ---", "M   ----", format("%s  ----", unit), "R  -----", "AL -----"};
    }
    return {format("TAS  %3d", truncatedValue(data.trueAirspeed)),
            format("GS   %3d", truncatedValue(data.groundSpeed)),
            format("M   %4.2f", bounded(data.mach)),
            format("%s %5i", unit, data.altCalReading),
            format("R  %04i0", truncatedValue(std::floor(bounded(data.posDown) / -10))),
            format("AL %5i", alow)};
}

std::string tensOfFeetText(float altitude) {
    return format("%04d0", truncatedValue(bounded(altitude) / 10));
}

std::string dmeMilesText(float distanceToBeacon) {
    return format("%03i", truncatedValue(distanceToBeacon));
}

std::string dmeHundredthsText(float distanceToBeacon) {
    const float distance = bounded(distanceToBeacon);
    // Truncated like dmeMilesText, so the two readouts belong together: 12.999 gives 012 and 99,
    // where rounding would give 100.
    return format("%02d", truncatedValue((distance - std::trunc(distance)) * 100));
}

bool steerpointListed(const DtcSteerpoint& steerpoint) {
    return steerpoint.index != -1;
}

std::string steerpointRowText(const DtcSteerpoint& steerpoint, std::size_t slot) {
    if (!steerpointListed(steerpoint)) {
        // An empty slot has no usable index, so its number comes from its place in the table; a
        // listed one is numbered from its own index.
        return format("%02i -", static_cast<int>(slot) + 1);
    }
    // The copy supplies the terminator that %s needs when the time fills its whole field.
    const std::string time(steerpoint.time, strnlen(steerpoint.time, sizeof steerpoint.time));
    return format("%02i - %-7s - %5dft - %3dkts    - %-8s", steerpoint.index + 1,
                  actionName(steerpoint.action).c_str(), truncatedValue(steerpoint.altitude),
                  truncatedValue(steerpoint.briefingValue), time.c_str());
}

// The order is tied to the line heights in FuelPage::drawFuelPage. Fuel flow drops its last digit
// and prints 0 instead, so 8456 reads 8450.
std::array<std::string, 7> fuelPageTexts(const FlightDataRecord& data, float bingo) {
    return {format("   TOTAL: %5d", truncatedValue(data.totalFuel)),
            format("INTERNAL: %4d", truncatedValue(data.internalFuel)),
            format("     FWD: %4d", truncatedValue(bounded(data.fwdFuel) / 10)),
            format("     AFT: %4d", truncatedValue(bounded(data.aftFuel) / 10)),
            format("EXTERNAL: %4d", truncatedValue(data.externalFuel)),
            format("   FFLOW: %3d0", truncatedValue(bounded(data.fuelFlow) / 10)),
            format("   BINGO: %4d", truncatedValue(bingo))};
}
