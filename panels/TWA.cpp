/*
 * Lights a threat-warning panel from the flight-data record in four forms: whole or split into
 * lights, each with the default or the carapace artwork. draw picks the form from what load in
 * ThreatWarningPanel read, paints the picture with its lit cells and then handles the regions,
 * with or without power. The whole forms place cells in design units that drawOverlay scales,
 * while the split forms fill a light or half of it.
 */
#include "panels/TWA.h"

#include "panels/LampConventions.h"
#include "panels/SplitLampCells.h"
#include "simlink/FlightDataRecord.h"

#include <iterator>
#include <utility>

namespace {

// The base class keeps a reference to this object, so it has to outlive the panels built on it.
// The cell {0, 133, 133, 133} is the one twaLightDark gives for light 0.
const ThreatWarningPanel::Artwork twaArtwork{
    "TWA",
    "TWA",
    "gauges/TWAfull.png",
    "TWA_ON",
    "gauges/TWA_on.png",
    "TWA_SPLIT",
    "gauges/TWA.png",
    "TWA_MLU",
    "gauges/TWA_carapace.png",
    {424, 500},
    {256, 490},
    {0, 133, 133, 133},
    {"SimRWRSetSearch", "", "SimRWRSetGroundPriority", "SimRwrPower"},
    4,
    6,
};

constexpr int cellSide = 133;
constexpr int mluSide = 98;

bool power() {
    return (flightData.lightBits2 & 0x8000) != 0;
}

// The split picture has one column per light, with lit cells in the row at 0 and dark ones in the
// row at 133; light 2 is lit at x 266.
sf::IntRect litCell(int light) {
    return {cellSide * light, 0, cellSide, cellSide};
}

sf::IntRect litUpper(int light) {
    return {cellSide * light, 0, cellSide, 66};
}

sf::IntRect litLower(int light) {
    return {cellSide * light, 66, cellSide, 66};
}

// The top-left corners of the carapace's lights as they show with the power on.
const sf::Vector2i mluLitCorners[] = {{279, 98}, {390, 98}, {279, 209}, {390, 209}, {279, 318}, {390, 318}};

sf::IntRect mluCell(sf::Vector2i corner) {
    return {corner.x, corner.y, mluSide, mluSide};
}

} // namespace

TWA::TWA(std::string gaugeName) : ThreatWarningPanel(twaArtwork, std::move(gaugeName)) {}

TWA::TWA(const std::string& section, int index) : ThreatWarningPanel(twaArtwork, section, index) {}

void TWA::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (isSplit && isMlu()) {
        drawLightMlu(*target);
    } else if (isSplit) {
        drawLight(*target);
    } else if (isMlu()) {
        drawWholeMlu(*target);
    } else {
        drawWhole(*target);
    }
    handleButtons();
}

bool TWA::searchShown() {
    // The accumulator is reached only while blink bit 0x8 is set. Callers test the lamp first, so
    // blinkCounter stands still for an unlit light.
    return !(flightData.blinkBits & 0x8) || blinkAccumulator(blinkCounter);
}

void TWA::drawWhole(KIVOWindow& target) {
    target.draw(shape);
    if (!overlayTexture) {
        return;
    }
    const sf::Texture& on = *overlayTexture;
    const std::uint32_t bits = flightData.lightBits2;
    const bool selfTest = isRwrSelfTest();
    if ((lit(bits, 0x1000) || selfTest) && searchShown()) {
        drawOverlay(target, on, {65, 143}, {143, 143}, {0, 0, 143, 143});
    }
    if (lit(bits, 0x2000) || selfTest) {
        drawOverlay(target, on, {215, 143}, {143, 71}, {143, 0, 143, 71});
    }
    if (lit(bits, 0x4000)) {
        drawOverlay(target, on, {65, 284}, {143, 71}, {0, 148, 143, 71});
    }
    if (power()) {
        drawOverlay(target, on, {215, 294}, {143, 143}, {143, 148, 143, 143});
        drawOverlay(target, on, {212, 212}, {143, 71}, {143, 71, 143, 71});
        drawOverlay(target, on, {65, 364}, {143, 71}, {0, 219, 143, 71});
    }
}

void TWA::drawWholeMlu(KIVOWindow& target) {
    drawMainCell(target, {0, 0, 256, 490});
    if (!power() || !panelTexture) {
        return;
    }
    const sf::Texture& panel = *panelTexture;
    // Lit cells lie 256 pixels to the right of their place on the dark half: the light at 32 is
    // cut from 288, the one at 141 from 397.
    drawOverlay(target, panel, {32, 108}, {78, 78}, {288, 108, 78, 78});
    drawOverlay(target, panel, {141, 108}, {78, 39}, {397, 108, 78, 39});
    drawOverlay(target, panel, {32, 216}, {78, 78}, {288, 216, 78, 78});
    drawOverlay(target, panel, {141, 216}, {78, 39}, {397, 216, 78, 39});
    drawOverlay(target, panel, {32, 324}, {78, 39}, {288, 324, 78, 39});
    drawOverlay(target, panel, {141, 324}, {78, 78}, {397, 324, 78, 78});
    if (lit(flightData.lightBits3, 0x1000000)) {
        drawOverlay(target, panel, {32, 147}, {78, 39}, {288, 147, 78, 39});
    }
    // Lower half of the second light: 108 + 39 = 147.
    if (flightData.cmdsMode == 2) {
        drawOverlay(target, panel, {141, 147}, {78, 39}, {397, 147, 78, 39});
    }
}

void TWA::drawLight(KIVOWindow& target) {
    const int light = lightIndex;
    drawMainCell(target, twaLightDark(light, false));
    const std::uint32_t bits = flightData.lightBits2;
    switch (light) {
    case 0:
        if ((lit(bits, 0x1000) || isRwrSelfTest()) && searchShown()) {
            drawLightCell(target, litCell(0), false, false);
        }
        break;
    case 1:
    case 2:
        // The self test lights only light 1 here; light 2 needs its own bit 0x4000.
        if (lit(bits, light == 1 ? 0x2000 : 0x4000) || (light == 1 && isRwrSelfTest())) {
            drawLightCell(target, litUpper(light), false, true);
        }
        if (power()) {
            drawLightCell(target, litLower(light), true, true);
        }
        break;
    case 3:
        if (power()) {
            drawLightCell(target, litCell(3), false, false);
        }
        break;
    default:
        break;
    }
}

void TWA::drawLightMlu(KIVOWindow& target) {
    // Neither mluLitCorners nor the table behind twaLightDark checks its index, so a light outside
    // 0 to 5 has to stop here.
    if (lightIndex < 0 || lightIndex >= static_cast<int>(std::size(mluLitCorners))) {
        return;
    }
    if (!power()) {
        drawMainCell(target, twaLightDark(lightIndex, true));
        return;
    }
    if (lightIndex != 1) {
        drawMainCell(target, mluCell(mluLitCorners[lightIndex]));
        return;
    }
    // Two halves cover light 1 completely, so no main cell is drawn. The lower one comes from the
    // dark side, 390 - 256 = 134, unless cmdsMode is 2.
    drawLightCell(target, {390, 98, mluSide, 49}, false, true);
    drawLightCell(target,
                  flightData.cmdsMode == 2 ? sf::IntRect(390, 147, mluSide, 49)
                                           : sf::IntRect(134, 147, mluSide, 49),
                  true, true);
}
