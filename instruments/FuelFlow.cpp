/*
 * Shows one flow value as rolling drums behind a face, as a plain number, or as a dial with a
 * counter and a needle. load picks the look, setSize derives the scales from that look's design
 * size, and setPosition then places the parts with those scales. Both counters work in hundreds
 * and roll only their last wheel, while the plain number is cut to tens. The drawing methods pass
 * the flow through clampedFlow first, so they can split it into digits without further checks.
 */
#include "instruments/FuelFlow.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/Text.hpp>

#include <cmath>
#include <cstdint>

namespace {

const sf::Vector2f drumDesign(145, 126);
constexpr float dialDesign = 512;
const sf::IntRect bezelFacePart(584, 0, 145, 126);
const sf::IntRect plainFacePart(602, 23, 108, 79);
// where the face without its bezel lies inside the face with it, in design units
const sf::Vector2f plainFaceOffset(18, 23);
constexpr int drumColumn = 989;
constexpr float drumStep = 21.8f;
// The drum window is three steps tall, so its top lies one step above the digit it centres, and
// the neighbouring digits show above and below.
constexpr float drumZeroTop = 195.4f;
constexpr int dialCell = 28;
constexpr float dialCounterCell = 56;
const sf::Color digitalBackground(0, 30, 0, 255);
constexpr int digitalFont = 3;

// A flow as a whole number for its digits; no number, or more than any engine burns, is held at the
// counter's ends so that no digit falls outside the strip.
double clampedFlow(float value) {
    // Infinity reads as 0, like a value that is no number. The upper limit fits an int, which
    // drawNumber relies on.
    return std::isfinite(value) ? std::fmax(0.0, std::fmin(static_cast<double>(value), 1e9)) : 0.0;
}

} // namespace

FuelFlow::FuelFlow(const std::string& gaugeName) : Gauge(gaugeName) {
    // The bezel choice is read once here, and load doesn't read it again.
    showBezel = layoutDocument.getValue(name, "bezel") != "false";
}

bool FuelFlow::load() {
    const std::string look = layoutDocument.getValue(name, "type");
    type = look == "digital" ? digitalLook : look == "A-type" ? dialLook : drumLook;
    if (!Gauge::load()) {
        return false;
    }
    if (type == digitalLook) {
        shape.setTexture(nullptr);
        shape.setFillColor(digitalBackground);
        // The text size and position are worked out only here, from the size and place the shape
        // has at this moment.
        textSize = 0.9f * shape.getSize().y;
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(digitalFont, textSize, sf::Color::Green);
        sf::Text& probe = text.textObject();
        // Five eights stand in for any five-digit reading, so the number doesn't shift as its
        // digits change.
        probe.setString("88888");
        const sf::FloatRect bounds = probe.getLocalBounds();
        // The bounds of a text don't start at its own origin, so left and top count too: bounds
        // from (2, 6) sized 96 by 28 have their middle at (50, 20), and a box centred on (100, 40)
        // puts the text at (50, 20). Truncating keeps it on whole pixels.
        const sf::Vector2f origin(std::trunc(bounds.left + bounds.width / 2),
                                  std::trunc(bounds.top + bounds.height / 2));
        const sf::Vector2f centre(std::trunc(shape.getPosition().x + shape.getSize().x / 2),
                                  std::trunc(shape.getPosition().y + shape.getSize().y / 2));
        textPosition = centre - origin;
    } else if (type == drumLook) {
        const sf::Texture& atlas = loadGaugePicture("ENGINE", "gauges/engine.png");
        setTexture(&atlas);
        setTextureRect(showBezel ? bezelFacePart : plainFacePart);
        counterDigit.setTexture(&atlas);
        counterDigit.setTextureRect({drumColumn, 0, 16, 218});
    } else {
        const sf::Texture& face = loadGaugePicture("FFLOW", "gauges/fflow/fflow.png");
        setTexture(&face);
        setTextureRect({{0, 0}, sf::Vector2i(face.getSize())});
        const sf::Texture& pointer = loadGaugePicture("FFLOW_NEEDLE", "gauges/fflow/needle.png");
        // The second argument resets the texture rectangle to the whole pointer picture.
        needle.setTexture(&pointer, true);
        counterDigit.setTexture(&loadGaugePicture("FFLOW_ALTIMETER_NUMS", "gauges/fflow/nums.png", true));
    }
    return true;
}

void FuelFlow::setSize(float width, float height) {
    shape.setSize({width, height});
    if (type == drumLook) {
        scaleX = width / drumDesign.x;
        scaleY = height / drumDesign.y;
        // The scales come from the full size before the face shrinks, so the drums are as large
        // without the bezel as with it. At scale 1 the face goes from 145 by 126 to 109 by 80.
        if (!showBezel) {
            shape.setSize({width - 36 * scaleX, height - 46 * scaleY});
        }
        needle.setSize(shape.getSize());
        needle.setOrigin(needle.getSize() / 2.f);
        counterDigit.setSize({16 * scaleX, 65.4f * scaleY});
    } else if (type == dialLook) {
        scaleX = width / dialDesign;
        scaleY = height / dialDesign;
        counterDigit.setSize({dialCounterCell * scaleX, dialCounterCell * scaleY});
        needle.setSize({274 * scaleX, 112 * scaleY});
        // The dial's needle turns about a point near one end of its picture, not about its middle.
        needle.setOrigin(57 * scaleX, 59 * scaleY);
    }
    scaleButtons();
}

void FuelFlow::setPosition(float x, float y) {
    sf::Vector2f at(x, y);
    if (type == drumLook && !showBezel) {
        at += {plainFaceOffset.x * scaleX, plainFaceOffset.y * scaleY};
    }
    shape.setPosition(at);
    if (type == dialLook) {
        needle.setPosition(at + sf::Vector2f(256 * scaleX, 256 * scaleY));
    } else {
        needle.setPosition(at + shape.getSize() / 2.f);
    }
    // The two offsets differ by exactly the shift of the plain face, 61 - 18 = 43 and 27.2 - 23 =
    // 4.2, so the drums land on the same pixels either way.
    counterOrigin = at + (showBezel ? sf::Vector2f(61 * scaleX, 27.2f * scaleY)
                                    : sf::Vector2f(43 * scaleX, 4.2f * scaleY));
    offsetButtons();
}

void FuelFlow::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == digitalLook) {
        drawNumber(*target);
    } else if (type == dialLook) {
        drawDial(*target);
    } else {
        drawDrums(*target);
    }
}

void FuelFlow::drawDrums(KIVOWindow& target) {
    // A flow of 12345 gives 123.45: the right wheel stands at 3.45, between 3 and 4, and the
    // wheels to its left show 2 and 1.
    const double v = clampedFlow(flightData.fuelFlow) / 100;
    auto n = static_cast<std::int64_t>(v);
    sf::Vector2f at = counterOrigin;
    int drawn = 0;
    // the last wheel rolls with the fraction; the others step by whole digits
    float digit = static_cast<float>(std::fmod(v, 10.0));
    do {
        counterDigit.setTextureRect({drumColumn, static_cast<int>(drumZeroTop - digit * drumStep), 16, 65});
        counterDigit.setPosition(at);
        drawPictureShape(target, counterDigit);
        at.x -= counterDigit.getSize().x;
        ++drawn;
        n /= 10;
        digit = static_cast<float>(n % 10);
    } while (n != 0);
    // Unused wheels up to the third show 0, so a flow of 500 reads 005. A larger flow simply adds
    // wheels on the left.
    for (; drawn < 3; ++drawn) {
        counterDigit.setTextureRect({drumColumn, 195, 16, 65});
        counterDigit.setPosition(at);
        drawPictureShape(target, counterDigit);
        at.x -= counterDigit.getSize().x;
    }
    // The face goes on last because the drums lie behind it.
    drawPictureShape(target, shape);
}

void FuelFlow::drawNumber(KIVOWindow& target) {
    drawPictureShape(target, shape);
    if (!(flightData.powerBits & 0x1)) {
        return;
    }
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(digitalFont, textSize, sf::Color::Green);
    // Dividing, cutting and multiplying again drops the units: 4567 is shown as 04560.
    text.printAt(target, textPosition, "%05d",
                 static_cast<int>(static_cast<std::int64_t>(clampedFlow(flightData.fuelFlow) / 10) * 10));
}

void FuelFlow::drawDial(KIVOWindow& target) {
    const sf::Vector2f p = shape.getPosition();
    const sf::Vector2f size = shape.getSize();
    if (showBezel) {
        drawFilledCircle(target, p + size / 2.f, 0.55f * size.x, sf::Color::Black, 0, sf::Color::Transparent);
    }
    const double v = clampedFlow(flightData.fuelFlow) / 100;
    auto n = static_cast<std::int64_t>(v);
    // The counter starts in its right cell, 201 units in, and each further digit moves 56 units
    // left.
    sf::Vector2f at(p.x + (145 + dialCounterCell) * scaleX, p.y + 61 * scaleY);
    int drawn = 0;
    float digit = static_cast<float>(std::fmod(v, 10.0));
    do {
        // The strip runs from 9 at the top to 0 at the bottom, and a fraction shows parts of two
        // digits: 3.45 gives (9 - 3.45) * 28 = 155.4, cut to 155.
        counterDigit.setTextureRect({0, static_cast<int>((9 - digit) * dialCell), dialCell, dialCell});
        counterDigit.setPosition(at);
        drawPictureShape(target, counterDigit);
        at.x -= dialCounterCell * scaleX;
        ++drawn;
        n /= 10;
        digit = static_cast<float>(n % 10);
    } while (n != 0);
    // At least two cells are filled, so a flow below 1000 gets a leading 0.
    if (drawn == 1) {
        counterDigit.setTextureRect({0, 9 * dialCell, dialCell, dialCell});
        counterDigit.setPosition(at);
        drawPictureShape(target, counterDigit);
    }
    drawPictureShape(target, shape);
    needle.setFillColor(sf::Color::White);
    // Every 200 units turn the needle 6 degrees from a start of -30: a flow of 1000 gives 0
    // degrees and 4000 gives 90.
    needle.setRotation(static_cast<float>(clampedFlow(flightData.fuelFlow)) / 200 * 6 - 30);
    drawPictureShape(target, needle);
}
