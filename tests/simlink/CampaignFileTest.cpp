/*
 * Runs the LZSS decoder and the campaign reader on byte streams built in memory. The fixture turns
 * a record into an entry and the entries into a whole file; readCampaignFile gets that file from a
 * temporary folder, while decodeCampaignEntry gets one entry's bytes directly, without a
 * directory. The expected values are ones that a wrong entry or a damaged length would not give.
 */
#include "CampaignFixture.h"
#include "TempFolder.h"

#include "simlink/CampaignFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace fixture;

// Flag bits are taken from the lowest up, 1 for a literal and 0 for a two-byte match. In 0x30 0x01
// the high nibble 3 gives a length of 3 + 2 = 5 and the second byte points at ring position 1,
// where the first literal went, so 'x' comes out six times.
TEST(Lzss, LiteralsMatchesAndTheRingBuffer) {
    struct Case {
        const char* what;
        Bytes input;
        std::size_t size;
        Bytes expected;
    };
    const Case cases[] = {
        {"a first match at ring position 0 gives zero bytes", {0x00, 0x00, 0x00}, 8, {0, 0}},
        {"literals go to position 1 onwards", {0x03, 'a', 'b', 0x00, 0x01}, 8, {'a', 'b', 'a', 'b'}},
        {"a match may repeat what it has just written",
         {0x01, 'x', 0x30, 0x01},
         6,
         {'x', 'x', 'x', 'x', 'x', 'x'}},
        {"a match longer than what is left stops", {0x01, 'x', 0x30, 0x01}, 5, {'x'}},
        {"a match that fills the rest is decoded", {0x01, 'x', 0x10, 0x01}, 4, {'x', 'x', 'x', 'x'}},
        {"the flag byte after eight items",
         {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9},
         9,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a match cut off by the input's end", {0x01, 'x', 0x30}, 8, {'x'}},
        {"nothing past size", {0xFF, 1, 2, 3, 4}, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        Bytes output(16, 0xEE);
        const std::size_t written = lzssDecompress(c.input.data(), c.input.size(), output.data(), c.size);
        EXPECT_EQ(Bytes(output.begin(), output.begin() + written), c.expected) << c.what;
        // The byte just past size keeps its fill value. A match that would overrun is dropped
        // whole, not shortened: with size 5, 'x' plus a match of 5 leaves one byte.
        EXPECT_EQ(output[c.size], 0xEE) << c.what;
    }
}

TEST(CampaignFile, DecodesTheFirstCmpEntry) {
    TempFolder folder;
    // "cm" lacks the last letter and "latercmp" comes after a match, so both must be passed over;
    // picking either would give 99.
    const Bytes other = entryData(campaignRecord(2000, 99, 99, "wrong"));
    folder.write(
        "save.cam",
        text(campaignFile({{"scenario", other},
                           {"cm", other},
                           {"units", other},
                           {"mycmp", entryData(campaignRecord(2048, 412, -618, "Operation \xc9t\xe9"))},
                           {"latercmp", other}})));
    CampaignInfo info;
    ASSERT_TRUE(readCampaignFile(folder.file("save.cam"), info));
    EXPECT_EQ(info.bullseyeX, 412);
    EXPECT_EQ(info.bullseyeY, -618);
    EXPECT_EQ(info.extra1, 7);
    EXPECT_EQ(info.extra2, -2);
    // The record holds one byte per accented letter, and the name comes back as UTF-8: 0xC9
    // becomes 0xC3 0x89.
    EXPECT_EQ(info.name, "Operation \xc3\x89t\xc3\xa9");
}

TEST(CampaignFile, ShortRecordsReadAsZero) {
    const CampaignInfo info = decodeCampaignEntry(entryData(campaignRecord(1000, 412, 618, "x")));
    EXPECT_EQ(info.bullseyeX, 0);
    EXPECT_EQ(info.bullseyeY, 0);
    EXPECT_EQ(info.name, "");
    // A claimed size far past the record decodes what the stream holds, without a huge buffer.
    Bytes huge = entryData(campaignRecord(1990, 5, 6, std::string(40, 'n')));
    huge[0] = huge[1] = huge[2] = 0xFF;
    huge[3] = 0x7F;
    EXPECT_EQ(decodeCampaignEntry(huge).bullseyeY, 6);
    EXPECT_EQ(decodeCampaignEntry(huge).name, std::string(40, 'n'));
    // 0xFFFFFFFF, negative as a signed size, decodes to nothing, while 0x7FFFFFFF above still
    // gives the record.
    huge[3] = 0xFF;
    EXPECT_EQ(decodeCampaignEntry(huge).bullseyeY, 0);
    EXPECT_EQ(decodeCampaignEntry({1, 2}).bullseyeX, 0);
}

TEST(CampaignFile, AMatchAcrossTheEndOfTheNameFillsIt) {
    // 17 'B's at the start of the record, 'A's up to 6 bytes short of the name's end (a whole number of
    // flag bytes of literals), then a match of 17 that copies the 'B's across that end.
    Bytes record(1984, 0);
    std::fill(record.begin(), record.begin() + 17, 'B');
    std::fill(record.begin() + 1950, record.end(), 'A');
    Bytes entry;
    // The claimed 3000 leaves room for the whole match, which ends at 1984 + 17 = 2001. A decoder
    // that stopped at the name's end, 1990, would drop the match as too long and lose the six
    // 'B's.
    append32(entry, 3000);
    Bytes stream = literals(record);
    stream.push_back(0x00);
    stream.push_back(0xF0);
    stream.push_back(0x01);
    entry.insert(entry.end(), stream.begin(), stream.end());
    EXPECT_EQ(decodeCampaignEntry(entry).name, std::string(34, 'A') + std::string(6, 'B'));
}

TEST(CampaignFile, BrokenFilesEndTheReadingWithoutAMatch) {
    TempFolder folder;
    const Bytes good =
        campaignFile({{"units", {1, 2, 3}}, {"save.cmp", entryData(campaignRecord(1990, 1, 2, "c"))}});
    const std::size_t directory = good[0] | (good[1] << 8) | (good[2] << 16);
    std::vector<std::pair<std::string, Bytes>> broken;
    broken.push_back({"truncated directory", Bytes(good.begin(), good.end() - 5)});
    Bytes offset = good;
    offset[0] = 0xFF;
    offset[3] = 0xFF;
    broken.push_back({"directory past the end", offset});
    Bytes length = good;
    // The cmp entry's data begins after the first entry's 4 + 3 bytes; claim more than the file holds.
    length[4 + 7 + 1] = 0xFF;
    broken.push_back({"entry length past the end", length});
    Bytes negative = good;
    negative[4 + 7 + 3] = 0x80;
    broken.push_back({"negative entry length", negative});
    Bytes nameLength = good;
    nameLength[directory + 4] = 250;
    broken.push_back({"name length past the end", nameLength});
    broken.push_back({"empty file", {}});
    for (const auto& [what, bytes] : broken) {
        folder.write("broken.cam", text(bytes));
        CampaignInfo info;
        // A damaged file still counts as read: the result is true and info keeps what it held. A
        // missing file gives false.
        info.bullseyeX = 77;
        EXPECT_TRUE(readCampaignFile(folder.file("broken.cam"), info)) << what;
        EXPECT_EQ(info.bullseyeX, 77) << what;
    }
    CampaignInfo info;
    EXPECT_FALSE(readCampaignFile(folder.file("missing.cam"), info));
    folder.write("good.cam", text(good));
    EXPECT_TRUE(readCampaignFile(folder.file("good.cam"), info));
    EXPECT_EQ(info.bullseyeY, 2);
}

} // namespace
