#pragma once

// Where the details panel shows a key's bindings: one 440 x 22 row per binding on a grid of two blocks
// (plain bindings, combinations), two columns and four lines, placed and coloured by the modifiers; and
// the tail that joins the panel to the key.

#include "viewer/KeyBindings.h"

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// One binding's row.
struct DetailsRow {
    enum class Background { None, Blue, Red, BlueAndRed };

    int x = 20;
    int y = 396;
    Rgb text{255, 255, 255};
    Background background = Background::None; // any background is outlined in the text colour
};

constexpr int detailsRowWidth = 440;
constexpr int detailsRowHeight = 22;

// The row of a binding by its modifiers and combination flag.
DetailsRow detailsRowFor(const KeyBinding& binding);

// The panel's tail: from the key's centre (cx, cy) down to the panel, leaning d pixels sideways, to the
// left for keys too close to the right edge of a target that wide.
struct DetailsTail {
    int cx = 0;
    int cy = 0;
    int d = 50;
};
DetailsTail detailsTailFor(const KeyboardKey& key, int targetWidth);

// True when the binding takes part in a conflict: the conflict list holds one with its callback,
// modifiers and combination flag.
bool isConflicting(const std::vector<KeyBinding>& conflicts, const KeyBinding& binding);
