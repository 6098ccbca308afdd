#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>

#include <memory>
#include <string>

// The simulator's own radar-warning-receiver picture: the rwr rectangle of the shared cockpit texture drawn
// through a shader, over the background picture the layout's image names. The layout gauge ("RWR") gets
// its texture from the client; the ATD embeds one without a background when it does not draw the contacts
// itself.
class RWR : public Gauge {
public:
    // The layout gauge of section name: reads its image and builds blend.frag with one, noblend.frag without.
    explicit RWR(std::string name);
    // The instance the ATD embeds: named "RWR", no background, always blend.frag, never loaded.
    static std::unique_ptr<RWR> makeEmbedded();

    // The background over the whole rectangle and the picture shrunk to 86 % (embedded: 66 %) of it.
    void setSize(float width, float height) override;
    // The background at (x, y) and the picture centred on it.
    void setPosition(float x, float y) override;
    // Registers the background picture under "RWR", then reads the placement.
    bool load() override;
    // Background and picture while the flight data is valid; else the background alone, or black.
    void draw(KIVOWindow* target) override;

    // The window the embedded instance draws into; the layout gauge finds its own in load.
    void setWindow(KIVOWindow* target) { window = target; }

    // The background picture's path as the layout gives it; empty for none.
    const std::string& getImagePath() const { return imagePath; }
    // Whether this is the ATD's instance.
    bool isEmbedded() const { return embedded; }
    // Whether the picture is drawn through its shader (false: the shader did not build).
    bool hasShader() const { return pictureStates.shader != nullptr; }
    // Whether a background picture loaded and is drawn.
    bool hasBackground() const { return backgroundLoaded; }
    // The background's rectangle shape.
    const sf::RectangleShape& getImageShape() const { return imageShape; }
    // The picture quad's rectangle shape.
    const sf::RectangleShape& getPictureShape() const { return shape; }

private:
    struct EmbeddedTag {};
    RWR(std::string name, EmbeddedTag);
    void buildShader(const std::string& relativePath);

    sf::RectangleShape imageShape;
    sf::Shader pictureShader;
    sf::RenderStates pictureStates;
    std::string imagePath;
    bool embedded = false;
    bool backgroundLoaded = false;
};
