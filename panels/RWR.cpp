/*
 * Draws a picture through a fragment shader, over an optional background. The layout constructor
 * reads the image name and chooses the shader by it; the embedded one reads no layout and always
 * blends. setSize has to come before setPosition, because centring needs both rectangles' sizes.
 * When there is no picture to show, draw falls back to the background, and without one to a black
 * rectangle.
 */
#include "panels/RWR.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/LayoutPaths.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

// The share of the gauge rectangle the picture takes: the embedded one leaves room for the ATD's rose.
constexpr float layoutShare = 0.86f;
constexpr float embeddedShare = 0.66f;

} // namespace

RWR::RWR(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    imageShape.setFillColor(sf::Color::White);
    const std::string image = layoutDocument.getValue(name, "image");
    // An empty value and missingText both mean no image; imagePath then stays empty, and the
    // shader choice and load go by that.
    if (!image.empty() && image != missingText) {
        imagePath = image;
    }
    buildShader(imagePath.empty() ? "/shaders/noblend.frag" : "/shaders/blend.frag");
}

RWR::RWR(std::string gaugeName, EmbeddedTag) : Gauge(std::move(gaugeName)), embedded(true) {
    imageShape.setFillColor(sf::Color::White);
    buildShader("/shaders/blend.frag");
}

std::unique_ptr<RWR> RWR::makeEmbedded() {
    // The tagged constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<RWR>(new RWR("RWR", EmbeddedTag{}));
}

void RWR::buildShader(const std::string& relativePath) {
    const std::string path = programPath(relativePath);
    if (loadDisplayShader(pictureShader, path, "Unable to create fragment shader: ", path)) {
        // The states point at the member shader. If it does not build they keep none, and the
        // picture is drawn plainly.
        pictureStates.shader = &pictureShader;
    }
}

void RWR::setSize(float width, float height) {
    imageShape.setSize({width, height});
    const float share = embedded ? embeddedShare : layoutShare;
    shape.setSize({width * share, height * share});
}

void RWR::setPosition(float x, float y) {
    imageShape.setPosition(x, y);
    const sf::Vector2f outer = imageShape.getSize();
    const sf::Vector2f inner = shape.getSize();
    // The spare room is split evenly: a 200-wide background at x 10 holds a 172-wide picture,
    // which starts at x 24.
    shape.setPosition(x + (outer.x - inner.x) / 2, y + (outer.y - inner.y) / 2);
}

bool RWR::load() {
    // Cleared first, so that a repeated load does not keep an earlier success.
    backgroundLoaded = false;
    if (!imagePath.empty()) {
        const ClientSettings settings = KIVO_client::instance().getSettings();
        const bool loaded = TextureRegistry::loadAbsolute("RWR", resolveLayoutPath(imagePath),
                                                          settings.noSmooth != 0, settings.noMipmap != 0);
        const sf::Texture& picture = getTexture("RWR");
        imageShape.setTexture(&picture);
        // a picture that failed to load would show as a white sheet: the gauge is drawn without it
        backgroundLoaded = loaded && picture.getSize().x > 0 && picture.getSize().y > 0;
    }
    return Gauge::load();
}

void RWR::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (backgroundLoaded) {
        target->draw(imageShape);
    }
    // until the client hands out the cockpit texture there is no picture to show, only the dark glass
    if (flightData.dataValid && shape.getTexture()) {
        target->draw(shape, pictureStates);
    } else if (!backgroundLoaded) {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
}
