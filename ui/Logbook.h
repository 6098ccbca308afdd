#pragma once

// The simulator's pilot logbook (<callsign>.lbk): a 372-byte record stored scrambled by a running XOR with
// a key phrase. Read only; nothing is ever written back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The descrambling settings: the key phrase used cyclically over the record and the byte that stands for
// the one before the first.
struct LogbookKey {
    std::string phrase;
    std::uint8_t startByte = 0;
};

// The fields the logbook pages show; texts are UTF-8.
struct PilotLogbook {
    std::string name;
    std::string callsign;
    std::string commissioned;
    float flightHours = 0;
    float aceFactor = 0;
    std::int32_t rank = 0;
    std::int16_t dogfightWon = 0;
    std::int16_t dogfightLost = 0;
    std::int16_t dogfightOnlineWon = 0;
    std::int16_t dogfightOnlineLost = 0;
    std::int16_t dogfightKills = 0;
    std::int16_t dogfightKilled = 0;
    std::int16_t dogfightOnlineKills = 0;
    std::int16_t dogfightOnlineKilled = 0;
    std::array<std::int16_t, 3> campaignCounts{};
    std::int16_t missions = 0;
    std::int32_t totalScore = 0;
    std::int32_t ratingSum = 0;
    std::int16_t airKills = 0;
    std::int16_t deaths = 0;
    std::array<std::int16_t, 2> campaignOnline{};
    std::int16_t groundKills = 0;
    std::int16_t staticKills = 0;
    std::int16_t navalKills = 0;
    std::array<std::uint8_t, 6> medals{};
    std::string squadron;
};

// The size of a logbook file.
inline constexpr std::size_t logbookSize = 372;

// The record of a logbook file's bytes, or nullopt with error saying why: a size other than logbookSize, an
// empty key phrase, or a check word other than 0 after descrambling (wrong key or another format).
std::optional<PilotLogbook> readLogbook(std::string_view bytes, const LogbookKey& key,
                                        std::string* error = nullptr);

// The rank's name; empty outside 0..6.
std::string pilotRankName(const PilotLogbook& pilot);
// The names of the medals awarded, each with its trailing blank, in medal order.
std::string pilotMedals(const PilotLogbook& pilot);

// One row of a logbook page: a caption and a value at their positions in the page panel.
struct LogbookRow {
    std::string caption;
    int captionX = 0;
    int y = 0;
    std::string value;
    int valueX = 0;
};
// The rows of the page "Career", "Campaign" or "Dogfight"; none for another text.
std::vector<LogbookRow> logbookPageRows(const PilotLogbook& pilot, const std::string& page);
