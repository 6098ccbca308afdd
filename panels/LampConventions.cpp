/*
 * Small helpers the lamp panels call while loading and drawing. The blink counters live in the
 * caller, so each lamp keeps its own phase, and a blink function should run once per drawn frame
 * because a counted call advances it.
 */
#include "panels/LampConventions.h"

#include "foundation/ConfigDocument.h"
#include "runtime/KIVOWindow.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cmath>
#include <cstdlib>

bool isLampTest(const FlightDataRecord& record) {
    return record.lightBits == 0xBFFFFFEF || record.lightBits2 == 0xFFFFF03F ||
           record.lightBits2 == 0xFFFF0000 || record.lightBits3 == 0x1047EFFF ||
           record.lightBits3 == 0x1147EFFF;
}

bool isLampTest() {
    return isLampTest(flightData);
}

bool markerBeaconBlink(int& counter, std::uint32_t blinkBits) {
    if (blinkBits & 0x1) {
        ++counter;
        // Counts 1 to 4 show; 5 to 9 and the frame that wraps at 10 are dark.
        if (counter >= 10) {
            counter = 0;
            return false;
        }
        return counter < 5;
    }
    if (blinkBits & 0x2) {
        ++counter;
        if (counter >= 12) {
            counter = 0;
            return false;
        }
        return counter < 3 || counter >= 6;
    }
    return true;
}

bool blinkAccumulator(float& sum, float shownBelow, float period) {
    sum += 1;
    // Judged before the reset, so the frame that reaches period is still dark: by default sums 1
    // and 2 show, 3 to 6 do not.
    const bool shown = sum < shownBelow;
    if (sum >= period) {
        sum = 0;
    }
    return shown;
}

bool isLayoutVariant(const std::string& section, const std::string& variant) {
    const auto held = layoutDocument.lock();
    return layoutDocument.getValue(section, "type") == variant;
}

float layoutAngle(const std::string& section) {
    const auto held = layoutDocument.lock();
    const std::string text = layoutDocument.getValue(section, "angle");
    const float value = std::strtof(text.c_str(), nullptr);
    // strtof yields 0 for text without a number but accepts "inf" and "nan", which would spoil a
    // rotation.
    return std::isfinite(value) ? value : 0;
}

void drawLampCell(KIVOWindow& target, const sf::Texture& atlas, sf::IntRect cell, sf::Vector2f position,
                  sf::Vector2f size, float angle) {
    sf::RectangleShape lamp(size);
    lamp.setTexture(&atlas);
    lamp.setTextureRect(cell);
    lamp.setPosition(position);
    lamp.setRotation(angle);
    target.draw(lamp);
}
