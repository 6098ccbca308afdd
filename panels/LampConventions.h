#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>

class KIVOWindow;
struct FlightDataRecord;

// The rules every lamp and threat-warning panel shares: the simulator's lamp test, the frame-counted
// blinking, the layout's variant and angle, and drawing one atlas cell over a lamp's dark picture.

// Whether the lamp words hold one of the fixed patterns the simulator's lamp test puts into them.
bool isLampTest(const FlightDataRecord& record);
// The lamp test on the current flight-data record.
bool isLampTest();

// One frame of the marker beacon's blinking: with blinkBits 0x1 (4 lit, 6 dark) or else 0x2 (2 lit, 3 dark,
// 6 lit, 1 dark) it advances counter and tells whether the lamp shows in this frame; without either bit the
// lamp shows steadily and counter keeps its value, so a later blink resumes where it stopped.
bool markerBeaconBlink(int& counter, std::uint32_t blinkBits);

// One counted frame of the panels' blink accumulator (by default 2 frames lit, 4 dark): adds 1 to sum,
// tells whether the lamp shows in this frame (sum below shownBelow), and sets sum back to 0 once it reaches
// period. Call it only in frames in which the lamp is lit and its blink bit is set.
bool blinkAccumulator(float& sum, float shownBelow = 3, float period = 6);

// Whether the layout type of section is exactly variant; the comparison is case-sensitive.
bool isLayoutVariant(const std::string& section, const std::string& variant);
// The layout angle of section in degrees: 0 when it is absent, empty or not a finite number.
float layoutAngle(const std::string& section);

// Draws cell of atlas into target as a rectangle of size at position, turned by angle degrees about its
// top-left corner, with the default render states so the cell shows exactly as the atlas holds it.
void drawLampCell(KIVOWindow& target, const sf::Texture& atlas, sf::IntRect cell, sf::Vector2f position,
                  sf::Vector2f size, float angle = 0);
