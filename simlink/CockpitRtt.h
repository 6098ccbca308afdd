#pragma once

// Where the simulator's cockpit displays lie in its shared cockpit texture, and how large it is.

#include <SFML/Graphics/Rect.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Index of each display rectangle; the same order in 3dckpit.dat, customrttcoords.xml and the network.
enum class RttDisplay : int { hud = 0, mfd4, mfd3, mfdleft, mfdright, ded, pfl, rwr, hms };

// Number of display rectangles.
constexpr int rttDisplayCount = 9;

// The nine display rectangles, indexed by RttDisplay.
using RttRects = std::array<sf::IntRect, rttDisplayCount>;

// Largest texture side, and largest rectangle edge, accepted from the simulator's or the user's files;
// double resolution may double what was accepted.
constexpr int maxRttTextureSize = 8192;

// Display key of each rectangle, in RttDisplay order.
extern const std::array<const char*, rttDisplayCount> rttDisplayKeys;

// Reads the texture size and rectangles of the current aircraft's cockpit (class table, vehicle table,
// 3dckpit.dat, user overrides, double resolution) into size and rects, changing only what it finds. A
// rectangle may reach beyond the texture; whoever crops or sends it clips it. False, with nothing
// changed, when a table is missing or the aircraft is not in the class table.
bool getCockpitRttRects(int16_t aircraft, RttRects& rects, int& size);

// The rectangle of a 3dckpit.dat display line (words 10 to 13 are the corners); nothing when the line
// has fewer than 14 words.
std::optional<sf::IntRect> parseRttRectLine(const std::string& line);

// Word 1 of a "rttTarget" line as an integer; nothing when the line has fewer than 2 words.
std::optional<int> parseRttSizeLine(const std::string& line);

// Whether rect lies inside a square texture of side size (empty rectangles included).
bool rttRectFits(const sf::IntRect& rect, int size);

// The part of rect inside a square texture of side size; an empty rectangle when none of it is, or when
// rect has a negative side.
sf::IntRect clipRttRect(const sf::IntRect& rect, int size);
