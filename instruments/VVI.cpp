/*
 * Shows the vertical speed as a sliding tape or a turning needle. The constructor fixes the look,
 * and sizing, loading and drawing branch on it, so it must be settled before they run. setSize
 * computes the scale factors that setPosition needs. The strip rectangle is the tape in one look
 * and the needle in the "mlu" look, while the F/A-18 look has a needle shape of its own. animation
 * carries the "mlu" needle's swing from frame to frame.
 */
#include "instruments/VVI.h"

#include "foundation/ConfigDocument.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

enum Variant { tapeLook = 0, mluLook = 1, f18Look = 2 };

const sf::Vector2f tapeDesign(198, 448);
const sf::Vector2f tapeSize(100, 287);
const sf::Vector2f tapeAt(50, 81);
const sf::IntRect tapeFace(0, 0, 198, 448);
const sf::IntRect tapeFlag(198, 0, 198, 448);

// "mlu": three cells side by side; the design size is measured on the loaded picture.
const sf::Vector2f mluDesign(342, 768);
const sf::IntRect mluFace(0, 0, 341, 765);
const sf::IntRect mluFlag(341, 0, 341, 765);
const sf::IntRect mluNeedle(685, 3, 341, 765);
constexpr float needleWidth = 341;
const sf::Vector2f needleOrigin(268, 382);
const sf::Vector2f needleAt(255, 382);

const sf::Vector2f f18Design(512, 512);
const sf::Vector2f f18NeedleSize(293, 35);
const sf::Vector2f f18NeedleOrigin(199, 17);

constexpr std::uint32_t offFlagBit = 0x800; // hsiBits
constexpr std::uint32_t powerBit = 0x2;     // powerBits
constexpr std::uint32_t slideBit = 0x4;     // powerBits
constexpr std::uint32_t offBit3 = 0x200000; // lightBits3
constexpr float maxRate = 6000;

// Limits the rate to 6000 either way and turns a value that is not a number into 0. The needle
// tables end at 6002 and 8000, so a clamped rate stays inside them.
float clampedRate(float rate) {
    return std::isfinite(rate) ? std::clamp(rate, -maxRate, maxRate) : 0.0f;
}

} // namespace

VVI::VVI(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    const std::string look = layoutDocument.getValue(name, "type");
    type = look == "mlu" ? mluLook : look == "f18" ? f18Look : tapeLook;
    if (type == f18Look) {
        const float to[] = {200, 400, 900, 1000, 2000, 3000, 4000, 5000, 8000};
        const float slope[] = {0.09f, 0.07f, 0.06f, 0.05f, 0.031f, 0.023f, 0.018f, 0.015f, 0.012f};
        fillNeedleRun(needleTable.data(), to, slope, 9, 0.1f);
        needleCount = 9;
    } else {
        // The two runs share their limits and differ only in slope. They lie back to back, four
        // segments each, and tableAngle relies on that offset of 4; the F/A-18 look has a single
        // run of nine for both directions.
        const float climbTo[] = {500, 1000, 2000, 6002};
        const float climbSlope[] = {0.045f, 0.045f, 0.012f, 0.008f};
        const float descentSlope[] = {0.045f, 0.048f, 0.013f, 0.0093f};
        fillNeedleRun(needleTable.data(), climbTo, climbSlope, 4, 1);
        fillNeedleRun(needleTable.data() + 4, climbTo, descentSlope, 4, 1);
        needleCount = 4;
    }
}

void VVI::setSize(float width, float height) {
    shape.setSize({width, height});
    if (type == tapeLook) {
        scaleX = width / tapeDesign.x;
        scaleY = height / tapeDesign.y;
        strip.setSize({tapeSize.x * scaleX, tapeSize.y * scaleY});
        return;
    }
    if (type == f18Look) {
        scaleX = width / f18Design.x;
        scaleY = height / f18Design.y;
        needle.setSize({f18NeedleSize.x * scaleX, f18NeedleSize.y * scaleY});
        needle.setOrigin(f18NeedleOrigin.x * scaleX, f18NeedleOrigin.y * scaleY);
        return;
    }
    // a picture that did not load has no size to measure: keep the drawn one's
    const sf::Vector2u picture = getTexture("VVI").getSize();
    // The picture holds three cells side by side, so one 1026 wide gives a design width of 342.
    // The division is on whole numbers and needs a width of at least 3 to leave a usable divisor.
    const sf::Vector2f design =
        picture.x >= 3 && picture.y > 0
            ? sf::Vector2f(static_cast<float>(picture.x / 3), static_cast<float>(picture.y))
            : mluDesign;
    scaleX = width / design.x;
    scaleY = height / design.y;
    strip.setSize({needleWidth * scaleX, height});
    strip.setOrigin(needleOrigin.x * scaleX, needleOrigin.y * scaleY);
}

void VVI::setPosition(float x, float y) {
    shape.setPosition(x, y);
    if (type == tapeLook) {
        strip.setPosition(x + tapeAt.x * scaleX, y + tapeAt.y * scaleY);
    } else {
        strip.setPosition(x + needleAt.x * scaleX, y + needleAt.y * scaleY);
    }
    // This shape turns about the face's middle, so its place depends on the size as well as the
    // corner; setSize has to come first.
    needle.setPosition(shape.getPosition() + shape.getSize() / 2.0f);
}

bool VVI::load() {
    if (type == tapeLook) {
        shape.setTexture(&loadGaugePicture("VVI", "gauges/vvi.png"));
        strip.setTexture(&loadGaugePicture("VVI_STRIP", "gauges/vvistrip.png"));
    } else if (type == mluLook) {
        shape.setTexture(&loadGaugePicture("VVI", "gauges/vvi_a.png"));
        // Face, flag and needle are cells of one picture, so the needle reuses the one just
        // registered.
        strip.setTexture(&getTexture("VVI"));
        strip.setTextureRect(mluNeedle);
    } else {
        const sf::Texture& face = loadGaugePicture("VVI", "gauges/f18/f18vvi.png");
        shape.setTexture(&face);
        shape.setTextureRect({0, 0, static_cast<int>(face.getSize().x), static_cast<int>(face.getSize().y)});
        needle.setTexture(&loadGaugePicture("F18_NEEDLE", "gauges/f18/f18needle.png"), true);
    }
    return Gauge::load();
}

float VVI::tableAngle() const {
    const float rate = flightData.verticalSpeed;
    // the record counts a descent positive: it turns the needle counter-clockwise, down from nine o'clock
    const float sign = rate >= 0 ? -1.0f : 1.0f;
    const float size = std::fabs(clampedRate(rate));
    if (type == f18Look) {
        return sign * needleValueToAngle(size);
    }
    const NeedleSegment* run = needleTable.data() + (rate >= 0 ? 0 : 4);
    return sign * ::needleAngle(run, 4, size);
}

void VVI::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == tapeLook) {
        const float rate = clampedRate(flightData.verticalSpeed);
        // A rate of 1000 puts the window's top at 475, and -1000 puts it at 345. The clamped rate
        // keeps the top between 20 and 800.
        const int top = 410 - static_cast<int>(rate * -0.065f);
        strip.setTextureRect({0, top, 51, 200});
        // The tape goes down first so that the flag and the face lie over it.
        target->draw(strip);
        if ((flightData.hsiBits & offFlagBit) != 0 || (flightData.powerBits & powerBit) == 0) {
            setTextureRect(tapeFlag);
            target->draw(shape);
        }
        setTextureRect(tapeFace);
        target->draw(shape);
        return;
    }
    if (type == f18Look) {
        target->draw(shape);
        needleAngle = tableAngle();
        needle.setRotation(needleAngle);
        target->draw(needle);
        return;
    }
    setTextureRect((flightData.hsiBits & offFlagBit) != 0 ? mluFlag : mluFace);
    target->draw(shape);
    const bool powered = flightData.dataValid && (flightData.lightBits3 & offBit3) == 0 &&
                         (flightData.powerBits & powerBit) != 0;
    if (powered) {
        if ((flightData.powerBits & slideBit) != 0 && animation < 1) {
            // Starting from 0, each powered frame adds a fifth, so the needle steps through about
            // -72, -54, -36 and -18 to 0 before the table takes over. Without slideBit it follows
            // the table at once and animation keeps its value.
            animation = std::min(1.0f, animation + 0.2f);
            needleAngle = -(1 - animation) * 90;
        } else {
            needleAngle = tableAngle();
        }
    } else if (animation > 0) {
        // The way out runs the same fifths backwards: from 1 the first frame gives 0.8 and about
        // -18.6 degrees, and the last rests at -93.
        animation = std::max(0.0f, animation - 0.2f);
        needleAngle = -(1 - animation) * 93;
    } else {
        animation = 0;
        needleAngle = -93;
    }
    strip.setRotation(needleAngle);
    target->draw(strip);
}
