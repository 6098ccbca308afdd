/*
 * Turns the shared flight data into one of two instrument pictures each frame. draw checks data
 * validity and power first, lays the background and sets a text style, then hands the display
 * centre to drawHsi or drawAdi. Parts are placed from the display's corner or turned around its
 * centre, with design units scaled by scaleX and scaleY, so setPosition and setSize have to come
 * before the first draw. Between frames the page keeps this geometry and the two autopilot
 * switches; the readings come afresh from flightData.
 */
#include "pedestal/MPCDDefaultPage.h"

#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "instruments/HSI.h"
#include "pedestal/FlightReadouts.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::uint32_t noPowerBit = 0x200000; // lightBits3
constexpr std::uint32_t busBit = 0x2;          // powerBits
constexpr std::uint32_t toFlagBit = 0x1;       // hsiBits
constexpr std::uint32_t fromFlagBit = 0x10000; // hsiBits

const sf::Color background(0, 33, 0);
const sf::Color green(0, 159, 76);

// Indexed by flightData.navMode, which drawHsi first checks against the four entries. The two
// switch tables below need no check, since stepping modulo 3 keeps their index in 0..2.
const char* const navModeNames[] = {"TILS", "TCN", "NAV", "NILS"};
const char* const rightSwitchNames[] = {"OFF", "ATT", "ALT"};
const char* const leftSwitchNames[] = {"ATT", "STRG", "HDG"};

// The shape's origin lands on at and is the pivot of the rotation. An origin y of 180 puts the top
// edge 180 above the pivot, a negative one pushes the whole shape below it, before rotation turns
// it clockwise.
void drawTurnedRect(sf::RenderTarget& target, sf::Vector2f size, sf::Vector2f origin, sf::Vector2f at,
                    float rotation, sf::Color fill) {
    sf::RectangleShape shape(size);
    shape.setOrigin(origin);
    shape.setPosition(at);
    shape.setRotation(rotation);
    shape.setFillColor(fill);
    target.draw(shape);
}

// A circle of 3 points is a triangle whose first corner is at the top. With origin {radius, d} its
// tip lies d from at, in the direction of rotation.
void drawPointer(sf::RenderTarget& target, float radius, sf::Vector2f origin, sf::Vector2f at, float rotation,
                 sf::Color fill) {
    sf::CircleShape shape(radius, 3);
    shape.setOrigin(origin);
    shape.setPosition(at);
    shape.setRotation(rotation);
    shape.setFillColor(fill);
    target.draw(shape);
}

} // namespace

MPCDDefaultPage::MPCDDefaultPage() {
    loadGaugePicture("MPCD_ADI", "gauges/f18/adi.png");
    loadGaugePicture("MPCD_ADI_BALL", "gauges/f18/adiball.png");
}

void MPCDDefaultPage::releaseTextures() {
    TextureRegistry::remove("MPCD_ADI");
    TextureRegistry::remove("MPCD_ADI_BALL");
}

void MPCDDefaultPage::setSize(sf::Vector2f value, sf::Vector2f scaleFactors) {
    size = value;
    scaleX = scaleFactors.x;
    scaleY = scaleFactors.y;
}

void MPCDDefaultPage::draw(sf::RenderTarget& target, std::uint32_t pageFlag) {
    if (!flightData.dataValid || (flightData.lightBits3 & noPowerBit) || !(flightData.powerBits & busBit)) {
        drawFilledRect(target, position, size, sf::Color::Black);
        return;
    }
    const sf::Color text(0, 255, 16);
    const sf::Vector2f centre = position + size / 2.f;
    // drawHsi writes the compass labels in this style, setting none of its own before them.
    TextRenderer::instance().setStyle(0, 20 * scaleY, text);
    drawFilledRect(target, position, size, background);
    if (pageFlag == 0) {
        drawHsi(target, centre, text);
    } else if (pageFlag == 1) {
        drawAdi(target, centre, text);
    }
}

float MPCDDefaultPage::deviationOffset() const {
    // The absolute value keeps the clamp bounds below in order for a negative limit.
    const float limit = std::fabs(flightData.deviationLimit);
    // without a limit the simulator gives no deviation scale: the bar stays on the course line
    if (limit <= 0) {
        return 0;
    }
    const FoldedDeviation folded = foldCourseDeviation(flightData.courseDeviation);
    // With a limit of 10, folded degrees of 5 and side 1 this gives 82 * 5 / 10 = 41 units; 25
    // degrees are held at the full 82.
    return 82 * scaleX * folded.side * std::clamp(folded.degrees, -limit, limit) / limit;
}

void MPCDDefaultPage::drawHsi(sf::RenderTarget& target, sf::Vector2f centre, sf::Color colour) {
    TextRenderer& text = TextRenderer::instance();
    // The card turns against the heading: at 90 the E, drawn at 90 - 90 = 0, stands at the top.
    const float rot = -flightData.currentHeading;
    const float x0 = position.x;
    const float y0 = position.y;

    for (int a = 0; a < 360; a += 10) {
        const float angle = static_cast<float>(a) + rot;
        if (a % 30 != 0) {
            // The negative origin draws the tick 150 to 166 units below the centre, thus opposite
            // its angle. The ring comes out the same, since a and a + 180 are both tick angles or
            // both label angles.
            drawTurnedRect(target, {3, 16 * scaleY}, {1.5f, -150 * scaleY}, centre, angle, colour);
            continue;
        }
        const std::string label = a == 0     ? "N"
                                  : a == 90  ? "E"
                                  : a == 180 ? "S"
                                  : a == 270 ? "W"
                                             : std::to_string(a / 10);
        const sf::Vector2f at = rotatePoint({0, -160 * scaleY}, centre, angle);
        const sf::Vector2f box(20 * scaleX, 20 * scaleY);
        text.drawRotatedInBox(target, label, rotatePoint(-box / 2.f, at, angle), box, angle);
    }
    // With rotation 0 this mark, 200 to 170 units above the centre, stays fixed while the card
    // turns, and so points out the current heading.
    drawTurnedRect(target, {3 * scaleX, 30 * scaleY}, {1.5f * scaleX, 0}, {centre.x, centre.y - 200 * scaleY},
                   0, colour);

    const float distance = bounded(flightData.distanceToBeacon);
    text.setStyle(1, 24 * scaleY, green);
    text.printAt(target, {x0 + 40 * scaleX, y0}, "%03d", truncatedValue(distance));
    const float textSize = std::trunc(24 * scaleY);
    // The block starts just after the three digits printed above. A distance of 12.5 shows as 012,
    // then 5 in black on green.
    const sf::Vector2f block(x0 + 44 * scaleX + text.textWidth("000"), y0);
    drawFilledRect(target, block, {16 * scaleX, 9 * scaleY + textSize}, green);
    text.setColor(sf::Color::Black);
    text.printAt(target, block, "%1d", truncatedValue((distance - std::trunc(distance)) * 10));
    text.setColor(green);
    text.printRightAligned(target, {x0 + 400 * scaleX, y0}, "%03d\xB0",
                           truncatedValue(flightData.desiredCourse));

    text.setStyle(1, 20 * scaleY, green);
    text.drawInBox(target, "ADI", {x0 + 183 * scaleX, y0 + 405 * scaleY}, {72 * scaleX, 32 * scaleY});
    if (flightData.navMode < 4) {
        drawVerticalText(target, navModeNames[flightData.navMode], {x0 + 5 * scaleX, y0 + 320 * scaleY});
    }
    drawVerticalText(target, rightSwitchNames[rightApSwitch], {x0 + 415 * scaleX, y0 + 258 * scaleY});
    drawVerticalText(target, leftSwitchNames[leftApSwitch], {x0 + 415 * scaleX, y0 + 320 * scaleY});

    const float altitude = bounded(flightData.baroAltitude);
    text.setStyle(1, 26 * scaleY, colour);
    text.printAt(target, {centre.x - 70 * scaleX, centre.y}, "%03d", truncatedValue(flightData.kias));
    text.printAt(target, {centre.x + 20 * scaleX, centre.y}, "%02d,%1d", truncatedValue(altitude / 1000),
                 truncatedValue(altitude) % 1000 / 100);

    const float heading = flightData.currentHeading;
    const float bug = flightData.desiredHeading - heading;
    drawTurnedRect(target, {15 * scaleX, 7 * scaleY}, {7.5f * scaleX, 180 * scaleY}, centre, bug, colour);
    // Painted in the background colour over the 15 unit wide bug, this strip splits it into two
    // blocks, so it has to be drawn second.
    drawTurnedRect(target, {3 * scaleX, 7 * scaleY}, {1.5f * scaleX, 180 * scaleY}, centre, bug, background);

    const float bearing = flightData.bearingToBeacon - heading;
    const float pointerRadius = 7 * scaleY;
    drawTurnedRect(target, {3 * scaleX, 14 * scaleY}, {1.5f * scaleX, 186 * scaleY}, centre, bearing, colour);
    drawPointer(target, pointerRadius, {pointerRadius, 190 * scaleY}, centre, bearing, colour);
    drawTurnedRect(target, {3 * scaleX, 14 * scaleY}, {1.5f * scaleX, -172 * scaleY}, centre, bearing,
                   colour);

    const float course = flightData.desiredCourse - heading;
    const float arrowRadius = 12 * scaleX;
    // The course arrow leaves a gap from 65 above to 65 below the centre, in which the 115 unit
    // deviation bar, 57.5 each way, can slide sideways.
    drawTurnedRect(target, {5 * scaleX, 70 * scaleY}, {2.5f * scaleX, 135 * scaleY}, centre, course, colour);
    drawPointer(target, arrowRadius, {arrowRadius, 145 * scaleY}, centre, course, colour);
    drawTurnedRect(target, {5 * scaleX, 80 * scaleY}, {2.5f * scaleX, -65 * scaleY}, centre, course, colour);
    // Adding the offset to the origin moves the bar the other way: a positive deviationOffset puts
    // it left of the course line, seen along the course.
    drawTurnedRect(target, {5 * scaleX, 115 * scaleY}, {2.5f * scaleX + deviationOffset(), 57.5f * scaleY},
                   centre, course, colour);

    if (flightData.hsiBits & toFlagBit) {
        drawTriangle(target, rotatePoint({35 * scaleX, -30 * scaleY}, centre, course), course, 10 * scaleX,
                     false, colour, 0);
    }
    if (flightData.hsiBits & fromFlagBit) {
        drawTriangle(target, rotatePoint({35 * scaleX, 30 * scaleY}, centre, course), course, 10 * scaleX,
                     true, colour, 0);
    }
}

void MPCDDefaultPage::drawAdi(sf::RenderTarget& target, sf::Vector2f centre, sf::Color colour) {
    TextRenderer& text = TextRenderer::instance();
    const float x0 = position.x;
    const float y0 = position.y;
    text.setStyle(1, 20 * scaleY, green);
    text.drawInBox(target, "HSI", {x0 + 183 * scaleX, y0 + 405 * scaleY}, {72 * scaleX, 32 * scaleY});

    sf::RectangleShape face(size);
    face.setPosition(position);
    // The true resets the texture rectangle to the whole picture. The face fills the display, so
    // the ball has to be drawn after it.
    face.setTexture(&getTexture("MPCD_ADI"), true);
    face.setFillColor(colour);
    drawPictureShape(target, face);

    const float radius = 152 * scaleX;
    sf::CircleShape ball(radius, 30);
    ball.setOrigin(radius, radius);
    ball.setPosition(centre.x, centre.y - 31 * scaleY);
    ball.setRotation(-flightData.roll);
    ball.setFillColor(colour);
    ball.setTexture(&getTexture("MPCD_ADI_BALL"));
    // 5 picture rows a degree; climbing moves the window up the picture towards the sky
    ball.setTextureRect({0, 363 - truncatedValue(5 * bounded(flightData.pitch)), 150, 300});
    drawPictureShape(target, ball);

    // 12500 gives 12.5, printed as 12 in large digits and 500 in smaller ones beside it.
    const float thousands = bounded(flightData.baroAltitude) / 1000;
    text.setStyle(1, 30 * scaleY, colour);
    text.printAt(target, {x0 + 30 * scaleX, y0 + 25 * scaleY}, "%03d", truncatedValue(flightData.kias));
    text.printAt(target, {x0 + 330 * scaleX, y0 + 25 * scaleY}, "%02d", truncatedValue(thousands));
    text.setStyle(1, 25 * scaleY, colour);
    text.printAt(target, {x0 + 367 * scaleX, y0 + 30 * scaleY}, "%03d",
                 truncatedValue((thousands - std::trunc(thousands)) * 1000));
    text.setStyle(1, 18 * scaleY, colour);
    text.printAt(target, {x0 + 370 * scaleX, y0 + 65 * scaleY}, "%04d", flightData.altCalReading);
}
