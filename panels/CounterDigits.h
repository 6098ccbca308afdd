#pragma once

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

class KIVOWindow;

// The countermeasure counters' digits, cut from the shared digit atlas "CMDS_NUM".

// How many digits a counter window holds; a larger count shows as the largest it can.
inline constexpr int counterDigits = 3;

// Draws count right to left with digit, a rectangle carrying the digit atlas and sized to one digit, its
// rightmost digit at rightmost: no leading zeros, a negative count as 0, never more than counterDigits.
void drawCounter(KIVOWindow& target, sf::RectangleShape& digit, int count, sf::Vector2f rightmost);
