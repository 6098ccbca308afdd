/*
 * Shows alpha by choosing which rows of a tall tape picture appear in a fixed window behind the
 * face. load picks the look, and its type selects both the tape picture and the matching scale.
 * setSize must run before setPosition, which uses its scale factors. draw reads power and alpha
 * from flightData and advances the slide by one step per drawn frame, so the slide's speed follows
 * the frame rate.
 */
#include "instruments/AOA.h"

#include "foundation/ConfigDocument.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

const sf::Vector2f designSize(198, 448);
const sf::Vector2f tapeSize(89, 271);
const sf::Vector2f tapeAt(56, 96);
const sf::IntRect facePart(0, 0, 198, 448);
const sf::IntRect flagPart(198, 0, 198, 448);

constexpr std::uint32_t offFlagBit = 0x1000; // hsiBits
constexpr std::uint32_t powerBit = 0x2;      // powerBits
constexpr std::uint32_t slideBit = 0x4;      // powerBits
constexpr float slideStep = 0.1f;

// Window top of the tape picture at zero alpha, and its travel per degree.
struct TapeScale {
    float zero;
    float perDegree;
};
// Indexed by type: the default look first, then "mlu". At 10 degrees the default window starts at
// 420.5 - 152 = 268.5, cut to row 268.
constexpr TapeScale tapeScales[] = {{420.5f, 15.2f}, {626.0f, 21.2f}};

// Whole picture rows; a value beyond any picture reads as its far end rather than an undefined conversion.
int windowTop(float top) {
    return std::isfinite(top) ? static_cast<int>(std::clamp(top, -100000.0f, 100000.0f)) : 0;
}

} // namespace

AOA::AOA(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

void AOA::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designSize.x;
    scaleY = height / designSize.y;
    strip.setSize({tapeSize.x * scaleX, tapeSize.y * scaleY});
}

void AOA::setPosition(float x, float y) {
    shape.setPosition(x, y);
    strip.setPosition(x + tapeAt.x * scaleX, y + tapeAt.y * scaleY);
}

bool AOA::load() {
    // Reset before the base load can fail, so type stays a valid index into tapeScales.
    type = 0;
    animation = 0;
    if (!Gauge::load()) {
        return false;
    }
    shape.setTexture(&loadGaugePicture("AOA", "gauges/aoa.png"));
    if (layoutDocument.getValue(name, "type") == "mlu") {
        strip.setTexture(&loadGaugePicture("AOA_STRIP", "gauges/aoastrip_mlu.png"));
        type = 1;
    } else {
        strip.setTexture(&loadGaugePicture("AOA_STRIP", "gauges/aoastrip.png"));
    }
    return true;
}

void AOA::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const TapeScale scale = tapeScales[type];
    const float top = scale.zero - scale.perDegree * flightData.alpha;
    const int tapeWidth = static_cast<int>(tapeSize.x);
    const int tapeHeight = static_cast<int>(tapeSize.y);
    const bool powered = (flightData.hsiBits & offFlagBit) == 0 && (flightData.powerBits & powerBit) != 0;
    if (powered) {
        float shown = top;
        // Sliding in needs slideBit: from 0 the window starts at row 42 on the first frame and
        // reaches the zero mark after about ten. Without the bit the tape follows alpha at once
        // and animation keeps its value.
        if ((flightData.powerBits & slideBit) != 0 && animation < 1) {
            animation = std::min(1.0f, animation + slideStep);
            // while sliding in the tape ignores alpha and comes to rest at the zero mark
            shown = scale.zero * animation;
        }
        strip.setTextureRect({0, windowTop(shown), tapeWidth, tapeHeight});
        // The tape, like the flag below, is drawn before the face, which then covers all but its
        // openings.
        target->draw(strip);
    } else if (animation > 0) {
        // Power is lost while the tape is still in: the window runs back towards row 0 from the
        // current alpha's place. If animation is already 0, the flag appears at once.
        animation = std::max(0.0f, animation - slideStep);
        strip.setTextureRect({0, windowTop(animation * top), tapeWidth, tapeHeight});
        target->draw(strip);
    } else {
        animation = 0;
        setTextureRect(flagPart);
        target->draw(shape);
    }
    setTextureRect(facePart);
    target->draw(shape);
}
