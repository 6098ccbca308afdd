/*
 * Fills a quad's vertices for SFML; both setters use the same corner order, so each texture corner
 * lands on its screen corner.
 */
#include "runtime/TexturedQuad.h"

TexturedQuad::TexturedQuad() : quad(sf::TriangleStrip, 4) {}

void setQuadTexCoords(sf::VertexArray& quad, sf::IntRect r) {
    // A rectangle at (10, 20) sized 30 x 40 gives left 10, top 20, right 40, bottom 60.
    const float left = static_cast<float>(r.left);
    const float top = static_cast<float>(r.top);
    const float right = static_cast<float>(r.left + r.width);
    const float bottom = static_cast<float>(r.top + r.height);
    quad[0].texCoords = {left, bottom};
    quad[1].texCoords = {left, top};
    quad[2].texCoords = {right, bottom};
    quad[3].texCoords = {right, top};
}

void setQuadPositions(sf::VertexArray& quad, sf::Vector2f position, sf::Vector2f size) {
    quad[0].position = {position.x, position.y + size.y};
    quad[1].position = position;
    quad[2].position = {position.x + size.x, position.y + size.y};
    quad[3].position = {position.x + size.x, position.y};
}
