/*
 * Builds a ring sector as a triangle strip and draws it. Each geometry setter rebuilds all
 * vertices through update, while setColor only repaints them.
 */
#include "foundation/Ring.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cmath>

namespace sf {

namespace {
constexpr float fullTurn = 6.2831855f;
}

Ring::Ring(float radius, float holeRatio) : radius(radius), holeRatio(holeRatio) {
    update();
}

void Ring::setRadius(float value) {
    radius = value;
    update();
}

void Ring::setHoleRatio(float value) {
    holeRatio = value;
    update();
}

void Ring::setSectorSize(float value) {
    sectorSize = value;
    update();
}

void Ring::setSectorOffset(float value) {
    sectorOffset = value;
    update();
}

void Ring::setColor(const Color& value) {
    color = value;
    for (Vertex& v : vertices) {
        v.color = color;
    }
}

void Ring::update() {
    // 36 sides have 37 boundaries with an outer and an inner vertex each, 74 in all; the last pair
    // closes a whole ring.
    vertices.resize(2 * sideCount + 2);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // i / 2 is an integer division, so both vertices of a pair share one angle. With
        // sectorSize 0.25 and no offset, the last pair is at a quarter turn and its outer vertex
        // at (2R, R), 3 o'clock.
        const float a = sectorSize * fullTurn * float(i / 2) / float(sideCount) + sectorOffset * fullTurn;
        const float r = (i % 2 == 0) ? radius : radius * holeRatio;
        vertices[i].position = {radius + r * std::sin(a), radius - r * std::cos(a)};
        vertices[i].color = color;
    }
}

void Ring::draw(RenderTarget& target, RenderStates states) const {
    if (vertices.empty()) {
        return;
    }
    // the ring is placed by its own transform alone, whatever the caller's states hold
    states.transform = getTransform();
    states.texture = nullptr;
    target.draw(vertices.data(), vertices.size(), primitiveType, states);
}

} // namespace sf
