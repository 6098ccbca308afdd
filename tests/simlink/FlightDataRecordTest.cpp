/*
 * Checks the steps that turn the simulator's two data areas into one flight record, with garbage
 * input as well as normal values. DED pages are recognised by letters at fixed columns, and the
 * numbers are then cut from columns that depend on the page. DedScrapeState carries the last
 * steerpoint and a bingo value from one frame to the next, so the order of calls matters where a
 * test keeps one state; the tables of DED texts use a fresh one for each case.
 */
#include "simlink/FlightDataRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A DED line of 26 characters with text placed at the given columns.
std::string dedLine(std::initializer_list<std::pair<int, std::string>> texts) {
    // Columns count from zero. A text that ran past the line's end would lengthen the string,
    // which would then no longer have the size of a DED line.
    std::string line(dedLineLength, ' ');
    for (const auto& [column, text] : texts) {
        line.replace(column, text.size(), text);
    }
    return line;
}

// Above 360, full turns are taken off until the bearing lies above 0 and up to 360, so 720 gives
// 360 and not 0. Zero and negative bearings pass unchanged.
TEST(FlightDataRecord, BearingFolding) {
    const struct {
        float in;
        float out;
    } cases[] = {{720.0f, 360.0f}, {360.0f, 360.0f}, {-10.0f, -10.0f},
                 {725.5f, 5.5f},   {361.0f, 1.0f},   {0.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(foldBearing(c.in), c.out) << c.in;
    }
}

TEST(FlightDataRecord, BearingFoldingEndsOnGarbage) {
    // Infinity minus 360 is still infinity, so a loop that subtracts until the value fits would
    // not end. Infinities and NaN come back as they are.
    EXPECT_EQ(foldBearing(inf), inf);
    EXPECT_EQ(foldBearing(-inf), -inf);
    EXPECT_TRUE(std::isnan(foldBearing(nan)));
    // Subtracting 360 no longer changes these floats; the fold must still land in (0, 360].
    for (float huge : {1e10f, 3.4e38f, 123456789.0f}) {
        const float folded = foldBearing(huge);
        EXPECT_GT(folded, 0.0f) << huge;
        EXPECT_LE(folded, 360.0f) << huge;
    }
}

// Converting a float outside the integer's range is undefined in C++, so such values get fixed
// results: too large gives the maximum, too small the minimum, NaN 0. 2147483520 is the largest
// float below 2^31 and must come through exactly. Fractions are cut towards zero.
TEST(FlightDataRecord, FloatsBecomeIntegersWithoutOverflow) {
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {{12.9f, 12},
                 {-0.5f, 0},
                 {-7.9f, -7},
                 {nan, 0},
                 {1e20f, std::numeric_limits<std::int32_t>::max()},
                 {-1e20f, std::numeric_limits<std::int32_t>::min()},
                 {inf, std::numeric_limits<std::int32_t>::max()},
                 {2147483520.0f, 2147483520}};
    for (const auto& c : cases) {
        EXPECT_EQ(truncateToInt(c.in), c.out) << c.in;
    }
}

// The result counts from zero, so a displayed 7 gives 6, and a field without digits gives -1.
// Where the digits stand depends on the page: with 'C' at column 7 and 'R' at 13 they are at
// column 14 of the second line, where 22 gives 21.
TEST(FlightDataRecord, SteerpointFromDedPages) {
    const struct {
        std::string line1;
        std::string line2;
        std::int32_t steerpoint;
    } cases[] = {
        {dedLine({{8, "STPT"}, {14, " 7"}}), "", 6},
        {dedLine({{8, "STPT"}, {14, "12"}}), "", 11},
        {dedLine({{8, "STPT"}, {14, "7 "}}), "", 6},
        {dedLine({{8, "STPT"}, {14, "--"}}), "", -1},
        {dedLine({{8, "STPT"}, {14, "  "}}), "", -1},
        {dedLine({{1, "U"}, {21, "04"}}), "", 3},
        {dedLine({{1, "A"}, {20, "05"}}), "", 4},
        {dedLine({{7, "F"}}), dedLine({{11, "09"}}), 8},
        {dedLine({{7, "CO"}, {20, "10"}}), "", 9},
        {dedLine({{7, "C"}, {13, "R"}}), dedLine({{14, "22"}}), 21},
        // 'C' at column 7 without any of its rows goes on to the rows below: here column 10's 'B'.
        {dedLine({{7, "C"}, {10, "B"}, {20, "15"}}), "", 14},
        {dedLine({{12, "A"}, {20, "16"}}), "", 15},
    };
    for (const auto& c : cases) {
        DedScrapeState state;
        const std::string line2 = c.line2.empty() ? std::string(dedLineLength, ' ') : c.line2;
        EXPECT_EQ(dedSteerpointNumber(state, c.line1.data(), line2.data()), c.steerpoint)
            << "[" << c.line1 << "]";
        EXPECT_EQ(state.lastSteerpoint, c.steerpoint);
    }
}

TEST(FlightDataRecord, UnknownDedPageKeepsLastSteerpoint) {
    DedScrapeState state;
    const std::string blank(dedLineLength, ' ');
    EXPECT_EQ(dedSteerpointNumber(state, blank.data(), blank.data()), -1);
    const std::string stpt = dedLine({{8, "STPT"}, {14, " 3"}});
    EXPECT_EQ(dedSteerpointNumber(state, stpt.data(), blank.data()), 2);
    // A page that isn't recognised gives the last number again; before the first one that is -1.
    EXPECT_EQ(dedSteerpointNumber(state, blank.data(), blank.data()), 2);
}

TEST(FlightDataRecord, BingoRememberedForOneFrameAfterAnInvertedPage) {
    const std::string page = dedLine({{10, "BINGO"}});
    const std::string value = dedLine({{11, " 2000"}});
    const std::string other(dedLineLength, ' ');
    std::string plain(dedLineLength, '\0');
    std::string marked = plain;
    // A nonzero byte here marks the value's column as inverted, and that makes the reader remember
    // the value.
    marked[11] = 1;

    DedScrapeState state;
    EXPECT_FLOAT_EQ(dedBingoFuel(state, page.data(), value.data(), plain.data()), 2000.0f);
    // The value before this was read without the mark, so nothing was remembered.
    EXPECT_FLOAT_EQ(dedBingoFuel(state, other.data(), other.data(), plain.data()), 0.0f);

    // The first value read since the memory was cleared is the one remembered.
    const std::string later = dedLine({{11, " 3500"}});
    EXPECT_FLOAT_EQ(dedBingoFuel(state, page.data(), value.data(), marked.data()), 2000.0f);
    EXPECT_FLOAT_EQ(dedBingoFuel(state, page.data(), later.data(), marked.data()), 3500.0f);
    // The memory still holds 2000, since 3500 came while it was filled. Handing the value out
    // clears it, and the next call gives 0.
    EXPECT_FLOAT_EQ(dedBingoFuel(state, other.data(), other.data(), plain.data()), 2000.0f);
    EXPECT_FLOAT_EQ(dedBingoFuel(state, other.data(), other.data(), plain.data()), 0.0f);
}

// "+-5" and plain text are not numbers and give 0; trailing blanks are ignored. 9e99 is too big
// for a float and becomes infinity, 1e-99 is too small and becomes 0.
TEST(FlightDataRecord, BingoTextReadLikeAtof) {
    const std::string page = dedLine({{10, "BINGO"}});
    const std::string marks(dedLineLength, '\0');
    const struct {
        std::string field;
        float value;
    } cases[] = {{" 2000", 2000.0f}, {"12.5 ", 12.5f}, {"+-5  ", 0.0f}, {"-40  ", -40.0f},
                 {"  LBS", 0.0f},    {"9e99 ", inf},   {"1e-99", 0.0f}};
    for (const auto& c : cases) {
        DedScrapeState state;
        const std::string line3 = dedLine({{11, c.field}});
        EXPECT_EQ(dedBingoFuel(state, page.data(), line3.data(), marks.data()), c.value) << c.field;
    }
}

TEST(FlightDataRecord, AlowFloorsOnlyOnTheAlowPage) {
    const std::string alow = dedLine({{12, "ALOW"}});
    const std::string line3 = dedLine({{16, "  500"}});
    const std::string line4 = dedLine({{16, " 1200"}});
    const AlowFloors floors = dedAlowFloors(alow.data(), line3.data(), line4.data());
    EXPECT_EQ(floors.agl, 500);
    EXPECT_EQ(floors.msl, 1200);
    const std::string other = dedLine({{8, "STPT"}});
    const AlowFloors none = dedAlowFloors(other.data(), line3.data(), line4.data());
    EXPECT_EQ(none.agl, 0);
    EXPECT_EQ(none.msl, 0);
}

TEST(FlightDataRecord, ResetRestoresDefaults) {
    FlightDataRecord record;
    record.hsiBits = 0;
    record.currentSteerpoint = 4;
    record.altimeterInHg = false;
    record.tacanBandX = false;
    record.dataValid = true;
    record.kias = 300;
    std::memset(record.rwrInfo, 'x', sizeof record.rwrInfo);
    // The fields were moved off their defaults first, so the checks below show the reset at work.
    // Zeroing the whole record would not do: the steerpoint goes back to -1 and two flags to true.
    FlightDataRecord& same = resetFlightData(record);
    EXPECT_EQ(&same, &record);
    EXPECT_EQ(record.hsiBits, 0x1FE0u);
    EXPECT_EQ(record.currentSteerpoint, -1);
    EXPECT_TRUE(record.altimeterInHg);
    EXPECT_TRUE(record.tacanBandX);
    EXPECT_FALSE(record.dataValid);
    EXPECT_EQ(record.kias, 0.0f);
    for (char c : record.rwrInfo) {
        ASSERT_EQ(c, 0);
    }
}

TEST(FlightDataRecord, ConversionGuardsCountsAndCopiesWholeRwrText) {
    SimFlightData area1{};
    SimFlightData2 area2{};
    std::memset(area1.dedLines, ' ', sizeof area1.dedLines);
    std::memset(area2.rwrInfo, 'r', sizeof area2.rwrInfo);
    // This zero would end a string copy after three characters. Comparing the whole field with
    // memcmp shows that the bytes behind it are carried over too.
    area2.rwrInfo[3] = '\0';
    area1.chaffCount = nan;
    area1.flareCount = 1e30f;
    area1.bearingToBeacon = inf;

    FlightDataRecord record;
    DedScrapeState state;
    const struct {
        std::int32_t count;
        std::int32_t expected;
    } counts[] = {{-3, 0}, {7, 7}, {40, 40}, {41, 40}, {std::numeric_limits<std::int32_t>::max(), 40}};
    for (const auto& c : counts) {
        // The count is held between 0 and 40, so -3 gives 0 and 41 gives 40, while 40 itself
        // passes. The same record is converted again each time, so an old count must be
        // overwritten.
        area1.rwrObjectCount = c.count;
        convertFlightData(record, area1, area2, state);
        EXPECT_EQ(record.rwrObjectCount, c.expected) << c.count;
    }
    EXPECT_EQ(record.chaffCount, 0);
    EXPECT_EQ(record.flareCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(record.bearingToBeacon, inf);
    EXPECT_EQ(std::memcmp(record.rwrInfo, area2.rwrInfo, sizeof record.rwrInfo), 0);
}

} // namespace
