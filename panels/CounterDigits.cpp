/*
 * Draws a count digit by digit, stepping one rectangle leftwards and cutting each digit from a
 * vertical strip.
 */
#include "panels/CounterDigits.h"

#include "runtime/KIVOWindow.h"

namespace {

constexpr int digitWidth = 16;
constexpr int digitHeight = 27;

int largestCount() {
    int largest = 1;
    for (int i = 0; i < counterDigits; ++i) {
        largest *= 10;
    }
    return largest - 1;
}

} // namespace

void drawCounter(KIVOWindow& target, sf::RectangleShape& digit, int count, sf::Vector2f rightmost) {
    int shown = count < 0 ? 0 : (count > largestCount() ? largestCount() : count);
    sf::Vector2f place = rightmost;
    // The body runs before the test, so 0 still draws one digit; 42 draws 2, then 4.
    do {
        digit.setTextureRect({0, digitHeight * (shown % 10), digitWidth, digitHeight});
        digit.setPosition(place);
        target.draw(digit);
        place.x -= digit.getSize().x;
        shown /= 10;
    } while (shown != 0);
}
