/*
 * Turns the raw bytes of a pilot logbook into a PilotLogbook and that struct into captioned rows
 * for the page panel. readLogbook checks the size and the key phrase, undoes the running XOR on a
 * copy, tests the check word and only then picks the fields from fixed byte offsets. The helpers
 * in the unnamed namespace either read numbers and text from the descrambled record or format
 * values for display. logbookPageRows needs just the decoded struct, so one read serves all three
 * pages. No changing state is kept between calls.
 */
#include "ui/Logbook.h"

#include "simlink/SimulatorText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A text field ends at its first zero byte, at the latest at the end of its field.
std::string textAt(std::string_view record, std::size_t offset, std::size_t size) {
    // substr throws for an offset past the record's end, so offsets must lie inside it. With no
    // zero byte, find yields npos and the whole field is taken; "Joe" followed by a zero in a
    // 21-byte field gives three letters.
    const std::string_view field = record.substr(offset, size);
    return windows1252ToUtf8(std::string(field.substr(0, field.find('\0'))));
}

// Puts the number together from its lowest byte up, so the result depends on neither the machine's
// byte order nor alignment. There is no bounds check: offset plus sizeof(T) must stay within the
// record.
template <typename T> T numberAt(std::string_view record, std::size_t offset) {
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The step through unsigned char stops a byte of 0x80 or more from being sign-extended
        // over the higher bits. The bytes FE FF thus become 0xFFFE, which a 16-bit signed T
        // returns as -2.
        value |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(record[offset + i]))
                 << (8 * i);
    }
    return static_cast<T>(value);
}

float floatAt(std::string_view record, std::size_t offset) {
    const std::uint32_t bits = numberAt<std::uint32_t>(record, offset);
    float value = 0;
    // Copies the bit pattern; a plain conversion would turn the bits 0x3F800000 into about 1.07
    // billion instead of 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Integer division truncated toward zero, 0 for a zero divisor; in 64 bits, so no quotient overflows.
std::string ratio(std::int64_t numerator, std::int64_t divisor) {
    // A rating sum of 250 over 3 missions gives "83", and over 0 missions "0".
    return std::to_string(divisor == 0 ? 0 : numerator / divisor);
}

std::string pair(std::int64_t first, std::int64_t second) {
    return std::to_string(first) + "/" + std::to_string(second);
}

// The flight hours without their fraction; a value no integer can hold is not a number of hours.
std::string wholeHours(float hours) {
    // The limit lies just below 2^63, about 9.22e18; casting a larger value, an infinity or a NaN
    // to int64 is undefined. 12.9 hours pass and give "12".
    if (!std::isfinite(hours) || std::fabs(hours) >= 9.0e18f) {
        return "invalid";
    }
    return std::to_string(static_cast<std::int64_t>(hours));
}

std::string printed(float value) {
    // The largest float prints as 39 digits, a point and 6 decimals; with a sign and the closing
    // zero that is 48 characters, so 64 never truncate.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

} // namespace

std::optional<PilotLogbook> readLogbook(std::string_view bytes, const LogbookKey& key, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<PilotLogbook> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    // Comes first because the reads below use fixed offsets without bounds checks; the last of
    // them, the check word, ends at byte 371.
    if (bytes.size() != logbookSize) {
        return fail("a logbook holds " + std::to_string(logbookSize) + " bytes, this file " +
                    std::to_string(bytes.size()));
    }
    // An empty phrase would make the index below a remainder by zero.
    if (key.phrase.empty()) {
        return fail("no logbook key phrase is set");
    }
    std::string record(bytes);
    unsigned char previous = key.startByte;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto stored = static_cast<unsigned char>(record[i]);
        // With start byte 0x10, phrase "A" (0x41) and stored bytes 0x51 0x52, the first result is
        // 0x51^0x41^0x10 = 0x00 and the second 0x52^0x41^0x51 = 0x42.
        record[i] = static_cast<char>(stored ^ static_cast<unsigned char>(key.phrase[i % key.phrase.size()]) ^
                                      previous);
        // The chain runs over the scrambled bytes, so the stored value is carried on, not the
        // decoded one that has just replaced it in the record.
        previous = stored;
    }
    // The start byte enters only byte 0, so this test depends on the phrase and the stored bytes
    // alone.
    if (numberAt<std::int32_t>(record, 368) != 0) {
        return fail("the logbook's check word is wrong: another key or another format");
    }
    PilotLogbook pilot;
    pilot.name = textAt(record, 0, 21);
    pilot.callsign = textAt(record, 21, 24);
    pilot.commissioned = textAt(record, 45, 27);
    pilot.flightHours = floatAt(record, 72);
    pilot.aceFactor = floatAt(record, 76);
    pilot.rank = numberAt<std::int32_t>(record, 80);
    pilot.dogfightWon = numberAt<std::int16_t>(record, 84);
    pilot.dogfightLost = numberAt<std::int16_t>(record, 86);
    pilot.dogfightOnlineWon = numberAt<std::int16_t>(record, 88);
    pilot.dogfightOnlineLost = numberAt<std::int16_t>(record, 90);
    pilot.dogfightKills = numberAt<std::int16_t>(record, 92);
    pilot.dogfightKilled = numberAt<std::int16_t>(record, 94);
    pilot.dogfightOnlineKills = numberAt<std::int16_t>(record, 96);
    pilot.dogfightOnlineKilled = numberAt<std::int16_t>(record, 98);
    for (std::size_t i = 0; i < 3; ++i) {
        pilot.campaignCounts[i] = numberAt<std::int16_t>(record, 100 + 2 * i);
    }
    pilot.missions = numberAt<std::int16_t>(record, 106);
    pilot.totalScore = numberAt<std::int32_t>(record, 108);
    pilot.ratingSum = numberAt<std::int32_t>(record, 112);
    // The offsets are not contiguous: bytes 116 and 117, 126 and 127, 134 to 139 and 146 to 345
    // are not read.
    pilot.airKills = numberAt<std::int16_t>(record, 118);
    pilot.deaths = numberAt<std::int16_t>(record, 120);
    pilot.campaignOnline = {numberAt<std::int16_t>(record, 122), numberAt<std::int16_t>(record, 124)};
    pilot.groundKills = numberAt<std::int16_t>(record, 128);
    pilot.staticKills = numberAt<std::int16_t>(record, 130);
    pilot.navalKills = numberAt<std::int16_t>(record, 132);
    for (std::size_t i = 0; i < 6; ++i) {
        pilot.medals[i] = static_cast<std::uint8_t>(record[140 + i]);
    }
    // 346 plus 22 is 368, so the text ends right before the check word.
    pilot.squadron = textAt(record, 346, 22);
    return pilot;
}

std::string pilotRankName(const PilotLogbook& pilot) {
    static const char* const names[] = {"Second lieutenant",  "Lieutenant", "Captain",          "Major",
                                        "Lieutenant colonel", "Colonel",    "Brigadier general"};
    // The rank comes unchecked from the file, so the range test guards the array index; its 7 must
    // match the number of names.
    return pilot.rank >= 0 && pilot.rank < 7 ? names[pilot.rank] : "";
}

std::string pilotMedals(const PilotLogbook& pilot) {
    static const char* const names[] = {"AIR FORCE CROSS ", "SILVER STAR ",    "DIST FLY CROSS ",
                                        "AIR MEDAL ",       "KOREA CAMPAIGN ", "LONGEVITY "};
    std::string text;
    // names is indexed by medal slot and needs an entry for each of the six. A count above 1 still
    // prints the name once: {2, 0, 1, 0, 0, 0} gives "AIR FORCE CROSS DIST FLY CROSS ".
    for (std::size_t i = 0; i < pilot.medals.size(); ++i) {
        if (pilot.medals[i] != 0) {
            text += names[i];
        }
    }
    return text;
}

std::vector<LogbookRow> logbookPageRows(const PilotLogbook& p, const std::string& page) {
    if (page == "Career") {
        return {{"Callsign:", 0, 5, p.callsign, 120},
                {"Name:", 0, 25, p.name, 120},
                {"Squadron:", 0, 45, p.squadron, 120},
                {"Rank:", 0, 65, pilotRankName(p), 120},
                {"Commissioned:", 0, 85, p.commissioned, 120},
                {"Flight hours:", 0, 105, wholeHours(p.flightHours), 120},
                {"Ace factor:", 0, 125, printed(p.aceFactor), 120},
                {"Total score:", 0, 145, std::to_string(p.totalScore), 120},
                {"Medals:", 0, 165, pilotMedals(p), 120}};
    }
    if (page == "Campaign") {
        return {{"Campaigns:", 0, 5,
                 std::to_string(p.campaignCounts[0]) + "/" + pair(p.campaignCounts[1], p.campaignCounts[2]),
                 120},
                {"Missions:", 0, 25, std::to_string(p.missions), 120},
                {"Rating:", 0, 45, ratio(p.ratingSum, p.missions), 120},
                {"Kill ratio:", 0, 65, ratio(p.airKills, p.deaths), 120},
                {"Online:", 120, 65, pair(p.campaignOnline[0], p.campaignOnline[1]), 240},
                {"A-A kills:", 0, 85, std::to_string(p.airKills), 120},
                {"A-G kills:", 120, 85, std::to_string(p.groundKills), 240},
                {"Static:", 0, 105, std::to_string(p.staticKills), 120},
                {"Naval:", 120, 105, std::to_string(p.navalKills), 240},
                {"Deaths:", 0, 125, std::to_string(p.deaths), 120}};
    }
    if (page == "Dogfight") {
        // Online games count as well: 10 won, 5 lost, 3 won online and 2 lost online make 20.
        const std::int64_t games =
            std::int64_t{p.dogfightWon} + p.dogfightLost + p.dogfightOnlineWon + p.dogfightOnlineLost;
        return {{"Games played:", 0, 5, std::to_string(games), 120},
                {"Won/lost:", 0, 25, pair(p.dogfightWon, p.dogfightLost), 120},
                {"Online:", 0, 45, pair(p.dogfightOnlineWon, p.dogfightOnlineLost), 120},
                {"Kill ratio:", 0, 65, pair(p.dogfightKills, p.dogfightKilled), 120},
                {"Online:", 0, 85, pair(p.dogfightOnlineKills, p.dogfightOnlineKilled), 120}};
    }
    return {};
}
