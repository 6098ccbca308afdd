#pragma once

// Animated, shader-drawn backgrounds, and the clouds behind the Info tab's credits.

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector3.hpp>

class Effect : public sf::Drawable {
public:
    ~Effect() override = default;
    // Readies the effect for a target of size pixels; false when it cannot be drawn.
    virtual bool onLoad(sf::Vector2f size) = 0;
    // time: seconds since the UI started; x, y: the pointer as fractions of the window size.
    virtual void onUpdate(float time, float x, float y) = 0;

    // Set by the owner to what onLoad returned; only a loaded effect is animated or drawn.
    bool loaded = false;

protected:
    virtual void onDraw(sf::RenderTarget& target, sf::RenderStates states) const = 0;

private:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};

// A rectangle filled by shaders/clouds.frag sampling images/noise.png.
class Clouds : public Effect {
public:
    // Logs "Shaders not supported" or "Unable to load cloud shader." to the main log and returns false when
    // it cannot draw; a missing noise picture leaves an empty texture and still loads.
    bool onLoad(sf::Vector2f size) override;
    // Sets the shader's time.
    void onUpdate(float time, float x, float y) override;

    // The values given to the shader's iResolution and iChannelResolution by onLoad.
    sf::Vector3f resolution() const { return resolutionUniform; }
    sf::Vector3f channelResolution() const { return channelUniform; }

private:
    void onDraw(sf::RenderTarget& target, sf::RenderStates states) const override;

    sf::Texture noise;
    sf::Shader shader;
    sf::RectangleShape rect;
    sf::Vector3f resolutionUniform;
    sf::Vector3f channelUniform;
};
