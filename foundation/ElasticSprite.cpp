/*
 * Draws a quadrilateral with movable corners, either through a fragment shader held in one static
 * instance or, when that is not loaded, as a plain textured fan. The setters only store values and
 * mark the vertices stale; updateVertices rebuilds them when the corners are next read or drawn.
 * Vertex positions already include the sprite's own transform, so draw does not combine it into
 * the states again.
 */
#include "foundation/ElasticSprite.h"

#include "foundation/Globals.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shader.hpp>

#include <cassert>
#include <cstring>

namespace sf {

namespace {

struct SharedShader {
    Shader shader;
    bool loaded = false;
};

// Used by the frame thread only (the compass), so it needs no lock.
SharedShader& sharedShader() {
    static SharedShader instance;
    return instance;
}

[[maybe_unused]] bool isValidVertexIndex(unsigned index) {
    return index < 4;
}

bool sameTransform(const Transform& a, const Transform& b) {
    // A bytewise compare is enough: values that are equal but stored differently, such as 0 and
    // -0, only cost an extra rebuild.
    return std::memcmp(a.getMatrix(), b.getMatrix(), 16 * sizeof(float)) == 0;
}

} // namespace

ElasticSprite::ElasticSprite() : useShader(Shader::isAvailable()) {
    SharedShader& shared = sharedShader();
    if (useShader && !shared.loaded) {
        // A failed load leaves loaded false, so the next sprite built tries again.
        shared.loaded =
            shared.shader.loadFromFile(programPath("/shaders/elasticsprite.frag"), Shader::Fragment);
    }
}

void ElasticSprite::setTexture(const Texture* value) {
    texture = value;
    needsUpdate = true;
}

void ElasticSprite::setTextureRect(const FloatRect& rect) {
    textureRect = rect;
    needsUpdate = true;
}

void ElasticSprite::setVertexOffset(unsigned index, const Vector2f& offset) {
    assert(isValidVertexIndex(index));
    offsets[index] = offset;
    needsUpdate = true;
}

bool ElasticSprite::usesShader() const {
    // a shader that did not build would draw nothing useful, so the affine path stands in for it
    return useShader && sharedShader().loaded;
}

std::array<Vector2f, 4> ElasticSprite::getCornerPositions() const {
    updateVertices();
    return {vertices[0].position, vertices[1].position, vertices[2].position, vertices[3].position};
}

void ElasticSprite::updateVertices() const {
    const Transform& transform = getTransform();
    if (!needsUpdate && sameTransform(transform, builtTransform)) {
        return;
    }
    needsUpdate = false;
    builtTransform = transform;
    const float w = textureRect.width, h = textureRect.height;
    // Going round the edge in this order lets the fan split the quad into corners 0-1-2 and 0-2-3.
    const std::array<Vector2f, 4> corners = {Vector2f(0, 0), Vector2f(0, h), Vector2f(w, h), Vector2f(w, 0)};
    for (std::size_t i = 0; i < 4; ++i) {
        vertices[i].position = transform.transformPoint(corners[i] + offsets[i]);
        // The offset moves the position but not the texture point: with a rect at (10, 20) of 100
        // x 50 and an offset of (5, 0), corner 2 has local position (105, 50) and texCoords (110,
        // 70).
        vertices[i].texCoords = {textureRect.left + corners[i].x, textureRect.top + corners[i].y};
    }
}

void ElasticSprite::draw(RenderTarget& target, RenderStates states) const {
    updateVertices();
    if (!usesShader()) {
        states.texture = texture;
        target.draw(vertices.data(), vertices.size(), TriangleFan, states);
        return;
    }
    Shader& shader = sharedShader().shader;
    shader.setUniform("useTexture", texture != nullptr);
    if (texture != nullptr) {
        const Vector2f size(texture->getSize());
        shader.setUniform("texture", *texture);
        // The rectangle is passed as fractions of the texture size: a left of 64 in a texture 256
        // wide gives 0.25.
        shader.setUniform("textureRectLeftRatio", textureRect.left / size.x);
        shader.setUniform("textureRectTopRatio", textureRect.top / size.y);
        shader.setUniform("textureRectWidthRatio", textureRect.width / size.x);
        shader.setUniform("textureRectHeightRatio", textureRect.height / size.y);
    }
    shader.setUniform("renderTargetHeight", int(target.getSize().y));
    const char* corners[4] = {"v0", "v1", "v2", "v3"};
    const char* colours[4] = {"c0", "c1", "c2", "c3"};
    for (std::size_t i = 0; i < 4; ++i) {
        // mapCoordsToPixel applies the target's current view, so these uniforms are in pixels
        // while the vertices stay in view coordinates.
        shader.setUniform(corners[i], Glsl::Vec2(target.mapCoordsToPixel(vertices[i].position)));
        shader.setUniform(colours[i], Glsl::Vec4(vertices[i].color));
    }
    states.shader = &shader;
    target.draw(vertices.data(), vertices.size(), TriangleFan, states);
}

} // namespace sf
