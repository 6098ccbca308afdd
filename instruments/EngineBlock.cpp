/*
 * Draws one of two engine pages over a background picture, with values read afresh from the flight
 * record and the client's bingo setting. The constructor fixes the page, and sizing, loading and
 * drawing all branch on it. The C page prints at anchors that setSize() scales and setPosition()
 * then shifts, while the E page works out each place during the draw through at(). Both scale from
 * design units, with separate factors for width and height.
 */
#include "instruments/EngineBlock.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "instruments/RingDial.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr float designWidth = 512;
constexpr float cPageHeight = 372;
constexpr float ePageHeight = 395;
// In the order drawCPage() indexes them: left and right rpm, temperature, fuel flow and oil
// pressure, then total fuel, bingo and time.
const sf::Vector2f cAnchors[] = {{75, 73},  {155, 73},  {72, 103}, {169, 103}, {72, 135}, {169, 135},
                                 {82, 258}, {161, 258}, {368, 69}, {368, 162}, {356, 246}};
constexpr int digitalFont = 3;
constexpr int monoFont = 1;
const sf::Color ePageGreen(0, 193, 0);
const sf::Color bingoLineGreen(20, 255, 20);
// the internal-fuel bar's frame on the E page, in design units
constexpr float barLeft = 161;
constexpr float barWidth = 175;
constexpr float barBottom = 90;
constexpr float barFrameHeight = 77;

// A reading as a whole number for printing: no number gives 0, and what no engine shows is held at the
// edge of what an int holds.
int whole(double value) {
    // Converting a NaN or an out-of-range value to int is undefined, so both are dealt with before
    // the cast, which drops the fraction.
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

// A value as a part of the internal-fuel frame, kept inside it so the bar and the bingo mark never leave
// the page.
float framePart(float value) {
    // 100 fills the frame, so 45 gives 0.45 and 130 stays at 1.
    return std::isfinite(value) ? std::clamp(value / 100, 0.f, 1.f) : 0.f;
}

} // namespace

EngineBlock::EngineBlock(const std::string& gaugeName) : Gauge(gaugeName) {
    // Chosen here because setSize() needs the page's design height and load() its picture.
    type = layoutDocument.getValue(name, "type") == "F18E" ? ePage : cPage;
}

bool EngineBlock::load() {
    if (!Gauge::load()) {
        return false;
    }
    // each page under a key of its own, so that a layout with both shows both
    const sf::Texture& page = type == ePage ? loadGaugePicture("ENGINE_BLOCK_E", "gauges/f18/enginee.png")
                                            : loadGaugePicture("ENGINE_BLOCK", "gauges/f18/enginec.png");
    setTexture(&page);
    setTextureRect({{0, 0}, sf::Vector2i(page.getSize())});
    return true;
}

void EngineBlock::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designWidth;
    scaleY = height / (type == ePage ? ePageHeight : cPageHeight);
    // Emptied first so that a repeated resize replaces the entries instead of adding to them; on
    // the E page both lists stay empty.
    textSizes.clear();
    anchors.clear();
    if (type == cPage) {
        textSizes.push_back(26 * scaleY);
        for (const sf::Vector2f& point : cAnchors) {
            anchors.emplace_back(point.x * scaleX, point.y * scaleY);
        }
    }
    scaleButtons();
}

void EngineBlock::setPosition(float x, float y) {
    shape.setPosition(x, y);
    for (sf::Vector2f& anchor : anchors) {
        // Shifts the anchors in place, so they must be fresh from setSize(), still relative to the
        // page's corner, each time this runs.
        anchor += sf::Vector2f(x, y);
    }
    offsetButtons();
}

sf::Vector2f EngineBlock::at(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

void EngineBlock::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    drawPictureShape(*target, shape);
    if (type == ePage) {
        drawEPage(*target);
    } else {
        drawCPage(*target);
    }
}

void EngineBlock::drawCPage(KIVOWindow& target) {
    // Until setSize() has filled the lists there is nothing to index.
    if (anchors.size() < std::size(cAnchors) || textSizes.empty()) {
        return;
    }
    const FlightDataRecord& d = flightData;
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(digitalFont, textSizes[0], sf::Color::White);
    // Rounded up, so 84.2 shows as 85.
    text.printAt(target, anchors[0], "%3d", whole(std::ceil(d.rpm)));
    text.printAt(target, anchors[1], "%3d", whole(std::ceil(d.rpm2)));
    text.printAt(target, anchors[2], "%03d", wholeReading(d.ftit * 100));
    text.printAt(target, anchors[3], "%03d", wholeReading(d.ftit2 * 100));
    text.printAt(target, anchors[4], "%03d", whole(d.fuelFlow / 100.0));
    text.printAt(target, anchors[5], "%03d", whole(d.fuelFlow2 / 100.0));
    text.printAt(target, anchors[6], "%02d", whole(d.oilPressure));
    text.printAt(target, anchors[7], "%02d", whole(d.oilPressure2));
    // The last two digits are fixed zeros: 12345 shows as 12300.
    text.printAt(target, anchors[8], "%03d00", whole(d.totalFuel / 100.0));
    text.printAt(target, anchors[9], "%4d", whole(KIVO_client::instance().dtc.bingo));
    const std::int32_t t = d.currentTime;
    text.printAt(target, anchors[10], "%02i:%02i:%02i", t / 3600, (t % 3600) / 60, t % 60);

    sf::RectangleShape pointer({30 * scaleX, 3 * scaleY});
    pointer.setFillColor(sf::Color::White);
    // The negative origin starts the bar 17 units right of its pivot, so it swings around the
    // point at a distance. Opening 0 points right and 1 points straight down.
    pointer.setOrigin(-17 * scaleX, 1.5f * scaleY);
    pointer.setPosition(at(60, 181));
    pointer.setRotation(d.nozzlePos * 90);
    target.draw(pointer);
    // Mirrors the first pointer: 47 is the bar's length of 30 plus the gap of 17, which puts it
    // left of its pivot, and the negative angle swings it down from there.
    pointer.setOrigin(47 * scaleX, 1.5f * scaleY);
    pointer.setPosition(at(211, 181));
    pointer.setRotation(d.nozzlePos2 * -90);
    target.draw(pointer);
}

void EngineBlock::drawEPage(KIVOWindow& target) {
    const FlightDataRecord& d = flightData;
    const float bingo = KIVO_client::instance().dtc.bingo;
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(monoFont, 32 * scaleY, ePageGreen);
    text.printAt(target, at(26, 47), "%4.1f", d.totalFuel / 100);
    text.setStyle(monoFont, 20 * scaleY, ePageGreen);
    text.printAt(target, at(440, 22), "%4.1f", d.internalFuel);
    text.printAt(target, at(440, 64), "%4.1f", bingo);

    // An internal fuel of 50 fills half the frame, 38.5 design units before scaling.
    const float bar = framePart(d.internalFuel) * barFrameHeight * scaleY;
    // Rectangles grow downwards, so the top edge is raised by the bar's height to keep its foot on
    // the frame's bottom.
    drawFilledRect(target, {at(barLeft, 0).x, at(0, barBottom).y - bar}, {barWidth * scaleX, bar},
                   ePageGreen);

    for (int i = 0; i < 5; ++i) {
        text.printAt(target, at(91 + 87.f * static_cast<float>(i), 167), "%3.1f", d.externalFuel);
    }

    // Uses the bar's own scale, so the bar's top meets the bingo line when fuel equals bingo; the
    // letter B rises with the line.
    const float mark = framePart(bingo) * barFrameHeight * scaleY;
    text.setStyle(monoFont, 17 * scaleY, ePageGreen);
    text.drawAt(target, "B", at(139, 80) - sf::Vector2f(0, mark));
    drawFilledRect(target, at(155, barBottom) - sf::Vector2f(0, mark), {180 * scaleX, 3 * scaleY},
                   bingoLineGreen);

    text.setStyle(monoFont, 29 * scaleY, ePageGreen);
    text.printAt(target, at(42, 226), "%3d", whole(d.rpm));
    text.printAt(target, at(234, 226), "%3d", whole(d.rpm2));
    text.printAt(target, at(42, 269), "%3d", wholeReading(d.ftit * 100));
    text.printAt(target, at(234, 269), "%3d", wholeReading(d.ftit2 * 100));
    // The hundreds take one large digit's place before the two small digits; more digits grow to the left
    // instead of running over the small ones.
    const float digitAdvance = text.textWidth("00") - text.textWidth("0");
    for (const auto& [flow, x] : {std::pair(d.fuelFlow, 47.f), std::pair(d.fuelFlow2, 240.f)}) {
        const std::string hundreds = std::to_string(whole(flow / 100.0));
        // A flow of 12345 gives "123", which starts two digit steps further left so that its last
        // digit stays at x.
        const float extra = static_cast<float>(hundreds.size() - 1) * digitAdvance;
        text.drawAt(target, hundreds, at(x, 312) - sf::Vector2f(extra, 0));
    }
    text.printAt(target, at(42, 355), "%3d", whole(d.oilPressure));
    text.printAt(target, at(234, 355), "%3d", whole(d.oilPressure2));
    text.setStyle(monoFont, 21 * scaleY, ePageGreen);
    // The small digits complete the hundreds: for 12345 they show 45, and a remainder of 5 is
    // padded to 05.
    text.printAt(target, at(67, 320), "%02d", whole(d.fuelFlow) % 100);
    text.printAt(target, at(260, 320), "%02d", whole(d.fuelFlow2) % 100);

    // The record holds the nozzles' opening as a part of one; the rings and their numbers are in percent.
    const float nozzles[] = {d.nozzlePos * 100, d.nozzlePos2 * 100};
    const float ringX[] = {366, 453};
    for (int i = 0; i < 2; ++i) {
        // Clamping would let a NaN through to the ring's thickness, so it becomes 0 here.
        const float nozzle = std::isfinite(nozzles[i]) ? nozzles[i] : 0;
        // The ring thins as the nozzle opens: 0 % gives the upper limit of 27, 50 % gives 16.5 and
        // 100 % gives 4.
        const float thickness = std::clamp(29 - 0.25f * nozzle, 2.f, 27.f) * scaleX;
        drawInsetCircleOutline(target, at(ringX[i], 300), 37 * scaleX, thickness, ePageGreen);
    }
    // The raw percentages can be passed on here, since whole() turns a non-finite one into 0
    // itself.
    text.printInBox(target, at(328, 362), {78 * scaleX, 22 * scaleY}, "%d", whole(nozzles[0]));
    text.printInBox(target, at(414, 362), {78 * scaleX, 22 * scaleY}, "%d", whole(nozzles[1]));
}
