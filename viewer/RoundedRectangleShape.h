#pragma once

// A rectangle with quarter-circle corners, as a closed outline of points: the shape of every key mark and
// of the details panel.

#include <cstddef>
#include <vector>

struct ShapePoint {
    float x = 0;
    float y = 0;
};

class RoundedRectangleShape {
public:
    RoundedRectangleShape(float width, float height, float radius, unsigned cornerPointCount);

    // 4 x cornerPointCount.
    std::size_t getPointCount() const;
    // Point index counter-clockwise on screen from the right end of the top-right corner; (0, 0) past
    // the last one. A single point per corner lies on the rectangle's corner itself.
    ShapePoint getPoint(std::size_t index) const;
    // Every point in order, relative to the shape's top-left corner.
    std::vector<ShapePoint> points() const;

private:
    float width;
    float height;
    float radius;
    unsigned cornerPointCount;
};
