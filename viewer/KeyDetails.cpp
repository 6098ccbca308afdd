/*
 * Works out the details panel's layout from the binding or key passed in, keeping no state and
 * drawing nothing. The combination flag picks the block, and the modifiers pick column, line and
 * colours.
 */
#include "viewer/KeyDetails.h"

namespace {

constexpr Rgb white{255, 255, 255};
constexpr Rgb green{0, 255, 0};
constexpr Rgb blue{0, 100, 255};
constexpr Rgb red{255, 0, 0};

constexpr int leftColumn = 20;
constexpr int rightColumn = 584;
constexpr int lineStep = 24;

} // namespace

DetailsRow detailsRowFor(const KeyBinding& binding) {
    DetailsRow row;
    // The blocks start 96 pixels apart, exactly four lines of 24, so they never overlap.
    row.y = binding.combo ? 492 : 396;
    const auto place = [&](int x, int line, Rgb text, DetailsRow::Background background) {
        row.x = x;
        // Adds to the block's start, so it may run only once per row: a combination with modifiers
        // 6 lands at 492 + 2 * 24 = 540.
        row.y += line * lineStep;
        row.text = text;
        row.background = background;
    };
    using Background = DetailsRow::Background;
    switch (binding.modifiers) {
    case 1:
        place(leftColumn, 1, green, Background::None);
        break;
    case 2:
        place(leftColumn, 2, blue, Background::None);
        break;
    case 4:
        place(leftColumn, 3, red, Background::None);
        break;
    case 3:
        place(rightColumn, 0, green, Background::Blue);
        break;
    case 5:
        place(rightColumn, 1, green, Background::Red);
        break;
    case 6:
        place(rightColumn, 2, red, Background::Blue);
        break;
    case 7:
        place(rightColumn, 3, green, Background::BlueAndRed);
        break;
    default:
        place(leftColumn, 0, white, Background::None);
        break;
    }
    return row;
}

DetailsTail detailsTailFor(const KeyboardKey& key, int targetWidth) {
    // With a target 1044 wide, a key at x 974 still leans right (974 + 70 = 1044), one at 975
    // leans left.
    return {key.x + key.w / 2, key.y + key.h / 2, key.x + 70 <= targetWidth ? 50 : -50};
}

bool isConflicting(const std::vector<KeyBinding>& conflicts, const KeyBinding& binding) {
    return findSameBinding(conflicts, binding) != conflicts.size();
}
