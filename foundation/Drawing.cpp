/*
 * Builds the vertices or SFML shape for one gauge element and hands it straight to a render target
 * or, for some elements, to a DrawQueue. Lines and filled rectangles get their vertices from
 * shared helpers, so that the target and queue overloads draw the same geometry. Circles and
 * triangles are SFML shapes placed by their origin. setClipView() and rotatePoint() draw nothing:
 * the first changes the target's view until the caller sets the returned one back, the second only
 * calculates a position.
 */
#include "foundation/Drawing.h"

#include "foundation/DrawQueue.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cmath>

namespace {

// The corners stand 360 / 30 = 12 degrees apart, so turning such a circle by a multiple of 12
// degrees gives the same outline.
constexpr std::size_t circlePoints = 30;

// The four corners of a line of the given width, in strip order: from + n, from - n, to + n, to - n.
void lineStrip(sf::Vertex (&strip)[4], sf::Vector2f from, sf::Vector2f to, float width, sf::Color colour) {
    const sf::Vector2f d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4, n is (0,
    // -2) and the strip runs (0, -2), (0, 2), (10, -2), (10, 2). from and to must differ, since
    // the direction is divided by their distance.
    const sf::Vector2f n = (width / 2) * sf::Vector2f(d.y / length, -d.x / length);
    strip[0] = sf::Vertex(from + n, colour);
    strip[1] = sf::Vertex(from - n, colour);
    strip[2] = sf::Vertex(to + n, colour);
    strip[3] = sf::Vertex(to - n, colour);
}

float length(sf::Vector2f d) {
    return std::sqrt(d.x * d.x + d.y * d.y);
}

} // namespace

namespace {

// The vertices drawThickLine draws: a line of two, or a strip of four.
std::size_t thickLine(sf::Vertex (&out)[4], sf::Vector2f from, sf::Vector2f to, float width,
                      sf::Color colour) {
    // Fills two of the four vertices here. The returned count is what tells the caller how many to
    // draw and, through lineType(), as which primitive.
    if (width == 1) {
        out[0] = sf::Vertex(from, colour);
        out[1] = sf::Vertex(to, colour);
        return 2;
    }
    lineStrip(out, from, to, width, colour);
    return 4;
}

// The vertices drawTexturedLine draws.
std::size_t texturedLine(sf::Vertex (&out)[4], sf::Vector2f from, sf::Vector2f to, float width,
                         sf::Color colour, const sf::Texture& texture, float scale) {
    // The line's length in texels, which may pass the picture's width and then relies on
    // repetition. A 100 pixel line at scale 0.5 gives 200, so a picture 50 texels wide appears 4
    // times, each 25 pixels long.
    const float u = length(to - from) / scale;
    if (width == 1) {
        out[0] = sf::Vertex(from, colour, {0, 3});
        out[1] = sf::Vertex(to, colour, {u, 3});
        return 2;
    }
    lineStrip(out, from, to, width, colour);
    const float h = float(texture.getSize().y);
    // The +n side takes the picture's bottom edge and the -n side its top. On a line running right
    // +n is the upper side on the screen, on one running left the lower, so swapping the ends
    // turns the picture over.
    out[0].texCoords = {0, h};
    out[1].texCoords = {0, 0};
    out[2].texCoords = {u, h};
    out[3].texCoords = {u, 0};
    return 4;
}

// Depends on the helpers returning 2 for a plain line and 4 for a strip; another count would need
// its own case here.
sf::PrimitiveType lineType(std::size_t count) {
    return count == 2 ? sf::Lines : sf::TriangleStrip;
}

} // namespace

void drawThickLine(sf::RenderTarget& target, sf::Vector2f from, sf::Vector2f to, float width,
                   sf::Color colour) {
    sf::Vertex line[4];
    const std::size_t count = thickLine(line, from, to, width, colour);
    target.draw(line, count, lineType(count));
}

void drawThickLine(DrawQueue& queue, sf::Vector2f from, sf::Vector2f to, float width, sf::Color colour) {
    sf::Vertex line[4];
    const std::size_t count = thickLine(line, from, to, width, colour);
    // The queue copies the vertices as it records them, so this local array need not last until
    // the flush.
    queue.add(line, count, lineType(count));
}

void drawTexturedLine(sf::RenderTarget& target, sf::Vector2f from, sf::Vector2f to, float width,
                      sf::Color colour, const sf::Texture& texture, float scale) {
    sf::Vertex line[4];
    const std::size_t count = texturedLine(line, from, to, width, colour, texture, scale);
    target.draw(line, count, lineType(count), sf::RenderStates(&texture));
}

void drawTexturedLine(DrawQueue& queue, sf::Vector2f from, sf::Vector2f to, float width, sf::Color colour,
                      const sf::Texture& texture, float scale) {
    sf::Vertex line[4];
    const std::size_t count = texturedLine(line, from, to, width, colour, texture, scale);
    // Just the texture's address is recorded, so the texture must stay alive and in place until
    // the queue is flushed.
    queue.add(line, count, lineType(count), sf::RenderStates(&texture));
}

void drawFilledCircle(sf::RenderTarget& target, sf::Vector2f centre, float radius, sf::Color fill,
                      float outlineThickness, sf::Color outline) {
    sf::CircleShape circle(radius, circlePoints);
    // A circle shape's local coordinates start at the corner of its bounding box, with the middle
    // at (radius, radius). Making that the origin puts the middle on centre.
    circle.setOrigin(radius, radius);
    circle.setPosition(centre);
    circle.setFillColor(fill);
    circle.setOutlineThickness(outlineThickness);
    circle.setOutlineColor(outline);
    target.draw(circle);
}

void drawRotatedCircleOutline(sf::RenderTarget& target, sf::Vector2f centre, float radius,
                              float outlineThickness, sf::Color outline, float rotation) {
    sf::CircleShape circle(radius, circlePoints);
    circle.setOrigin(radius, radius);
    circle.setPosition(centre);
    // Turns about the origin set above, so the middle stays in place and just the corners move.
    circle.setRotation(rotation);
    circle.setFillColor(sf::Color::Transparent);
    circle.setOutlineThickness(outlineThickness);
    circle.setOutlineColor(outline);
    target.draw(circle);
}

void drawInsetCircleOutline(sf::RenderTarget& target, sf::Vector2f centre, float radius,
                            float outlineThickness, sf::Color outline) {
    // The outline grows outwards from the shape's edge, so the circle is made smaller by the
    // thickness: radius 50 with thickness 4 draws a circle of 46 whose outline reaches out to
    // about 50. The origin has to use this smaller radius too.
    const float inner = radius - outlineThickness;
    sf::CircleShape circle(inner, circlePoints);
    circle.setOrigin(inner, inner);
    circle.setPosition(centre);
    circle.setFillColor(sf::Color::Transparent);
    circle.setOutlineThickness(outlineThickness);
    circle.setOutlineColor(outline);
    target.draw(circle);
}

void drawTriangle(sf::RenderTarget& target, sf::Vector2f position, float rotation, float size, bool flip,
                  sf::Color fill, float outlineThickness) {
    // Negating s mirrors all three points through the origin. With size 10 the tip moves from (0,
    // -10) to (0, 10), and the base from y = 10 to y = -10. The position is halfway between tip
    // and base, so a flipped marker covers the same height.
    const float s = flip ? -size : size;
    sf::ConvexShape triangle(3);
    triangle.setPoint(0, {0, -s});
    triangle.setPoint(1, {-s, s});
    triangle.setPoint(2, {s, s});
    triangle.setPosition(position);
    triangle.setRotation(rotation);
    triangle.setFillColor(fill);
    if (outlineThickness != 0) {
        triangle.setOutlineThickness(outlineThickness);
        triangle.setOutlineColor(sf::Color::Black);
    }
    target.draw(triangle);
}

namespace {

// Bottom left, top left, bottom right, top right: the strip's two triangles share the diagonal
// from top left to bottom right. Listing the corners in a ring instead would not fill the
// rectangle.
void filledRect(sf::Vertex (&strip)[4], sf::Vector2f position, sf::Vector2f size, sf::Color colour) {
    const float x = position.x, y = position.y, w = size.x, h = size.y;
    strip[0] = sf::Vertex({x, y + h}, colour);
    strip[1] = sf::Vertex({x, y}, colour);
    strip[2] = sf::Vertex({x + w, y + h}, colour);
    strip[3] = sf::Vertex({x + w, y}, colour);
}

} // namespace

void drawFilledRect(sf::RenderTarget& target, sf::Vector2f position, sf::Vector2f size, sf::Color colour) {
    sf::Vertex strip[4];
    filledRect(strip, position, size, colour);
    target.draw(strip, 4, sf::TriangleStrip);
}

void drawFilledRect(DrawQueue& queue, sf::Vector2f position, sf::Vector2f size, sf::Color colour) {
    sf::Vertex strip[4];
    filledRect(strip, position, size, colour);
    queue.add(strip, 4, sf::TriangleStrip);
}

void drawRectOutline(sf::RenderTarget& target, sf::Vector2f position, sf::Vector2f size, sf::Color colour) {
    const float x = position.x, y = position.y, w = size.x, h = size.y;
    // A line strip does not close itself, so the first corner is repeated: five vertices for four
    // sides.
    const sf::Vertex loop[5] = {sf::Vertex({x, y + h}, colour), sf::Vertex({x, y}, colour),
                                sf::Vertex({x + w, y}, colour), sf::Vertex({x + w, y + h}, colour),
                                sf::Vertex({x, y + h}, colour)};
    target.draw(loop, 5, sf::LineStrip);
}

sf::View setClipView(sf::RenderTarget& target, const sf::FloatRect& rect) {
    // Copied before the view is replaced, so the caller gets the old view itself and can set it
    // back.
    const sf::View previous = target.getView();
    const sf::Vector2f size(target.getSize());
    sf::View clip(rect);
    // The viewport is given in fractions of the target: in 800 x 600, a rect at (200, 150) of 400
    // x 300 becomes {0.25, 0.25, 0.5, 0.5}. As the view shows that same rect, one unit stays one
    // pixel and coordinates keep their place; a viewport and view of different sizes would scale
    // the drawing.
    clip.setViewport({rect.left / size.x, rect.top / size.y, rect.width / size.x, rect.height / size.y});
    target.setView(clip);
    return previous;
}

sf::Vector2f rotatePoint(sf::Vector2f offset, sf::Vector2f centre, float angle) {
    sf::Transform transform;
    // The rotation, though added last, acts on the offset first, and the move to centre follows.
    // Offset (0, -10) about (100, 100) at 90 degrees turns to (10, 0) and gives (110, 100).
    transform.translate(centre).rotate(angle);
    return transform.transformPoint(offset);
}

namespace {

// A shape without a texture passes, as its plain fill is wanted; a texture fails when either side
// is 0.
bool holdsPixels(const sf::Shape& shape) {
    const sf::Texture* picture = shape.getTexture();
    return !picture || (picture->getSize().x != 0 && picture->getSize().y != 0);
}

} // namespace

void drawPictureShape(sf::RenderTarget& target, const sf::Shape& shape) {
    if (holdsPixels(shape)) {
        target.draw(shape);
    }
}

// The check has to come before recording, because the queue itself does not look at a texture's
// size.
void drawPictureShape(DrawQueue& queue, const sf::Shape& shape) {
    if (holdsPixels(shape)) {
        queue.add(shape);
    }
}
