/*
 * Follows the tape of the angle of attack gauge through its states: sliding in, tracking alpha,
 * sliding out and giving way to the striped flag. The gauge advances its animation once for each
 * frame drawn, so the tests count frames instead of time, and every call of frame matters. The top
 * of the tape window shows the position, and one pixel at the tape's edge tells tape from flag.
 */
#include "instruments/AOA.h"

#include "tests/runtime/DisplayTestSupport.h"

namespace {

const sf::Vector2u tapeEdge(58, 150); // window pixel inside the tape's left margin at design size
const sf::Color tapeDark(20, 20, 20);

class AOAGauge : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        flightData.alpha = 0;
        flightData.hsiBits = 0;
        // Both bits are set here. With 0x2 alone the tape is present but does not slide, and with
        // neither the flag shows.
        flightData.powerBits = 0x6;
    }
    std::unique_ptr<AOA> loaded(const std::string& extra = "") {
        setLayout(section("AOA", placed(0, 0, 198, 448), extra));
        auto gauge = std::make_unique<AOA>("AOA");
        EXPECT_TRUE(gauge->load());
        return gauge;
    }
};

TEST_F(AOAGauge, TapeSlidesInOverTenFramesThenFollowsAlpha) {
    auto aoa = loaded();
    // At alpha 0 the window's top rests at 420, and each frame adds a tenth of it, which is 42.
    for (int step = 1; step <= 10; ++step) {
        frame(*aoa);
        EXPECT_EQ(aoa->getTapeWindow().top, 42 * step) << "frame " << step;
    }
    frame(*aoa);
    EXPECT_EQ(aoa->getTapeWindow().top, 420);
    // Once in, the tape jumps straight to the new value. Each degree moves the window by 15.2
    // rows, so 10 degrees give 420 - 152 = 268.
    flightData.alpha = 10;
    const sf::Image shown = frame(*aoa);
    EXPECT_EQ(aoa->getTapeWindow(), sf::IntRect(0, 268, 89, 271));
    EXPECT_TRUE(near(shown.getPixel(tapeEdge.x, tapeEdge.y), tapeDark)) << "the tape, not the flag";
}

TEST_F(AOAGauge, WithoutSlideBitTapeFollowsAtOnceAndFlagShowsWhenPowerGoes) {
    // The mlu tape has its own zero and scale: 626 at 0 degrees and 21.2 rows a degree, so 10
    // degrees give 414.
    const struct {
        const char* type;
        float alpha;
        int top;
    } cases[] = {{"", 10, 268}, {"<type>mlu</type>", 10, 414}, {"<type>mlu</type>", 0, 626}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto aoa = loaded(c.type);
        flightData.powerBits = 0x2;
        flightData.alpha = c.alpha;
        frame(*aoa);
        EXPECT_EQ(aoa->getTapeWindow().top, c.top);
        EXPECT_EQ(aoa->getAnimation(), 0);
        flightData.powerBits = 0;
        const sf::Image shown = frame(*aoa);
        // The wider tolerance makes this check stricter: the pixel must be clearly lighter than
        // the tape, not just slightly off.
        EXPECT_FALSE(near(shown.getPixel(tapeEdge.x, tapeEdge.y), tapeDark, 40)) << "the striped flag";
    }
}

TEST_F(AOAGauge, SecondLookTapeRunsOnBelowMinusTenDegrees) {
    auto aoa = loaded("<type>mlu</type>");
    flightData.powerBits = 0x2;
    flightData.alpha = -10;
    const sf::Image shown = frame(*aoa);
    ASSERT_EQ(aoa->getTapeWindow().top, 838);
    // The lower end of the window, where the marks of -15 and -16 degrees lie.
    int marks = 0;
    // At 21.2 rows a degree, -15 and -16 lie 106 and 127 rows further down the tape than -10.
    // Bright pixels in this column are marks; a repeated last row would give no such pattern.
    for (unsigned y = 96 + 221; y < 96 + 265; ++y) {
        marks += shown.getPixel(140, y).r > 180 ? 1 : 0;
    }
    EXPECT_GT(marks, 2) << "the tape's marks, not its last row drawn out";
}

TEST_F(AOAGauge, TapeSlidesOutWhenPowerIsLostAndFlagShowsOnRecordDefaults) {
    auto aoa = loaded();
    // Ten frames bring the tape fully in, and one more shows it at rest.
    for (int i = 0; i < 11; ++i) {
        frame(*aoa);
    }
    flightData.alpha = 5;
    flightData.hsiBits = 0x1FE0;
    frame(*aoa);
    EXPECT_NEAR(aoa->getAnimation(), 0.9f, 1e-5);
    // The slide scales the position for the current alpha: 420 - 5 * 15.2 = 344, and 0.9 of that
    // is 309.6, rounded to 310.
    EXPECT_EQ(aoa->getTapeWindow().top, 310) << "0.9 of the window top at 5 degrees";
    // Starts at 1 for the frame drawn above. The loop condition draws a new frame each time it is
    // tested, and the limit of 20 ends the loop if the flag fails to appear.
    int tapeFrames = 1;
    while (tapeFrames < 20 && near(frame(*aoa).getPixel(tapeEdge.x, tapeEdge.y), tapeDark)) {
        ++tapeFrames;
    }
    EXPECT_GE(tapeFrames, 10) << "the tape slides out over ten frames";
    EXPECT_LE(tapeFrames, 11);
    EXPECT_FALSE(near(frame(*aoa).getPixel(tapeEdge.x, tapeEdge.y), tapeDark, 40)) << "then the flag stays";
}

} // namespace
