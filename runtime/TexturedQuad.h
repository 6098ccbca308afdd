#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/VertexArray.hpp>

// A four-vertex triangle strip with the render states it is drawn with; vertices bottom-left, top-left,
// bottom-right, top-right.
class TexturedQuad {
public:
    TexturedQuad();

    sf::VertexArray quad;
    sf::RenderStates states;
};

// Texture coordinates of the quad's four vertices from the picture rectangle r.
void setQuadTexCoords(sf::VertexArray& quad, sf::IntRect r);
// Positions of the quad's four vertices from a rectangle.
void setQuadPositions(sf::VertexArray& quad, sf::Vector2f position, sf::Vector2f size);
