#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shader.hpp>

// Draws an attitude ball's flat picture as a sphere through shaders/base.vert and shaders/sphere.frag. On a
// machine without shader support, or when the shader files do not build, the ball is drawn flat instead.
class SphereShader {
public:
    // Builds the shader from the program folder; false, logged as "Unable to create sphere shader." to the
    // client log, when it cannot. The uniforms set so far are handed to it.
    bool load();
    // Whether the shader built.
    bool isLoaded() const { return loaded; }

    // How much farther than flat the picture reaches at the sphere's rim (0.35: a third farther).
    void setExpand(float value);
    // The sphere's radius in window pixels.
    void setRadius(float pixels);
    // The sphere's centre in window pixels, y downwards.
    void setCenter(sf::Vector2f pixels);

    // Draws ball through the sphere; flat when the shader is not loaded, in its picture's own colours and
    // held inside clip, since the flat ball is larger than its instrument. The sphere takes the target's
    // height as it is now, so that a window that changed size keeps the ball where it belongs.
    void draw(sf::RenderTarget& target, const sf::RectangleShape& ball, const sf::FloatRect& clip);

private:
    void apply();

    sf::Shader shader;
    bool loaded = false;
    float windowHeight = 0;
    float expand = 0;
    float radius = 0;
    sf::Vector2f center;
};

// A ball picture's offset in whole pixels: truncated toward zero, 0 for a value that is not finite and held
// to a range that any picture lies within.
int ballPictureOffset(float value);
