#include "panels/ATD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/System/Clock.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr float designSide = 2048;

// Heading sampling intervals, ms: the navigation fault makes the contacts step slowly round the scope.
constexpr int headingInterval = 200;
constexpr int faultedHeadingInterval = 2000;
constexpr int slowBlinkInterval = 511;
constexpr int ownFastBlinkPeriod = 256;

// The display needs the aircraft's power and the bus it hangs on.
constexpr std::uint32_t mainPowerOff = 0x200000; // lightBits3
constexpr std::uint32_t nonEssentialBus = 0x8;   // powerBits

sf::Time steadyNow() {
    static const sf::Clock clock;
    return clock.getElapsedTime();
}

} // namespace

const sf::Color ATD::green(135, 238, 56);
const sf::Color ATD::red(219, 4, 4);
const sf::Color ATD::yellow(243, 243, 135);
const sf::Color ATD::labelWhite(243, 244, 245);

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
    lastFrame = now();
}

void ATD::setBrightness(int value) {
    brightness = std::clamp(value, 0, 255);
}

void ATD::setSize(float width, float height) {
    shape.setSize({width, height});
    roseShape.setSize({width, height});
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
    threatType = -1;
    return true;
}

bool ATD::isDarkFrame() const {
    return !flightData.dataValid || (flightData.lightBits3 & mainPowerOff) ||
           !(flightData.powerBits & nonEssentialBus) || !tokens.hasTag("onpwr");
}

int ATD::contactCount() {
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

std::optional<sf::Vector2f> ATD::contactPoint(int index) const {
    if (index < 0 || index >= maxContacts || flightData.rwrSymbol[index] == -1) {
        return std::nullopt;
    }
    return contactPlace(flightData.rwrBearing[index], flightData.rwrLethality[index], sampledHeading, flip);
}

sf::Vector2f ATD::scopePoint(sf::Vector2f uv) const {
    const sf::Vector2f size = shape.getSize();
    return shape.getPosition() + sf::Vector2f(size.x / 2 + uv.x * size.x / 2, size.y / 2 - uv.y * size.y / 2);
}

sf::Vector2f ATD::designPoint(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

sf::Color ATD::bright(sf::Color colour) const {
    colour.a = static_cast<sf::Uint8>(brightness);
    return colour;
}

void ATD::detectType() {
    threatType = tokens.tagNumber("type");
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
    if (fastBlinkTimer >= fastBlinkPeriod) {
        fastBlinkTimer = 0;
        fastBlink = !fastBlink;
    }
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
    headingTimer = std::min(headingTimer, INT_MAX / 4) + elapsed;
    tokens.read(flightData);
    // the embedded picture keeps the latch even when the simulator's type reads back as -1
    if (threatType == -1 && !embeddedPicture && tokens.hasTag("type")) {
        detectType();
    }
    if (!embeddedPicture) {
        advanceTimers(elapsed);
    }
    if (isDarkFrame()) {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
        drawBezel(*target);
        return;
    }
    drawPowered(*target);
}

void ATD::drawPowered(KIVOWindow& target) {
    const auto level = static_cast<sf::Uint8>(brightness);
    const sf::Texture* picture = shape.getTexture();
    if (picture && picture->getSize().x > 0) {
        shape.setFillColor(sf::Color(level, level, level, 255));
        target.draw(shape);
        roseShape.setFillColor(sf::Color(255, 255, 255, level));
        roseShape.setRotation(-flightData.currentHeading);
        target.draw(roseShape);
    } else {
        // without its picture the display is the dark scope it would show at night
        drawFilledRect(target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
    if (embeddedPicture) {
        const RttRects& rects = SharedMemoryExtractor::instance().rects();
        embeddedPicture->setTextureRect(rects[static_cast<int>(RttDisplay::rwr)]);
        embeddedPicture->draw(&target);
    } else {
        flip = hasTag("onflip") ? -1 : 1;
        for (int i = 0; i < contactCount(); ++i) {
            drawContact(target, i);
        }
    }
    drawBezel(target);
}

void ATD::drawContact(KIVOWindow& target, int index) {
    const std::optional<sf::Vector2f> place = contactPoint(index);
    if (!place) {
        return;
    }
    // each contact is marked alike: a diamond round its place
    const float d = 0.15f;
    const sf::Vector2f corners[] = {{0, d}, {d, 0}, {0, -d}, {-d, 0}};
    for (int k = 0; k < 4; ++k) {
        drawThickLine(target, scopePoint(*place + corners[k]), scopePoint(*place + corners[(k + 1) % 4]), 2,
                      bright(green));
    }
}

void ATD::drawBezel(KIVOWindow& target) {
    if (bezel) {
        target.draw(bezelSprite);
    }
}
