/*
 * Draws the face and hands the moving part, the bar and the trim value to the derived indicators.
 * load settles the look and angle first, setSize then leaves the scale factors that the drawing
 * code multiplies by, and draw picks one look per frame. Offsets inside the gauge go through
 * turned, so that they follow the layout's rotation about the top-left corner.
 */
#include "instruments/TrimGauge.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const sf::Vector2f digitalDesign(70, 70);
const sf::Color digitalBackground(0, 30, 0, 255);
const sf::Color neutralColour(0, 255, 0);
const sf::Color offsetColour(255, 0, 0);

} // namespace

TrimGauge::TrimGauge(std::string gaugeName, sf::IntRect face, float limit)
    : Gauge(std::move(gaugeName)), facePart(face), neutralLimit(limit) {}

bool TrimGauge::load() {
    digital = layoutDocument.getValue(name, "type") == "digital";
    const std::string angleText = layoutDocument.getValue(name, "angle");
    // strtof also accepts "inf" and "nan", so the next line turns those into 0 before they can
    // reach a rotation.
    const float stored = angleText.empty() ? 0 : std::strtof(angleText.c_str(), nullptr);
    angle = std::isfinite(stored) ? stored : 0;
    if (!Gauge::load()) {
        return false;
    }
    if (digital) {
        shape.setTexture(nullptr);
        shape.setFillColor(digitalBackground);
    } else {
        shape.setTexture(&loadGaugePicture("TRIM", "gauges/trim.png"));
        shape.setTextureRect(facePart);
        pictureLoaded();
    }
    shape.setRotation(angle);
    return true;
}

void TrimGauge::setSize(float width, float height) {
    shape.setSize({width, height});
    const sf::Vector2f design =
        digital ? digitalDesign
                : sf::Vector2f(static_cast<float>(facePart.width), static_cast<float>(facePart.height));
    scaleX = width / design.x;
    scaleY = height / design.y;
}

void TrimGauge::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(shape);
    if (!digital) {
        drawMovingPart(*target);
        return;
    }
    if (!(flightData.powerBits & 0x1)) {
        return;
    }
    // The limit itself still counts as neutral. A trim that is not a number fails the comparison
    // and gets the offset colour.
    const bool neutral = std::fabs(trimValue()) <= neutralLimit;
    drawBar(*target, neutral ? neutralColour : offsetColour);
    if (neutral) {
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(3, 13 * scaleY, neutralColour);
        text.drawRotatedInBox(*target, "NEUTRAL", shape.getPosition(), shape.getSize(), angle);
    }
}

sf::Vector2f TrimGauge::turned(sf::Vector2f offset) const {
    return rotatePoint(offset, shape.getPosition(), angle);
}
