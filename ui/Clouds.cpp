/*
 * Draws a rectangle through a fragment shader whose uniforms carry the size, the noise texture and
 * the time. Loading sets the fixed uniforms once, updates change only the time, and drawing is
 * skipped until the owner has set the loaded flag.
 */
#include "ui/Clouds.h"

#include "foundation/Globals.h"
#include "foundation/Log.h"

#include <SFML/Graphics/RenderTarget.hpp>

void Effect::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    if (loaded) {
        onDraw(target, states);
    }
}

bool Clouds::onLoad(sf::Vector2f size) {
    if (!sf::Shader::isAvailable()) {
        writeLog(LogGeneral, "Shaders not supported\n");
        return false;
    }
    if (!shader.loadFromFile(programPath("shaders/clouds.frag"), sf::Shader::Fragment)) {
        writeLog(LogGeneral, "Unable to load cloud shader.\n");
        return false;
    }
    noise.loadFromFile(programPath("images/noise.png"));
    noise.setSmooth(true);
    noise.setRepeated(true);
    rect.setPosition(0, 0);
    rect.setSize(size);
    // Half the target's size: 800 by 600 gives (400, 300, 0).
    resolutionUniform = {size.x * 0.5f, size.y * 0.5f, 0.0f};
    channelUniform = {static_cast<float>(noise.getSize().x), static_cast<float>(noise.getSize().y), 1.0f};
    shader.setUniform("iResolution", sf::Glsl::Vec3(resolutionUniform));
    // The shader keeps a reference to the texture, not a copy, so noise has to live as long as the
    // shader.
    shader.setUniform("iChannel0", noise);
    shader.setUniform("iChannelResolution", sf::Glsl::Vec3(channelUniform));
    return true;
}

void Clouds::onUpdate(float time, float x, float y) {
    (void)x;
    (void)y;
    shader.setUniform("iGlobalTime", time);
}

void Clouds::onDraw(sf::RenderTarget& target, sf::RenderStates states) const {
    states.shader = &shader;
    target.draw(rect, states);
}
