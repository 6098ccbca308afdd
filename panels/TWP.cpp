/*
 * Turns lamp, blink and mode values of the flight-data record into lit cells on a threat-warning
 * panel, whole or split, with the default or the carapace artwork. draw picks one of four methods,
 * and the flag three of them return decides whether handleButtons runs in that frame. The default
 * artwork also blinks and plays a timed system test, whose progress lives in the blink
 * accumulators and testCounter. Each split light is a gauge with counters of its own, so
 * testCounter counts frames in light 1 but blink rounds in light 3.
 */
#include "panels/TWP.h"

#include "panels/LampConventions.h"
#include "panels/SplitLampCells.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const ThreatWarningPanel::Artwork twpArtwork{
    "TWP",
    "TWP",
    "gauges/TWPfull.png",
    "TWP_ON",
    "gauges/TWP_on.png",
    "TWP_SPLIT",
    "gauges/TWP.png",
    "TWP_MLU",
    "gauges/TWP_carapace.png",
    {740, 700},
    {288, 337},
    {0, 151, 151, 151},
    {"SimRWRHandoff", "SimRWRLaunch", "SimRWRSetPriority", "SimRWRSetUnknowns", "SimRWRSysTest",
     "SimRWRSetTargetSep"},
    6,
    6,
};

constexpr int cellSide = 151;
// The system test lights the launch light for this many steady frames, a split unknown for this many
// blink rounds.
constexpr int launchTestFrames = 100;
// A round is ten frames in drawLight, so ten rounds last 100 frames, as long as the launch light's
// test.
constexpr int unknownTestRounds = 10;

bool power() {
    return (flightData.lightBits2 & 0x8000) != 0;
}

bool systemTest() {
    return (flightData.lightBits3 & 0x1000000) != 0;
}

// The panel's own blinking: three frames lit, five dark.
bool blinkShown(float& sum) {
    return blinkAccumulator(sum, 4, 8);
}

// Lit cells fill the row at 151, below the dark ones; their lower halves start at 151 + 75 = 226.
sf::IntRect litCell(int light) {
    return {cellSide * light, cellSide, cellSide, cellSide};
}

sf::IntRect litUpper(int light) {
    return {cellSide * light, cellSide, cellSide, 75};
}

sf::IntRect litLower(int light) {
    return {cellSide * light, 226, cellSide, 75};
}

} // namespace

TWP::TWP(std::string gaugeName) : ThreatWarningPanel(twpArtwork, std::move(gaugeName)) {}

TWP::TWP(const std::string& section, int index) : ThreatWarningPanel(twpArtwork, section, index) {}

// ThreatWarningPanel::load calls this first, so a reload during a system test starts the timed
// lighting over.
void TWP::resetCounters() {
    priorityBlink = 0;
    launchBlink = 0;
    unknownBlink = 0;
    testCounter = 0;
}

void TWP::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    // Stays true for a split carapace light, for which placeRegions leaves no regions to handle.
    bool handled = true;
    if (isSplit && isMlu()) {
        drawLightMlu(*target);
    } else if (isSplit) {
        handled = drawLight(*target);
    } else if (isMlu()) {
        handled = drawWholeMlu(*target);
    } else {
        handled = drawWhole(*target);
    }
    if (handled) {
        handleButtons();
    }
}

bool TWP::launchShown() {
    if (flightData.blinkBits & 0x10) {
        return blinkShown(launchBlink);
    }
    // The cap keeps a long steady launch light from overflowing the count. The blinking branch
    // above does not count, so the test does not run out while blink bit 0x10 is set.
    testCounter = std::min(testCounter + 1, launchTestFrames);
    return true;
}

bool TWP::drawWhole(KIVOWindow& target) {
    target.draw(shape);
    // Without power only the picture shows, the regions are not handled and the counters keep
    // their values.
    if (!power()) {
        return false;
    }
    if (!overlayTexture) {
        return true;
    }
    const sf::Texture& on = *overlayTexture;
    const std::uint32_t bits = flightData.lightBits2;
    const std::uint32_t blink = flightData.blinkBits;
    drawOverlay(target, on, {536, 245}, {143, 71}, {342, 88, 143, 71});
    // Bit 0x4 chooses between two legends: this one while it is clear, the one at 334 while it is
    // set.
    if (!lit(bits, 0x4)) {
        drawOverlay(target, on, {536, 420}, {143, 71}, {342, 272, 143, 71});
    }
    drawOverlay(target, on, {194, 586}, {510, 82}, {1, 434, 510, 82});
    if (lit(bits, 0x1)) {
        drawOverlay(target, on, {536, 163}, {143, 71}, {342, 17, 143, 71});
    }
    if (lit(bits, 0x4) && (!(blink & 0x20) || blinkShown(priorityBlink))) {
        drawOverlay(target, on, {536, 334}, {143, 71}, {342, 191, 143, 71});
    }
    if (lit(bits, 0x20)) {
        drawOverlay(target, on, {536, 502}, {143, 71}, {342, 358, 143, 71});
    }
    bool testActive = false;
    if (systemTest()) {
        // the system test legend has a cell of its own, clear of the power strip below it
        drawOverlay(target, on, {372, 502}, {143, 71}, {178, 17, 143, 71});
        // Read before launchShown counts the frame. With a steady launch light, counts 0 to 99 are
        // active, which makes 100 frames; the count then rests at 100 until the test bit clears.
        testActive = testCounter < launchTestFrames;
    } else {
        testCounter = 0;
    }
    // During the test this light blinks even with blink bit 0x40 clear. With neither, the lamp bit
    // shows it steadily and unknownBlink stands still.
    if ((lit(bits, 0x10) || testActive) && (!((blink & 0x40) || testActive) || blinkShown(unknownBlink))) {
        drawOverlay(target, on, {208, 502}, {143, 71}, {16, 358, 143, 71});
    }
    // launchShown has to come last, because calling it moves launchBlink or testCounter.
    if ((lit(bits, 0x2) || testActive) && launchShown()) {
        drawOverlay(target, on, {372, 334}, {143, 143}, {178, 191, 143, 143});
    }
    if (isLampTest()) {
        drawOverlay(target, on, {536, 334}, {143, 143}, {342, 191, 143, 143});
    }
    return true;
}

bool TWP::drawWholeMlu(KIVOWindow& target) {
    drawMainCell(target, {0, 0, 288, 337});
    if (!power()) {
        return false;
    }
    if (!panelTexture) {
        return true;
    }
    const sf::Texture& panel = *panelTexture;
    const std::uint32_t bits = flightData.lightBits2;
    // Lit cells lie 290 pixels to the right of their place: 204 is cut from 494, 121 from 411.
    // These six need only power; the lower halves further down also need a condition of their own.
    drawOverlay(target, panel, {204, 55}, {55, 28}, {494, 55, 55, 28});
    drawOverlay(target, panel, {121, 139}, {54, 54}, {411, 139, 54, 54});
    drawOverlay(target, panel, {204, 139}, {55, 27}, {494, 139, 55, 27});
    drawOverlay(target, panel, {35, 225}, {55, 53}, {325, 225, 55, 53});
    drawOverlay(target, panel, {118, 222}, {56, 27}, {408, 222, 56, 27});
    drawOverlay(target, panel, {204, 221}, {54, 28}, {494, 221, 54, 28});
    if (lit(bits, 0x4)) {
        drawOverlay(target, panel, {204, 166}, {55, 27}, {494, 166, 55, 27});
    }
    if (lit(bits, 0x8)) {
        drawOverlay(target, panel, {118, 249}, {56, 27}, {408, 249, 56, 27});
    }
    if (lit(bits, 0x20)) {
        drawOverlay(target, panel, {204, 83}, {55, 28}, {494, 83, 55, 28});
    }
    if (flightData.cmdsMode == 4) {
        drawOverlay(target, panel, {204, 249}, {54, 28}, {494, 249, 54, 28});
    }
    return true;
}

bool TWP::drawLight(KIVOWindow& target) {
    const int light = lightIndex;
    drawMainCell(target, twpLightDark(light, false));
    const std::uint32_t bits = flightData.lightBits2;
    const std::uint32_t blink = flightData.blinkBits;
    switch (light) {
    case 0:
        if (lit(bits, 0x1)) {
            drawLightCell(target, litUpper(0), false, true);
        }
        if (power()) {
            drawLightCell(target, litLower(0), true, true);
        }
        break;
    case 1: {
        if (!systemTest()) {
            testCounter = 0;
        }
        const bool testActive = systemTest() && testCounter < launchTestFrames;
        if ((lit(bits, 0x2) || testActive) && launchShown()) {
            drawLightCell(target, litCell(1), false, false);
        }
        break;
    }
    case 2:
        // The test cell covers both halves, and returning false leaves the regions unhandled in
        // this frame.
        if (isLampTest() || isRwrSelfTest()) {
            drawLightCell(target, {302, 152, 151, 150}, false, false);
            return false;
        }
        // While 0x4 is set, the lower half stays dark even in the dark phase of the blinking, as
        // power is asked only when the bit is clear.
        if (lit(bits, 0x4)) {
            if (!(blink & 0x20) || blinkShown(priorityBlink)) {
                drawLightCell(target, litUpper(2), false, true);
            }
        } else if (power()) {
            drawLightCell(target, litLower(2), true, true);
        }
        break;
    case 3: {
        if (!systemTest()) {
            testCounter = 0;
        }
        const bool testActive = systemTest() && testCounter < unknownTestRounds;
        if (lit(bits, 0x10) || testActive) {
            bool shown = true;
            if ((blink & 0x40) || testActive) {
                // Counts 1 to 4 are lit and 5 to 10 dark; the tenth frame returns to 0 and ends a
                // round. Outside the system test testCounter was cleared just above, so ordinary
                // blinking uses up no test rounds.
                unknownBlink += 1;
                shown = unknownBlink < 5;
                if (unknownBlink >= 10) {
                    unknownBlink = 0;
                    testCounter = std::min(testCounter + 1, unknownTestRounds);
                }
            }
            if (shown) {
                drawLightCell(target, litUpper(3), false, true);
            }
        }
        if (power()) {
            drawLightCell(target, litLower(3), true, true);
        }
        break;
    }
    case 4:
    case 5:
        // Light 4 follows the system test bit, light 5 lamp bit 0x20.
        if (light == 4 ? systemTest() : lit(bits, 0x20)) {
            drawLightCell(target, litCell(light), false, false);
        }
        if (power()) {
            drawLightCell(target, litLower(light), true, true);
        }
        break;
    default:
        break;
    }
    return true;
}

void TWP::drawLightMlu(KIVOWindow& target) {
    const std::uint32_t bits = flightData.lightBits2;
    const bool on = power();
    // Lights 1 and 3 swap their whole cell with the power. The others start from the dark cell
    // and, with power, gain the upper half, plus the lower one when their lamp bit, or cmdsMode 4
    // for light 5, asks for it.
    switch (lightIndex) {
    case 0:
        drawMainCell(target, twpLightDark(0, true));
        if (on) {
            drawLightCell(target, {494, 55, 55, 28}, false, true);
            if (lit(bits, 0x20)) {
                drawLightCell(target, {494, 83, 55, 28}, true, true);
            }
        }
        break;
    case 1:
        drawMainCell(target, on ? sf::IntRect(411, 139, 54, 55) : twpLightDark(1, true));
        break;
    case 2:
        drawMainCell(target, twpLightDark(2, true));
        if (on) {
            drawLightCell(target, {494, 139, 55, 27}, false, true);
            if (lit(bits, 0x4)) {
                drawLightCell(target, {494, 166, 55, 27}, true, true);
            }
        }
        break;
    case 3:
        drawMainCell(target, on ? sf::IntRect(326, 225, 55, 53) : twpLightDark(3, true));
        break;
    case 4:
        drawMainCell(target, twpLightDark(4, true));
        if (on) {
            drawLightCell(target, {408, 222, 56, 27}, false, true);
            if (lit(bits, 0x8)) {
                drawLightCell(target, {408, 250, 56, 27}, true, true);
            }
        }
        break;
    case 5:
        drawMainCell(target, twpLightDark(5, true));
        if (on) {
            drawLightCell(target, {494, 221, 54, 28}, false, true);
            if (flightData.cmdsMode == 4) {
                drawLightCell(target, {494, 250, 54, 28}, true, true);
            }
        }
        break;
    default:
        break;
    }
}
