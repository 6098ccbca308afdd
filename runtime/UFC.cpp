/*
 * Draws an up-front control panel whose layout type selects one of three pictures, each with its
 * own design size. Measurements are kept in design pixels, and setSize turns them into screen
 * pixels through scaleX and scaleY. The glass windows are placed inside load from the scale and
 * position held at that moment, so setSize and setPosition have to come first. On each draw the
 * windows receive fresh texture coordinates from the shared cockpit texture, while their places on
 * screen stay as load left them.
 */
#include "runtime/UFC.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/SharedMemoryExtractor.h"

#include <cstdint>
#include <utility>

namespace {

const char* const pictures[] = {"gauges/icp.png", "gauges/icp_block60.png", "gauges/f18/ICP-DED_F18.png"};
const sf::Vector2f designSizes[] = {{503, 346}, {480, 343}, {512, 521}};

// The glass windows in design units.
const sf::FloatRect block60Ded(63, 72, 359, 99);
const sf::FloatRect f18Scratchpad(81, 141, 168, 38);
constexpr int f18OptionLines = 5;

sf::FloatRect f18Option(int line) {
    return {314, 156 + 57 * static_cast<float>(line), 126, 13};
}

const sf::Color greenLamp(0, 200, 0, 255);
const sf::Color yellowLamp(200, 200, 0, 255);
constexpr std::uint32_t greenLampBit = 0x40;
constexpr std::uint32_t yellowLampBit = 0x80;

// The match is exact, so any other text gives 0. The result indexes pictures and designSizes,
// which must stay in step with it.
int variantOf(const std::string& layoutType) {
    if (layoutType == "Block60") {
        return 1;
    }
    return layoutType == "F18C" ? 2 : 0;
}

sf::IntRect cockpitRect(RttDisplay display) {
    return SharedMemoryExtractor::instance().rects()[static_cast<int>(display)];
}

} // namespace

UFC::UFC(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    // The parameter has been moved from by now; name is the gauge's own member.
    type = variantOf(layoutDocument.getValue(name, "type"));
    if (needsCockpitTexture()) {
        shaderBuilt =
            loadDisplayShader(shader, programPath("/shaders/blend.frag"),
                              "unable to create fragment shader: ", programPath("/shaders/blend.frag"));
    }
}

sf::Vector2f UFC::designSize() const {
    return designSizes[type];
}

void UFC::setSize(float width, float height) {
    // A 503 wide picture set to 1006 gives scaleX = 2. The two axes scale independently.
    scaleX = width / designSize().x;
    scaleY = height / designSize().y;
    scaleButtons();
}

void UFC::setPosition(float x, float y) {
    shape.setPosition(x, y);
    offsetButtons();
}

bool UFC::load() {
    // Emptied before anything can fail, because draw takes an empty list to mean a failed load.
    inserts.clear();
    if (!Gauge::load()) {
        return false;
    }
    const ClientSettings settings = KIVO_client::instance().getSettings();
    TextureRegistry::load("UFC", pictures[type], settings.noSmooth != 0, true, settings.noMipmap != 0);
    const sf::Texture& picture = getTexture("UFC");
    states = sf::RenderStates::Default;
    states.texture = &picture;
    setQuadTexCoords(quad, sf::IntRect(0, 0, static_cast<int>(picture.getSize().x),
                                       static_cast<int>(picture.getSize().y)));

    if (type == 0) {
        inserts.emplace_back();
        inserts.back().states.texture = &SharedMemoryExtractor::instance().sharedTexture();
        // Without a built shader the pointer is null and SFML draws the texture plainly.
        inserts.back().states.shader = shaderBuilt ? &shader : nullptr;
    } else if (type == 1) {
        addInsert(block60Ded);
    } else {
        addInsert(f18Scratchpad);
        for (int line = 0; line < f18OptionLines; ++line) {
            addInsert(f18Option(line));
        }
    }
    return true;
}

void UFC::addInsert(sf::FloatRect rect) {
    TexturedQuad insert;
    const sf::Vector2f origin = shape.getPosition();
    setQuadPositions(insert.quad, {origin.x + rect.left * scaleX, origin.y + rect.top * scaleY},
                     {rect.width * scaleX, rect.height * scaleY});
    insert.states.texture = &SharedMemoryExtractor::instance().sharedTexture();
    insert.states.shader = shaderBuilt ? &shader : nullptr;
    inserts.push_back(insert);
}

void UFC::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(quad, states);
    // a UFC whose load failed has no windows to fill
    if (flightData.dataValid && type == 1 && !inserts.empty()) {
        // Looked up on every draw, so a display that moves within the shared texture is followed.
        setQuadTexCoords(inserts[0].quad, cockpitRect(RttDisplay::ded));
        target->draw(inserts[0].quad, inserts[0].states);
    }
    // Six inserts are needed: the scratchpad at 0 and the option lines at 1 to 5.
    if (flightData.dataValid && type == 2 && inserts.size() > f18OptionLines) {
        setQuadTexCoords(inserts[0].quad, cockpitRect(RttDisplay::pfl));
        target->draw(inserts[0].quad, inserts[0].states);
        const sf::IntRect ded = cockpitRect(RttDisplay::ded);
        // Integer division: a height of 128 gives strips of 25 rows, and the last 3 rows are not
        // shown.
        const int strip = ded.height / f18OptionLines;
        for (int line = 0; line < f18OptionLines; ++line) {
            TexturedQuad& insert = inserts[1 + line];
            setQuadTexCoords(insert.quad, sf::IntRect(ded.left, ded.top + line * strip, ded.width, strip));
            target->draw(insert.quad, insert.states);
        }
        const sf::Vector2f origin = shape.getPosition();
        // Green wins when both bits are set. The radius uses scaleX alone, which keeps the lamp
        // round under uneven scaling.
        if (flightData.lightBits2 & greenLampBit) {
            drawFilledCircle(*target, {origin.x + 425 * scaleX, origin.y + 36 * scaleY}, 10 * scaleX,
                             greenLamp, 0, sf::Color::Transparent);
        } else if (flightData.lightBits2 & yellowLampBit) {
            drawFilledCircle(*target, {origin.x + 430 * scaleX, origin.y + 72 * scaleY}, 10 * scaleX,
                             yellowLamp, 0, sf::Color::Transparent);
        }
    }
    // Outside the data checks, so the keys are handled without valid flight data too.
    handleButtons();
}
