/*
 * Repeats one of the cockpit's two MFDs in a large square and draws an HSI, a small ADI and
 * numeric readouts below it. buildRepeater loads the shader and fixes sizes, picture cells,
 * positions and tints; drawRepeater needs its success, recorded in built. Each frame drawRepeater
 * sets the rotations from the flight data and then calls drawHsi, drawSmallAdi and drawReadouts,
 * in that order, because later parts cover earlier ones and the text style is set once for them.
 * With the HSI off bit set it writes no-data texts instead.
 */
#include "pedestal/RepeaterPage.h"

#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightPage.h"
#include "pedestal/FlightReadouts.h"
#include "runtime/DisplayGauges.h"
#include "simlink/CockpitRtt.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint32_t toBit = 0x1;       // hsiBits
constexpr std::uint32_t warningBit = 0x2;  // hsiBits
constexpr std::uint32_t auxBit = 0x40;     // hsiBits
constexpr std::uint32_t hsiOffBit = 0x200; // hsiBits
constexpr std::uint32_t fromBit = 0x10000; // hsiBits

const sf::Color frameGrey(128, 128, 128);
const sf::Color nightColour(107, 152, 112);

void useCell(sf::RectangleShape& part, const sf::Texture& picture, sf::IntRect cell) {
    part.setTexture(&picture);
    part.setTextureRect(cell);
}

// SFML draws the outline outside the shape. Shrinking the fill by 2 on each side makes the border
// end exactly at size: 50 wide becomes 46 of fill and 2 + 2 of outline.
void drawReadoutBox(KIVOWindow& target, sf::Vector2f at, sf::Vector2f size) {
    sf::RectangleShape box(size - sf::Vector2f(4, 4));
    box.setPosition(at + sf::Vector2f(2, 2));
    box.setFillColor(sf::Color::Black);
    box.setOutlineThickness(2);
    box.setOutlineColor(frameGrey);
    target.draw(box);
}

void drawFlag(KIVOWindow& target, sf::Vector2f at, sf::Vector2f size, sf::IntRect cell) {
    sf::RectangleShape flag(size);
    flag.setPosition(at);
    useCell(flag, getTexture("CP60_ADIFLAGS"), cell);
    target.draw(flag);
}

} // namespace

void RepeaterPage::buildRepeater(CenterPedestal60& display) {
    const std::string shaderPath = programPath("shaders/mfd.frag");
    // A failed shader load leaves built false; the parts stay unset and drawRepeater draws
    // nothing.
    built = loadDisplayShader(mfdShader, shaderPath, "Unable to create fragment shader: ", shaderPath);
    if (!built) {
        return;
    }
    // held by the display for its whole life, so a page change never reads them from disk again
    TextureRegistry::load(smallAdiKey, "gauges/cp60/cp60smalladi.png", false, true, false);
    TextureRegistry::load(smallAdiNightKey, "gauges/cp60/cp60smalladinight.png", false, true, false);

    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const float u = display.getUniformScale();
    hsiCentre = display.designPoint(155, 615);
    adiCentre = display.designPoint(373, 605);
    framePosition = display.designPoint(46, 496);

    const sf::Texture& hsi = getTexture("CP60_HSI");
    // Gives a part its centre as origin and the HSI centre as position, so it turns around the
    // dial. Parts that sit off centre set their own origin after this call, which would otherwise
    // overwrite it.
    const auto hsiPart = [&](sf::RectangleShape& part, sf::Vector2f size, sf::IntRect cell) {
        part.setSize(size);
        part.setOrigin(size / 2.0f);
        part.setPosition(hsiCentre);
        useCell(part, hsi, cell);
    };
    hsiPart(compassCard, {180 * u, 180 * u}, {104, 104, 303, 303});
    hsiPart(headingMarker, {18 * u, 6 * u}, {513, 584, 42, 13});
    // The marker spans 90 to 96 units above the centre, just outside the card, whose radius is 90.
    headingMarker.setOrigin(9 * u, 96 * u);
    hsiPart(bearingPointer, {20 * u, 220 * u}, {633, 512, 35, 512});
    hsiPart(courseArrow, {256 * u, 256 * u}, {512, 0, 512, 512});
    hsiPart(deviationBar, {5 * u, 256 * u}, {592, 512, 8, 512});
    hsiPart(toFlag, {11 * u, 10 * u}, {600, 512, 15, 14});
    // Puts the middle of the flag 25 units right of and 25 above the centre; the from flag lies 24
    // below. Both turn with the course arrow around that same centre.
    toFlag.setOrigin(5.5f * u - 25 * u, 5 * u + 25 * u);
    hsiPart(fromFlag, {11 * u, 10 * u}, {615, 512, 15, 14});
    fromFlag.setOrigin(5.5f * u - 25 * u, 5 * u - 24 * u);
    warningFlag.setSize({31 * u, 15 * u});
    warningFlag.setOrigin(15.5f * u, 7.5f * u + 20 * sy);
    warningFlag.setPosition(hsiCentre);
    warningFlag.setFillColor(sf::Color::Red);
    headingMarker.setRotation(bounded(flightData.desiredHeading) - bounded(flightData.currentHeading));
    bearingPointer.setRotation(bounded(flightData.bearingToBeacon) - bounded(flightData.currentHeading));

    waterline.setSize({143 * u, 16 * u});
    waterline.setOrigin(71.5f * u, 8 * u);
    waterline.setPosition(adiCentre);
    const sf::Texture& waterlinePicture = getTexture("CP60_WATERLINE");
    useCell(waterline, waterlinePicture,
            {0, 0, static_cast<int>(waterlinePicture.getSize().x),
             static_cast<int>(waterlinePicture.getSize().y)});
    instrumentFrame.setSize({436 * sx, 218 * sy});
    instrumentFrame.setPosition(framePosition);
    instrumentFrame.setFillColor(sf::Color::Transparent);
    instrumentFrame.setOutlineThickness(1);
    smallBall.setSize({545 * u, 545 * u});
    smallBall.setOrigin(272.5f * u, 272.5f * u);
    smallBall.setPosition(adiCentre);
    // No picture is bound yet. drawSmallAdi later calls setTexture without asking for a reset, so
    // this rectangle holds for both the day and the night picture.
    smallBall.setTextureRect({0, 0, 512, 512});

    characterSize = std::trunc(18 * sy);
    TextRenderer& text = TextRenderer::instance();
    // The widths that place the decimals box are measured in the current style, so the style has
    // to be set first.
    text.setStyle(1, characterSize, sf::Color::White);
    const float wideMiles = text.textWidth("000");
    decimalsBox.setSize({text.textWidth("00") + 2 * sx, characterSize});
    decimalsBox.setPosition(framePosition + sf::Vector2f(12 * sx + wideMiles, 7 * sy));
    decimalsBox.setFillColor(sf::Color::White);

    const sf::Texture& rose = getTexture("CP60_ROSE");
    for (std::size_t i = 0; i < roseLabels.size(); ++i) {
        roseLabels[i].setSize({20 * u, 20 * u});
        roseLabels[i].setOrigin(10 * u, 10 * u);
        // The picture holds the labels in rows of four cells of 32: label 5 comes from x 32, y 32
        // and belongs at 5 * 30 = 150 degrees.
        useCell(roseLabels[i], rose, {static_cast<int>(i % 4) * 32, static_cast<int>(i / 4) * 32, 32, 32});
        roseOffsets[i] = roseOffset(30.0f * static_cast<float>(i), 70 * u, 0, 0);
    }

    const float y1 = framePosition.y + 5 * sy;
    const float y2 = y1 + characterSize;
    const auto frameX = [&](float x) { return framePosition.x + x * sx; };
    // Speed, altitude, distance, its decimals and course, in the order drawReadouts indexes them.
    // The decimals start at the same x as decimalsBox.
    readoutPoints = {sf::Vector2f(frameX(228), y1), sf::Vector2f(frameX(374), y1),
                     sf::Vector2f(frameX(10), y1), sf::Vector2f(frameX(12) + wideMiles, y1),
                     sf::Vector2f(frameX(180), y1)};
    unitPoints = {sf::Vector2f(frameX(228), y2), sf::Vector2f(frameX(407), y2), sf::Vector2f(frameX(10), y2),
                  sf::Vector2f(frameX(180), y2)};
    firstWordPoint = {frameX(10), framePosition.y + 190 * sy};
    secondWordPoint = {frameX(170), framePosition.y + 190 * sy};

    // The corners are fixed here; drawRepeater sets the texture coordinates each frame, since the
    // MFD to show may change meanwhile.
    setQuadPositions(repeater.quad, display.designPoint(46, 40), {436 * u, 436 * u});
    useCockpitTexture(repeater.states, repeater.quad, &mfdShader);

    const bool day = display.isDay();
    const sf::Color instrument = day ? sf::Color(110, 195, 165) : nightColour;
    // The fill colour multiplies the picture's colours, so white leaves a part as it is in the
    // picture. bearingPointer gets no tint here.
    for (sf::RectangleShape* part : {&compassCard, &courseArrow, &deviationBar}) {
        part->setFillColor(instrument);
    }
    headingMarker.setFillColor(day ? sf::Color(251, 241, 155) : nightColour);
    toFlag.setFillColor(day ? sf::Color::White : nightColour);
    fromFlag.setFillColor(day ? sf::Color::White : nightColour);
}

void RepeaterPage::drawRepeater(CenterPedestal60& display, KIVOWindow& target) {
    if (!built || !display.isPowered()) {
        return;
    }
    const float u = display.getUniformScale();
    const RttDisplay shown = display.repeatsLeftMfd() ? RttDisplay::mfdleft : RttDisplay::mfdright;
    setQuadTexCoords(repeater.quad, SharedMemoryExtractor::instance().rects()[static_cast<int>(shown)]);
    target.draw(repeater.quad, repeater.states);
    drawRectOutline(target, display.designPoint(46, 40), {436 * u, 436 * u}, frameGrey);

    const float heading = bounded(flightData.currentHeading);
    compassCard.setRotation(-heading);
    // Angles are relative to the heading. A desired heading of 10 at heading 350 gives -340, which
    // SFML keeps as 20: right of the top.
    headingMarker.setRotation(bounded(flightData.desiredHeading) - heading);
    bearingPointer.setRotation(bounded(flightData.bearingToBeacon) - heading);
    courseArrow.setRotation(bounded(flightData.desiredCourse) - heading);
    deviationBar.setRotation(courseArrow.getRotation());

    if ((flightData.hsiBits & hsiOffBit) != 0) {
        const sf::Vector2f square = compassCard.getSize();
        const sf::Vector2f corner = hsiCentre - compassCard.getOrigin();
        drawFilledRect(target, corner, square, sf::Color::Black);
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(0, 28 * u, sf::Color::Red);
        text.drawInBox(target, "NO HSI DATA", corner, square);
        text.drawInBox(target, "NO DATA", display.designPoint(373, 615) - compassCard.getOrigin(), square);
        return;
    }
    // The words in drawHsi and the texts in drawReadouts use this style without setting it.
    TextRenderer::instance().setStyle(1, characterSize, sf::Color::White);
    drawHsi(display, target);
    drawSmallAdi(display, target);
    drawReadouts(display, target);
}

void RepeaterPage::drawHsi(CenterPedestal60& display, KIVOWindow& target) {
    const float heading = bounded(flightData.currentHeading);
    target.draw(compassCard);
    for (std::size_t i = 0; i < roseLabels.size(); ++i) {
        // Only the position turns with the card; the labels themselves stay upright.
        roseLabels[i].setPosition(rotatePoint(roseOffsets[i], hsiCentre, -heading));
        target.draw(roseLabels[i]);
    }
    target.draw(headingMarker);
    target.draw(bearingPointer);
    target.draw(courseArrow);
    // Without a limit there is no scale for the deviation, so the bar is left out.
    if (bounded(flightData.deviationLimit) != 0) {
        // Worked out from the bar's width, not its last origin, so offsets do not add up from
        // frame to frame. A positive offset moves the bar to the left of the course line.
        deviationBar.setOrigin(deviationBar.getSize().x / 2 + deviationOffset(28 * display.getUniformScale()),
                               deviationBar.getOrigin().y);
        target.draw(deviationBar);
    }
    toFlag.setRotation(courseArrow.getRotation());
    fromFlag.setRotation(courseArrow.getRotation());
    if ((flightData.hsiBits & toBit) != 0) {
        target.draw(toFlag);
    }
    if ((flightData.hsiBits & fromBit) != 0) {
        target.draw(fromFlag);
    }
    if ((flightData.hsiBits & warningBit) != 0) {
        target.draw(warningFlag);
    }
    TextRenderer& text = TextRenderer::instance();
    const NavigationWords words = navigationWords(flightData.navMode);
    if (!words.first.empty()) {
        text.drawAt(target, words.first, firstWordPoint);
    }
    if (!words.second.empty()) {
        text.drawAt(target, words.second, secondWordPoint);
    }
}

void RepeaterPage::drawSmallAdi(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const bool day = display.isDay();
    const float pitch = bounded(flightData.pitch);
    const sf::Vector2f boxSize(218 * sx, 218 * sy);
    const sf::Vector2f boxAt = adiCentre - boxSize / 2.0f;
    const sf::Color sky = day ? sf::Color(54, 149, 255) : sf::Color::Black;
    const sf::Color ground = day ? sf::Color(171, 123, 92) : sf::Color(0, 128, 0);
    // Shows wherever the ball leaves the box uncovered: sky for a pitch above 0, ground for level
    // flight and below.
    drawFilledRect(target, boxAt, boxSize, pitch > 0 ? sky : ground);

    smallBall.setTexture(&getTexture(day ? smallAdiKey : smallAdiNightKey));
    // Pitch 10 takes 22 from the origin's y and so moves the ball down by 22 along its own axis;
    // the roll turns it around the fixed adiCentre.
    smallBall.setOrigin(smallBall.getSize().x / 2, smallBall.getSize().y / 2 - 2.2f * pitch);
    smallBall.setRotation(-bounded(flightData.roll));
    const sf::View previous = setClipView(target, {boxAt.x, boxAt.y, boxSize.x, boxSize.y});
    target.draw(smallBall);
    // Restored before the waterline and the frame, which would otherwise be drawn through the
    // ball's clip view, as would everything after them.
    target.setView(previous);
    target.draw(waterline);
    target.draw(instrumentFrame);
}

void RepeaterPage::drawReadouts(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    // The boxes cover the top left and top right corners of the ADI square, so they come after
    // drawSmallAdi.
    drawReadoutBox(target, display.designPoint(264, 496), {50 * sx, 50 * sy});
    drawReadoutBox(target, display.designPoint(414, 496), {68 * sx, 50 * sy});

    TextRenderer& text = TextRenderer::instance();
    // posDown grows downwards, so -3000 stands for an altitude of 3000.
    const float altitude =
        display.showsAltitudeFromPosition() ? -bounded(flightData.posDown) : bounded(flightData.baroAltitude);
    text.drawAt(target, headingText(flightData.kias), readoutPoints[0]);
    text.drawAt(target, tensOfFeetText(altitude), readoutPoints[1]);
    text.drawAt(target, dmeMilesText(flightData.distanceToBeacon), readoutPoints[2]);
    target.draw(decimalsBox);
    text.setColor(sf::Color::Black);
    text.drawAt(target, dmeHundredthsText(flightData.distanceToBeacon), readoutPoints[3]);
    text.setColor(sf::Color::White);
    text.drawAt(target, headingText(flightData.desiredCourse), readoutPoints[4]);
    // The texts pair with unitPoints by index, so both lists must keep the same order.
    const char* units[] = {"KT", "FT", "DME", "CRS"};
    for (std::size_t i = 0; i < unitPoints.size(); ++i) {
        text.drawAt(target, units[i], unitPoints[i]);
    }

    // Both flags share this place; when both conditions hold, the second is drawn over the first.
    const sf::Vector2f flagAt = display.designPoint(414, 690);
    if (flightData.altimeterPneu) {
        drawFlag(target, flagAt, {60 * sx, 18 * sy}, {480, 0, 142, 44});
    }
    if ((flightData.hsiBits & auxBit) != 0) {
        drawFlag(target, flagAt, {57 * sx, 22 * sy}, {0, 0, 114, 44});
    }
}
