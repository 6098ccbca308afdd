/*
 * Draws an airspeed dial in one of two looks. The constructor turns a table of slopes into needle
 * segments, and each frame the airspeed becomes a needle angle through them. The F-16 look also
 * turns a Mach wheel relative to that needle and carries a reference mark, which two click regions
 * move and the destructor stores in the layout. Sizes must be set before positions, since placing
 * the parts uses the scales worked out from the size.
 */
#include "instruments/Mach.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "instruments/LayoutSettings.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr float f16Design = 458;
constexpr float f18Design = 512;
constexpr float defaultRef = 238;
// Both dials' scales end at this airspeed; the tables run on past it, where nothing is painted.
constexpr float lastMark = 850;
const sf::IntRect dialPart(0, 0, 458, 458);
const sf::IntRect wheelPart(512, 0, 458, 458);
const sf::IntRect discPart(0, 512, 458, 458);
const sf::IntRect needlePart(512, 512, 458, 458);
const sf::Color shadowColour(0, 0, 0, 128);

// Only a segment's upper end and its degrees per unit of airspeed are listed; the constructor
// derives the lower end and start angle from the segment before. Both tables need exactly ten
// entries, the count its loop reads.
struct Segment {
    float to;
    float slope;
};

const Segment f16Table[] = {{90, 0},      {150, 1.12f}, {200, 0.87f}, {300, 0.55f},  {350, 0.43f},
                            {400, 0.35f}, {500, 0.32f}, {600, 0.27f}, {800, 0.235f}, {2000, 0.17f}};
const Segment f18Table[] = {{60, 0.25f}, {100, 0.93f}, {120, 1.2f},   {150, 1.45f}, {190, 1.7f},
                            {200, 2.2f}, {300, 0.32f}, {500, 0.245f}, {700, 0.17f}, {1000, 0.2f}};

// The Mach wheel trails the needle by this much (degrees) in each band of Mach numbers from 0.5 up.
struct MachBand {
    float from;
    float slope;
    float start;
};
// Bands must stay in rising order, since the last one reached wins. Each ends within about a
// degree of the next one's start, which keeps the wheel from jumping: 0.9 ends at 75 + 0.1 * 150 =
// 90, where 1.0 begins.
const MachBand machBands[] = {{0.5f, 270, -12}, {0.6f, 220, 14.5f}, {0.7f, 185, 37},  {0.8f, 193, 55},
                              {0.9f, 150, 75},  {1.0f, 142, 90},    {1.2f, 120, 118}, {1.4f, 0, 141}};

} // namespace

Mach::Mach(const std::string& gaugeName) : Gauge(gaugeName) {
    {
        const auto held = layoutDocument.lock();
        layoutGeneration = layoutDocument.generation();
        type = layoutDocument.getValue(name, "type") == "f18" ? 1 : 0;
    }
    const Segment* table = type == 1 ? f18Table : f16Table;
    for (int i = 0; i < 10; ++i) {
        NeedleSegment& entry = needleTable[i];
        entry.to = table[i].to;
        entry.slope = table[i].slope;
        if (i > 0) {
            const NeedleSegment& previous = needleTable[i - 1];
            entry.from = previous.to + 0.1f;
            // Each start is the angle at which the previous segment ends. On the F-16 scale the
            // second segment runs from 90.1 to 150 and starts at 25, so the third starts at 59.9 *
            // 1.12 + 25 = 92.088 degrees.
            entry.start = (previous.to - previous.from) * previous.slope + previous.start;
        }
        // the F-16 scale's first mark above zero sits at 25 degrees
        if (type == 0 && i == 1) {
            entry.start = 25;
        }
    }
    if (type == 0) {
        ref = defaultRef;
    }
    needleCount = 10;
}

Mach::~Mach() {
    char text[16];
    // The fraction is cut off, so 241.7 is stored as 241. The clamp keeps the conversion to int in
    // range and the text within the buffer, and a mark that is not finite becomes 0.
    const float whole = std::isfinite(ref) ? std::clamp(std::trunc(ref), -1e9f, 1e9f) : 0;
    std::snprintf(text, sizeof text, "%d", static_cast<int>(whole));
    saveLayoutSetting(layoutGeneration, name, "ref", text);
}

void Mach::setSize(float width, float height) {
    Gauge::setSize(width, height);
    const float design = type == 1 ? f18Design : f16Design;
    scaleX = width / design;
    scaleY = height / design;
    if (type == 0) {
        for (sf::RectangleShape* part : {&wheel, &needle}) {
            // Wheel and needle cover the whole dial and turn about its middle, so their pictures
            // need no pivot of their own.
            part->setSize({width, height});
            part->setOrigin(width / 2, height / 2);
        }
        knob.setSize({80 * scaleX, 75 * scaleY});
        knob.setOrigin(40 * scaleX, 37.5f * scaleY);
    } else {
        needle.setSize({293 * scaleX, 35 * scaleY});
        // The pivot lies at (199, 17) within the needle's own picture; setPosition() puts that
        // point at (253, 256) on the dial.
        needle.setOrigin(199 * scaleX, 17 * scaleY);
    }
    needleShadow.setSize(needle.getSize());
    needleShadow.setOrigin(needle.getOrigin());
    scaleButtons();
}

void Mach::setPosition(float x, float y) {
    Gauge::setPosition(x, y);
    const sf::Vector2f size = shape.getSize();
    if (type == 0) {
        wheel.setPosition(x + size.x / 2, y + size.y / 2);
        needle.setPosition(x + size.x / 2, y + size.y / 2);
        knob.setPosition(x + 395 * scaleX, y + 406 * scaleY);
    } else {
        needle.setPosition(x + 253 * scaleX, y + 256 * scaleY);
    }
    // The shadow follows the needle's position, so the needle has to be placed first.
    needleShadow.setPosition(needle.getPosition() + sf::Vector2f(10 * scaleX, 10 * scaleY));
    offsetButtons();
}

bool Mach::load() {
    {
        const auto held = layoutDocument.lock();
        layoutGeneration = layoutDocument.generation();
        // a layout without its own mark keeps the factory mark
        const std::string stored = layoutDocument.getValue(name, "ref");
        if (type == 0 && stored != missingText && !stored.empty()) {
            ref = getLayoutFloat(name, "ref");
        }
    }
    if (type == 0) {
        loadGaugePicture("MACH", "gauges/mach.png");
        loadGaugePicture("MACH_SETINDEX", "gauges/machmeter.png");
        if (!Gauge::load()) {
            return false;
        }
        const sf::Texture& atlas = getTexture("MACH");
        setTexture(&atlas);
        setTextureRect(dialPart);
        needle.setTexture(&atlas);
        needle.setTextureRect(needlePart);
        // The wheel gets no picture part here because drawF16() switches it between two parts
        // every frame.
        wheel.setTexture(&atlas);
        knob.setTexture(&getTexture("MACH_SETINDEX"), true);
        // The wheel's resting angle until the Mach number first reaches 0.5.
        machWheelAngle = -80;
        ensureButtons(2);
    } else {
        if (!Gauge::load()) {
            return false;
        }
        setTexture(&loadGaugePicture("ASI", "gauges/f18/f18asi.png"));
        setTextureRect(sf::IntRect({0, 0}, sf::Vector2i(getTexture("ASI").getSize())));
        needle.setTexture(&loadGaugePicture("F18_NEEDLE", "gauges/f18/f18needle.png"), true);
    }
    // Tinting the needle's picture with half-transparent black leaves only its dark outline shape.
    // The copy comes last, once either look has given the needle its texture.
    needleShadow.setFillColor(shadowColour);
    needleShadow.setTexture(needle.getTexture());
    needleShadow.setTextureRect(needle.getTextureRect());
    return true;
}

float Mach::needleAngleAt(float kias) const {
    // No number counts as 0, and above 850 the needle stays at the end of the scale.
    return needleValueToAngle(std::isnan(kias) ? 0 : std::clamp(kias, 0.f, lastMark));
}

void Mach::updateMachWheel(float needleDegrees, float mach) {
    // Written as a negation so that a Mach number that is not a number also returns. The wheel
    // then keeps its last angle.
    if (!(mach >= 0.5f)) {
        return;
    }
    // the wheel stands still in the last band; an infinite Mach number would make its slope of 0 no number
    mach = std::min(mach, std::end(machBands)[-1].from);
    const MachBand* band = machBands;
    for (const MachBand& candidate : machBands) {
        if (mach >= candidate.from) {
            band = &candidate;
        }
    }
    // At Mach 0.85 the trail is 0.05 * 193 + 55 = 64.65, so a needle at 100 degrees gives 100 + 67
    // - 64.65 = 102.35.
    machWheelAngle = needleDegrees + 67 - ((mach - band->from) * band->slope + band->start);
}

void Mach::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == 0) {
        drawF16(*target);
    } else {
        drawF18(*target);
    }
}

void Mach::drawF16(KIVOWindow& target) {
    const float needleDegrees = needleAngleAt(flightData.kias);
    updateMachWheel(needleDegrees, flightData.mach);
    target.draw(shape);
    // One shape serves as both wheel and disc. The wheel goes first so that the disc, which turns
    // with the needle, lies over it.
    wheel.setTextureRect(wheelPart);
    wheel.setRotation(machWheelAngle + 90);
    target.draw(wheel);
    wheel.setTextureRect(discPart);
    wheel.setRotation(needleDegrees);
    target.draw(wheel);
    needleShadow.setRotation(needleDegrees);
    target.draw(needleShadow);
    needle.setRotation(needleDegrees);
    needle.setFillColor(sf::Color::White);
    target.draw(needle);

    const sf::Vector2f centre = shape.getPosition() + shape.getSize() / 2.f;
    // The mark sits 180 design units from the centre, turned by ref, which is therefore an angle
    // in degrees and not an airspeed.
    drawTriangle(target, rotatePoint({0, -180 * scaleY}, centre, ref), ref, 12 * scaleX, true,
                 sf::Color(0, 255, 0), 0);
    // Each step of ref turns the knob 15 degrees, so 24 steps make a full turn.
    knob.setRotation(ref * 15);
    target.draw(knob);

    // a definition that failed to load leaves the gauge without its regions
    if (buttons.size() >= 2) {
        // Clicks are read after drawing, so a moved mark shows from the next frame.
        if (buttons[0].isClicked(window, 0)) {
            ref -= 1;
        }
        if (buttons[1].isClicked(window, 0)) {
            ref += 1;
        }
    }
}

void Mach::drawF18(KIVOWindow& target) {
    target.draw(shape);
    needle.setFillColor(sf::Color::White);
    // This needle's picture lies flat, with its longer end left of the pivot; the extra 90 degrees
    // point that end up at angle 0.
    needle.setRotation(needleAngleAt(flightData.kias) + 90);
    target.draw(needle);
}
