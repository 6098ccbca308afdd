/*
 * Checks how the tag text of a flight data record is cut up and queried. read() takes a buffer
 * with its length or a whole record and splits the text at the opening brackets; the queries then
 * go by the exact name before the closing bracket. A missing tag gives an empty value, 0 or a list
 * of zero bytes rather than an error.
 */
#include "panels/RwrInfoTags.h"
#include "simlink/FlightDataRecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text may be a temporary that is gone when the tags are queried, so read() has to keep its
// own copy.
RwrInfoTags parsed(const std::string& text) {
    RwrInfoTags tags;
    tags.read(text.data(), text.size());
    return tags;
}

// The piece before the first bracket is kept though empty, but a bracket at the very end adds
// none.
TEST(RwrInfoTags, SplitsAtEachOpeningBracketKeepingInnerEmptyPieces) {
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"", {}},
        {"SA-6 30 SEARCH", {"SA-6 30 SEARCH"}},
        {"<type>6<onpwr>", {"", "type>6", "onpwr>"}},
        {"<onpwr><<prih>45", {"", "onpwr>", "", "prih>45"}},
        {"<onpwr><", {"", "onpwr>"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.text).tokens(), c.tokens) << c.text;
    }
}

TEST(RwrInfoTags, TagsAndTheirValues) {
    const RwrInfoTags tags =
        parsed("<type>3<onpwr><prih>45<prir> 7x<type>6<cslst>0100<trklst><pr>9<big>99999999999");
    const struct {
        const char* tag;
        bool present;
        const char* value;
        int number;
    } cases[] = {
        {"type", true, "3", 3},                                 // the first of two items counts
        {"onpwr", true, "", 0},                                 // a tag without a value
        {"prih", true, "45", 45},     {"prir", true, " 7x", 7}, // read as atoi reads it
        {"pri", false, "", 0},                                  // a prefix of another tag is not that tag
        {"pr", true, "9", 9},         {"trklst", true, "", 0},
        {"cslst", true, "0100", 100}, {"big", true, "99999999999", INT_MAX}, // held to the int range
        {"navfault", false, "", 0},   {"onpwr>", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(tags.hasTag(c.tag), c.present);
        EXPECT_EQ(tags.tagValue(c.tag), c.value);
        EXPECT_EQ(tags.tagNumber(c.tag), c.number);
    }
}

TEST(RwrInfoTags, ListsAreFortyCharactersCutOrFilledWithZeros) {
    // Ten characters too many, to be cut to 40; the list of 4 gets 36 zero bytes, not the digit 0.
    const std::string longList(50, '1');
    const RwrInfoTags tags = parsed("<cslst>0100<trklst>" + longList);
    EXPECT_EQ(tags.tagList("cslst"), std::string("0100") + std::string(36, '\0'));
    EXPECT_EQ(tags.tagList("trklst"), std::string(40, '1'));
    EXPECT_EQ(tags.tagList("absent"), std::string(40, '\0'));
}

TEST(RwrInfoTags, TextEndsAtItsFirstZeroByteOrTheBufferEnd) {
    FlightDataRecord record;
    const char text[] = "<type>6\0<onpwr>";
    // sizeof copies all 16 bytes, including the tag behind the inner zero byte, where a string
    // copy would stop.
    std::memcpy(record.rwrInfo, text, sizeof text);
    RwrInfoTags tags;
    tags.read(record);
    EXPECT_TRUE(tags.hasTag("type"));
    EXPECT_FALSE(tags.hasTag("onpwr")) << "bytes behind the terminator are no text";

    // a buffer without any terminator is read to its last byte and no further
    std::memset(record.rwrInfo, 'x', sizeof record.rwrInfo);
    const char tail[] = "<onpwr>";
    std::memcpy(record.rwrInfo + sizeof record.rwrInfo - 7, tail, 7);
    tags.read(record);
    EXPECT_TRUE(tags.hasTag("onpwr"));
    EXPECT_EQ(tags.tokens().back(), "onpwr>");
}

TEST(RwrInfoTags, CurrentRecordTest) {
    const char text[] = "<on1bit><onpwr>";
    std::memcpy(flightData.rwrInfo, text, sizeof text);
    EXPECT_TRUE(hasRwrInfoTag("on1bit"));
    EXPECT_FALSE(hasRwrInfoTag("type"));
    // Resetting the record must take the tag away, so no answer may be kept from an earlier call.
    resetFlightData(flightData);
    EXPECT_FALSE(hasRwrInfoTag("on1bit"));
}

} // namespace
