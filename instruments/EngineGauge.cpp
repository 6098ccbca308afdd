/*
 * Turns a face, a needle shadow and a needle, cut from one atlas, into a picture gauge, and hands
 * the digital look over to the derived gauge. A derived gauge passes its needle factor to the
 * constructor, fills the needle table and calls loadLook from its load. setPosition works from the
 * size and scales that setSize stores, so setSize has to come first. Each draw asks needleDegrees
 * for the angle afresh, so no angle is kept from frame to frame except in the shapes.
 */
#include "instruments/EngineGauge.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "instruments/RingDial.h"
#include "runtime/DisplayGauges.h"

#include <array>
#include <tuple>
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
        // Half the size as origin makes the needle turn about its own middle, which setPosition
        // puts on the middle of the face.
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
    // Without withType the type is empty, so neither the digital look nor the second atlas can be
    // chosen.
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
    // The fill colour multiplies the texture, so half-opaque black turns the needle picture into
    // its own shadow.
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
    drawPictureShape(*target, shape);
    needleShadow.setRotation(degrees);
    drawPictureShape(*target, needleShadow);
    needle.setRotation(degrees);
    drawPictureShape(*target, needle);
}

void EngineGauge::setNeedleTable(std::initializer_list<sf::Vector2f> toAndSlope, float step,
                                 float firstStart) {
    constexpr std::size_t tableSize = std::tuple_size_v<decltype(needleTable)>;
    std::array<float, tableSize> to{};
    std::array<float, tableSize> slope{};
    int count = 0;
    for (const sf::Vector2f& entry : toAndSlope) {
        // Pairs beyond the table's size are dropped rather than written past its end.
        if (count == static_cast<int>(to.size())) {
            break;
        }
        to[count] = entry.x;
        slope[count] = entry.y;
        ++count;
    }
    needleTable = {};
    // The start angle goes in after the table is cleared and before the run is filled, because the
    // later entries build on it.
    needleTable[0].start = firstStart;
    fillNeedleRun(needleTable.data(), to.data(), slope.data(), count, step);
    needleCount = count;
}

void EngineGauge::drawDial(KIVOWindow& target, float fraction, float factor, const std::string& label,
                           sf::Color colour) {
    drawRingDial(target, shape.getSize().x, shape.getPosition(), fraction, factor, label, colour);
}

void EngineGauge::drawMark(KIVOWindow& target, float fraction, float width, sf::Color colour) {
    drawRingDialPointer(target, shape.getSize().x, shape.getPosition(), fraction, width, colour);
}
