#pragma once

// What the centre pedestal's flight page writes and where its scales stand, as plain values of the flight
// data, so that the drawing only places them. Offsets are design units of the display, positive downwards
// from the attitude centre; the drawing multiplies them by its vertical scale.

#include "runtime/DataCartridge.h"
#include "simlink/FlightDataRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One mark of the speed tape: a long one every 50 knots carries its value.
struct SpeedTapeMark {
    float offset = 0;
    bool major = false;
    std::string label;
};

// One mark of the altitude tape: a long one every 500 feet carries its value, the thousands large and the
// hundreds small, or a negative value whole in the large text.
struct AltitudeTapeMark {
    float offset = 0;
    bool major = false;
    std::string thousands;
    std::string hundreds;
};

// The speed box: tens and hundreds fixed, the units rolling by roll (0..1 of a character) downwards.
struct SpeedDrum {
    std::string hundredsTens;
    std::string unitsAbove;
    std::string units;
    std::optional<std::string> unitsBelow;
    float roll = 0;
};

// The altitude box: thousands and hundreds fixed, four tens rows from the highest down, rolling by roll
// (signed fraction of a row: positive moves the rows down).
struct AltitudeDrum {
    std::string thousands;
    std::string hundreds;
    std::array<std::string, 4> tens;
    float roll = 0;
};

// The two navigation-mode words; empty where a mode shows none.
struct NavigationWords {
    std::string first;
    std::string second;
};

// The six texts below the speed and altitude tapes.
struct AirDataTexts {
    std::string trueAirspeed;
    std::string groundSpeed;
    std::string mach;
    std::string barometric;
    std::string radarAltitude;
    std::string alow;
};

// The printf text of pattern, at most 63 characters: every page readout is shorter.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// A flight value from the simulator or the network made safe to compute with: undefined values read as 0,
// values beyond limit either way as limit (by default far enough beyond any flight value that every printed
// field and sum stays inside int).
float bounded(float value, float limit = 1e7f);
// A whole number of a flight value, truncated toward zero; far or undefined values read as their far end.
int truncatedValue(float value);

// Marks within 130 units of the centre, from the lowest speed up; none below 0 knots.
std::vector<SpeedTapeMark> speedTapeMarks(float kias);
// Marks within 130 units of the centre, from the lowest altitude up.
std::vector<AltitudeTapeMark> altitudeTapeMarks(float altitude);

SpeedDrum speedDrum(float kias);
// Below sea level the thousands carry the minus sign and the drums count the depth, so they roll the other
// way.
AltitudeDrum altitudeDrum(float altitude);

// The vertical-speed bar's length in design units, positive downwards (descent): 70 at 1000 feet a minute,
// 90 at 2000, 130 at 6000 and beyond.
float vviBarLength(float verticalSpeed);
// The angle of attack the tape and its box show: alpha within -30..30.
float shownAlpha(float alpha);
// The ALOW height shown: the DED's value when it shows one, else the data cartridge's.
std::int32_t shownAlow(std::int32_t dedAlow, std::int32_t cartridgeAlow);

NavigationWords navigationWords(std::uint8_t navMode);
// NAV modes (navMode > 1) show the steerpoint; the others the TACAN channel.
bool showsSteerpoint(std::uint8_t navMode);
// " STPT %2i" of the steerpoint slot, numbered from 1.
std::string steerpointText(std::int32_t steerpoint);
// " <action>" of the cartridge's steerpoint in that slot; empty for -1 or any slot outside the table.
std::string steerpointActionText(std::int32_t steerpoint, const std::array<DtcSteerpoint, 24>& steerpoints);
// "TCN <channel><X|Y>".
std::string tacanChannelText(std::int32_t channel, bool bandX);
// "A/A" or "T/R".
std::string tacanModeText(bool airToAir);
// "    %03i" of the course, placed so that the course point's "CRS" follows it.
std::string courseText(float desiredCourse);
// "%5.1f" of the distance.
std::string distanceText(float distanceToBeacon);
// "%03i" of the heading.
std::string headingText(float currentHeading);
// "G %.1f" of the load factor.
std::string loadFactorText(float gLoad);
// "%.1f" of the peak load factor.
std::string peakLoadFactorText(float peakG);
// "%5.1f" of the shown angle of attack.
std::string alphaText(float alpha);
// The texts below the tapes from the record, or, when not valid, their no-data forms.
AirDataTexts airDataTexts(const FlightDataRecord& data, bool valid, bool millibars, std::int32_t alow);

// Page 0's readouts.
// "%04d0" of the altitude in tens of feet: the last digit is always 0.
std::string tensOfFeetText(float altitude);
// "%03i" of the whole miles of the distance.
std::string dmeMilesText(float distanceToBeacon);
// "%02d" of the hundredths of a mile of the distance.
std::string dmeHundredthsText(float distanceToBeacon);

// Pages 3 and 4.
// A cartridge slot with a position is listed on the steerpoint page.
bool steerpointListed(const DtcSteerpoint& steerpoint);
// The steerpoint page's row of slot: number, action, altitude, planned speed and time for a listed slot,
// only the number for an empty one. A time without its terminator prints no further than its field.
std::string steerpointRowText(const DtcSteerpoint& steerpoint, std::size_t slot);
// The fuel page's lines from the top: total, internal, forward, aft, external, fuel flow and bingo.
std::array<std::string, 7> fuelPageTexts(const FlightDataRecord& data, float bingo);
