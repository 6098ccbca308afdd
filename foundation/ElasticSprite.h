#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <array>

namespace sf {

// A textured quadrilateral whose four corners move freely, the picture mapped with true perspective by the
// shared fragment shader shaders/elasticsprite.frag; without shaders the mapping is affine. Corners: 0
// top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
class ElasticSprite : public Drawable, public Transformable {
public:
    // Loads the shared shader when shaders are available and it is not loaded yet.
    ElasticSprite();

    // The picture shown; null draws the corner colours alone.
    void setTexture(const Texture* texture);
    // The part of the picture shown; its size is also the sprite's local size.
    void setTextureRect(const FloatRect& rect);
    // Moves one corner (0 to 3) by offset from its place on the rectangle, in local units.
    void setVertexOffset(unsigned index, const Vector2f& offset);

    // True when drawing goes through the perspective shader.
    bool usesShader() const;
    // The corners in target coordinates as the next draw places them.
    std::array<Vector2f, 4> getCornerPositions() const;

private:
    void updateVertices() const;
    void draw(RenderTarget& target, RenderStates states) const override;

    mutable bool needsUpdate = false;
    mutable std::array<Vertex, 4> vertices;
    // the transform the vertices were built with, so that moving the sprite alone also rebuilds them
    mutable Transform builtTransform;
    std::array<Vector2f, 4> offsets{};
    const Texture* texture = nullptr;
    FloatRect textureRect;
    bool useShader;
};

} // namespace sf
