#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>

class DrawQueue;

// Immediate-mode drawing for gauges: each call builds its shape on the stack, draws it once with default
// render states and keeps nothing, so any thread that owns the target may call them; the overloads taking a
// DrawQueue record the same draws into it instead. Angles are degrees, clockwise on the screen.

// A line of the given width centred on from-to: a plain line when width is exactly 1, else a filled strip.
void drawThickLine(sf::RenderTarget& target, sf::Vector2f from, sf::Vector2f to, float width,
                   sf::Color colour);
void drawThickLine(DrawQueue& queue, sf::Vector2f from, sf::Vector2f to, float width, sf::Color colour);

// drawThickLine with a picture repeated along the line every texture width x scale pixels; the picture
// must be loaded with repetition on. A line of width 1 samples the picture's row 3.
void drawTexturedLine(sf::RenderTarget& target, sf::Vector2f from, sf::Vector2f to, float width,
                      sf::Color colour, const sf::Texture& texture, float scale);
void drawTexturedLine(DrawQueue& queue, sf::Vector2f from, sf::Vector2f to, float width, sf::Color colour,
                      const sf::Texture& texture, float scale);

// A filled 30-point circle centred on centre, its outline outside the radius.
void drawFilledCircle(sf::RenderTarget& target, sf::Vector2f centre, float radius, sf::Color fill,
                      float outlineThickness, sf::Color outline);

// The outline of a 30-point circle, its corners turned by rotation about the centre.
void drawRotatedCircleOutline(sf::RenderTarget& target, sf::Vector2f centre, float radius,
                              float outlineThickness, sf::Color outline, float rotation);

// The outline of a 30-point circle drawn inside radius: its outer edge lies on radius.
void drawInsetCircleOutline(sf::RenderTarget& target, sf::Vector2f centre, float radius,
                            float outlineThickness, sf::Color outline);

// A triangle marker (0, -s), (-s, s), (s, s) placed by its local origin and turned about it; flip points it
// down. A thickness other than 0 gives it a black outline.
void drawTriangle(sf::RenderTarget& target, sf::Vector2f position, float rotation, float size, bool flip,
                  sf::Color fill, float outlineThickness);

// A filled axis-aligned rectangle.
void drawFilledRect(sf::RenderTarget& target, sf::Vector2f position, sf::Vector2f size, sf::Color colour);
void drawFilledRect(DrawQueue& queue, sf::Vector2f position, sf::Vector2f size, sf::Color colour);

// The closed one-pixel outline of an axis-aligned rectangle.
void drawRectOutline(sf::RenderTarget& target, sf::Vector2f position, sf::Vector2f size, sf::Color colour);

// Restricts drawing to rect (target pixels) while keeping target coordinates; returns the view to set back.
sf::View setClipView(sf::RenderTarget& target, const sf::FloatRect& rect);

// centre + offset turned by angle.
sf::Vector2f rotatePoint(sf::Vector2f offset, sf::Vector2f centre, float angle);

// Draws shape unless it is textured with a picture that holds no pixels (one that did not load), which
// would cover everything under it with its fill colour.
void drawPictureShape(sf::RenderTarget& target, const sf::Shape& shape);
void drawPictureShape(DrawQueue& queue, const sf::Shape& shape);
