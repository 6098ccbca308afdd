/*
 * Shows the speed brake either as a picture strip behind a face or as a plain bar. load picks the
 * look, and setSize and setPosition fit the strip to the face through a scale measured on the face
 * picture. In the picture look each draw asks nextFrameTop which rows of the strip to show, and
 * that call also advances the power slide, so it must run once per draw.
 */
#include "instruments/SpeedBrake.h"

#include "foundation/ConfigDocument.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <utility>

namespace {

// The shipped face's size, which stands in while its picture is missing or not loaded.
const sf::Vector2f shippedDesign(74, 92);
constexpr int frameHeight = 58;
constexpr int openFrameTop = 117;
const sf::Color digitalBackground(0, 30, 0, 255);

} // namespace

SpeedBrake::SpeedBrake(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

bool SpeedBrake::load() {
    animation = 0;
    digital = layoutDocument.getValue(name, "type") == "digital";
    if (!digital) {
        // The face goes on before the base load because designSize measures the scale on this
        // texture.
        shape.setTexture(&loadGaugePicture("SPEEDBRAKE_BASE", "gauges/speedbrake1.png"), true);
        const sf::Texture& frames = loadGaugePicture("SPEEDBRAKE", "gauges/speedbrake.png");
        strip.setTexture(&frames);
        strip.setTextureRect(
            {0, 0, static_cast<int>(frames.getSize().x), static_cast<int>(frames.getSize().y) / 2});
    }
    if (!Gauge::load()) {
        return false;
    }
    if (digital) {
        // Without a texture the fill colours stand alone as the background and the bar.
        shape.setTexture(nullptr);
        shape.setFillColor(digitalBackground);
        strip.setFillColor(sf::Color::Green);
    }
    return true;
}

void SpeedBrake::setSize(float width, float height) {
    shape.setSize({width, height});
    const sf::Vector2f design = designSize();
    // On a 74 x 92 face, a width of 148 gives a scale of 2, so the window is 120 wide and starts
    // 14 pixels in.
    scaleX = width / design.x;
    scaleY = height / design.y;
    strip.setSize({60 * scaleX, 60 * scaleY});
    // The window's offset depends on the scale, so it is placed again.
    setPosition(shape.getPosition().x, shape.getPosition().y);
}

sf::Vector2f SpeedBrake::designSize() const {
    const sf::Texture* face = shape.getTexture();
    const bool measured = face && face->getSize().x > 0 && face->getSize().y > 0;
    return measured ? sf::Vector2f(face->getSize()) : shippedDesign;
}

void SpeedBrake::setPosition(float x, float y) {
    shape.setPosition(x, y);
    strip.setPosition(x + 7 * scaleX, y + 9 * scaleY);
}

void SpeedBrake::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (digital) {
        target->draw(shape);
        if (flightData.powerBits & 0x1) {
            const sf::Vector2f size = shape.getSize();
            // the bar never grows beyond the gauge, whatever the record holds
            const float bar = std::clamp(flightData.speedBrake, 0.f, 1.f) * size.y;
            strip.setSize({size.x, bar});
            // Anchored to the bottom edge: at 0.25 in a gauge 100 high, the bar is 25 tall and
            // starts 75 down.
            strip.setPosition(shape.getPosition().x, shape.getPosition().y + size.y - bar);
            target->draw(strip);
        }
        return;
    }
    frameTop = nextFrameTop();
    strip.setTextureRect({0, frameTop, 60, frameHeight});
    // The strip goes first so that the face frames it.
    target->draw(strip);
    target->draw(shape);
}

int SpeedBrake::nextFrameTop() {
    // An open brake shows its frame at once, even without power, and leaves the slide where it
    // stood.
    if (flightData.speedBrake != 0) {
        return openFrameTop;
    }
    const bool powered =
        flightData.dataValid && !(flightData.lightBits3 & 0x200000) && (flightData.powerBits & 0x2);
    if (powered) {
        if (animation < 1) {
            // Each draw moves a fifth of the way, so the frame top runs 11, 23, 34 and on to 58;
            // the speed follows the draw rate.
            animation = std::min(animation + 0.2f, 1.f);
            return static_cast<int>(animation * frameHeight);
        }
        return frameHeight;
    }
    if (animation > 0) {
        animation = std::max(animation - 0.2f, 0.f);
        return frameHeight - static_cast<int>((1 - animation) * frameHeight);
    }
    return 0;
}
