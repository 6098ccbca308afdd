/*
 * Draws a ball picture through a sphere shader, or flat inside a clip when the shader did not
 * build. The setters keep their values in members and pass them on through apply, so they may be
 * called before or after load. draw itself tracks the target's height.
 */
#include "instruments/SphereShader.h"

#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cmath>

bool SphereShader::load() {
    // Availability is tested first, so no shader file is opened on a machine without support.
    loaded = sf::Shader::isAvailable() &&
             shader.loadFromFile(programPath("/shaders/base.vert"), programPath("/shaders/sphere.frag"));
    if (!loaded) {
        writeLog(LogClient, "Unable to create sphere shader.");
        return false;
    }
    shader.setUniform("texture", sf::Shader::CurrentTexture);
    // Hands over whatever the setters stored before the shader existed.
    apply();
    return true;
}

void SphereShader::setExpand(float value) {
    expand = value;
    apply();
}

void SphereShader::setRadius(float pixels) {
    radius = pixels;
    apply();
}

void SphereShader::setCenter(sf::Vector2f pixels) {
    center = pixels;
    apply();
}

void SphereShader::apply() {
    if (!loaded) {
        return;
    }
    shader.setUniform("windowHeight", windowHeight);
    shader.setUniform("expand", expand);
    shader.setUniform("radius", radius);
    shader.setUniform("center", sf::Glsl::Vec2(center));
}

void SphereShader::draw(sf::RenderTarget& target, const sf::RectangleShape& ball, const sf::FloatRect& clip) {
    if (loaded) {
        const float height = static_cast<float>(target.getSize().y);
        // The uniform is sent again only when the height has changed.
        if (height != windowHeight) {
            windowHeight = height;
            shader.setUniform("windowHeight", windowHeight);
        }
        target.draw(ball, sf::RenderStates(&shader));
        return;
    }
    if (clip.width <= 0 || clip.height <= 0) {
        return;
    }
    // The shader ignores the ball's fill colour; drawn flat, a black fill would show nothing of the picture.
    sf::RectangleShape flat(ball);
    flat.setFillColor(sf::Color::White);
    // The caller's view is put back afterwards, so later drawing is not clipped.
    const sf::View previous = setClipView(target, clip);
    target.draw(flat);
    target.setView(previous);
}

// Converting a float outside int's range is undefined, hence the finite test and the clamp before
// the cast. For example, -44.68 becomes -44.
int ballPictureOffset(float value) {
    constexpr float limit = 1e6f;
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -limit, limit)) : 0;
}
