/*
 * Draws a flight display page in two halves: attitude with speed, altitude, angle-of-attack and
 * vertical-speed scales on top, and a horizontal situation indicator below. build must run first,
 * because it turns design units into scaled shapes, text sizes and anchor points that the draw
 * methods read back from members. draw then reads flightData afresh each frame and goes through
 * drawAttitude, the two drums and drawFlightHsi. The text renderer's current style is shared
 * state: several helpers write in whatever style their caller set last, so the order of calls
 * matters. Clip views are nested and must be restored in reverse order.
 */
#include "pedestal/FlightPage.h"

#include "foundation/Drawing.h"
#include "foundation/Ring.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "instruments/HSI.h"
#include "panels/MarkerBeacon.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/FlightReadouts.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint32_t toBit = 0x1;           // hsiBits
constexpr std::uint32_t warningBit = 0x2;      // hsiBits
constexpr std::uint32_t auxBit = 0x40;         // hsiBits
constexpr std::uint32_t glideslopeBit = 0x80;  // hsiBits
constexpr std::uint32_t localizerBit = 0x100;  // hsiBits
constexpr std::uint32_t hsiOffBit = 0x200;     // hsiBits
constexpr std::uint32_t fromBit = 0x10000;     // hsiBits
// Has the same value as fromBit but belongs to another word, so it may only be tested against
// lightBits3.
constexpr std::uint32_t gearDownBit = 0x10000; // lightBits3

const sf::Color green(0, 255, 0);
const sf::Color cyan(0, 255, 255);
const sf::Color magenta(255, 0, 255);
const sf::Color barometricColour(236, 59, 240);
const sf::Color nightColour(107, 152, 112);
const sf::Color tapeFill(0, 0, 0, 100);
const sf::Color tapeOutline(130, 130, 130);
const sf::Color frameGrey(128, 128, 128);

// The shape keeps a pointer to the picture, not a copy, so the texture must outlive the part.
void useCell(sf::RectangleShape& part, const sf::Texture& picture, sf::IntRect cell) {
    part.setTexture(&picture);
    part.setTextureRect(cell);
}

// SFML keeps a shape's old texture rectangle when its texture is replaced, so the rectangle is set
// explicitly to the full size of this picture.
void useWhole(sf::RectangleShape& part, const sf::Texture& picture) {
    part.setTexture(&picture);
    part.setTextureRect({0, 0, static_cast<int>(picture.getSize().x), static_cast<int>(picture.getSize().y)});
}

// Puts the origin at the middle of the left edge, so a tape positioned at adiCentre.y reaches
// equally far up and down. The outline lies outside the given size.
void makeTape(sf::RectangleShape& tape, sf::Vector2f size) {
    tape.setSize(size);
    tape.setOrigin(0, size.y / 2);
    tape.setFillColor(tapeFill);
    tape.setOutlineThickness(2);
    tape.setOutlineColor(tapeOutline);
}

} // namespace

// Scales the folded course deviation to a sideways offset of at most full. With full 58, side 1, 5
// degrees and a limit of 10 the result is 29; 15 degrees is held to 10 and gives 58. The limit
// must not be zero, since it is the divisor; drawFlightHsi checks that before calling. The clamp
// uses the absolute limit because std::clamp needs its low bound below its high one.
float deviationOffset(float full) {
    const float limit = bounded(flightData.deviationLimit);
    const FoldedDeviation folded = foldCourseDeviation(bounded(flightData.courseDeviation));
    const float reach = std::abs(limit);
    return full * folded.side * std::clamp(folded.degrees, -reach, reach) / limit;
}

// Lets SFML do the trigonometry: a tiny circle whose origin lies radius below its top is rotated
// by bearing, and the corner of its bounds is read back. The circle is never positioned, so the
// result is relative to the rose's centre. For bearing 0, originX 0.5 and corner 0.5 it is about
// (0, 0.5 - radius), straight up.
sf::Vector2f roseOffset(float bearing, float radius, float originX, float corner) {
    sf::CircleShape circle(1, 30);
    circle.setOrigin(originX, radius);
    circle.setRotation(bearing);
    const sf::FloatRect bounds = circle.getGlobalBounds();
    return {bounds.left + corner, bounds.top + corner};
}

// Lays out every part from the display's current origin and scale, so it has to run again when
// either changes. Round or rotating parts mostly use the uniform scale u to keep their shape,
// while sx and sy stretch with the display. Origins matter as much as positions here, because the
// draw methods rotate parts about them.
void FlightPage::build(CenterPedestal60& display) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const float u = display.getUniformScale();
    const sf::Vector2f at = display.origin();
    const sf::Vector2f size = display.getHalfSize() * 2.0f;
    const auto windowX = [&](float x) { return at.x + x * sx; };
    adiCentre = display.designPoint(264, 190);
    hsiCentre = display.designPoint(264, 570);

    // The rendered roll and vertical-speed pictures and the pitch ladder must be registered before
    // the getTexture calls below ask for them by key.
    renderRollIndicator(display);
    TextureRegistry::load("CP60_ADIPITCHLADDER", "gauges/cp60/pitchladder.png", false, true, false);
    renderVviScale(display);

    const sf::Texture& hsi = getTexture("CP60_HSI");
    const auto hsiPart = [&](sf::RectangleShape& part, sf::Vector2f partSize, sf::IntRect cell) {
        part.setSize(partSize);
        part.setOrigin(partSize / 2.0f);
        part.setPosition(hsiCentre);
        useCell(part, hsi, cell);
    };
    hsiPart(compassCard, {480 * u, 480 * u}, {0, 0, 512, 512});
    hsiPart(headingMarker, {32 * u, 10 * u}, {513, 570, 42, 13});
    // Replaces the centred origin from hsiPart: the marker's top edge now sits 150 units above
    // hsiCentre, so rotating the marker carries it round the card's rim.
    headingMarker.setOrigin(16 * u, 150 * u);
    hsiPart(bearingPointer, {25 * u, 352 * u}, {557, 512, 35, 512});
    hsiPart(courseArrow, {542 * u, 542 * u}, {512, 0, 512, 512});
    hsiPart(deviationBar, {8 * u, 542 * u}, {592, 512, 8, 512});
    hsiPart(toFlag, {15 * u, 14 * u}, {600, 512, 15, 14});
    // Places the flag's centre 25 units right of and 25 above hsiCentre at zero rotation. The
    // offset is in the origin, not the position, so that the flag swings round the centre with the
    // course arrow. fromFlag is done the same way, 24 units below.
    toFlag.setOrigin(7.5f * u - 25 * sx, 7 * u + 25 * sy);
    hsiPart(fromFlag, {15 * u, 14 * u}, {615, 512, 15, 14});
    fromFlag.setOrigin(7.5f * u - 25 * sx, 7 * u - 24 * sy);

    const auto tapeBox = [&](sf::RectangleShape& box, sf::Vector2f boxSize, float x, const char* key) {
        box.setSize(boxSize);
        box.setOrigin(0, boxSize.y / 2);
        box.setPosition(windowX(x), adiCentre.y);
        useWhole(box, getTexture(key));
    };
    tapeBox(speedBox, {52 * sx, 47 * sy}, 75, "CP60_SPEEDBARBOX");
    tapeBox(altitudeBox, {75 * sx, 39 * sy}, 452, "CP60_ALTITUDEBARBOX");

    const sf::Texture& rose = getTexture("CP60_ROSE");
    for (std::size_t i = 0; i < roseLabels.size(); ++i) {
        roseLabels[i].setSize({32 * u, 32 * u});
        roseLabels[i].setOrigin(16 * u, 16 * u);
        // The labels lie in rows of four cells of 32 pixels: label 5 is column 1, row 1, so its
        // cell starts at (32, 32).
        useCell(roseLabels[i], rose, {static_cast<int>(i % 4) * 32, static_cast<int>(i / 4) * 32, 32, 32});
    }

    rollPointer.setSize({20 * u, 20 * u});
    // A negative origin hangs the pointer 110 units below its pivot, and the pivot itself is 30
    // units below adiCentre. At zero roll its top is therefore 140 units below the centre, and
    // rotation swings it along the roll scale.
    rollPointer.setOrigin(10 * u, -110 * sy);
    rollPointer.setPosition(adiCentre + sf::Vector2f(0, 30 * sy));
    useWhole(rollPointer, getTexture("CP60_ROLLTRIANGLE"));
    rollScale.setSize({253 * sx, 84 * sy});
    rollScale.setOrigin(rollScale.getSize() / 2.0f);
    rollScale.setPosition(adiCentre + sf::Vector2f(0, 130 * sy));
    useWhole(rollScale, getTexture(rollIndicatorKey));
    waterline.setSize({143 * sx, 16 * sy});
    waterline.setOrigin(71.5f * sx, 5 * sy);
    waterline.setPosition(adiCentre);
    useCell(waterline, getTexture("CP60_WATERLINE"), {0, 0, 143, 16});
    flightPathMarker.setSize({33 * sx, 21 * sy});
    flightPathMarker.setOrigin(16.5f * sx, 15 * sy);
    flightPathMarker.setTexture(&getTexture("CP60_FPM"));
    attitudeBackground.setSize({2000 * u, 2000 * u});
    // Only the position is fixed here. The origin depends on pitch, so drawAttitude sets it on
    // each frame, as it does for horizonLine.
    attitudeBackground.setPosition(adiCentre);
    horizonLine.setSize({1000 * sx, 1});
    horizonLine.setPosition(adiCentre);
    useWhole(horizonLine, getTexture("LINE_SOLID"));
    pitchLadder.setSize({300 * sx, 1024 * sy});
    pitchLadder.setOrigin(pitchLadder.getSize() / 2.0f);
    useWhole(pitchLadder, getTexture("CP60_ADIPITCHLADDER"));

    rightReadoutBox.setSize({80 * sx, 50 * sy});
    rightReadoutBox.setPosition(windowX(445), adiCentre.y + 137 * sy);
    rightReadoutBox.setFillColor(sf::Color::Black);
    leftReadoutBox.setSize({75 * sx, 50 * sy});
    leftReadoutBox.setPosition(windowX(60), adiCentre.y + 137 * sy);
    leftReadoutBox.setFillColor(sf::Color::Black);
    makeTape(speedTape, {75 * sx, 270 * sy});
    speedTape.setPosition(windowX(60), adiCentre.y);
    makeTape(altitudeTape, {80 * sx, 270 * sy});
    altitudeTape.setPosition(windowX(445), adiCentre.y);
    makeTape(vviTape, {50 * sx, 270 * sy});
    vviTape.setPosition(windowX(393), adiCentre.y);
    vviScale.setSize({50 * sx, 270 * sy});
    // Half of the 270 unit height, which brings the picture's middle mark at 135 level with
    // adiCentre, where drawVviBar starts its bar.
    vviScale.setOrigin(0, 135 * sy);
    vviScale.setPosition(windowX(393), adiCentre.y);
    useWhole(vviScale, getTexture(vviScaleKey));
    makeTape(aoaTape, {55 * sx, 220 * sy});
    aoaTape.setPosition(windowX(2), adiCentre.y);
    aoaBox.setSize({50 * sx, 19 * sy});
    aoaBox.setOrigin(0, 9.5f * sy);
    aoaBox.setPosition(windowX(2), adiCentre.y);
    useWhole(aoaBox, getTexture("CP60_AOABOX"));
    aoaReference.setSize({4 * sx, 180 * sy});
    // Only x is kept from this position; drawAoaTape moves y with the angle of attack.
    aoaReference.setPosition(windowX(53), adiCentre.y);
    useWhole(aoaReference, getTexture("CP60_AOAREF"));

    // The overlay takes the cell just below the compass card's in the same texture. It has a quad
    // of its own because it stays still while the card turns beneath it.
    compassOverlay.states.texture = &hsi;
    setQuadPositions(compassOverlay.quad, hsiCentre - sf::Vector2f(240 * u, 240 * u), {480 * u, 480 * u});
    setQuadTexCoords(compassOverlay.quad, {0, 512, 512, 512});
    setQuadPositions(warningFlag.quad, hsiCentre - sf::Vector2f(15.5f * u, 7.5f * u + 20 * sy),
                     {31 * u, 15 * u});
    // A vertex array has no fill colour, so the red goes on each vertex.
    for (std::size_t i = 0; i < warningFlag.quad.getVertexCount(); ++i) {
        warningFlag.quad[i].color = sf::Color::Red;
    }

    // Text sizes are worked out once here and shared by the draw methods; the drums also use
    // size20 and size16 as their rolling distance.
    size26 = 26 * u;
    size16 = 16 * u;
    size20 = 20 * u;
    size18 = 18 * u;
    size14 = 14 * u;

    TextRenderer& text = TextRenderer::instance();
    // The style has to be set before textWidth, because the measured width of "000" depends on the
    // font size. drawFlightHsi sets the same style before it writes the heading.
    text.setStyle(1, size26, sf::Color::White);
    headingPoint = hsiCentre - sf::Vector2f(text.textWidth("000") / 2, 184 * sy);
    coursePoint = {windowX(350), at.y + size.y / 2 + 15 * sy};
    for (std::size_t i = 0; i < roseOffsets.size(); ++i) {
        // One offset for each 30 degrees, taken at zero heading: entry 3 is for bearing 90.
        // drawFlightHsi rotates them by the heading.
        roseOffsets[i] = roseOffset(30.0f * static_cast<float>(i), 110 * u, 0.5f, 0.5f);
    }
    const sf::Vector2f speedAt = speedBox.getPosition();
    speedTensPoint = speedAt + sf::Vector2f(3 * sx, -13 * sy);
    speedUnitsAbovePoint = speedAt + sf::Vector2f(25 * sx, -35 * sy);
    speedUnitsPoint = speedAt + sf::Vector2f(25 * sx, -13 * sy);
    speedUnitsBelowPoint = speedAt + sf::Vector2f(25 * sx, 9 * sy);
    const sf::Vector2f altitudeAt = altitudeBox.getPosition();
    altitudeThousandsPoint = altitudeAt + sf::Vector2f(13 * sx, -13 * sy);
    altitudeHundredsPoint = altitudeAt + sf::Vector2f(40 * sx, -13 * sy);
    for (std::size_t row = 0; row < altitudeTensPoints.size(); ++row) {
        altitudeTensPoints[row] =
            altitudeAt + sf::Vector2f(53 * sx, (-32.0f + 16.0f * static_cast<float>(row)) * u);
    }
    secondWordPoint = hsiCentre + sf::Vector2f(50 * u, 140 * u);
    firstWordPoint = hsiCentre + sf::Vector2f(-85 * u, 140 * u);
    loadFactorPoint = display.designPoint(80, 30);
    peakLoadFactorPoint = display.designPoint(95, 15);
    for (std::size_t line = 0; line < 3; ++line) {
        const float y = 326.0f + 16.0f * static_cast<float>(line);
        leftTextPoints[line] = display.designPoint(65, y);
        rightTextPoints[line] = display.designPoint(452, y);
    }
    // Limits within which drawAttitude holds the flight path marker, 10 units in from the left,
    // right and top edges and 5 above the middle line at 380.
    fpmRangeX = {windowX(10), windowX(518)};
    fpmRangeY = {at.y + 10 * sy, at.y + 375 * sy};
}

// Paints the roll scale once and registers it under rollIndicatorKey. A later build finds the key
// and keeps the first picture, which useWhole then stretches over the part's new size. Nothing is
// registered when the canvas can't be created.
void FlightPage::renderRollIndicator(const CenterPedestal60& display) {
    if (TextureRegistry::contains(rollIndicatorKey)) {
        return;
    }
    const float sy = display.getScaleY();
    sf::RenderTexture canvas;
    if (!canvas.create(static_cast<unsigned>(253 * display.getScaleX()), static_cast<unsigned>(84 * sy))) {
        return;
    }
    canvas.setSmooth(false);
    canvas.clear(sf::Color::Transparent);
    // The pivot lies 60 units above the canvas, and each tick starts 130 units below it, at 70 of
    // the 84 unit height. Turning a tick about the pivot thus moves it along the arc.
    const sf::Vector2f pivot(static_cast<float>(canvas.getSize().x) / 2, -60 * sy);
    const auto tick = [&](float length, float angle) {
        sf::RectangleShape mark({2, length});
        mark.setOrigin(1, -130 * sy);
        mark.setPosition(pivot);
        mark.setRotation(angle);
        canvas.draw(mark);
    };
    for (const float angle : {-30.0f, -20.0f, -10.0f, 0.0f, 10.0f, 20.0f, 30.0f}) {
        tick(7 * sy, angle);
    }
    // Zero is in both lists, so the long tick is drawn over the short one there.
    for (const float angle : {0.0f, 45.0f, -45.0f, 60.0f, -60.0f}) {
        tick(15 * sy, angle);
    }
    sf::Ring arc(130 * sy, 0.985f);
    // Offset and size are fractions of the full circle, so about 120 degrees of arc are drawn, the
    // stretch that passes under the pivot.
    arc.setSectorOffset(0.333f);
    arc.setSectorSize(0.333f);
    arc.setOrigin(130 * sy, 130 * sy);
    arc.setPosition(pivot);
    canvas.draw(arc);
    // SFML only brings a render texture's picture up to date on display(), so this must come
    // before the image is copied. The copy is needed because the canvas ends with this method.
    canvas.display();
    TextureRegistry::loadFromImage(rollIndicatorKey, canvas.getTexture().copyToImage(), false, true, false);
}

// Paints the vertical-speed scale once, in the same way as renderRollIndicator. The scale isn't
// linear: from the centre at 135, .5 is 35 units away and 1 is 70, but 2, 4 and 6 follow at only
// 20 units each. A change to these marks has to be matched by vviBarLength, whose result is drawn
// against them.
void FlightPage::renderVviScale(const CenterPedestal60& display) {
    if (TextureRegistry::contains(vviScaleKey)) {
        return;
    }
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    sf::RenderTexture canvas;
    if (!canvas.create(static_cast<unsigned>(50 * sx), static_cast<unsigned>(270 * sy))) {
        return;
    }
    canvas.setSmooth(false);
    canvas.clear(sf::Color::Transparent);
    const auto mark = [&](float x, float y, float width) {
        drawFilledRect(canvas, {x * sx, y * sy}, {width * sx, 1}, sf::Color::White);
    };
    for (const float y : {135, 100, 5, 205, 25, 225, 45, 245, 65, 265, 170}) {
        mark(26, y, 20);
    }
    for (const float y : {15, 35, 55, 215, 235, 255}) {
        mark(36, y, 10);
    }
    // Steps of 7 units split each 35 unit interval between 0 and 1 into fifths. At j = 4 the first
    // line falls on 100 and the second on 170, under the long .5 marks.
    for (int j = 0; j <= 8; ++j) {
        mark(36, 72.0f + 7.0f * static_cast<float>(j), 10);
        mark(36, 142.0f + 7.0f * static_cast<float>(j), 10);
    }
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, std::trunc(14 * sy), sf::Color::White);
    const struct {
        const char* figure;
        float x;
        float y;
    } figures[] = {{".5", 2, 92},  {".5", 2, 162}, {"1", 10, 57},  {"1", 10, 196}, {"2", 10, 37},
                   {"2", 10, 217}, {"4", 10, 17},  {"4", 10, 237}, {"6", 10, -2},  {"6", 10, 256}};
    for (const auto& figure : figures) {
        text.printOutlinedAt(canvas, {figure.x * sx, figure.y * sy}, 0.5f, sf::Color::White, "%s",
                             figure.figure);
    }
    canvas.display();
    TextureRegistry::loadFromImage(vviScaleKey, canvas.getTexture().copyToImage(), true, true, true);
}

// Draws nothing without power. One bit, hsiOffBit, decides for both halves whether data or the
// no-data flags are shown.
void FlightPage::draw(CenterPedestal60& display, KIVOWindow& target) {
    if (!display.isPowered()) {
        return;
    }
    const sf::Vector2f at = display.origin();
    const sf::Vector2f size = display.getHalfSize() * 2.0f;
    const bool valid = (flightData.hsiBits & hsiOffBit) == 0;
    // Clips to the upper half so that the large attitude background can't spill into the lower
    // one. The view is put back before drawFlightHsi, which would otherwise be clipped away.
    const sf::View previous = setClipView(target, {at.x, at.y, size.x, size.y / 2});
    // Pitch and roll are negated because the horizon moves against the aircraft. The drums come
    // after this call so that their boxes lie over the tapes.
    drawAttitude(display, target, -bounded(flightData.pitch, 360), -bounded(flightData.roll, 360), valid);
    if (valid) {
        drawSpeedDrum(display, target);
        drawAltitudeDrum(display, target);
    }
    target.setView(previous);
    drawFlightHsi(display, target, valid);
    drawThickLine(target, {at.x, at.y + size.y / 2}, {at.x + size.x, at.y + size.y / 2}, 2, sf::Color::White);
}

// Draws from back to front: background and horizon, ladder, marker, gear bracket, roll scale, ILS,
// flags and air data. It also sets markerPoint and markerLimited, which drawFlightPathMarker and
// drawGearBracket read, so those two must not run before it in a frame.
void FlightPage::drawAttitude(CenterPedestal60& display, KIVOWindow& target, float pitchAngle,
                              float rollAngle, bool valid) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    // Each unit of pitch or alpha is 5 design units high. The ladder, the marker and the gear
    // bracket all rest on this scale.
    const float k = 5 * sy;
    const float o = pitchAngle * k;
    attitudeBackground.setTexture(&getTexture(display.isDay() ? "CP60_ADIBACK" : "CP60_ADIBACKNIGHT"));
    const sf::Vector2u backSize = attitudeBackground.getTexture()->getSize();
    // The day and night pictures may differ in size, so the rectangle is taken again from the one
    // just set.
    attitudeBackground.setTextureRect({0, 0, static_cast<int>(backSize.x), static_cast<int>(backSize.y)});
    // Moving the origin, not the position, keeps the rotation about adiCentre. With pitch 10,
    // pitchAngle is -10 and o is -50 * sy, so the horizon lies 50 units below the centre when the
    // wings are level.
    attitudeBackground.setOrigin(attitudeBackground.getSize().x / 2, attitudeBackground.getSize().y / 2 + o);
    attitudeBackground.setRotation(rollAngle);
    target.draw(attitudeBackground);
    horizonLine.setOrigin(horizonLine.getSize().x / 2, horizonLine.getSize().y / 2 + o);
    horizonLine.setRotation(rollAngle);
    target.draw(horizonLine);

    const sf::Vector2f at = display.origin();
    const sf::Texture& flags = getTexture("CP60_ADIFLAGS");
    if (!valid) {
        drawAirData(display, target, false);
        sf::RectangleShape flag({71 * sx, 22 * sy});
        useCell(flag, flags, {340, 0, 142, 44});
        flag.setOrigin(flag.getSize() / 2.0f);
        flag.setPosition(adiCentre);
        target.draw(flag);
        flag.setSize({57 * sx, 22 * sy});
        useCell(flag, flags, {0, 0, 114, 44});
        flag.setOrigin(flag.getSize() / 2.0f);
        flag.setPosition(adiCentre.x, at.y + 50 * sy);
        target.draw(flag);
        return;
    }

    // Reset on each frame, so that a caged display doesn't keep the last free position.
    markerLimited = false;
    markerPoint = adiCentre;
    if (!display.isCaged()) {
        const sf::Vector2f free(adiCentre.x + bounded(flightData.beta) * 10 * sx,
                                adiCentre.y + bounded(flightData.alpha) * k);
        markerPoint.x = std::clamp(free.x, fpmRangeX.first, fpmRangeX.second);
        markerPoint.y = std::clamp(free.y, fpmRangeY.first, fpmRangeY.second);
        // Clamping changes the point only when it was outside the range, so any difference means
        // the marker is held at an edge. drawFlightPathMarker then takes the second cell of its
        // picture.
        markerLimited = markerPoint != free;
    }

    // Finds the point of the horizon nearest to the marker by projecting the marker onto the line
    // from a to b, both relative to adiCentre. At scale 1, level with pitch 10, the line runs from
    // (-1024, 50) to (1024, 50). A marker at (30, 40) gives along = 1054 / 2048, and foot is (30,
    // 50) from the centre. Centring the ladder there makes it follow the marker sideways but stay
    // on the horizon.
    const sf::Vector2f a = rotatePoint({-1024, -o}, {0, 0}, rollAngle);
    const sf::Vector2f b = rotatePoint({1024, -o}, {0, 0}, rollAngle);
    const sf::Vector2f d = b - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    const sf::Vector2f fromA = markerPoint - adiCentre - a;
    const float along = lengthSquared > 0 ? (fromA.x * d.x + fromA.y * d.y) / lengthSquared : 0;
    const sf::Vector2f foot = adiCentre + a + d * along;
    const float length = std::sqrt(lengthSquared);
    // Unit vector at right angles to the horizon. With level wings d is (2048, 0) and the result
    // (0, -1), which is up on the screen.
    const sf::Vector2f normal = length > 0 ? sf::Vector2f(d.y, -d.x) / length : sf::Vector2f(d.y, -d.x);

    const sf::View outer =
        setClipView(target, {adiCentre.x - 130 * sx, adiCentre.y - 130 * sy, 260 * sx, 260 * sy});
    pitchLadder.setPosition(foot);
    pitchLadder.setRotation(rollAngle);
    target.draw(pitchLadder);
    // Back to the clip of the upper half, because the marker may go well outside the ladder's 260
    // unit window.
    target.setView(outer);

    drawFlightPathMarker(display, target);
    if ((flightData.lightBits3 & gearDownBit) != 0 && !display.isCaged()) {
        drawGearBracket(display, target, foot, normal, rollAngle);
    }
    drawRollScale(target, rollAngle);
    if (flightData.navMode == 0 || flightData.navMode == 3) {
        drawIls(display, target);
    }
    drawAttitudeFlags(display, target);
    drawAirData(display, target, true);
}

// The waterline is drawn whether or not the display is caged; the marker only when it isn't.
void FlightPage::drawFlightPathMarker(CenterPedestal60& display, KIVOWindow& target) {
    target.draw(waterline);
    if (display.isCaged()) {
        return;
    }
    flightPathMarker.setTextureRect({markerLimited ? 33 : 0, 0, 33, 21});
    flightPathMarker.setPosition(markerPoint);
    target.draw(flightPathMarker);
}

// Draws a dashed line parallel to the horizon and an upright bracket beside the marker. Only the
// dashes turn with roll.
void FlightPage::drawGearBracket(CenterPedestal60& display, KIVOWindow& target, sf::Vector2f foot,
                                 sf::Vector2f normal, float rollAngle) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    sf::RectangleShape dash({40 * sx, 1});
    useCell(dash, getTexture("LINE_DASHED"), {0, 0, 135, 5});
    dash.setRotation(rollAngle);
    // The normal points up, so subtracting it puts the dashes 12.5 units below the horizon, 2.5
    // units of pitch on the ladder's scale.
    dash.setPosition(foot - normal * (12.5f * sy));
    // The two origins put the 40 unit dash from -60 to -20 and then from 20 to 60 along the line,
    // which leaves a gap of 40 units round foot.
    dash.setOrigin(60 * sx, 0.5f);
    target.draw(dash);
    dash.setOrigin(-20 * sx, 0.5f);
    target.draw(dash);
    // The bar is 25 design units long on the display's vertical scale.
    const float barLength = 25 * sy;
    const float x = (display.isCaged() ? adiCentre.x : markerPoint.x) - 23 * sx;
    // 11 units of alpha at 5 design units each. The bar's 25 units are 5 more, so the marker is
    // level with the top at alpha 11 and with the bottom at 16.
    const float top = adiCentre.y + 11 * 5 * sy;
    drawFilledRect(target, {x, top}, {2, barLength}, sf::Color::White);
    drawFilledRect(target, {x, top}, {10 * sx, 2}, sf::Color::White);
    drawFilledRect(target, {x, top + barLength - 2}, {10 * sx, 2}, sf::Color::White);
}

void FlightPage::drawRollScale(KIVOWindow& target, float rollAngle) {
    target.draw(rollScale);
    // The scale's outermost ticks are at 60 degrees, so the pointer is left out beyond them.
    if (rollAngle >= -60 && rollAngle <= 60) {
        rollPointer.setRotation(rollAngle);
        target.draw(rollPointer);
    }
}

// Draws the two fixed cells, then for each of glideslope and localizer either its moving bar or
// its flag. A set bit hides the bar and shows the flag, so the two don't appear together. One
// shape is reused for all cells, so each step must set whatever the one before changed.
void FlightPage::drawIls(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Vector2f at = display.origin();
    const sf::Texture& ils = getTexture("CP60_ADIILS");
    sf::RectangleShape part({512 * sx, 512 * sy});
    part.setTexture(&ils);
    part.setOrigin(part.getSize() / 2.0f);
    part.setPosition(adiCentre);
    for (const sf::IntRect cell : {sf::IntRect(256, 0, 256, 256), sf::IntRect(256, 256, 256, 256)}) {
        part.setTextureRect(cell);
        target.draw(part);
    }
    if ((flightData.hsiBits & glideslopeBit) == 0) {
        part.setTextureRect({0, 0, 256, 256});
        part.setPosition(adiCentre.x,
                         adiCentre.y - std::clamp(bounded(flightData.ilsVerticalBar) * 7000, -85.0f, 85.0f));
        target.draw(part);
    }
    if ((flightData.hsiBits & localizerBit) == 0) {
        part.setSize(display.getHalfSize() * 2.0f);
        part.setOrigin(display.getHalfSize());
        part.setTextureRect({0, 256, 256, 256});
        part.setPosition(adiCentre.x + std::clamp(bounded(flightData.ilsHorizontalBar) * 1000, -85.0f, 85.0f),
                         adiCentre.y);
        target.draw(part);
    }
    const sf::Texture& flags = getTexture("CP60_ADIFLAGS");
    sf::RectangleShape flag({56 * sx, 21 * sy});
    flag.setOrigin(flag.getSize() / 2.0f);
    if ((flightData.hsiBits & glideslopeBit) != 0) {
        useCell(flag, flags, {114, 0, 114, 44});
        flag.setPosition(at.x + 180 * sx, at.y + 30 * sy);
        target.draw(flag);
    }
    if ((flightData.hsiBits & localizerBit) != 0) {
        useCell(flag, flags, {223, 0, 114, 44});
        flag.setPosition(at.x + 348 * sx, at.y + 30 * sy);
        target.draw(flag);
    }
}

void FlightPage::drawAttitudeFlags(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Texture& flags = getTexture("CP60_ADIFLAGS");
    if (flightData.altimeterPneu) {
        sf::RectangleShape flag({71 * sx, 21 * sy});
        useCell(flag, flags, {480, 0, 142, 44});
        flag.setPosition(display.designPoint(452, 20));
        target.draw(flag);
    }
    if ((flightData.hsiBits & auxBit) != 0) {
        sf::RectangleShape flag({57 * sx, 22 * sy});
        useCell(flag, flags, {0, 0, 114, 44});
        flag.setPosition(display.designPoint(10, 20));
        target.draw(flag);
    }
}

// Draws the tapes and the text blocks under them. Without valid data the tapes, load factors,
// angle of attack and vertical speed are left out, but the text blocks are still written with what
// airDataTexts gives for that case.
void FlightPage::drawAirData(CenterPedestal60& display, KIVOWindow& target, bool valid) {
    TextRenderer& text = TextRenderer::instance();
    DataCartridge& cartridge = KIVO_client::instance().dtc;
    if (valid) {
        // drawSpeedTape sets no style of its own, and the load factor text relies on this one too,
        // so it has to be set before them.
        text.setStyle(0, size18, sf::Color::White);
        drawSpeedTape(display, target);
        drawAltitudeTape(display, target);
        // The call records the present load factor and returns the peak to show. It's made only
        // with valid data, so readings taken while the data is flagged off don't enter the peak
        // here.
        const float peak = display.recordLoadFactor(bounded(flightData.gLoad));
        text.drawAt(target, loadFactorText(flightData.gLoad), loadFactorPoint);
        // The boxes are drawn after the tapes to cover tape marks or labels that run past the
        // lower end, and before the texts that stand on them.
        target.draw(leftReadoutBox);
        target.draw(rightReadoutBox);
        text.setStyle(1, size14, sf::Color::White);
        text.drawAt(target, peakLoadFactorText(peak), peakLoadFactorPoint);
        // Only a non-zero floor is copied, so the cartridge keeps the last real values when the
        // simulator reports zero. shownAlow below is given both the live floor and the kept one.
        if (flightData.alowFloor != 0) {
            cartridge.alowAgl = flightData.alowFloor;
            cartridge.alowMsl = flightData.mslFloor;
        }
    } else {
        text.setStyle(1, size14, sf::Color::White);
        target.draw(leftReadoutBox);
        target.draw(rightReadoutBox);
    }
    const AirDataTexts texts = airDataTexts(flightData, valid, display.usesMillibars(),
                                            shownAlow(flightData.alowFloor, cartridge.alowAgl));
    text.drawAt(target, texts.trueAirspeed, leftTextPoints[0]);
    text.drawAt(target, texts.groundSpeed, leftTextPoints[1]);
    text.drawAt(target, texts.mach, leftTextPoints[2]);
    text.setColor(valid ? barometricColour : magenta);
    text.drawAt(target, texts.barometric, rightTextPoints[0]);
    text.setColor(sf::Color::White);
    text.drawAt(target, texts.radarAltitude, rightTextPoints[1]);
    text.drawAt(target, texts.alow, rightTextPoints[2]);
    if (valid) {
        drawAoaTape(display, target);
        drawVviBar(display, target);
    }
}

void FlightPage::drawSpeedTape(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Vector2f at = display.origin();
    target.draw(speedTape);
    TextRenderer& text = TextRenderer::instance();
    for (const SpeedTapeMark& mark : speedTapeMarks(flightData.kias)) {
        const float y = adiCentre.y + mark.offset * sy;
        const float length = (mark.major ? 18 : 10) * sx;
        // Marks end at x = 134, the tape's right edge, so a longer one grows to the left: a major
        // mark runs from 116 to 134. On the altitude tape they start from the left edge instead.
        drawFilledRect(target, {at.x + 134 * sx - length, y}, {length, 1}, sf::Color::White);
        if (mark.major) {
            text.drawAt(target, mark.label, {at.x + 85 * sx, y - 9 * sy});
        }
    }
}

void FlightPage::drawAltitudeTape(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Vector2f at = display.origin();
    target.draw(altitudeTape);
    TextRenderer& text = TextRenderer::instance();
    for (const AltitudeTapeMark& mark : altitudeTapeMarks(flightData.baroAltitude)) {
        const float y = adiCentre.y + mark.offset * sy;
        drawFilledRect(target, {at.x + 445 * sx, y}, {(mark.major ? 18 : 10) * sx, 1}, sf::Color::White);
        if (!mark.major) {
            continue;
        }
        text.drawAt(target, mark.thousands, {at.x + 465 * sx, y - 9 * sy});
        if (!mark.hundreds.empty()) {
            // The hundreds use a smaller size, and the caller's style is put back afterwards
            // because the next mark's thousands depend on it.
            text.setStyle(0, std::trunc(15 * sy), sf::Color::White);
            text.drawAt(target, mark.hundreds, {at.x + 483 * sx, y - 6 * sy});
            text.setStyle(0, size18, sf::Color::White);
        }
    }
}

// Writes the hundreds and tens still and lets the units roll. drum.roll is a fraction of size20,
// so 0.5 at a size of 20 moves the units down by 10.
void FlightPage::drawSpeedDrum(CenterPedestal60&, KIVOWindow& target) {
    target.draw(speedBox);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, size20, sf::Color::White);
    const SpeedDrum drum = speedDrum(flightData.kias);
    text.drawAt(target, drum.hundredsTens, speedTensPoint);
    // Clipping to the box hides the parts of the digits above and below that haven't yet rolled
    // into view.
    const sf::View previous = setClipView(target, speedBox.getGlobalBounds());
    const sf::Vector2f roll(0, size20 * drum.roll);
    text.drawAt(target, drum.unitsAbove, speedUnitsAbovePoint + roll);
    text.drawAt(target, drum.units, speedUnitsPoint + roll);
    // There may be no digit below the current one, in which case nothing is drawn there.
    if (drum.unitsBelow) {
        text.drawAt(target, *drum.unitsBelow, speedUnitsBelowPoint + roll);
    }
    target.setView(previous);
}

void FlightPage::drawAltitudeDrum(CenterPedestal60& display, KIVOWindow& target) {
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, size20, sf::Color::White);
    target.draw(altitudeBox);
    const AltitudeDrum drum = altitudeDrum(flightData.baroAltitude);
    text.drawAt(target, drum.thousands, altitudeThousandsPoint);
    text.drawAt(target, drum.hundreds, altitudeHundredsPoint);
    text.setStyle(1, size16, sf::Color::White);
    // Subtracted from each row's y, so a smaller lift is lower on the screen. At scale 1 a roll of
    // 0 raises the rows by 7, and a roll of 0.5 gives 7 - 8 = -1 and lowers them by 1.
    const float lift = 7 * display.getScaleY() - size16 * drum.roll;
    const sf::View previous = setClipView(target, altitudeBox.getGlobalBounds());
    for (std::size_t row = 0; row < drum.tens.size(); ++row) {
        text.drawAt(target, drum.tens[row], altitudeTensPoints[row] - sf::Vector2f(0, lift));
    }
    target.setView(previous);
}

void FlightPage::drawAoaTape(CenterPedestal60& display, KIVOWindow& target) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    target.draw(aoaTape);
    const float shown = shownAlpha(flightData.alpha);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, std::trunc(16 * sy), sf::Color::White);
    const float tapeX = aoaTape.getPosition().x;
    const sf::View previous =
        setClipView(target, {tapeX, adiCentre.y - 110 * sy, aoaTape.getSize().x, aoaTape.getSize().y});
    for (int mark = -35; mark <= 35; ++mark) {
        // Marks are 20 units apart and the shown angle is at the centre: with 6 shown, mark 10
        // lies 80 units above it. The tape is 220 units high, so about 5.5 marks fit on either
        // side, and the clip view cuts off the rest.
        const float y = adiCentre.y - (static_cast<float>(mark) - shown) * 20 * sy;
        if (mark % 5 != 0) {
            drawFilledRect(target, {tapeX + 40 * sx, y}, {10 * sx, 1}, sf::Color::White);
        } else {
            text.printAt(target, {tapeX + 22 * sx, y - 11 * sy}, "%3d", mark);
        }
    }
    // The bar's top stays at mark 17. It is 180 units high, so at 20 units a mark it reaches down
    // to mark 8.
    aoaReference.setPosition(aoaReference.getPosition().x, adiCentre.y - (17 - shown) * 20 * sy);
    target.draw(aoaReference);
    target.setView(previous);
    // The box and its figure come after the clip is lifted and lie over the moving marks.
    target.draw(aoaBox);
    text.setStyle(1, size14, sf::Color::White);
    text.drawAt(target, alphaText(flightData.alpha), {tapeX + 2 * sx, adiCentre.y - 9 * sy});
}

void FlightPage::drawVviBar(CenterPedestal60& display, KIVOWindow& target) {
    target.draw(vviTape);
    target.draw(vviScale);
    const float length = vviBarLength(flightData.verticalSpeed) * display.getScaleY();
    const float left = vviScale.getPosition().x + 38 * display.getScaleX();
    // A negative length grows upwards from the centre: -40 starts 40 units above and ends there,
    // while 40 starts at the centre. std::min picks the top edge, since the height must be
    // positive.
    drawFilledRect(target, {left, adiCentre.y + std::min(length, 0.0f)},
                   {8 * display.getScaleX(), std::abs(length)}, sf::Color::White);
}

// Draws the lower half. Without valid data it blacks the area out, writes a notice and returns, so
// the marker beacon isn't drawn either.
void FlightPage::drawFlightHsi(CenterPedestal60& display, KIVOWindow& target, bool valid) {
    const float sx = display.getScaleX();
    const float sy = display.getScaleY();
    const sf::Vector2f at = display.origin();
    TextRenderer& text = TextRenderer::instance();
    if (!valid) {
        drawFilledRect(target, {at.x, at.y + 380 * sy}, {528 * sx, 380 * sy}, sf::Color::Black);
        const sf::Vector2f boxSize(200 * sx, 20 * sy);
        const sf::Vector2f boxAt = hsiCentre - boxSize / 2.0f;
        drawFilledRect(target, boxAt, boxSize, sf::Color::Black);
        drawRectOutline(target, boxAt, boxSize, frameGrey);
        text.setStyle(1, size18, green);
        text.drawInBox(target, "NO HSI DATA", boxAt, boxSize);
        return;
    }
    const std::uint8_t navMode = flightData.navMode;
    if (display.isDay()) {
        // The same cyan and green as in drawNavigationTexts, which chooses by showsSteerpoint. A
        // change to either test has to keep the pointers and the texts in step.
        const sf::Color pointer = navMode < 2 ? cyan : green;
        headingMarker.setFillColor({251, 241, 155});
        bearingPointer.setFillColor(pointer);
        courseArrow.setFillColor(pointer);
        deviationBar.setFillColor(pointer);
        toFlag.setFillColor(sf::Color::White);
        fromFlag.setFillColor(sf::Color::White);
    } else {
        for (sf::RectangleShape* part :
             {&headingMarker, &bearingPointer, &courseArrow, &deviationBar, &toFlag, &fromFlag}) {
            part->setFillColor(nightColour);
        }
    }
    text.setStyle(1, size26, sf::Color::White);
    const float heading = bounded(flightData.currentHeading);
    // Angles are made relative to heading because the card turns under a fixed top: course 90 on
    // heading 60 puts the arrow at 30 degrees.
    const float course = bounded(flightData.desiredCourse) - heading;
    compassCard.setRotation(-heading);
    headingMarker.setRotation(bounded(flightData.desiredHeading) - heading);
    bearingPointer.setRotation(bounded(flightData.bearingToBeacon) - heading);
    for (sf::RectangleShape* part : {&courseArrow, &deviationBar, &toFlag, &fromFlag}) {
        part->setRotation(course);
    }

    target.draw(courseArrow);
    // deviationOffset divides by the limit, so with a limit of zero the bar is left out.
    if (bounded(flightData.deviationLimit) != 0) {
        const float u = display.getUniformScale();
        // Shifting the origin moves the bar sideways in its own frame before rotation, so it stays
        // parallel to the course arrow. The shift starts from half the width each time and so
        // doesn't add up over frames.
        deviationBar.setOrigin(deviationBar.getSize().x / 2 + deviationOffset(58 * u),
                               deviationBar.getOrigin().y);
        target.draw(deviationBar);
    }
    // The card goes over the arrow and the deviation bar, while the markers and flags below are
    // drawn on top of it.
    target.draw(compassCard);
    for (std::size_t i = 0; i < roseLabels.size(); ++i) {
        // Only the position turns with the heading; the labels get no rotation of their own and
        // stay upright.
        roseLabels[i].setPosition(rotatePoint(roseOffsets[i], hsiCentre, -heading));
        target.draw(roseLabels[i]);
    }
    target.draw(compassOverlay.quad, compassOverlay.states);
    target.draw(headingMarker);
    target.draw(bearingPointer);
    if ((flightData.hsiBits & toBit) != 0) {
        target.draw(toFlag);
    }
    if ((flightData.hsiBits & fromBit) != 0) {
        target.draw(fromFlag);
    }
    if ((flightData.hsiBits & warningBit) != 0) {
        target.draw(warningFlag.quad, warningFlag.states);
    }
    text.drawAt(target, headingText(heading), headingPoint);
    text.setStyle(1, size16, sf::Color::White);
    text.drawAt(target, "CRS", coursePoint);
    drawNavigationTexts(display, target);
    // The display may have no marker beacon, so a null pointer is skipped.
    if (MarkerBeacon* beacon = display.getMarkerBeacon()) {
        beacon->draw(&target);
    }
}

// Writes course, distance and either steerpoint or TACAN details, each set with its own place and
// colour. It relies on the size16 white style set by drawFlightHsi.
void FlightPage::drawNavigationTexts(CenterPedestal60& display, KIVOWindow& target) {
    TextRenderer& text = TextRenderer::instance();
    const std::uint8_t navMode = flightData.navMode;
    sf::Vector2f distancePoint;
    sf::Color colour;
    if (showsSteerpoint(navMode)) {
        distancePoint = display.designPoint(45, 694);
        colour = green;
        // The leading spaces leave room for the distance, which is written at the same point
        // further down in the mode's colour, while the unit stays white.
        text.drawAt(target, "      NM", distancePoint);
        text.setColor(colour);
        text.drawAt(target, courseText(flightData.desiredCourse), coursePoint);
        text.drawAt(target, steerpointText(flightData.currentSteerpoint), display.designPoint(45, 654));
        text.drawAt(
            target,
            steerpointActionText(flightData.currentSteerpoint, KIVO_client::instance().dtc.steerpoints),
            display.designPoint(45, 674));
    } else {
        distancePoint = display.designPoint(415, 474);
        colour = cyan;
        text.drawAt(target, "      NM", distancePoint);
        text.setColor(colour);
        text.drawAt(target, courseText(flightData.desiredCourse), coursePoint);
        text.drawAt(target, tacanChannelText(flightData.tacanChannel, flightData.tacanBandX),
                    display.designPoint(415, 434));
        text.drawAt(target, tacanModeText(flightData.tacanAirToAir), display.designPoint(415, 454));
    }
    text.drawAt(target, distanceText(flightData.distanceToBeacon), distancePoint);
    text.setStyle(1, size20, sf::Color::White);
    const NavigationWords words = navigationWords(navMode);
    if (!words.first.empty()) {
        text.drawAt(target, words.first, firstWordPoint);
    }
    if (!words.second.empty()) {
        text.drawAt(target, words.second, secondWordPoint);
    }
}
