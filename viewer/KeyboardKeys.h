#pragma once

// Where the keys lie on the keyboard picture, in window pixels: the picture is drawn at (10, 30).

#include "viewer/KeyBindings.h"

#include <vector>

// A rectangle in window pixels.
struct KeyRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Where the keyboard picture lies in the window, and its size.
constexpr KeyRect keyboardPictureRect{10, 30, 1024, 341};

// Appends the 94 keys in index order with their rectangles and empty binding lists.
void buildKeyboardKeys(std::vector<KeyboardKey>& keys);

// The index of the first key whose rectangle holds the point (each axis half-open), -1 for none.
int keyAtPoint(const std::vector<KeyboardKey>& keys, int x, int y);

// The Shift, Ctrl and Alt keys of a modifier mask from 1 to 7, left and right key of each set bit in that
// order; none for any other mask.
std::vector<KeyRect> modifierKeyRects(int mask);
