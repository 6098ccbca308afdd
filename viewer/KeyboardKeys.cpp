#include "viewer/KeyboardKeys.h"

#include <algorithm>

namespace {

constexpr int keyStep = 45;
constexpr int keyWidth = 42;
constexpr int keyHeight = 45;

// A run of equal keys side by side, as drawn on the picture.
struct KeyRun {
    int count;
    int x;
    int y;
    int w;
    int h;
};

// In key-index order, in picture pixels.
constexpr KeyRun keyRuns[] = {
    {1, 2, 1, keyWidth, keyHeight},      // Esc
    {4, 91, 1, keyWidth, keyHeight},     // F1 to F4
    {4, 292, 1, keyWidth, keyHeight},    // F5 to F8
    {4, 494, 1, keyWidth, keyHeight},    // F9 to F12
    {3, 888, 1, keyWidth, keyHeight},    // Print Screen, Scroll Lock, Pause
    {13, 1, 93, keyWidth, keyHeight},    // grave accent to equals
    {12, 69, 143, keyWidth, keyHeight},  // Q to right bracket
    {12, 81, 193, keyWidth, keyHeight},  // A to backslash
    {10, 114, 243, keyWidth, keyHeight}, // Z to slash
    {3, 692, 93, keyWidth, keyHeight},   // Insert, Home, Page Up
    {3, 692, 143, keyWidth, keyHeight},  // Delete, End, Page Down
    {1, 736, 243, keyWidth, keyHeight},  // arrow up
    {3, 692, 293, keyWidth, keyHeight},  // arrows left, down, right
    {3, 888, 93, keyWidth, keyHeight},   // keypad divide, multiply, minus
    {3, 843, 143, keyWidth, keyHeight},  // keypad 7 to 9
    {3, 843, 193, keyWidth, keyHeight},  // keypad 4 to 6
    {3, 843, 243, keyWidth, keyHeight},  // keypad 1 to 3
    {1, 933, 293, keyWidth, keyHeight},  // keypad decimal point
    {1, 586, 93, 86, keyHeight},         // Backspace
    {1, 1, 143, 64, keyHeight},          // Tab
    {1, 1, 193, 78, keyHeight},          // Caps Lock
    {1, 206, 293, 260, keyHeight},       // Space
    {1, 843, 293, 86, keyHeight},        // keypad 0
    {1, 978, 243, keyWidth, 93},         // keypad Enter
    {1, 978, 143, keyWidth, 93},         // keypad plus
    {1, 618, 143, 53, 93},               // Enter
};

// Left and right key of Shift, Ctrl and Alt, in picture pixels.
constexpr KeyRect modifierKeys[3][2] = {
    {{1, 243, 65, 44}, {562, 243, 109, 44}},
    {{1, 293, 77, 44}, {625, 293, 46, 44}},
    {{126, 293, 77, 44}, {469, 293, 48, 44}},
};

bool holds(int start, int length, int value) {
    return value >= std::min(start, start + length) && value < std::max(start, start + length);
}

} // namespace

void buildKeyboardKeys(std::vector<KeyboardKey>& keys) {
    for (const KeyRun& run : keyRuns) {
        for (int k = 0; k < run.count; ++k) {
            KeyboardKey key;
            key.index = static_cast<int>(keys.size());
            key.x = run.x + keyStep * k + keyboardPictureRect.x;
            key.y = run.y + keyboardPictureRect.y;
            key.w = run.w;
            key.h = run.h;
            keys.push_back(std::move(key));
        }
    }
}

int keyAtPoint(const std::vector<KeyboardKey>& keys, int x, int y) {
    for (const KeyboardKey& key : keys) {
        if (holds(key.x, key.w, x) && holds(key.y, key.h, y)) {
            return key.index;
        }
    }
    return -1;
}

std::vector<KeyRect> modifierKeyRects(int mask) {
    std::vector<KeyRect> rects;
    if (mask < 1 || mask > 7) {
        return rects;
    }
    for (int bit = 0; bit < 3; ++bit) {
        if ((mask & (1 << bit)) == 0) {
            continue;
        }
        for (KeyRect rect : modifierKeys[bit]) {
            rect.x += keyboardPictureRect.x;
            rect.y += keyboardPictureRect.y;
            rects.push_back(rect);
        }
    }
    return rects;
}
