/*
 * Draws a compass card with course, heading, bearing and deviation marks, as a mechanical
 * instrument or as an electronic display. load sets the type, setSize fixes scales, sizes and
 * pivots for it, and setPosition then places the parts that stay put; the moving marks are placed
 * anew in each frame from the flight data. Directions are drawn relative to the current heading,
 * so the card turns by minus the heading. Two animations keep state between frames, the off flag
 * of the mechanical look and the bearing pointer of the electronic one, and each advances one step
 * per drawn frame.
 */
#include "instruments/HSI.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr float mechanicalDesign = 512;
constexpr float electronicDesign = 1024;

constexpr std::uint32_t toBit = 0x1;                 // hsiBits
constexpr std::uint32_t courseWarningBit = 0x2;      // hsiBits
constexpr std::uint32_t rangeWarningBit = 0x4;       // hsiBits
constexpr std::uint32_t offBit = 0x200;              // hsiBits
constexpr std::uint32_t fromBit = 0x10000;           // hsiBits
constexpr std::uint32_t electronicOffBit = 0x200000; // lightBits3
constexpr std::uint32_t powerBit = 0x2;              // powerBits

const sf::Color courseWarningRed(240, 44, 48, 255);
const sf::Color rangeWarningRed(220, 44, 48, 255);

// Both flag positions are angles in degrees, and advanceOffFlag swings between them.
constexpr float offFlagParked = 24;
constexpr float offFlagInView = -5;

// Flight values far beyond any instrument's scale read as that far end, so conversions stay defined.
float bounded(float value, float limit = 1e6f) {
    // Infinities become 0 just like values that are no number. The default limit keeps the later
    // conversions to int and long in range, but angles are not wrapped to one turn.
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
}

sf::Vector2f scaled(sf::Vector2f design, float scaleX, float scaleY) {
    return {design.x * scaleX, design.y * scaleY};
}

void centreOrigin(sf::RectangleShape& part) {
    part.setOrigin(part.getSize() / 2.0f);
}

void usePart(sf::RectangleShape& part, const sf::Texture& picture, sf::IntRect rect) {
    // The shape keeps only a pointer to the texture, so the picture has to outlive the part.
    part.setTexture(&picture);
    part.setTextureRect(rect);
}

void drawTurned(KIVOWindow& target, sf::RectangleShape& part, float angle) {
    // The angle is absolute and replaces the last one. The part turns about its origin, so origin
    // and position have to be right before the call.
    part.setRotation(angle);
    target.draw(part);
}

} // namespace

HSI::HSI(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    // The lookup uses the stored name, because gaugeName has already been moved from.
    bezelShown = layoutDocument.getValue(name, "bezel") == "true";
}

sf::Vector2f HSI::centre() const {
    // Valid only once setSize has stored the offset.
    return shape.getPosition() + centreOffset;
}

void HSI::setSize(float width, float height) {
    shape.setSize({width, height});
    const sf::Vector2f size(width, height);
    // Several shapes serve different purposes in the two looks: flagOrSymbol is the off flag or
    // the fixed centre symbol, and upperOverlay is a piece of the face or the box behind the
    // tenths digit.
    if (type == 1) {
        scaleX = width / electronicDesign;
        scaleY = height / electronicDesign;
        bezel.setScale(width / 250 / 2.85f, height / 250 / 2.85f);
        // With the bezel the backdrop is a fifth larger than the gauge, and setPosition moves it
        // up and left to match.
        backdrop.setSize(bezelShown ? size * 1.2f : size);
        compassCard.setSize(size);
        courseArrow.setSize(size);
        headingMarker.setSize(scaled({95, 44}, scaleX, scaleY));
        bearingPointer.setSize(scaled({49, 1024}, scaleX, scaleY));
        deviationBar.setSize(scaled({16, 1024}, scaleX, scaleY));
        flagOrSymbol.setSize(scaled({91, 91}, scaleX, scaleY));
        centreOrigin(flagOrSymbol);
        labelSize = 53 * scaleY;
        numberSize = 61 * scaleY;
        upperOverlay.setSize({44 * scaleX, (9 + 61) * scaleY});
    } else {
        scaleX = width / mechanicalDesign;
        scaleY = height / mechanicalDesign;
        backdrop.setSize(scaled({415, 432}, scaleX, scaleY));
        rangeDigit.setSize(scaled({22, 94.2f}, scaleX, scaleY));
        courseDigit.setSize(scaled({24.2f, 94.2f}, scaleX, scaleY));
        compassCard.setSize(size * 0.611f);
        courseArrow.setSize(size * 0.611f);
        headingMarker.setSize(scaled({28, 12}, scaleX, scaleY));
        deviationBar.setSize(scaled({8, 132}, scaleX, scaleY));
        bearingPointer.setSize(scaled({5, 21}, scaleX, scaleY));
        flagOrSymbol.setSize(scaled({119, 205}, scaleX, scaleY));
        // The off flag swings about a point near its lower right corner, so it can't share the
        // centred origin of the electronic symbol.
        flagOrSymbol.setOrigin(scaled({86, 189}, scaleX, scaleY));
        upperOverlay.setSize(scaled({52, 123}, scaleX, scaleY));
        sideOverlay.setSize(scaled({48, 255}, scaleX, scaleY));
        headingKnob.setSize(scaled({105, 105}, scaleX, scaleY));
        courseKnob.setSize(scaled({105, 105}, scaleX, scaleY));
        centreOrigin(headingKnob);
        centreOrigin(courseKnob);
    }
    // Origins are taken from the sizes just set, so these calls have to follow both branches.
    centreOrigin(compassCard);
    centreOrigin(courseArrow);
    centreOrigin(headingMarker);
    centreOrigin(bearingPointer);
    centreOrigin(deviationBar);
    centreOffset = size / 2.0f;
    scaleButtons();
}

void HSI::setPosition(float x, float y) {
    shape.setPosition(x, y);
    const sf::Vector2f at(x, y);
    const sf::Vector2f middle = at + centreOffset;
    const auto design = [&](float dx, float dy) { return at + scaled({dx, dy}, scaleX, scaleY); };
    if (type == 1) {
        bezel.setPosition(design(-195, -180));
        backdrop.setPosition(bezelShown ? design(-24, -10) : at);
        compassCard.setPosition(middle);
        courseArrow.setPosition(middle);
        bearingPointer.setPosition(middle);
        flagOrSymbol.setPosition(middle);
        // These offsets are measured from the centre for a course pointing straight up;
        // drawCourseMarks turns them with the course. The TO mark lies above the centre, the FROM
        // mark below it.
        toOffset = scaled({180, -100}, scaleX, scaleY);
        fromOffset = scaled({180, 100}, scaleX, scaleY);
        warningOffset = scaled({-170, -100}, scaleX, scaleY);
        labelLeftX = x + 263 * scaleX;
        labelRightX = x + 667 * scaleX;
        labelY = y + 965 * scaleY;
        upperOverlay.setPosition(design(127, 13));
        rangeTextAt = design(13, 9);
        tenthsTextAt = design(132, 9);
        courseTextAt = design(908, 9);
    } else {
        backdrop.setPosition(design(47, 27));
        compassCard.setPosition(middle.x, middle.y + 4 * scaleY);
        courseArrow.setPosition(middle.x, middle.y + 4 * scaleY);
        flagOrSymbol.setPosition(design(443, 317));
        upperOverlay.setPosition(design(410, 110));
        sideOverlay.setPosition(design(463, 0));
        headingKnob.setPosition(design(62, 438));
        courseKnob.setPosition(design(447, 438));
        // Both counters start at their rightmost digit, as drawCounter works towards the left.
        rangeStart = design(113, 25);
        courseStart = design(409, 25);
        toOffset = scaled({35, -30}, scaleX, scaleY);
        fromOffset = scaled({35, 30}, scaleX, scaleY);
        warningOffset = scaled({-45, -42}, scaleX, scaleY);
    }
    offsetButtons();
}

bool HSI::load() {
    backdrop.setFillColor(sf::Color::Black);
    // The type is fixed before the gauge's own load, as setSize and setPosition lay the parts out
    // by it.
    type = layoutDocument.getValue(name, "type") == "electronic" ? 1 : 0;
    const sf::Texture& picture =
        type == 1 ? loadGaugePicture("EHSI", "gauges/ehsi.png") : loadGaugePicture("HSI", "gauges/hsi.png");
    if (!Gauge::load()) {
        return false;
    }
    shape.setTexture(&picture);
    if (type == 0) {
        setTextureRect({0, 0, 512, 512});
        rangeDigit.setTexture(&picture);
        courseDigit.setTexture(&picture);
        usePart(compassCard, picture, {0, 512, 512, 512});
        usePart(courseArrow, picture, {512, 0, 512, 512});
        usePart(headingMarker, picture, {719, 512, 15, 6});
        usePart(flagOrSymbol, picture, {575, 512, 118, 205});
        usePart(upperOverlay, picture, {512, 512, 52, 123});
        usePart(sideOverlay, picture, {463, 0, 48, 255});
        usePart(headingKnob, picture, {743, 512, 105, 105});
        usePart(courseKnob, picture, {858, 512, 105, 105});
        // A progress of 1 means no swing is under way, so the flag starts at rest in its parked
        // place.
        offFlagProgress = 1;
        offFlagAngle = offFlagParked;
        return true;
    }
    setTextureRect({0, 0, 1024, 1024});
    // 255 lies outside the four labelled modes, so the first frame in one of those counts as a
    // mode change and swings the pointer from 0 to the bearing.
    lastNavMode = 255;
    bearingProgress = 1;
    bearingStart = 0;
    bearingStep = 0.017f;
    shownBearing = 0;
    if (bezelShown) {
        loadDisplayPicture(bezel, "EHSI_BEZEL", "gauges/ehsi_bezel.png");
    }
    usePart(compassCard, picture, {0, 1024, 1024, 1024});
    usePart(courseArrow, picture, {1024, 0, 1024, 1024});
    usePart(headingMarker, picture, {1196, 1024, 109, 50});
    usePart(bearingPointer, picture, {1024, 1024, 49, 1024});
    // Only the texture is set here, because drawElectronic picks the rectangle in each frame by
    // the course warning.
    deviationBar.setTexture(&picture);
    usePart(flagOrSymbol, picture, {1105, 1024, 91, 91});
    return true;
}

// Maps a deviation from the far half of the circle onto the near half and records the swap in the
// side: 170 becomes -10 with side -1, and -170 becomes 10 with side -1. Exactly 90 or -90 stays as
// it is with side 1.
FoldedDeviation foldCourseDeviation(float deviation) {
    if (deviation > 90) {
        return {deviation - 180, -1};
    }
    if (deviation < -90) {
        return {deviation + 180, -1};
    }
    return {deviation, 1};
}

float HSI::deviationShift(float full) const {
    const float limit = bounded(flightData.deviationLimit);
    // without a deviation scale there is no deflection to show: the bar stays on the course line
    if (!(limit > 0)) {
        return 0;
    }
    const FoldedDeviation folded = foldCourseDeviation(bounded(flightData.courseDeviation));
    // The side undoes the sign change of the fold, so 5 and 175 degrees give the same shift. With
    // a limit of 10, a full of 82 and scale 1, both give 41. A deviation beyond the limit holds
    // the bar at full deflection.
    return full * scaleX * folded.side * std::clamp(folded.degrees, -limit, limit) / limit;
}

void HSI::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == 1) {
        drawElectronic(*target);
    } else {
        drawMechanical(*target);
    }
}

void HSI::drawCounter(KIVOWindow& target, sf::RectangleShape& digit, long value, sf::Vector2f start,
                      float step) {
    sf::Vector2f at = start;
    // Three digits are drawn in every case, lowest first, so 7 reads 007 and only the last three
    // digits of a larger value appear.
    for (int i = 0; i < 3; ++i) {
        const int shown = static_cast<int>(value % 10);
        value /= 10;
        // The window is three rows of 16 tall and moves up one row per digit: 7 has its top at 644
        // - 112 = 532.
        digit.setTextureRect({564, 644 - 16 * shown, 11, 48});
        digit.setPosition(at);
        target.draw(digit);
        at.x -= step;
    }
}

// Draws the TO and FROM triangles and the course warning, each turned with the course about the
// centre. triangleSize is already in pixels, while boxSize is in design units and is scaled here.
// The result tells whether the warning is on, which the electronic look uses to choose its
// deviation bar.
bool HSI::drawCourseMarks(KIVOWindow& target, float courseAngle, float triangleSize, sf::Vector2f boxSize) {
    const sf::Vector2f middle = centre();
    if ((flightData.hsiBits & toBit) != 0) {
        drawTriangle(target, rotatePoint(toOffset, middle, courseAngle), courseAngle, triangleSize, false,
                     sf::Color::White, 0);
    }
    if ((flightData.hsiBits & fromBit) != 0) {
        drawTriangle(target, rotatePoint(fromOffset, middle, courseAngle), courseAngle, triangleSize, true,
                     sf::Color::White, 0);
    }
    if ((flightData.hsiBits & courseWarningBit) == 0) {
        return false;
    }
    sf::RectangleShape box(scaled(boxSize, scaleX, scaleY));
    centreOrigin(box);
    box.setFillColor(courseWarningRed);
    box.setPosition(rotatePoint(warningOffset, middle, courseAngle));
    box.setRotation(courseAngle);
    target.draw(box);
    return true;
}

void HSI::drawDeviationBar(KIVOWindow& target, float courseAngle, float full) {
    const sf::Vector2f size = deviationBar.getSize();
    // The shift goes into the origin and not the position, so it turns with the bar and stays at
    // right angles to the course line. A positive shift moves the bar to the left as seen along
    // the course.
    deviationBar.setOrigin(size.x / 2 + deviationShift(full), size.y / 2);
    deviationBar.setPosition(centre());
    drawTurned(target, deviationBar, courseAngle);
}

void HSI::advanceOffFlag() {
    const bool off = (flightData.hsiBits & offBit) != 0;
    const float wanted = off ? offFlagInView : offFlagParked;
    // A new swing starts only from an end position that no longer matches the bit. If the bit
    // changes halfway, the running swing just heads for the new target.
    if ((offFlagAngle >= offFlagParked && off) || (offFlagAngle <= offFlagInView && !off)) {
        offFlagProgress = 0;
    }
    if (offFlagProgress < 1) {
        // A swing takes two frames: from 24 the flag goes to 0.5 * 24 + 0.5 * -5 = 9.5, then to
        // exactly -5. Landing exactly on the end matters, because the test above compares with it.
        offFlagProgress += 0.5f;
        offFlagAngle = (1 - offFlagProgress) * offFlagAngle + offFlagProgress * wanted;
    }
}

void HSI::drawMechanical(KIVOWindow& target) {
    const float heading = bounded(flightData.currentHeading);
    const float course = bounded(flightData.desiredCourse);
    const float courseAngle = course - heading;
    const float headingAngle = bounded(flightData.desiredHeading) - heading;
    const sf::Vector2f middle = centre();

    target.draw(backdrop);
    // The distance is rounded while the course below is cut: 12.6 reads 013, but a course of 359.7
    // reads 359.
    drawCounter(target, rangeDigit, std::lround(bounded(flightData.distanceToBeacon)), rangeStart,
                22 * scaleX);
    drawCounter(target, courseDigit, static_cast<long>(course), courseStart, 24.2f * scaleX);
    drawTurned(target, compassCard, -heading);
    drawTurned(target, courseArrow, courseAngle);
    drawCourseMarks(target, courseAngle, 10 * scaleX, {44, 22});
    headingMarker.setPosition(rotatePoint({0, -150 * scaleY}, middle, headingAngle));
    drawTurned(target, headingMarker, headingAngle);
    // The range flag covers the distance when either the range warning or the off bit is set.
    if ((flightData.hsiBits & (rangeWarningBit | offBit)) != 0) {
        sf::RectangleShape rangeFlag(scaled({56, 18}, scaleX, scaleY));
        // The key has to match the one load registers the mechanical picture under.
        usePart(rangeFlag, getTexture("HSI"), {690, 512, 28, 9});
        rangeFlag.setPosition(shape.getPosition() + scaled({76, 49}, scaleX, scaleY));
        target.draw(rangeFlag);
    }
    // The face covers the edges of the counters, card and marks drawn so far; the parts that
    // follow lie on top of it.
    target.draw(shape);
    drawDeviationBar(target, courseAngle, 82);

    const float bearingAngle = bounded(flightData.bearingToBeacon) - heading;
    // The triangle is the head of the bearing mark, and the small bar on the opposite side of the
    // card is its tail.
    drawTriangle(target, rotatePoint({0, -160 * scaleY}, middle, bearingAngle), bearingAngle, 10 * scaleX,
                 false, sf::Color::White, 0);
    bearingPointer.setPosition(rotatePoint({0, 160 * scaleY}, middle, bearingAngle));
    drawTurned(target, bearingPointer, bearingAngle);

    advanceOffFlag();
    // The overlays come after the flag, so they hide whatever part of it lies beneath them.
    drawTurned(target, flagOrSymbol, offFlagAngle);
    target.draw(upperOverlay);
    target.draw(sideOverlay);
    // The knobs turn ten degrees for each degree set, so a small change of heading or course is
    // easy to see.
    drawTurned(target, headingKnob, 10 * bounded(flightData.desiredHeading));
    drawTurned(target, courseKnob, 10 * course);
    handleButtons();
}

void HSI::advanceBearing() {
    const float bearing = bounded(flightData.bearingToBeacon);
    if (flightData.navMode != lastNavMode) {
        lastNavMode = flightData.navMode;
        bearingProgress = 0;
        // The swing starts from the bearing now on show, so a mode change in the middle of a swing
        // causes no jump.
        bearingStart = shownBearing;
        const float travel = std::fabs(bearing - shownBearing);
        // the pointer swings 5.4 degrees a frame; with nothing to swing it is there at once
        bearingStep = travel > 0 ? 360 / travel * 0.015f : 1;
    } else {
        shownBearing = bearing;
    }
    if (bearingProgress < 1) {
        bearingProgress = std::min(1.0f, bearingProgress + bearingStep);
        // The blend aims at the current bearing, not the one at the start, so it ends on target
        // even if the bearing moves meanwhile. After that the pointer follows directly.
        shownBearing = (1 - bearingProgress) * bearingStart + bearingProgress * bearing;
    }
}

void HSI::drawElectronic(KIVOWindow& target) {
    target.draw(backdrop);
    // If any of these conditions fails, the display stays black apart from the bezel.
    const bool powered = flightData.dataValid && (flightData.lightBits3 & electronicOffBit) == 0 &&
                         (flightData.powerBits & powerBit) != 0;
    TextRenderer& text = TextRenderer::instance();
    if (powered && (flightData.hsiBits & offBit) != 0) {
        text.setStyle(0, 80 * scaleY, sf::Color::Red);
        text.drawInBox(target, "NO  DATA", shape.getPosition(), shape.getSize());
    } else if (powered) {
        const float heading = bounded(flightData.currentHeading);
        const float course = bounded(flightData.desiredCourse);
        const float courseAngle = course - heading;
        const float headingAngle = bounded(flightData.desiredHeading) - heading;
        const sf::Vector2f middle = centre();

        target.draw(shape);
        drawTurned(target, compassCard, -heading);
        drawTurned(target, courseArrow, courseAngle);
        const bool warned = drawCourseMarks(target, courseAngle, 30 * scaleX, {160, 48});
        // Has to run before the pointer is drawn below, as it updates shownBearing for this frame.
        advanceBearing();
        headingMarker.setPosition(rotatePoint({0, -450 * scaleY}, middle, headingAngle));
        drawTurned(target, headingMarker, headingAngle);
        drawTurned(target, bearingPointer, shownBearing - heading);
        // The atlas holds two bars side by side, each 16 wide; the right one is used while the
        // course warning is on.
        deviationBar.setTextureRect({warned ? 1089 : 1073, 1024, 16, 1024});
        drawDeviationBar(target, courseAngle, 228);
        target.draw(flagOrSymbol);

        const float distance = bounded(flightData.distanceToBeacon);
        text.setStyle(2, numberSize, sf::Color::White);
        // The whole part and the tenths are cut, not rounded, so that they agree: 12.75 reads 012
        // and 7.
        text.printAt(target, rangeTextAt, "%03d", static_cast<int>(distance));
        upperOverlay.setFillColor(sf::Color::White);
        // The white box goes down before its black tenths digit, which would otherwise be covered.
        target.draw(upperOverlay);
        text.setColor(sf::Color::Black);
        text.printAt(target, tenthsTextAt, "%1d", static_cast<int>((distance - std::trunc(distance)) * 10));
        text.setColor(sf::Color::White);
        text.printAt(target, courseTextAt, "%03d", static_cast<int>(course));
        if ((flightData.hsiBits & rangeWarningBit) != 0) {
            // Drawn after the distance so that the warning bar covers its digits.
            drawFilledRect(target, shape.getPosition() + scaled({11, 17}, scaleX, scaleY),
                           scaled({171, 42}, scaleX, scaleY), rangeWarningRed);
        }
        static const char* const leftLabels[] = {"PLS", "", "", "PLS"};
        static const char* const rightLabels[] = {"TCN", "TCN", "NAV", "NAV"};
        // The mode indexes both label tables, so a value outside their four entries draws no
        // labels. Mode 1, for example, leaves the left label empty and shows TCN on the right.
        if (flightData.navMode < 4) {
            text.setStyle(0, labelSize, sf::Color::White);
            text.drawAt(target, leftLabels[flightData.navMode], {labelLeftX, labelY});
            text.drawAt(target, rightLabels[flightData.navMode], {labelRightX, labelY});
        }
    }
    // The bezel is drawn with or without power, over the edges of the display, and the buttons are
    // handled only when it is there.
    if (bezelShown) {
        target.draw(bezel);
        handleButtons();
    }
}
