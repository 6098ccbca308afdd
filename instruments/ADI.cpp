/*
 * Draws an attitude display by layering parts of one picture over a ball that pitch slides and
 * roll turns. setSize fixes the scale from the 512-unit design, setPosition then places the shapes
 * with it, and load reads the saved pitch offset and attaches the pictures, so draw needs all
 * three. Each drawn frame takes its values from the shared flightData. In the F-16 look the frame
 * also reads the click regions that change ref, and the destructor writes ref back to the layout.
 */
#include "instruments/ADI.h"

#include "foundation/ConfigDocument.h"
#include "foundation/TextureRegistry.h"
#include "instruments/LayoutSettings.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

constexpr float design = 512;
constexpr float degreesPerRadian = 57.2958f;
// In the F-16 picture the case lies above the face, and the same shape draws both by switching
// between these two parts.
const sf::IntRect casePart(0, 0, 512, 512);
const sf::IntRect facePart(0, 512, 512, 512);
const sf::IntRect rollPointerPart(513, 0, 94, 512);
const sf::IntRect horizontalBarPart(705, 248, 274, 19);
const sf::IntRect verticalBarPart(644, 127, 7, 271);
// The F/A-18 picture has the face above and the layer that turns with roll below, each a 512-unit
// square.
const sf::IntRect f18FacePart(0, 0, 512, 512);
const sf::IntRect f18RollPart(0, 512, 512, 512);
const sf::Color shadowColour(0, 0, 0, 128);
// How far the ILS bars may travel from the middle, in design units: at full deflection each bar still lies
// inside the instrument's opening.
constexpr float f16FullDeflection = 120;
constexpr float f18FullDeflection = 110;

// A warning flag: the hsiBits bit that shows it, its top left corner in design units, and its part
// of the F-16 picture.
struct Flag {
    std::uint32_t bit;
    float x;
    float y;
    sf::IntRect part;
};
const Flag f16Flags[] = {{0x20, 84, 256, {594, 755, 60, 116}},
                         {0x40, 384, 256, {881, 755, 60, 116}},
                         {0x80, 84, 126, {594, 608, 60, 116}},
                         {0x100, 385, 126, {881, 608, 60, 116}}};

bool ilsMode() {
    return flightData.navMode == 0 || flightData.navMode == 3;
}

// A bar's travel, stopped at full deflection either way.
float deflection(float travel, float full) {
    return std::clamp(travel, -full, full);
}

} // namespace

ADI::ADI(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    type = layoutDocument.getValue(name, "type") == "f18" ? 1 : 0;
}

ADI::~ADI() {
    if (refRead) {
        const int whole = static_cast<int>(std::clamp(ref, -1e6f, 1e6f));
        saveExistingLayoutSetting(layoutGeneration, name, "ref", std::to_string(whole));
    }
}

void ADI::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / design;
    scaleY = height / design;
    // The sphere has a single radius, so it follows one axis even when the gauge is stretched:
    // width for the F/A-18, height for the F-16. An F-16 gauge 256 high gets 155 * 0.5 = 77.5.
    sphereShader.setRadius(type == 1 ? 170 * scaleX : 155 * scaleY);

    rollPointer.setSize({94 * scaleX, 512 * scaleY});
    rollPointer.setOrigin(rollPointer.getSize() / 2.f);
    ball.setSize({width, height});
    ball.setOrigin(width / 2, height / 2);
    horizontalBar.setSize({274 * scaleX, 19 * scaleY});
    // The origin is the middle of the left end, so setPosition places the bar by that end; the
    // vertical bar below is placed by the middle of its top end.
    horizontalBar.setOrigin(0, 9.5f * scaleY);
    verticalBar.setSize({9 * scaleX, 264 * scaleY});
    verticalBar.setOrigin(4.5f * scaleX, 0);
    knob.setSize({76 * scaleX, 76 * scaleY});
    knob.setOrigin(knob.getSize() / 2.f);
    // Shadows copy size and origin from their owners, so this has to follow the owners' own
    // sizing.
    for (auto [shadow, owner] :
         {std::pair{&rollPointerShadow, &rollPointer}, std::pair{&horizontalBarShadow, &horizontalBar},
          std::pair{&verticalBarShadow, &verticalBar}}) {
        shadow->setSize(owner->getSize());
        shadow->setOrigin(owner->getOrigin());
    }
    scaleButtons();
}

void ADI::setPosition(float x, float y) {
    // This comes first because designPoint measures from the shape's position; placed later, the
    // other parts would land relative to the old spot.
    shape.setPosition(x, y);
    rollPointer.setPosition(designPoint(256, 256));
    // Each shadow sits 10 design units right of and below its owner, an offset drawF16 repeats
    // when it moves the bars.
    rollPointerShadow.setPosition(designPoint(266, 266));
    ball.setPosition(designPoint(256, 259));
    sphereShader.setCenter(ball.getPosition());
    horizontalBar.setPosition(designPoint(85, 259));
    horizontalBarShadow.setPosition(designPoint(95, 269));
    verticalBar.setPosition(designPoint(256, 90));
    verticalBarShadow.setPosition(designPoint(266, 100));
    knob.setPosition(designPoint(456, 458));
    offsetButtons();
}

bool ADI::load() {
    {
        // The lock spans both reads, so the generation and the ref value describe the same state
        // of the document.
        const auto held = layoutDocument.lock();
        layoutGeneration = layoutDocument.generation();
        const std::string stored = layoutDocument.getValue(name, "ref");
        if (!stored.empty()) {
            // Text that is no number reads as 0, and an infinity or NaN is replaced by 0 so that
            // it can't spread into the ball offset and the knob angle. An empty value leaves ref
            // as it was.
            const float value = std::strtof(stored.c_str(), nullptr);
            ref = std::isfinite(value) ? value : 0;
        }
    }
    refRead = true;
    sphereShader.load();
    if (!Gauge::load()) {
        return false;
    }
    if (type == 1) {
        const sf::Texture& face = loadGaugePicture("ADI", "gauges/f18/f18adi.png");
        loadGaugePicture("ADI_BALL", "gauges/f18/f18adiball.png", true);
        flagTexture = &loadGaugePicture("ADI_FLAG", "gauges/f18/f18adioff.png");
        shape.setTexture(&face);
        shape.setTextureRect(f18FacePart);
    } else {
        const sf::Texture& adi = loadGaugePicture("ADI", "gauges/adi.png");
        loadGaugePicture("ADI_KNOB", "gauges/adiknob.png");
        loadGaugePicture("ADI_BALL", "gauges/adiball.png", true);
        shape.setTexture(&adi);
        shape.setTextureRect(facePart);
        for (auto [part, owner, shadow] :
             {std::tuple{rollPointerPart, &rollPointer, &rollPointerShadow},
              std::tuple{horizontalBarPart, &horizontalBar, &horizontalBarShadow},
              std::tuple{verticalBarPart, &verticalBar, &verticalBarShadow}}) {
            owner->setTexture(&adi);
            owner->setTextureRect(part);
            shadow->setTexture(&adi);
            shadow->setTextureRect(part);
            shadow->setFillColor(shadowColour);
        }
        // Passing true resets the texture rectangle to the whole knob picture.
        knob.setTexture(&getTexture("ADI_KNOB"), true);
    }
    sphereShader.setExpand(0.35f);
    ball.setFillColor(sf::Color::Black);
    ball.setTexture(&getTexture("ADI_BALL"));
    return true;
}

void ADI::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == 1) {
        drawF18(*target);
    } else {
        drawF16(*target);
    }
}

// Checks just the limit ahead of the movement, so a stored value outside the range is not pulled
// in by a step back towards it: from 20, a step of -1 gives 19, while a step of +1 gives 15.
void ADI::stepRef(float delta) {
    ref = delta < 0 ? std::max(ref + delta, minRef) : std::min(ref + delta, maxRef);
}

// Picks the 200 x 250 window of the ball picture, moving its top 2.1 rows per degree. At pitch 10
// with ref 0 the offset passed on is 60 - 21 = 39. The F/A-18 look ignores ref.
sf::IntRect ADI::ballPicturePart() const {
    const float offset = type == 1 ? flightData.pitch : flightData.pitch + ref;
    return {0, ballPictureOffset(60 - offset * 2.1f), 200, 250};
}

sf::Vector2f ADI::designPoint(float x, float y) const {
    return shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY);
}

void ADI::drawBall(KIVOWindow& target) {
    ball.setTextureRect(ballPicturePart());
    // The ball turns against the aircraft's roll, as the horizon appears to from inside.
    ball.setRotation(-flightData.roll);
    sphereShader.draw(target, ball, {shape.getPosition(), shape.getSize()});
}

// Paints from back to front: the face covers the edges of ball and pointer, the case covers the
// ends of the bars, and flags and knob lie on top.
void ADI::drawF16(KIVOWindow& target) {
    drawBall(target);
    rollPointerShadow.setRotation(-flightData.roll);
    rollPointer.setRotation(-flightData.roll);
    target.draw(rollPointerShadow);
    target.draw(rollPointer);
    shape.setTextureRect(facePart);
    target.draw(shape);

    if (ilsMode()) {
        // ilsVerticalBar moves the horizontal bar up and down. Radians become degrees and one
        // degree is full travel, so 0.5 degrees gives 60 design units; the limit is applied before
        // scaling to the gauge's size.
        const float v =
            deflection(flightData.ilsVerticalBar * degreesPerRadian * 120, f16FullDeflection) * scaleY;
        // Sideways travel is five times less sensitive: 2.5 degrees gives 60 design units and 5
        // degrees reaches the stop.
        const float h =
            deflection(flightData.ilsHorizontalBar * degreesPerRadian / 5 * 120, f16FullDeflection) * scaleX;
        // Positions are computed afresh from the resting points, so the travel doesn't add up over
        // frames. Subtracting v moves the bar up for a positive value, as y grows downwards.
        horizontalBarShadow.setPosition(designPoint(95, 269) - sf::Vector2f(0, v));
        horizontalBar.setPosition(designPoint(85, 259) - sf::Vector2f(0, v));
        verticalBarShadow.setPosition(designPoint(266, 100) + sf::Vector2f(h, 0));
        verticalBar.setPosition(designPoint(256, 90) + sf::Vector2f(h, 0));
        target.draw(horizontalBarShadow);
        target.draw(horizontalBar);
        target.draw(verticalBarShadow);
        target.draw(verticalBar);
    }

    shape.setTextureRect(casePart);
    target.draw(shape);
    shape.setTextureRect(facePart);

    sf::RectangleShape flag({52 * scaleX, 115 * scaleY});
    flag.setTexture(shape.getTexture());
    for (const Flag& f : f16Flags) {
        // Bits are tested one by one, so several flags can show together.
        if (flightData.hsiBits & f.bit) {
            flag.setTextureRect(f.part);
            flag.setPosition(designPoint(f.x, f.y));
            target.draw(flag);
        }
    }

    // Ten degrees of knob per degree of ref, so the limits of 15 turn it 150 degrees either way.
    knob.setRotation(ref * 10);
    target.draw(knob);
    handleRefRegions();
}

// The bars go under the roll layer, and the face comes last so that it frames everything, the OFF
// flag included.
void ADI::drawF18(KIVOWindow& target) {
    drawBall(target);
    const sf::Vector2f centre = designPoint(256, 256);
    if (ilsMode()) {
        sf::RectangleShape bar({250 * scaleX, 5 * scaleY});
        bar.setOrigin(bar.getSize() / 2.f);
        bar.setFillColor(sf::Color(255, 255, 0));
        bar.setOutlineColor(sf::Color::Black);
        bar.setOutlineThickness(2);
        // This travel is counted in target units rather than design units, so the limit is scaled
        // before the clamp. A value of 0.01 moves the bar up by 24.
        bar.setPosition(centre.x,
                        centre.y - deflection(2400 * flightData.ilsVerticalBar, f18FullDeflection * scaleY));
        target.draw(bar);
        bar.setPosition(centre.x + deflection(500 * flightData.ilsHorizontalBar, f18FullDeflection * scaleX),
                        centre.y);
        // The same shape, turned about its centre, serves as the vertical bar.
        bar.setRotation(90);
        target.draw(bar);
    }

    sf::RectangleShape rollLayer(shape.getSize());
    rollLayer.setTexture(shape.getTexture());
    rollLayer.setTextureRect(f18RollPart);
    rollLayer.setOrigin(shape.getSize() / 2.f);
    rollLayer.setPosition(centre);
    rollLayer.setRotation(-flightData.roll);
    target.draw(rollLayer);

    if (flightData.hsiBits & 0x20) {
        sf::RectangleShape flag({140 * scaleX, 50 * scaleY});
        flag.setTexture(flagTexture, true);
        flag.setPosition(designPoint(320, 260));
        // The flag keeps its default origin, so it turns about its top left corner at (320, 260).
        flag.setRotation(-70);
        target.draw(flag);
    }
    target.draw(shape);
}

// Runs from drawF16, so clicks count only on frames where the gauge is drawn. Each index is
// checked because the gauge may have fewer than two regions.
void ADI::handleRefRegions() {
    if (buttons.size() > 0 && buttons[0].isNewPress(window, 0)) {
        stepRef(-1);
    }
    if (buttons.size() > 1 && buttons[1].isNewPress(window, 0)) {
        stepRef(1);
    }
}
