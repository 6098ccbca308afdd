/*
 * Shows two tank quantities and their total, either as two pointers over a digit counter or as two
 * bars with boxed numbers. load settles the look, and sizing, placing and drawing all branch on
 * it; setPosition reads what setSize stored. The needle shape serves both looks: it is each
 * pointer in turn in the picture look and the box for the total in the digital one. The digital
 * look takes its blinking from one clock, so everything that blinks does so in step.
 */
#include "instruments/Fuel.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float design = 202;
const sf::IntRect facePart(382, 0, 202, 202);
const sf::IntRect aftPointerPart(0, 512, 512, 512);
const sf::IntRect forwardPointerPart(512, 512, 512, 512);
// Both pointers cast the aft pointer's outline as their shadow.
const sf::IntRect shadowPart = aftPointerPart;
constexpr int digitColumn = 989;
constexpr float digitStep = 21.8f;
constexpr float zeroDigitTop = 217.2f;
const sf::Color shadowColour(0, 0, 0, 128);
const sf::Color digitalBackground(0, 30, 0, 255);
const sf::Color boxOutline(100, 100, 100, 255);
const sf::Color orange(255, 128, 0);
constexpr std::uint32_t forwardWarningBit = 1u << 18; // lightBits2
constexpr std::uint32_t aftWarningBit = 1u << 19;     // lightBits2
constexpr int digitalFont = 3;
// The bars count in tens, so a full bar stands for 42000 in the record's own figures.
constexpr float fullScale = 4200;

// A quantity as a whole number for its digits; what no tank can hold (no number, beyond a counter's reach)
// is held at the counter's ends so that no digit falls outside the strip.
std::int64_t wholeQuantity(float value) {
    // Infinity also reads as 0, not as the upper end. The limit of 1e9 still fits an int, which
    // the casts in drawDigital rely on, and the lower limit keeps the remainders by 10 from going
    // negative.
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::fmax(0.0, std::fmin(value, 1e9)));
}

} // namespace

Fuel::Fuel(const std::string& gaugeName) : Gauge(gaugeName) {
    const float to[] = {20000, 25000, 30000, 35000, 50000};
    const float slope[] = {0.006f, 0.0062f, 0.0064f, 0.0066f, 0.0064f};
    // The slopes are degrees per unit: from 55 degrees at 0 the angle reaches about 175 at 20000,
    // 206 at 25000 and 271 at 35000.
    needleTable[0].start = 55;
    fillNeedleRun(needleTable.data(), to, slope, 5, 1);
    needleCount = 5;
}

bool Fuel::load() {
    // Set before the gauge's own load, since setSize and setPosition choose their branch by it.
    digital = layoutDocument.getValue(name, "type") == "digital";
    if (!Gauge::load()) {
        return false;
    }
    if (digital) {
        shape.setTexture(nullptr);
        shape.setFillColor(digitalBackground);
        needle.setTexture(nullptr);
        needle.setOutlineThickness(2);
        needle.setOutlineColor(boxOutline);
        needle.setFillColor(sf::Color(10, 10, 10, 255));
        return true;
    }
    const sf::Texture& atlas = loadGaugePicture("ENGINE", "gauges/engine.png");
    setTexture(&atlas);
    setTextureRect(facePart);
    needle.setTexture(&atlas);
    // White leaves the picture's own colours unchanged, where the digital look's dark fill would
    // tint them.
    needle.setFillColor(sf::Color::White);
    counterDigit.setTexture(&atlas);
    counterDigit.setTextureRect({digitColumn, 218, 16, 218});
    needleShadow.setTexture(&atlas);
    needleShadow.setFillColor(shadowColour);
    return true;
}

void Fuel::setSize(float width, float height) {
    shape.setSize({width, height});
    if (digital) {
        // The total box takes the bottom 15 percent of the height, and drawDigital keeps its bars
        // in the 85 percent above it.
        needle.setSize({width, 0.15f * height});
        needle.setOrigin(0, 0);
        return;
    }
    needle.setSize({0.8f * width, 0.8f * height});
    // The pointers turn about the middle of their picture. The shadow copies size and origin so
    // that it turns in the same way.
    needle.setOrigin(needle.getSize() / 2.f);
    scaleX = width / design;
    scaleY = height / design;
    counterDigit.setSize({16 * scaleX, 21.8f * scaleY});
    needleShadow.setSize(needle.getSize());
    needleShadow.setOrigin(needle.getOrigin());
    scaleButtons();
}

void Fuel::setPosition(float x, float y) {
    shape.setPosition(x, y);
    const sf::Vector2f size = shape.getSize();
    if (digital) {
        needle.setPosition(x, y + size.y - 0.15f * size.y);
        return;
    }
    needle.setPosition(x + size.x / 2, y + size.y / 2);
    needleShadow.setPosition(needle.getPosition() + sf::Vector2f(5 * scaleX, 5 * scaleY));
    offsetButtons();
}

void Fuel::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    drawPictureShape(*target, shape);
    if (digital) {
        drawDigital(*target);
    } else {
        drawPicture(*target);
    }
}

void Fuel::drawPicture(KIVOWindow& target) {
    std::int64_t n = wholeQuantity(flightData.totalFuel);
    float x = shape.getPosition().x + 124 * scaleX;
    const float y = shape.getPosition().y + 137 * scaleY;
    // Digits are drawn from the right, lowest first, without leading zeros: 7450 gives 0, 5, 4, 7,
    // each one cell further left. Testing at the end of the loop makes an empty tank still show
    // one 0.
    do {
        const auto d = static_cast<float>(n % 10);
        n /= 10;
        counterDigit.setTextureRect({digitColumn, static_cast<int>(zeroDigitTop - digitStep * d), 16, 21});
        counterDigit.setPosition(x, y);
        drawPictureShape(target, counterDigit);
        x -= counterDigit.getSize().x;
    } while (n != 0);

    // The pointers come after the counter and lie over it, the forward one on top.
    drawPointer(target, flightData.aftFuel, aftPointerPart);
    drawPointer(target, flightData.fwdFuel, forwardPointerPart);
}

void Fuel::drawPointer(KIVOWindow& target, float value, sf::IntRect part) {
    const float degrees = needleValueToAngle(value);
    // The same two shapes draw both pointers, so the picture part and the angle have to be set
    // again on every call.
    needleShadow.setTextureRect(shadowPart);
    needleShadow.setRotation(degrees);
    drawPictureShape(target, needleShadow);
    needle.setTextureRect(part);
    needle.setRotation(degrees);
    drawPictureShape(target, needle);
}

void Fuel::drawDigital(KIVOWindow& target) {
    // Without this power bit only the background and the empty total box are seen.
    if (!(flightData.powerBits & 0x1)) {
        drawPictureShape(target, needle);
        return;
    }
    const float t = blinkClock.getElapsedTime().asSeconds();
    // Blinking text is hidden for the first 0.2 seconds and shown until the clock is restarted by
    // the first frame at or after 0.4.
    const bool blinkShown = t >= 0.2f;
    const sf::Vector2f p = shape.getPosition();
    const float w = shape.getSize().x;
    const float h = shape.getSize().y;

    const auto aft = static_cast<int>(wholeQuantity(flightData.aftFuel / 10));
    const auto fwd = static_cast<int>(wholeQuantity(flightData.fwdFuel / 10));
    // A forward quantity above full scale becomes the scale for both bars: with 5000 forward and
    // 2500 aft the bars stand at full and half height.
    const float scaleTop = fwd > fullScale ? static_cast<float>(fwd) : fullScale;
    const float barsHeight = 0.85f * h;
    const float column = w / 2;

    const sf::Color base =
        flightData.totalFuel <= KIVO_client::instance().dtc.bingo ? orange : sf::Color::Green;
    const bool aftWarning = flightData.lightBits2 & aftWarningBit;
    const bool forwardWarning = flightData.lightBits2 & forwardWarningBit;

    TextRenderer& text = TextRenderer::instance();
    const sf::Vector2f numberBox(column * 0.65f, column * 0.2f);
    const sf::Vector2f labelBox(column * 0.6f, column * 0.3f);
    const auto drawColumn = [&](int index, int value, bool warning, const char* label) {
        const sf::Color colour = warning ? sf::Color::Red : base;
        const float left = p.x + column * static_cast<float>(index);
        const float bar = static_cast<float>(value) / scaleTop * barsHeight;
        sf::RectangleShape tank({column, bar});
        // Bars grow upwards from the top edge of the total box; 2100 of 4200 fills half of the bar
        // area.
        tank.setPosition(left, p.y + barsHeight - bar);
        tank.setFillColor(colour);
        // A negative thickness draws the outline inwards, so a bar never spills into its
        // neighbour's column.
        tank.setOutlineThickness(-1);
        tank.setOutlineColor(sf::Color::Black);
        target.draw(tank);

        const sf::Vector2f numberAt(left + (column - numberBox.x) / 2,
                                    p.y + barsHeight / 2 - numberBox.y / 2);
        sf::RectangleShape box(numberBox);
        box.setPosition(numberAt);
        box.setFillColor(sf::Color::Black);
        box.setOutlineThickness(1);
        box.setOutlineColor(boxOutline);
        target.draw(box);
        text.setStyle(digitalFont, std::trunc(column * 0.25f), colour);
        if (!warning || blinkShown) {
            text.printInBox(target, {left, p.y}, {column, barsHeight}, "%04d", value);
        }

        // The label reuses the number's box with its fill and outline, and sits one pixel above
        // it. Unlike the number, the label doesn't blink.
        box.setSize(labelBox);
        box.setPosition(left + (column - labelBox.x) / 2, numberAt.y - 1 - labelBox.y);
        target.draw(box);
        text.setStyle(digitalFont, std::trunc(0.98f * labelBox.y), colour);
        text.drawInBox(target, label, box.getPosition(), labelBox);
    };
    drawColumn(0, aft, aftWarning, "A/L");
    drawColumn(1, fwd, forwardWarning, "F/R");

    // Two warnings turn the total red and one turns it yellow; with none it keeps the bingo colour
    // or green.
    const sf::Color total = aftWarning && forwardWarning   ? sf::Color::Red
                            : aftWarning || forwardWarning ? sf::Color::Yellow
                                                           : base;
    drawPictureShape(target, needle);
    text.setStyle(digitalFont, 0.9f * needle.getSize().y, total);
    text.printInBox(target, needle.getPosition(), needle.getSize(), "%04d",
                    static_cast<int>(wholeQuantity(flightData.totalFuel)));

    // The limits differ by side and count in tens: aft may lead by less than 1000 and forward by
    // less than 6000 before the warning appears. The box stays lit while its word blinks.
    if (aft - fwd >= 100 || fwd - aft >= 600) {
        const sf::Vector2f boxSize(w / 2, 0.15f * w);
        const sf::Vector2f boxAt(p.x + w / 4, p.y + 0.15f * w);
        sf::RectangleShape box(boxSize);
        box.setPosition(boxAt);
        box.setFillColor(sf::Color::Black);
        box.setOutlineThickness(1);
        box.setOutlineColor(sf::Color::Red);
        target.draw(box);
        if (blinkShown) {
            text.setStyle(digitalFont, 0.6f * boxSize.y, sf::Color::Red);
            text.drawInBox(target, "IMBALANCE", boxAt, boxSize);
        }
    }
    if (t >= 0.4f) {
        blinkClock.restart();
    }
}
