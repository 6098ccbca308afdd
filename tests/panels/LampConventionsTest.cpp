/*
 * Checks the helpers the lamp panels share: recognising the simulator's lamp test, the two blink
 * patterns, and reading a section's variant and angle from the layout. The blink helpers keep no
 * state of their own; the caller passes the counter or sum in and it carries over between calls.
 */
#include "panels/LampConventions.h"

#include "foundation/ConfigDocument.h"
#include "simlink/FlightDataRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct LampWords {
    std::uint32_t lightBits;
    std::uint32_t lightBits2;
    std::uint32_t lightBits3;
    bool test;
};

TEST(LampConventionsTest, LampTestIsAnyOneOfTheSimulatorPatterns) {
    // A pattern has to match its whole word. All bits set is no lamp test, one bit less than a
    // pattern is none, and neither is 0x1247EFFF, although 0x1147EFFF is.
    const LampWords cases[] = {
        {0, 0, 0, false},
        {0xBFFFFFEF, 0, 0, true},
        {0, 0xFFFFF03F, 0, true},
        {0, 0xFFFF0000, 0, true},
        {0, 0, 0x1047EFFF, true},
        {0, 0, 0x1147EFFF, true},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false},
        {0xBFFFFFEE, 0xFFFFF03E, 0x1047EFFE, false},
        {0, 0, 0x1247EFFF, false},
    };
    for (const LampWords& words : cases) {
        FlightDataRecord record;
        record.lightBits = words.lightBits;
        record.lightBits2 = words.lightBits2;
        record.lightBits3 = words.lightBits3;
        EXPECT_EQ(isLampTest(record), words.test)
            << std::hex << words.lightBits << " " << words.lightBits2 << " " << words.lightBits3;
    }
}

// Takes the counter by reference, so consecutive calls continue the same blink.
std::vector<bool> markerFrames(int& counter, std::uint32_t blinkBits, int frames) {
    std::vector<bool> shown;
    for (int i = 0; i < frames; ++i) {
        shown.push_back(markerBeaconBlink(counter, blinkBits));
    }
    return shown;
}

TEST(LampConventionsTest, MarkerBeaconPatternsAndResume) {
    const std::vector<bool> fast = {true, true, true, true, false, false, false, false, false, false};
    const std::vector<bool> slow = {true, true, false, false, false, true,
                                    true, true, true,  true,  true,  false};
    int counter = 0;
    EXPECT_EQ(markerFrames(counter, 0x1, 10), fast);
    EXPECT_EQ(markerFrames(counter, 0x1, 10), fast) << "the period repeats";
    EXPECT_EQ(markerFrames(counter, 0x3, 10), fast) << "0x1 wins over 0x2";
    // Three full fast periods of ten frames have brought the counter round, so the slow pattern
    // starts at its first frame.
    EXPECT_EQ(markerFrames(counter, 0x2, 12), slow);

    counter = 0;
    // Stops after frames true, true, false, false with the counter at 4. The resumed run therefore
    // gives entries five to seven of the slow pattern: false, true, true.
    markerFrames(counter, 0x2, 4);
    EXPECT_EQ(markerFrames(counter, 0, 3), (std::vector<bool>{true, true, true})) << "steady";
    EXPECT_EQ(counter, 4) << "steady keeps the counter";
    EXPECT_EQ(markerFrames(counter, 0x2, 3), (std::vector<bool>{false, true, true}))
        << "the blink resumes at its fifth frame";
}

TEST(LampConventionsTest, AccumulatorShowsTwoOfSixFrames) {
    float sum = 0;
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i) {
        shown.push_back(blinkAccumulator(sum));
    }
    const std::vector<bool> period = {true, true, false, false, false, false};
    std::vector<bool> twice = period;
    twice.insert(twice.end(), period.begin(), period.end());
    EXPECT_EQ(shown, twice);
    // An exact comparison of floats, which holds because the sum is back at zero after the second
    // period and has not drifted.
    EXPECT_EQ(sum, 0);
}

TEST(LampConventionsTest, VariantIsCaseSensitiveAndAngleReadsZeroWhenUnset) {
    layoutDocument.clear();
    ASSERT_EQ(layoutDocument.Parse("<A><type>mlu</type><angle>90</angle></A><B><type>MLU</type><angle/></B>"
                                   "<C><angle>nan</angle></C>"),
              tinyxml2::XML_SUCCESS);
    EXPECT_TRUE(isLayoutVariant("A", "mlu"));
    EXPECT_FALSE(isLayoutVariant("B", "mlu"));
    EXPECT_FALSE(isLayoutVariant("C", "mlu"));
    EXPECT_EQ(layoutAngle("A"), 90);
    // Zero stands for an empty element in B, a value that is not a number in C and a section that
    // does not exist in D.
    EXPECT_EQ(layoutAngle("B"), 0);
    EXPECT_EQ(layoutAngle("C"), 0);
    EXPECT_EQ(layoutAngle("D"), 0);
    // The layout document is global, so it is emptied again for the tests that follow.
    layoutDocument.clear();
}

} // namespace
