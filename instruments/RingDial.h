#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// The "digital" look of the round engine instruments, drawn from shapes on the frame thread: a dark-green arc
// of 0.7 of a turn from 234 degrees clockwise, the value's arc and pointer over it, a boxed three-digit
// number and a boxed label. Numbers, labels, the pointer and limit marks show only while the aircraft has
// power (bit 0 of the record's powerBits).

// The dial in the square of side size at position; fraction 1 fills the arc and nothing is clamped. The
// number is fraction x factor, times 10 for "FTIT" and 1000 for "HYD A" and "HYD B".
void drawRingDial(sf::RenderTarget& target, float size, sf::Vector2f position, float fraction, float factor,
                  std::string label, sf::Color colour);

// A fixed limit mark of width pixels across the band of the dial drawn with the same size and position, at
// fraction of its scale.
void drawRingDialPointer(sf::RenderTarget& target, float size, sf::Vector2f position, float fraction,
                         float width, sf::Color colour);

// A single-precision product of a reading, such as FTIT x 100, as the whole number printed for it: truncated
// toward zero, except that a product a hair below a whole number counts as that number; no number gives 0.
int wholeReading(float product);

// The number drawRingDial prints for fraction, factor and label.
int ringDialNumber(float fraction, float factor, const std::string& label);
