#include "instruments/EngineGauge.h"

#include "foundation/ConfigDocument.h"
#include "instruments/RingDial.h"
#include "runtime/DisplayGauges.h"

#include <utility>

namespace {

constexpr float designSize = 250;
const sf::Color shadowColour(0, 0, 0, 128);

} // namespace

EngineGauge::EngineGauge(std::string gaugeName, float factor)
    : Gauge(std::move(gaugeName)), needle({0, 0}), needleShadow({0, 0}), needleFactor(factor) {}

void EngineGauge::setSize(float width, float height) {
    shape.setSize({width, height});
    const sf::Vector2f needleSize(width * needleFactor, height * needleFactor);
    for (sf::RectangleShape* part : {&needle, &needleShadow}) {
        part->setSize(needleSize);
        part->setOrigin(needleSize / 2.f);
    }
    scaleX = width / designSize;
    scaleY = height / designSize;
}

void EngineGauge::setPosition(float x, float y) {
    shape.setPosition(x, y);
    needle.setPosition(x + shape.getSize().x / 2, y + shape.getSize().y / 2);
    needleShadow.setPosition(needle.getPosition() + sf::Vector2f(5 * scaleX, 5 * scaleY));
}

bool EngineGauge::loadLook(EnginePicture picture, const EnginePicture* mluPicture, sf::IntRect face,
                           sf::IntRect needlePart, bool withType) {
    const std::string type = withType ? layoutDocument.getValue(name, "type") : std::string();
    digital = type == "digital";
    if (!Gauge::load()) {
        return false;
    }
    if (digital) {
        return true;
    }
    mlu = mluPicture && type == "mlu";
    const EnginePicture& chosen = mlu ? *mluPicture : picture;
    const sf::Texture& atlas = loadGaugePicture(chosen.key, chosen.file);
    setTexture(&atlas);
    setTextureRect(face);
    needle.setTexture(&atlas);
    needle.setTextureRect(needlePart);
    needleShadow.setTexture(&atlas);
    needleShadow.setTextureRect(needlePart);
    needleShadow.setFillColor(shadowColour);
    return true;
}

void EngineGauge::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (digital) {
        drawDigital(*target);
        return;
    }
    const float degrees = needleDegrees();
    target->draw(shape);
    needleShadow.setRotation(degrees);
    target->draw(needleShadow);
    needle.setRotation(degrees);
    target->draw(needle);
}

void EngineGauge::setNeedleTable(std::initializer_list<sf::Vector2f> toAndSlope, float step,
                                 float firstStart) {
    needleCount = 0;
    for (const sf::Vector2f& entry : toAndSlope) {
        if (needleCount == static_cast<int>(needleTable.size())) {
            break;
        }
        NeedleSegment& segment = needleTable[needleCount];
        if (needleCount == 0) {
            segment.from = 0;
            segment.start = firstStart;
        } else {
            const NeedleSegment& previous = needleTable[needleCount - 1];
            segment.from = previous.to + step;
            segment.start = (previous.to - previous.from) * previous.slope + previous.start;
        }
        segment.to = entry.x;
        segment.slope = entry.y;
        ++needleCount;
    }
}

void EngineGauge::drawDial(KIVOWindow& target, float fraction, float factor, const std::string& label,
                           sf::Color colour) {
    drawRingDial(target, shape.getSize().x, shape.getPosition(), fraction, factor, label, colour);
}

void EngineGauge::drawMark(KIVOWindow& target, float fraction, float width, sf::Color colour) {
    drawRingDialPointer(target, shape.getSize().x, shape.getPosition(), fraction, width, colour);
}
