/*
 * Computes the outline from the four stored values on each call, without caching points. The index
 * selects a corner, then a step along its quarter arc; the whole outline is gathered by asking for
 * each index in turn.
 */
#include "viewer/RoundedRectangleShape.h"

#include <cmath>

RoundedRectangleShape::RoundedRectangleShape(float width, float height, float radius,
                                             unsigned cornerPointCount)
    : width(width), height(height), radius(radius), cornerPointCount(cornerPointCount) {}

std::size_t RoundedRectangleShape::getPointCount() const {
    return 4 * static_cast<std::size_t>(cornerPointCount);
}

ShapePoint RoundedRectangleShape::getPoint(std::size_t index) const {
    const std::size_t n = cornerPointCount;
    // This also catches a count of zero, before the division by n below.
    if (index >= 4 * n) {
        return {};
    }
    const std::size_t corner = index / n;
    if (n == 1) {
        // No arc can be spread over one point: the corner stays square.
        const ShapePoint corners[4] = {{width, 0}, {0, 0}, {0, height}, {width, height}};
        return corners[corner];
    }
    const ShapePoint centres[4] = {{width - radius, radius},
                                   {radius, radius},
                                   {radius, height - radius},
                                   {width - radius, height - radius}};
    // Subtracting the corner makes each arc start at the angle where the previous one ended: with
    // n = 10, index 9 and index 10 both give 90 degrees, around different centres.
    const float degrees = 90.0f / static_cast<float>(n - 1) * static_cast<float>(index - corner);
    const float angle = degrees * 3.1415927f / 180.0f;
    return {radius * std::cos(angle) + centres[corner].x, centres[corner].y - radius * std::sin(angle)};
}

std::vector<ShapePoint> RoundedRectangleShape::points() const {
    std::vector<ShapePoint> all;
    all.reserve(getPointCount());
    for (std::size_t i = 0; i < getPointCount(); ++i) {
        all.push_back(getPoint(i));
    }
    return all;
}
