/*
 * Builds plain logbook records field by field, scrambles them with a key and checks what
 * readLogbook makes of them. Accepted records are followed on through logbookPageRows to the text
 * shown on a page, so offsets, number widths and formatting are tested together. The offsets
 * written here have to stay in step with those readLogbook reads.
 */
#include "LogbookFixture.h"

#include "ui/Logbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace {

// scrambleLogbook takes i % phrase.size(), so a phrase used for storing must not be empty.
const LogbookKey key{"pilot flight log book", 0x5a};

// Joins caption and column into the key, as in "Online:@120". The map sorts its keys and keeps the
// last of two equal ones, so a test that cares about row order reads logbookPageRows itself.
std::map<std::string, std::string> page(const PilotLogbook& pilot, const std::string& name) {
    std::map<std::string, std::string> values;
    for (const LogbookRow& row : logbookPageRows(pilot, name)) {
        values[row.caption + "@" + std::to_string(row.captionX)] = row.value;
    }
    return values;
}

TEST(Logbook, ReadsEveryFieldOfAScrambledRecord) {
    LogbookRecord record;
    record.text(0, "Jane Doe").text(21, "Hawk").text(45, "12/03/2019").number(72, 12.9f).number(76, 1.5f);
    // The template argument fixes how many bytes are written: a bare 5 would be a four-byte int
    // and spill from offset 84 into the field at 86.
    record.number<std::int32_t>(80, 3).number<std::int16_t>(84, 5).number<std::int16_t>(86, 2);
    record.number<std::int16_t>(88, 1).number<std::int16_t>(90, 4).number<std::int16_t>(92, 9);
    record.number<std::int16_t>(94, 3).number<std::int16_t>(96, 7).number<std::int16_t>(98, 8);
    record.number<std::int16_t>(100, 1).number<std::int16_t>(102, 2).number<std::int16_t>(104, 3);
    record.number<std::int16_t>(106, 3).number<std::int32_t>(108, -1200).number<std::int32_t>(112, 250);
    record.number<std::int16_t>(118, -7).number<std::int16_t>(120, 2).number<std::int16_t>(122, 11);
    record.number<std::int16_t>(124, 12).number<std::int16_t>(128, 13).number<std::int16_t>(130, 14);
    // The medal bytes need an explicit length, since a string made from the literal alone would
    // end at its leading zero. "\xe9" stands apart from "cole" because c is a hex digit and would
    // join the escape.
    record.number<std::int16_t>(132, 15)
        .text(140, std::string("\0\2\0\1\0\0", 6))
        .text(346, "\xe9"
                   "cole 51");
    std::string error;
    const std::optional<PilotLogbook> pilot = readLogbook(record.stored(key), key, &error);
    ASSERT_TRUE(pilot) << error;

    EXPECT_EQ(page(*pilot, "Career"), (std::map<std::string, std::string>{
                                          {"Callsign:@0", "Hawk"},
                                          {"Name:@0", "Jane Doe"},
                                          {"Squadron:@0", "\xc3\xa9"
                                                          "cole 51"},
                                          {"Rank:@0", "Major"},
                                          {"Commissioned:@0", "12/03/2019"},
                                          {"Flight hours:@0", "12"},
                                          {"Ace factor:@0", "1.500000"},
                                          {"Total score:@0", "-1200"},
                                          {"Medals:@0", "SILVER STAR AIR MEDAL "},
                                      }));
    // Quotients lose their fraction toward zero: a rating sum of 250 over 3 missions gives 83, and
    // -7 kills over 2 deaths give -3, not -4.
    EXPECT_EQ(page(*pilot, "Campaign"), (std::map<std::string, std::string>{
                                            {"Campaigns:@0", "1/2/3"},
                                            {"Missions:@0", "3"},
                                            {"Rating:@0", "83"},
                                            {"Kill ratio:@0", "-3"},
                                            {"Online:@120", "11/12"},
                                            {"A-A kills:@0", "-7"},
                                            {"A-G kills:@120", "13"},
                                            {"Static:@0", "14"},
                                            {"Naval:@120", "15"},
                                            {"Deaths:@0", "2"},
                                        }));
    const auto dogfight = logbookPageRows(*pilot, "Dogfight");
    ASSERT_EQ(dogfight.size(), 5u);
    EXPECT_EQ(dogfight[0].value, "12");
    EXPECT_EQ(dogfight[1].value, "5/2");
    EXPECT_EQ(dogfight[2].value, "1/4");
    EXPECT_EQ(dogfight[3].value, "9/3");
    EXPECT_EQ(dogfight[4].value, "7/8");
    EXPECT_TRUE(logbookPageRows(*pilot, "career").empty());
}

TEST(Logbook, RefusesFilesThatAreNotALogbook) {
    LogbookRecord record;
    const std::string good = record.stored(key);
    std::string wrongCheck = LogbookRecord().number<std::int32_t>(368, 1).stored(key);
    // Each case changes one thing about a record that is otherwise accepted. With the other phrase
    // the check word at 368 no longer decodes to zero: 368 % 21 is phrase index 11, where 't'
    // meets 'e'.
    const struct {
        const char* what;
        std::string bytes;
        LogbookKey key;
    } cases[] = {
        {"one byte short", good.substr(0, logbookSize - 1), key},
        {"one byte long", good + "x", key},
        {"empty", "", key},
        {"check word set", wrongCheck, key},
        {"another key phrase", good, {"other phrase of words", 0x5a}},
        {"no key phrase", good, {"", 0x5a}},
    };
    ASSERT_TRUE(readLogbook(good, key));
    for (const auto& entry : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot pass for this one.
        std::string error;
        EXPECT_FALSE(readLogbook(entry.bytes, entry.key, &error)) << entry.what;
        EXPECT_FALSE(error.empty()) << entry.what;
    }
    // A wrong start byte changes only the first byte, the name's, so the check word still holds.
    EXPECT_TRUE(readLogbook(good, {key.phrase, 0x11}));
}

// INT32_MIN / -1 and INT16_MIN / -1 do not fit their own types, so the expected 2147483648 and
// 32768 need wider arithmetic. A zero divisor shows "0", and hours that are not finite or too
// large show "invalid".
TEST(Logbook, ExtremeNumbersNeverOverflow) {
    const struct {
        float hours;
        std::int32_t ratingSum;
        std::int16_t missions;
        std::int16_t airKills;
        std::int16_t deaths;
        const char* shownHours;
        const char* rating;
        const char* killRatio;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 10, 0, 5, 0, "invalid", "0", "0"},
        {std::numeric_limits<float>::infinity(), INT32_MIN, -1, INT16_MIN, -1, "invalid", "2147483648",
         "32768"},
        {-3.7f, -250, 3, -7, 2, "-3", "-83", "-3"},
        {1e30f, INT32_MAX, 1, 1, 1, "invalid", "2147483647", "1"},
    };
    for (const auto& entry : cases) {
        LogbookRecord record;
        record.number(72, entry.hours).number(112, entry.ratingSum).number(106, entry.missions);
        record.number(118, entry.airKills).number(120, entry.deaths);
        const std::optional<PilotLogbook> pilot = readLogbook(record.stored(key), key);
        ASSERT_TRUE(pilot);
        const auto career = page(*pilot, "Career");
        const auto campaign = page(*pilot, "Campaign");
        EXPECT_EQ(career.at("Flight hours:@0"), entry.shownHours);
        EXPECT_EQ(campaign.at("Rating:@0"), entry.rating);
        EXPECT_EQ(campaign.at("Kill ratio:@0"), entry.killRatio);
    }
}

TEST(Logbook, RankNamesAndEmptyTexts) {
    PilotLogbook pilot;
    // Ranks 0 and 6 have names; the values just outside, -1 and 7, give an empty name.
    const std::pair<int, const char*> ranks[] = {
        {0, "Second lieutenant"}, {6, "Brigadier general"}, {7, ""}, {-1, ""}};
    for (const auto& [rank, name] : ranks) {
        pilot.rank = rank;
        EXPECT_EQ(pilotRankName(pilot), name) << rank;
    }
    EXPECT_EQ(pilotMedals(pilot), "");
    // A text fills its field to the end without a terminating zero.
    LogbookRecord record;
    // The callsign's 24 bytes run from 21 up to 45, where the date starts, and the date's 27 bytes
    // run up to the hours at 72. A reader that looked for a zero would carry on into the next
    // field.
    record.text(21, std::string(24, 'C')).text(45, std::string(27, 'D'));
    const std::optional<PilotLogbook> read = readLogbook(record.stored(key), key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->callsign, std::string(24, 'C'));
    EXPECT_EQ(read->commissioned, std::string(27, 'D'));
}

} // namespace
