#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/PrimitiveType.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <vector>

namespace sf {

// A ring or ring sector as one triangle strip. Its local square runs from (0, 0) to (2R, 2R); angles are
// fractions of a turn, clockwise from 12 o'clock. The strip is rebuilt only when the geometry changes.
class Ring : public Drawable, public Transformable {
public:
    // A whole ring of outer radius radius whose inner radius is holeRatio x radius (0 gives a disc).
    Ring(float radius, float holeRatio);

    void setRadius(float radius);
    void setHoleRatio(float holeRatio);
    // Part of a full turn that is drawn (1 = whole ring).
    void setSectorSize(float sectorSize);
    // Start of the sector as a fraction of a turn.
    void setSectorOffset(float sectorOffset);
    // Recolours the strip in place.
    void setColor(const Color& color);

    // The strip, outer and inner edge vertices alternating.
    const std::vector<Vertex>& getVertices() const { return vertices; }

private:
    void update();
    void draw(RenderTarget& target, RenderStates states) const override;

    float radius;
    float holeRatio;
    float sectorSize = 1;
    float sectorOffset = 0;
    unsigned sideCount = 36;
    Color color = Color::White;
    PrimitiveType primitiveType = TriangleStrip;
    std::vector<Vertex> vertices;
};

} // namespace sf
