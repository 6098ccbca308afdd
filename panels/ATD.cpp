/*
 * Draws a threat scope with its labels, bezel and buttons, using its own contact symbols or an
 * embedded RWR picture. Each draw advances the clock, reads the tokens and settles the threat type
 * when it is still open; after that either the gauge's own timers run or the embedded picture is
 * drawn. Contacts live in scope coordinates, with the centre at 0 and y upwards, which scopePoint
 * converts to pixels. Labels use a 2048-unit design through designPoint. Size must be set before
 * position, since placing uses the size and scale factors.
 */
#include "panels/ATD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/System/Clock.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr float designSide = 2048;

// Heading sampling intervals, ms: the navigation fault makes the contacts step slowly round the scope.
constexpr int headingInterval = 200;
constexpr int faultedHeadingInterval = 2000;
// The timer has to exceed this, so with whole milliseconds a half lasts at least 512.
constexpr int slowBlinkInterval = 511;
constexpr int ownFastBlinkPeriod = 256;

// The display needs the aircraft's power and the bus it hangs on.
constexpr std::uint32_t mainPowerOff = 0x200000; // lightBits3
constexpr std::uint32_t nonEssentialBus = 0x8;   // powerBits

// Scope radii of the priority and launch lines and of their labels.
constexpr float lineStart = 0.13f;
constexpr float lineEnd = 0.825f;
constexpr float labelRadius = 0.6f;
// In radians, a little under six degrees, which moves a label off the line it belongs to.
constexpr float labelTurn = 0.1f;
constexpr float degreesToRadians = 0.017453292f;

// Fonts of the display's texts.
constexpr int symbolFont = 2;
constexpr int priorityFont = 1;

// Bits of lightBits2 the side labels show.
constexpr std::uint32_t handoffBit = 0x1;
constexpr std::uint32_t priorityBit = 0x4;
constexpr std::uint32_t navalBit = 0x8;
constexpr std::uint32_t unknownBit = 0x10;
constexpr std::uint32_t targetSepBit = 0x20;
constexpr std::uint32_t goBit = 0x40;
constexpr std::uint32_t noGoBit = 0x80;
constexpr std::uint32_t degradedBit = 0x100;
constexpr std::uint32_t readyBit = 0x200;
constexpr std::uint32_t chaffLowBit = 0x400;
constexpr std::uint32_t flareLowBit = 0x800;
constexpr std::uint32_t searchBit = 0x1000;
constexpr std::uint32_t altitudeBit = 0x4000;

// The warning lamps of each lamp word that light the PFL box.
constexpr std::uint32_t warningLamps1 = 0x40000 | 0x100000 | 0x200000 | 0x800000 | 0x1000000 | 0x2000000 |
                                        0x4000000 | 0x8000000 | 0x10000000 | 0x20000000;
constexpr std::uint32_t warningLamps2 =
    0x40000 | 0x80000 | 0x400000 | 0x800000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x8000000 | 0x10000000;
constexpr std::uint32_t warningLamps3 = 0x400 | 0x400000;

const char* const cmdsModeTexts[] = {"OFF", "STBY", "MAN", "SEMI", "AUTO", "BYP"};
constexpr std::int32_t bypassMode = 5;

struct SideLabel {
    ATD::LabelStyle style;
    const char* text;
    float x, y;
    std::uint32_t highlight; // lightBits2 bit, 0 for never
};
// Both label sets share this table, and drawSideLabels picks the rows of the current style.
// Positions are in design units.
constexpr SideLabel sideLabels[] = {
    {ATD::LabelStyle::atd, "UNK", 30, 80, unknownBit},
    {ATD::LabelStyle::atd, "HOFF", 30, 540, handoffBit},
    {ATD::LabelStyle::atd, "SEP", 30, 1086, targetSepBit},
    {ATD::LabelStyle::atd, "PRI", 30, 1600, priorityBit},
    {ATD::LabelStyle::atd, "NVL", 1950, 80, navalBit},
    {ATD::LabelStyle::atd, "SRCH", 1950, 540, searchBit},
    {ATD::LabelStyle::atd, "ALT", 1950, 1086, altitudeBit},
    {ATD::LabelStyle::carapace, "CODE", 30, 520, 0},
    {ATD::LabelStyle::carapace, "CRO", 30, 1590, 0},
    {ATD::LabelStyle::carapace, "MODE", 1950, 1070, navalBit},
    {ATD::LabelStyle::carapace, "EXP", 30, 1070, 0},
    {ATD::LabelStyle::carapace, "PRIO", 1950, 510, priorityBit},
};

// The bezel's buttons by their place in the definition's region list.
enum BezelButton {
    // These values index the buttons directly, so their order must follow the region list.
    // bezelButtonCount has to stay last, as a compile-time check compares the press table with it.
    powerButton,
    brighterButton,
    dimmerButton,
    sysTestButton,
    unknownsButton,
    handoffButton,
    targetSepButton,
    priorityButton,
    navalButton,
    searchButton,
    groundPriorityButton,
    bezelButtonCount
};

int countShown(std::int32_t count) {
    return std::max(count, 0);
}

// An angle of 0 points up and a quarter turn points right, because sine feeds x and cosine feeds
// y. A flip of -1 mirrors left and right.
sf::Vector2f onBearing(float radius, float angle, int flip) {
    return {radius * std::sin(angle) * static_cast<float>(flip), radius * std::cos(angle)};
}

sf::Time steadyNow() {
    // One clock, started at the first call, serves every gauge that keeps this default source.
    static const sf::Clock clock;
    return clock.getElapsedTime();
}

} // namespace

const sf::Color ATD::green(135, 238, 56);
const sf::Color ATD::red(219, 4, 4);
const sf::Color ATD::yellow(243, 243, 135);
const sf::Color ATD::labelWhite(243, 244, 245);

// lastFrame is set by calling now, so now must be declared before it in the class; members are
// initialised in declaration order.
ATD::ATD(std::string gaugeName) : Gauge(std::move(gaugeName)), now(steadyNow), lastFrame(now()) {
    if (layoutDocument.getValue(name, "priomode") == "atd") {
        priorityStyle = PriorityStyle::atd;
    }
    if (layoutDocument.getValue(name, "labels") == "carapace") {
        labelStyle = LabelStyle::carapace;
    }
    bezel = layoutDocument.getValue(name, "bezel") == "true";
    if (bezel) {
        loadDisplayPicture(bezelSprite, "ATD_BEZEL", "gauges/atd_bezel.png");
    }
}

ATD::~ATD() = default;

void ATD::setTimeSource(TimeSource source) {
    now = source ? std::move(source) : TimeSource(steadyNow);
    // The new source may count from another start. Taking its time here keeps the gap between the
    // two clocks out of the first frame's elapsed time.
    lastFrame = now();
}

void ATD::setBrightness(int value) {
    // The level is later cast to an 8-bit channel, where 256 would wrap to 0. Stepping up by 25
    // from 250 therefore ends at 255.
    brightness = std::clamp(value, 0, 255);
}

void ATD::setSize(float width, float height) {
    shape.setSize({width, height});
    roseShape.setSize({width, height});
    // The rose turns about its origin, so it is anchored in its middle and placed at the gauge's
    // centre instead of its corner.
    roseShape.setOrigin(width / 2, height / 2);
    scaleX = width / designSide;
    scaleY = height / designSide;
    bezelSprite.setScale(width / 250 * 0.6f, height / 250 * 0.6f);
    scaleButtons();
}

void ATD::setPosition(float x, float y) {
    shape.setPosition(x, y);
    roseShape.setPosition(x + shape.getSize().x / 2, y + shape.getSize().y / 2);
    flip = 1;
    // The bezel picture reaches beyond the scope: on a gauge 1024 wide, scaleX is 0.5 and the
    // bezel starts 1255 pixels to the left.
    bezelSprite.setPosition(x - 2510 * scaleX, y - 425 * scaleY);
    offsetButtons();
}

bool ATD::load() {
    const sf::Texture& picture = loadGaugePicture("ATD", "gauges/atd.png");
    if (!Gauge::load()) {
        return false;
    }
    shape.setTexture(&picture);
    setTextureRect({0, 0, 1024, 1024});
    roseShape.setTexture(&picture);
    roseShape.setTextureRect({1024, 0, 1024, 1024});
    // -1 marks the type as not yet known, so that draw detects it again, unless an embedded
    // picture already exists.
    threatType = -1;
    return true;
}

bool ATD::isDarkFrame() const {
    return !flightData.dataValid || (flightData.lightBits3 & mainPowerOff) ||
           !(flightData.powerBits & nonEssentialBus) || !tokens.hasTag("onpwr");
}

int ATD::contactCount() {
    // The count comes from the record, so it is held to the array length before a loop uses it as
    // a bound.
    return std::clamp(flightData.rwrObjectCount, 0, maxContacts);
}

std::optional<sf::Vector2f> ATD::contactPlace(float bearing, float lethality, float heading, int flip) {
    const float angle = bearing - heading;
    if (!std::isfinite(angle)) {
        return std::nullopt;
    }
    // a lethality that is no number sits at the inner limit
    const float radius = std::max(0.25f, std::min(lethality, 0.8f));
    return sf::Vector2f(radius * std::sin(angle) * static_cast<float>(flip), radius * std::cos(angle));
}

// Gives nothing for an index outside the slots or for a slot whose symbol is -1. The sampled
// heading is used instead of the live one, so a turn of the aircraft shows in steps, at the pace
// advanceTimers sets.
std::optional<sf::Vector2f> ATD::contactPoint(int index) const {
    if (index < 0 || index >= maxContacts || flightData.rwrSymbol[index] == -1) {
        return std::nullopt;
    }
    return contactPlace(flightData.rwrBearing[index], flightData.rwrLethality[index], sampledHeading, flip);
}

// Half the gauge's size is one scope unit, and y is turned over because pixels count downwards. On
// a gauge 1000 square, (0.5, 0.5) lies 750 right of and 250 below the top-left corner.
sf::Vector2f ATD::scopePoint(sf::Vector2f uv) const {
    const sf::Vector2f size = shape.getSize();
    return shape.getPosition() + sf::Vector2f(size.x / 2 + uv.x * size.x / 2, size.y / 2 - uv.y * size.y / 2);
}

sf::Vector2f ATD::designPoint(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

sf::Color ATD::bright(sf::Color colour) const {
    // Brightness replaces the colour's alpha, so dimmed marks fade into what lies beneath them.
    colour.a = static_cast<sf::Uint8>(brightness);
    return colour;
}

void ATD::detectType() {
    threatType = tokens.tagNumber("type");
    // Only this type uses the contact drawing below. Any other value gets an RWR picture that
    // draws from the shared texture and takes over this gauge's window, visibility, size and
    // position.
    if (threatType == ownSymbologyType) {
        fastBlinkPeriod = ownFastBlinkPeriod;
        return;
    }
    embeddedPicture = RWR::makeEmbedded();
    embeddedPicture->setWindow(window);
    embeddedPicture->setVisible(visible);
    embeddedPicture->setSize(shape.getSize().x, shape.getSize().y);
    embeddedPicture->setPosition(shape.getPosition().x, shape.getPosition().y);
    embeddedPicture->setTexture(&SharedMemoryExtractor::instance().sharedTexture());
}

void ATD::advanceTimers(int elapsed) {
    // The heading timer was already advanced in draw, so it is only tested here. While the
    // navfault tag is set, the contacts hold their heading for over two seconds instead of over
    // 200 ms.
    if (headingTimer > (tokens.hasTag("navfault") ? faultedHeadingInterval : headingInterval)) {
        headingTimer = 0;
        sampledHeading = flightData.yaw;
    }
    slowBlinkTimer += elapsed;
    if (slowBlinkTimer > slowBlinkInterval) {
        slowBlinkTimer = 0;
        slowBlink = !slowBlink;
    }
    fastBlinkTimer += elapsed;
    // A long frame flips the blink once, however many periods it spans, and the remainder is
    // dropped.
    if (fastBlinkTimer >= fastBlinkPeriod) {
        fastBlinkTimer = 0;
        fastBlink = !fastBlink;
    }
    // Counts the flips of the slow blink. The reset happens only as the blink turns on, so the
    // settled sequence is 0 on, 1 off, 2 on, 3 off and then 0 again, about two seconds in all. The
    // symbol lookup uses the count together with the blink state.
    if (slowBlink != blinkEdge) {
        ++blinkCycle;
        blinkEdge = slowBlink;
        if (slowBlink && blinkCycle > 3) {
            blinkCycle = 0;
        }
    }
}

void ATD::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const sf::Time frameTime = now();
    // a clock that steps back, or a frame hours late, must not wind the timers past their int range
    const int elapsed =
        static_cast<int>(std::clamp<sf::Int64>((frameTime - lastFrame).asMilliseconds(), 0, INT_MAX / 4));
    lastFrame = frameTime;
    // With an embedded picture advanceTimers does not run and nothing resets this timer. Capping
    // it before the addition keeps the sum below half the int range.
    headingTimer = std::min(headingTimer, INT_MAX / 4) + elapsed;
    // The tags must be fresh before the type, the timers and the power state are judged from them.
    tokens.read(flightData);
    // the embedded picture keeps the latch even when the simulator's type reads back as -1
    if (threatType == -1 && !embeddedPicture && tokens.hasTag("type")) {
        detectType();
    }
    if (!embeddedPicture) {
        advanceTimers(elapsed);
    }
    // This test follows the timers, so blinking keeps its rhythm through a dark spell. The bezel
    // is still drawn, with its power button working.
    if (isDarkFrame()) {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
        drawBezelAndButtons(*target, false);
        return;
    }
    drawPowered(*target);
}

void ATD::drawPowered(KIVOWindow& target) {
    const auto level = static_cast<sf::Uint8>(brightness);
    const sf::Texture* picture = shape.getTexture();
    if (picture && picture->getSize().x > 0) {
        // The face is dimmed towards black through its colour, while the rose drawn on it is
        // dimmed through its alpha.
        shape.setFillColor(sf::Color(level, level, level, 255));
        target.draw(shape);
        roseShape.setFillColor(sf::Color(255, 255, 255, level));
        // The rose turns against the heading: at 90 it stands 90 degrees counter-clockwise, which
        // brings its right-hand mark to the top.
        roseShape.setRotation(-flightData.currentHeading);
        target.draw(roseShape);
    } else {
        // without its picture the display is the dark scope it would show at night
        drawFilledRect(target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
    if (embeddedPicture) {
        // Launch lines go beneath the embedded picture. Its texture part is fetched anew for each
        // frame just before it draws.
        drawLaunchLines(target);
        const RttRects& rects = SharedMemoryExtractor::instance().rects();
        embeddedPicture->setTextureRect(rects[static_cast<int>(RttDisplay::rwr)]);
        embeddedPicture->draw(&target);
    }
    drawSideLabels(target);
    if (!embeddedPicture) {
        // Set before the contacts, because their places and the priority line both read it in this
        // frame.
        flip = hasTag("onflip") ? -1 : 1;
        for (int i = 0; i < contactCount(); ++i) {
            drawContact(target, i);
        }
        drawBitPage(target);
        drawPriority(target);
    }
    drawBezelAndButtons(target, true);
}

AtdSymbology::ContactLook ATD::contactLook(int index) const {
    if (index < 0 || index >= maxContacts) {
        return {};
    }
    const auto slot = static_cast<std::size_t>(index);
    AtdSymbology::Contact contact;
    contact.newDetection = flightData.rwrNewDetection[slot] != 0;
    contact.missileActivity = flightData.rwrMissileActivity[slot] != 0;
    contact.missileLaunch = flightData.rwrMissileLaunch[slot] != 0;
    contact.selected = flightData.rwrSelected[slot] != 0;
    // The track list holds one character per slot, and '1' marks the contact as tracked.
    contact.tracked = tagList("trklst")[slot] == '1';
    // Priority colouring needs both the layout's "atd" style and the onpri tag.
    const bool priorityColouring = priorityStyle == PriorityStyle::atd && hasTag("onpri");
    return AtdSymbology::contactLook(contact, threatType == ownSymbologyType, priorityColouring);
}

void ATD::drawContact(sf::RenderTarget& target, int index) {
    const std::optional<sf::Vector2f> place = contactPoint(index);
    if (!place) {
        return;
    }
    const AtdSymbology::ContactLook look = contactLook(index);
    const sf::Color colour = bright(look.colour);
    const int symbol = flightData.rwrSymbol[index];
    const char listCharacter = tagList("cslst")[static_cast<std::size_t>(index)];
    // What is drawn later covers what came before, so the look decides whether the symbol lies
    // under its markers or over them.
    if (look.symbolFirst) {
        drawSymbol(target, symbol, *place, listCharacter, colour);
    }
    for (const AtdSymbology::Marker marker : look.markers) {
        drawMarker(target, marker, *place, colour);
    }
    if (!look.symbolFirst) {
        drawSymbol(target, symbol, *place, listCharacter, colour);
    }
}

void ATD::drawMarker(sf::RenderTarget& target, AtdSymbology::Marker marker, sf::Vector2f uv,
                     sf::Color colour) {
    // This marker vanishes for the off half of the fast blink; the other markers do not depend on
    // it here.
    if (marker == AtdSymbology::Marker::blinkingOctagon && !fastBlink) {
        return;
    }
    if (marker == AtdSymbology::Marker::cornerDots) {
        for (const sf::Vector2f dot : AtdSymbology::cornerDots()) {
            drawFilledCircle(target, scopePoint(uv + dot), 14.94f * scaleY, colour, 0, colour);
        }
        return;
    }
    for (const auto& [from, to] : AtdSymbology::markerLines(marker)) {
        drawThickLine(target, scopePoint(uv + from), scopePoint(uv + to), 2, colour);
    }
}

void ATD::drawSymbol(sf::RenderTarget& target, int id, sf::Vector2f uv, char listCharacter,
                     sf::Color colour) {
    const AtdSymbology::SymbolLook look = AtdSymbology::symbolLook(id, listCharacter, slowBlink, blinkCycle);
    if (look.hat) {
        drawMarker(target, AtdSymbology::Marker::hat, uv, colour);
    }
    const std::vector<sf::Vector2f> corners = AtdSymbology::outlinePoints(look.outline);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // The remainder closes the outline: with four corners, the last line runs from corner 3
        // back to corner 0. An empty outline skips the loop, so there is no division by zero.
        drawThickLine(target, scopePoint(uv + corners[k]), scopePoint(uv + corners[(k + 1) % corners.size()]),
                      1, colour);
    }
    if (!look.text.empty()) {
        drawSymbolText(target, look.text, uv, colour);
    }
}

void ATD::drawSymbolText(sf::RenderTarget& target, const std::string& text, sf::Vector2f uv,
                         sf::Color colour) {
    TextRenderer& renderer = TextRenderer::instance();
    renderer.setStyle(symbolFont, 120 * scaleY, colour);
    // An offset of 0.15 scope units is about 154 design units, nearly half the 310-unit box, so
    // the text box is centred on the contact.
    renderer.drawInBox(target, text, scopePoint(uv + sf::Vector2f(-0.15f, 0.15f)),
                       {310 * scaleX, 310 * scaleY});
}

void ATD::drawBearingLine(sf::RenderTarget& target, float angle, const std::string& label) {
    const sf::Color colour = bright(red);
    drawThickLine(target, scopePoint(onBearing(lineStart, angle, flip)),
                  scopePoint(onBearing(lineEnd, angle, flip)), 10 * scaleX, colour);
    TextRenderer& renderer = TextRenderer::instance();
    renderer.setStyle(symbolFont, 120 * scaleY, colour);
    // The width depends on the font and size, so it is measured after setStyle. It serves as both
    // sides of a square box, centred on the label's point beside the line.
    const float side = renderer.textWidth(label);
    const sf::Vector2f centre = scopePoint(onBearing(labelRadius, angle + labelTurn, flip));
    renderer.drawInBox(target, label, centre - sf::Vector2f(side / 2, side / 2), {side, side});
}

void ATD::drawPriority(sf::RenderTarget& target) {
    if (!hasTag("onpri")) {
        return;
    }
    TextRenderer& renderer = TextRenderer::instance();
    renderer.setStyle(priorityFont, 140 * scaleY, bright(green));
    const int heading = tokens.tagNumber("prih");
    const int number = tokens.tagNumber("prir");
    // This style shows heading and number in two fixed boxes, which are drawn even when the values
    // are 0 and their texts are left out. A heading of 45 is printed as "045".
    if (priorityStyle == PriorityStyle::carapace) {
        const sf::Vector2f headingBox = designPoint(800, 1900);
        const sf::Vector2f numberBox = headingBox + sf::Vector2f(260 * scaleX, 0);
        for (const auto& [at, width] : {std::pair(headingBox, 260.f), std::pair(numberBox, 170.f)}) {
            sf::RectangleShape box({width * scaleX, 110 * scaleY});
            box.setPosition(at);
            box.setFillColor(bright(sf::Color::Black));
            box.setOutlineColor(bright(green));
            box.setOutlineThickness(1);
            target.draw(box);
        }
        if (heading != 0) {
            renderer.printAt(target, headingBox - sf::Vector2f(0, 45 * scaleY), "%03d", heading);
        }
        if (number != 0) {
            renderer.printAt(target, numberBox - sf::Vector2f(0, 45 * scaleY), "%02d", number);
        }
        return;
    }
    // The other style draws a line on the scope, and a number of 0 means there is none. The
    // heading is turned from degrees to radians and made relative to the sampled heading, so the
    // line agrees with the contacts, while its label keeps the absolute degrees.
    if (number != 0) {
        drawBearingLine(target, static_cast<float>(heading) * degreesToRadians - sampledHeading,
                        std::to_string(heading));
    }
}

std::string ATD::launchLabel(float bearing) {
    // Rounding comes before the remainder, so 359.7 degrees becomes 360 and then 0. A bearing of
    // -90 degrees leaves a negative remainder and ends as 270. An infinite bearing yields a value
    // that is not a number, which the final test turns into an empty label before the cast to int.
    double degrees = std::fmod(std::round(static_cast<double>(bearing) / degreesToRadians), 360.0);
    if (degrees < 0) {
        degrees += 360;
    }
    return std::isfinite(degrees) ? std::to_string(static_cast<int>(degrees)) : "";
}

void ATD::drawLaunchLines(sf::RenderTarget& target) {
    for (int i = 0; i < contactCount(); ++i) {
        const float bearing = flightData.rwrBearing[i];
        // The live yaw is used here because sampledHeading stands still while an embedded picture
        // is shown.
        const float angle = bearing - flightData.yaw;
        if (flightData.rwrSymbol[i] == -1 || !std::isfinite(angle) ||
            !(flightData.rwrMissileActivity[i] || flightData.rwrMissileLaunch[i])) {
            continue;
        }
        drawBearingLine(target, angle, launchLabel(bearing));
    }
}

bool ATD::anyWarningLamp() {
    return (flightData.lightBits & warningLamps1) || (flightData.lightBits2 & warningLamps2) ||
           (flightData.lightBits3 & warningLamps3);
}

void ATD::drawSideLabels(sf::RenderTarget& target) {
    const int chaff = countShown(flightData.chaffCount);
    const int flares = countShown(flightData.flareCount);
    const std::uint32_t bits = flightData.lightBits2;
    TextRenderer& renderer = TextRenderer::instance();
    const float size = std::trunc(110 * scaleY);
    const auto countColour = [&](int count, std::uint32_t lowBit) {
        // An empty count is red even when its low bit is set. Negative counts were raised to 0
        // beforehand and so show red as well.
        return bright(count == 0 ? red : (bits & lowBit) ? yellow : green);
    };
    renderer.setStyle(symbolFont, size, countColour(chaff, chaffLowBit));
    renderer.printAt(target, designPoint(270, -30), "CHAF");
    renderer.printAt(target, designPoint(400, 60), "%02d", chaff);
    renderer.setStyle(symbolFont, size, countColour(flares, flareLowBit));
    renderer.printAt(target, designPoint(660, -30), "FLAR");
    renderer.printAt(target, designPoint(800, 60), "%02d", flares);

    if (anyWarningLamp()) {
        drawFilledRect(target, designPoint(170, 200), {210 * scaleX, 130 * scaleY}, bright(yellow));
        // Only the colour changes, so the font and size set for the flare count carry on through
        // the texts that follow.
        renderer.setColor(bright(sf::Color::Black));
        renderer.drawAt(target, "PFL", designPoint(170, 190));
    }

    renderer.setColor(bright(green));
    const std::int32_t mode = flightData.cmdsMode;
    // the carapace labels have no bypass mode
    const bool shownMode = labelStyle == LabelStyle::atd || mode != bypassMode;
    // The mode comes from the record and indexes the table, so both ends are checked first.
    if (shownMode && mode >= 0 && mode < static_cast<std::int32_t>(std::size(cmdsModeTexts))) {
        renderer.drawAt(target, cmdsModeTexts[mode], designPoint(1630, 200));
    }
    // GO wins when both bits are set, and below READY wins over DEGRADED in the same way.
    if (bits & goBit) {
        renderer.drawAt(target, "GO", designPoint(200, 1700));
    } else if (bits & noGoBit) {
        renderer.drawAt(target, "NOGO", designPoint(200, 1700));
    }
    const sf::Vector2f statusAt = designPoint(1700, 1700);
    if (bits & readyBit) {
        renderer.drawAt(target, "OPR", statusAt);
        renderer.drawAt(target, "RDY", statusAt + sf::Vector2f(0, size));
    } else if (bits & degradedBit) {
        renderer.drawAt(target, "AUTO", statusAt);
        renderer.drawAt(target, "DEGR", statusAt + sf::Vector2f(0, size));
    }

    for (const SideLabel& label : sideLabels) {
        if (label.style == labelStyle) {
            drawSideLabel(target, label.text, designPoint(label.x, label.y),
                          label.highlight != 0 && (bits & label.highlight));
        }
    }
}

void ATD::drawSideLabel(sf::RenderTarget& target, const char* text, sf::Vector2f at, bool highlighted) {
    const float size = std::trunc(120 * scaleY);
    TextRenderer& renderer = TextRenderer::instance();
    renderer.setStyle(symbolFont, size, bright(highlighted ? sf::Color::Black : labelWhite));
    // A highlighted label is inverted, black on a white box, and the box must be drawn before the
    // text. Its height follows the letters: with scaleY at 0.5, four letters take 4 * 60 + 25 =
    // 265 pixels.
    if (highlighted) {
        const float characters = static_cast<float>(std::strlen(text));
        drawFilledRect(target, at - sf::Vector2f(30 * scaleX, 0),
                       {120 * scaleX, characters * size + 50 * scaleY}, bright(labelWhite));
    }
    drawVerticalText(target, text, at);
}

void ATD::drawBitPage(sf::RenderTarget& target) {
    // The page belongs to the gauge's own symbology, so the type is checked as well as the tag.
    if (!hasTag("on1bit") || threatType != ownSymbologyType) {
        return;
    }
    TextRenderer& renderer = TextRenderer::instance();
    renderer.setStyle(symbolFont, 120 * scaleY, bright(green));
    renderer.drawAt(target, "MTP ON 001", designPoint(580, 700));
    renderer.printAt(target, designPoint(580, 830), "C %d F %d", countShown(flightData.chaffCount),
                     countShown(flightData.flareCount));
    renderer.drawAt(target, "OFP 1298", designPoint(575, 960));
    renderer.drawAt(target, "TRIT 0268", designPoint(565, 1090));
}

void ATD::drawBezelAndButtons(KIVOWindow& target, bool powered) {
    if (!bezel) {
        return;
    }
    target.draw(bezelSprite);
    const bool atdLabels = labelStyle == LabelStyle::atd;
    // Each row names its button, so row order is free. Without power only the power button is
    // tested. The style changes both which buttons respond and what they send: with carapace
    // labels the search button sends the priority command and the ground priority button sends the
    // search command.
    const struct {
        BezelButton index;
        const char* callback;
        bool tested;
        int brightnessStep;
    } presses[] = {
        {powerButton, "SimRwrPower", true, 0},
        {brighterButton, "SimRWRBrightnessUp", powered, 25},
        {dimmerButton, "SimRWRBrightnessDown", powered, -25},
        {sysTestButton, "SimRWRSysTest", powered, 0},
        {unknownsButton, "SimRWRSetUnknowns", powered && atdLabels, 0},
        {handoffButton, "SimRWRHandoff", powered && atdLabels, 0},
        {targetSepButton, "SimRWRSetTargetSep", powered, 0},
        {priorityButton, "SimRWRSetPriority", powered && atdLabels, 0},
        {navalButton, "SimRWRSetNaval", powered && atdLabels, 0},
        {searchButton, atdLabels ? "SimRWRSetSearch" : "SimRWRSetPriority", powered, 0},
        {groundPriorityButton, atdLabels ? "SimRWRSetGroundPriority" : "SimRWRSetSearch", powered, 0},
    };
    static_assert(std::size(presses) == bezelButtonCount);
    for (const auto& press : presses) {
        const auto index = static_cast<std::size_t>(press.index);
        // A bezel definition with fewer regions than buttons leaves the missing ones without
        // effect instead of reading past the list.
        if (!press.tested || index >= buttons.size()) {
            continue;
        }
        GaugeButton& button = buttons[index];
        // the brightness keys step while held, at the regions' repeat pace rather than once a frame; the
        // others toggle, so a held press sends once
        if (press.brightnessStep == 0) {
            button.sendCommandOnPress(window, angle, press.callback);
        } else if (button.sendCommandOnClick(window, angle, press.callback)) {
            // The display's own level moves along with the command, 25 at a time, and
            // setBrightness stops it at 0 and 255.
            setBrightness(brightness + press.brightnessStep);
        }
    }
}
