/*
 * Checks plain functions that turn flight values into tape marks, rolling drum digits, a bar
 * length and readout texts, with no window or display involved. The tests share no fixture: inputs
 * go in as arguments and the returned structs or strings are compared at once, so they can run in
 * any order. Texts are compared exactly, so leading spaces and zeros are part of the expected
 * result. Tape offsets are negative for values above the current one and positive for values below
 * it.
 */
#include "pedestal/FlightReadouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The labelled marks of a tape as (offset, text) pairs.
template <typename Mark, typename Text>
std::vector<std::pair<float, std::string>> labelled(const std::vector<Mark>& marks, Text text) {
    // The pairs keep the order of the marks, so a comparison with the result also checks the order
    // in which the tape lists its labels. The text callback lets one helper serve both mark types.
    std::vector<std::pair<float, std::string>> out;
    for (const Mark& mark : marks) {
        if (mark.major) {
            out.emplace_back(mark.offset, text(mark));
        }
    }
    return out;
}

} // namespace

TEST(FlightReadouts, SpeedTapeLabelsEveryFiftyKnotsInsideItsWindowAndNoneBelowZero) {
    const auto text = [](const SpeedTapeMark& m) { return m.label; };
    using Labels = std::vector<std::pair<float, std::string>>;
    // Two units per knot: at 0 the 50 mark lies at -100, and no mark for -50 may appear at +100.
    EXPECT_EQ(labelled(speedTapeMarks(0), text), (Labels{{0, "  0"}, {-100, " 50"}}));
    EXPECT_EQ(labelled(speedTapeMarks(325), text), (Labels{{50, "300"}, {-50, "350"}}));
    const std::vector<SpeedTapeMark> marks = speedTapeMarks(325);
    // Without this stop an empty tape would pass through the loop below with nothing checked.
    ASSERT_FALSE(marks.empty());
    for (const SpeedTapeMark& mark : marks) {
        EXPECT_LE(std::abs(mark.offset), 130);
    }
    // a mark every 10 knots, 20 units apart, both window edges included at 325 knots
    EXPECT_EQ(marks.size(), 14u);
}

TEST(FlightReadouts, AltitudeTapeSplitsThousandsAndWritesNegativeValuesWhole) {
    const auto text = [](const AltitudeTapeMark& m) { return m.thousands + "|" + m.hundreds; };
    using Labels = std::vector<std::pair<float, std::string>>;
    // Five feet per unit: 12000 is 345 feet below 12345, so its offset is 69, and 12500 is 155
    // feet above, so -31.
    EXPECT_EQ(labelled(altitudeTapeMarks(12345), text), (Labels{{69, "12|000"}, {-31, "12|500"}}));
    EXPECT_EQ(labelled(altitudeTapeMarks(-700), text), (Labels{{-40, "-500|"}}));
    EXPECT_EQ(labelled(altitudeTapeMarks(-1300), text), (Labels{{40, "-1500|"}, {-60, "-1000|"}}));
    // A negative label sits whole in the thousands part and leaves the hundreds empty, while zero
    // is still split, with a padded thousands part.
    EXPECT_EQ(labelled(altitudeTapeMarks(-300), text), (Labels{{40, "-500|"}, {-60, " 0|000"}}));
}

TEST(FlightReadouts, SpeedDrumRollsItsUnitsAndDropsTheDigitBelowZero) {
    struct Case {
        float kias;
        const char* tens;
        const char* above;
        const char* units;
        const char* below; // null: not drawn
        float roll;
    };
    // The roll is the fraction of a knot. At 99.5 the digit above 9 wraps to 0 while the leading
    // digits stay at 09.
    const Case cases[] = {
        {0, "00", "1", "0", nullptr, 0},       {0.6f, "00", "1", "0", nullptr, 0.6f},
        {99.5f, "09", "0", "9", "8", 0.5f},    {1, "00", "2", "1", "0", 0},
        {432.25f, "43", "3", "2", "1", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kias);
        const SpeedDrum drum = speedDrum(c.kias);
        EXPECT_EQ(drum.hundredsTens, c.tens);
        EXPECT_EQ(drum.unitsAbove, c.above);
        EXPECT_EQ(drum.units, c.units);
        EXPECT_EQ(drum.unitsBelow.has_value(), c.below != nullptr);
        if (c.below) {
            EXPECT_EQ(*drum.unitsBelow, c.below);
        }
        EXPECT_NEAR(drum.roll, c.roll, 1e-3);
    }
}

TEST(FlightReadouts, AltitudeDrumShowsThousandsHundredsAndTensRowsAlsoAcrossZeroAndBelowIt) {
    struct Case {
        float altitude;
        const char* thousands;
        const char* hundreds;
        std::array<const char*, 4> tens;
        float roll;
    };
    // The third tens row holds the current value, and the roll is the rest divided by ten: 12345
    // gives row 40 and 5 / 10 = 0.5. Below zero the roll turns negative, as -1234 gives row 30 and
    // -0.4.
    const Case cases[] = {
        {12345, "12", "3", {"60", "50", "40", "30"}, 0.5f},
        {0, "00", "0", {"20", "10", "00", "90"}, 0},
        // the row under 00 is the 90 of the hundred below, not a second 00
        {1005, "01", "0", {"20", "10", "00", "90"}, 0.5f},
        {9990, "09", "9", {"10", "00", "90", "80"}, 0},
        // below sea level the shallower depth is above: -705 has -695 over it and -715 under it
        {-705, "-0", "7", {"80", "90", "00", "10"}, -0.5f},
        {-1234, "-1", "2", {"10", "20", "30", "40"}, -0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        const AltitudeDrum drum = altitudeDrum(c.altitude);
        EXPECT_EQ(drum.thousands, c.thousands);
        EXPECT_EQ(drum.hundreds, c.hundreds);
        for (std::size_t row = 0; row < 4; ++row) {
            EXPECT_EQ(drum.tens[row], c.tens[row]) << "row " << row;
        }
        EXPECT_NEAR(drum.roll, c.roll, 1e-3);
    }
}

TEST(FlightReadouts, VviBarFollowsItsThreeSegmentScaleAndStopsAt6000) {
    // The slope falls from 70 units for the first 1000 to 20 for the next 1000 and then 10 per
    // 1000, so 1500 gives 70 + 10 = 80 and 4000 gives 90 + 20 = 110. Descents mirror climbs.
    const std::pair<float, float> cases[] = {
        {0, 0},      {500, 35},   {-1000, -70},  {1500, 80},     {-2000, -90}, {4000, 110},
        {6000, 130}, {6001, 130}, {-6000, -130}, {-20000, -130}, {1e30f, 130},
    };
    for (const auto& [speed, length] : cases) {
        EXPECT_NEAR(vviBarLength(speed), length, 1e-3) << speed;
    }
}

TEST(FlightReadouts, AlphaClampAlowFallbackAndFarValuesStayDefined) {
    EXPECT_EQ(shownAlpha(40), 30);
    EXPECT_EQ(shownAlpha(-45), -30);
    EXPECT_EQ(shownAlpha(12.5f), 12.5f);
    EXPECT_EQ(alphaText(40), " 30.0");
    // A floor of zero counts as not set, so the second argument is shown; otherwise the first one
    // wins.
    EXPECT_EQ(shownAlow(0, 500), 500);
    EXPECT_EQ(shownAlow(300, 500), 300);
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so such input
    // must give a fixed value: 0 for NaN, a limit of 10000000 for huge numbers.
    EXPECT_EQ(truncatedValue(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(truncatedValue(1e30f), 10000000);
    // Headings are cut to whole degrees, 7.9 to 007, whereas the load factor is rounded, 4.26 to
    // 4.3.
    EXPECT_EQ(headingText(7.9f), "007");
    EXPECT_EQ(loadFactorText(4.26f), "G 4.3");
}

TEST(FlightReadouts, NavigationWordsAndTexts) {
    // Mode 4 lies past the named modes: both words are empty, yet the steerpoint still shows.
    const std::tuple<int, const char*, const char*, bool> modes[] = {
        {0, "PLS", "TCN", false}, {1, "", "TCN", false}, {2, "", "NAV", true},
        {3, "PLS", "NAV", true},  {4, "", "", true},
    };
    for (const auto& [mode, first, second, steerpoint] : modes) {
        const NavigationWords words = navigationWords(static_cast<std::uint8_t>(mode));
        EXPECT_EQ(words.first, first) << mode;
        EXPECT_EQ(words.second, second) << mode;
        EXPECT_EQ(showsSteerpoint(static_cast<std::uint8_t>(mode)), steerpoint) << mode;
    }
    EXPECT_EQ(steerpointText(6), " STPT  7") << "slot 6 is the map's steerpoint 7";
    EXPECT_EQ(tacanChannelText(109, true), "TCN 109X");
    EXPECT_EQ(tacanChannelText(22, false), "TCN 22Y");
    EXPECT_EQ(tacanModeText(true), "A/A");
    EXPECT_EQ(tacanModeText(false), "T/R");
    EXPECT_EQ(courseText(45.7f), "    045");
    EXPECT_EQ(distanceText(12.345f), " 12.3");
}

TEST(FlightReadouts, SteerpointActionOnlyForASlotOfTheTable) {
    std::array<DtcSteerpoint, 24> steerpoints{};
    steerpoints[0].action = 1;
    steerpoints[23].action = 1;
    // Slots run from 0 to 23. An index outside them must give an empty text instead of reading
    // past the array.
    EXPECT_EQ(steerpointActionText(-1, steerpoints), "");
    EXPECT_EQ(steerpointActionText(24, steerpoints), "");
    EXPECT_EQ(steerpointActionText(1000000, steerpoints), "");
    EXPECT_EQ(steerpointActionText(0, steerpoints).substr(0, 1), " ");
    // The last slot holds the same action as the first, so equal texts show that the upper bound
    // is included.
    EXPECT_EQ(steerpointActionText(23, steerpoints), steerpointActionText(0, steerpoints));
}

TEST(FlightReadouts, AirDataTextsAndTheirNoDataForms) {
    FlightDataRecord data;
    data.trueAirspeed = 412.9f;
    data.groundSpeed = 98.2f;
    data.mach = 0.867f;
    data.altCalReading = 2992;
    // The value counts downwards, so its sign is flipped for the readout, which then goes down to
    // a multiple of ten: 12345 becomes 12340.
    data.posDown = -12345;
    const AirDataTexts hg = airDataTexts(data, true, false, 500);
    EXPECT_EQ(hg.trueAirspeed, "TAS  412");
    EXPECT_EQ(hg.groundSpeed, "GS    98");
    EXPECT_EQ(hg.mach, "M   0.87");
    EXPECT_EQ(hg.barometric, "Hg  2992");
    EXPECT_EQ(hg.radarAltitude, "R  12340");
    EXPECT_EQ(hg.alow, "AL   500");
    data.altCalReading = 1013;
    data.posDown = 55;
    const AirDataTexts mb = airDataTexts(data, true, true, 0);
    EXPECT_EQ(mb.barometric, "Mb  1013");
    // Rounding goes downwards below zero too: -55 becomes -60, not -50.
    EXPECT_EQ(mb.radarAltitude, "R  -0060");
    // Without valid data dashes replace the numbers, but the pressure label still follows the unit
    // flag, as the Hg check at the end confirms.
    const AirDataTexts none = airDataTexts(data, false, true, 0);
    EXPECT_EQ(none.trueAirspeed, "TAS  ---");
    EXPECT_EQ(none.groundSpeed, "GS   ---");
    EXPECT_EQ(none.mach, "M   ----");
    EXPECT_EQ(none.barometric, "Mb  ----");
    EXPECT_EQ(none.radarAltitude, "R  -----");
    EXPECT_EQ(none.alow, "AL -----");
    EXPECT_EQ(airDataTexts(data, false, false, 0).barometric, "Hg  ----");
}
