/*
 * Checks the viewer's geometry and colour rules without opening a window. The key tests get a
 * freshly built list from keyboard() and run it against literal window pixels, so a moved key can
 * fail the placement, lookup and tail tests together. The remaining tests build their own shapes
 * and bindings. No state is shared, so the tests may run in any order.
 */
#include "viewer/KeyDetails.h"
#include "viewer/KeyboardKeys.h"
#include "viewer/RoundedRectangleShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<KeyboardKey> keyboard() {
    std::vector<KeyboardKey> keys;
    buildKeyboardKeys(keys);
    return keys;
}

TEST(Keyboard, KeysLieAtTheirPlaceOnThePicture) {
    const std::vector<KeyboardKey> keys = keyboard();
    // Stops the test here on a wrong count, because rect below indexes as far as key 93.
    ASSERT_EQ(keys.size(), 94u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].index, static_cast<int>(i));
        EXPECT_TRUE(keys[i].bindings.empty());
        // inside the 1024 x 341 picture at (10, 30)
        EXPECT_GE(keys[i].x, 10);
        EXPECT_GE(keys[i].y, 30);
        // The far edge is one past the last pixel, so equality is allowed: 10 + 1024 = 1034 across
        // and 30 + 341 = 371 down.
        EXPECT_LE(keys[i].x + keys[i].w, 1034) << i;
        EXPECT_LE(keys[i].y + keys[i].h, 371) << i;
    }
    const auto rect = [&](int i) {
        const KeyboardKey& k = keys[static_cast<std::size_t>(i)];
        return std::vector<int>{k.x, k.y, k.w, k.h};
    };
    EXPECT_EQ(rect(0), (std::vector<int>{12, 31, 42, 45}));
    EXPECT_EQ(rect(12), (std::vector<int>{504 + 135, 31, 42, 45}));
    EXPECT_EQ(rect(28), (std::vector<int>{11 + 540, 123, 42, 45}));
    EXPECT_EQ(rect(62), (std::vector<int>{124 + 405, 273, 42, 45}));
    EXPECT_EQ(rect(69), (std::vector<int>{746, 273, 42, 45}));
    EXPECT_EQ(rect(89), (std::vector<int>{216, 323, 260, 45}));
    EXPECT_EQ(rect(93), (std::vector<int>{628, 173, 53, 93}));
}

// A key owns its left and top edges but not its right and bottom ones. Key 0 at (12, 31), 42 x 45,
// covers x 12 to 53 and y 31 to 75, so (53, 75) hits it while (54, 31) and (53, 76) give -1.
TEST(Keyboard, KeyAtPointIsHalfOpenOnEachAxis) {
    const std::vector<KeyboardKey> keys = keyboard();
    struct Case {
        int x, y, key;
    };
    const std::vector<Case> cases = {
        {12, 31, 0},     {11, 31, -1},   {54, 31, -1},    {53, 75, 0},     {53, 76, -1},    {12, 30, -1},
        {630, 250, 93},  {990, 280, 91}, {990, 266, -1},  {990, 265, 92},  {990, 273, 91},  {0, 0, -1},
        {1033, 370, -1}, {55, 31, -1},   {1029, 365, 91}, {1030, 365, -1}, {1029, 366, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyAtPoint(keys, c.x, c.y), c.key) << c.x << ", " << c.y;
    }
    // a rectangle of negative size spans the same pixels as its positive twin
    std::vector<KeyboardKey> flipped = {KeyboardKey{0, 50, 50, -10, -10, {}}};
    EXPECT_EQ(keyAtPoint(flipped, 40, 40), 0);
    EXPECT_EQ(keyAtPoint(flipped, 50, 45), -1);
}

// Each of the three mask bits yields two rectangles, so 3 gives four and 7 gives six. A mask
// outside 1 to 7 gives none: 9 is refused whole, not cut down to its low bit.
TEST(Keyboard, ModifierKeysOfAMask) {
    EXPECT_EQ(modifierKeyRects(3).size(), 4u);
    EXPECT_EQ(modifierKeyRects(7).size(), 6u);
    for (int mask : {0, -1, 8, 9}) {
        EXPECT_TRUE(modifierKeyRects(mask).empty()) << mask;
    }
    const std::vector<KeyRect> alt = modifierKeyRects(4);
    ASSERT_EQ(alt.size(), 2u);
    EXPECT_EQ(alt[0].x, 136);
    EXPECT_EQ(alt[1].x, 479);
    EXPECT_EQ(alt[1].y, 323);
}

// Four points a corner make 16, running from the top-right corner over top-left and bottom-left to
// bottom-right. With radius 4 on a 40 x 20 shape the first arc goes from (40, 4) to (36, 0). Index
// 16 is past the end and gives the origin.
TEST(RoundedRectangle, PointsRunRoundTheCornersAndNeverDivideByZero) {
    const RoundedRectangleShape shape(40, 20, 4, 4);
    ASSERT_EQ(shape.getPointCount(), 16u);
    const auto near = [](ShapePoint p, float x, float y) {
        return std::fabs(p.x - x) < 1e-4 && std::fabs(p.y - y) < 1e-4;
    };
    EXPECT_TRUE(near(shape.getPoint(0), 40, 4)); // right end of the top-right corner
    EXPECT_TRUE(near(shape.getPoint(3), 36, 0));
    EXPECT_TRUE(near(shape.getPoint(4), 4, 0));
    EXPECT_TRUE(near(shape.getPoint(7), 0, 4));
    EXPECT_TRUE(near(shape.getPoint(11), 4, 20));
    EXPECT_TRUE(near(shape.getPoint(15), 40, 16));
    EXPECT_TRUE(near(shape.getPoint(16), 0, 0));
    // One point a corner leaves no angle between first and last point to divide up, so this is
    // where NaN or infinity could appear.
    const RoundedRectangleShape square(40, 20, 4, 1);
    ASSERT_EQ(square.getPointCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const ShapePoint p = square.getPoint(i);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
    }
    EXPECT_TRUE(near(square.getPoint(0), 40, 0));
    EXPECT_TRUE(near(square.getPoint(2), 0, 20));
    EXPECT_EQ(RoundedRectangleShape(40, 20, 4, 0).getPointCount(), 0u);
}

// Rows are 24 pixels apart, with up to one modifier at x 20 and two or more at x 584. A
// combination sits four rows lower: modifiers 1 moves from y 420 to 516. Values outside 0 to 7,
// such as 8 and -1, take the row of 0.
TEST(KeyDetails, RowsByModifiersAndCombination) {
    struct Case {
        int modifiers;
        bool combo;
        int x, y;
        Rgb text;
        DetailsRow::Background background;
    };
    using B = DetailsRow::Background;
    const Rgb white{255, 255, 255}, green{0, 255, 0}, blue{0, 100, 255}, red{255, 0, 0};
    const std::vector<Case> cases = {
        {0, false, 20, 396, white, B::None},  {1, false, 20, 420, green, B::None},
        {2, false, 20, 444, blue, B::None},   {4, false, 20, 468, red, B::None},
        {3, false, 584, 396, green, B::Blue}, {5, false, 584, 420, green, B::Red},
        {6, false, 584, 444, red, B::Blue},   {7, false, 584, 468, green, B::BlueAndRed},
        {8, false, 20, 396, white, B::None},  {-1, false, 20, 396, white, B::None},
        {1, true, 20, 516, green, B::None},   {7, true, 584, 564, green, B::BlueAndRed},
    };
    for (const Case& c : cases) {
        KeyBinding binding;
        binding.modifiers = c.modifiers;
        binding.combo = c.combo;
        const DetailsRow row = detailsRowFor(binding);
        EXPECT_EQ(row.x, c.x) << c.modifiers << c.combo;
        EXPECT_EQ(row.y, c.y) << c.modifiers << c.combo;
        EXPECT_EQ(row.text, c.text) << c.modifiers << c.combo;
        EXPECT_EQ(row.background, c.background) << c.modifiers << c.combo;
    }
}

TEST(KeyDetails, TheTailLeansLeftOnlyForKeysNearTheRightEdge) {
    const std::vector<KeyboardKey> keys = keyboard();
    for (const KeyboardKey& key : keys) {
        const DetailsTail tail = detailsTailFor(key, 1044);
        // The limit is the width passed in less 70: 1044 - 70 = 974. A key at exactly 974 still
        // gets 50.
        const bool nearEdge = key.x > 974;
        EXPECT_EQ(tail.d, nearEdge ? -50 : 50) << key.index;
        EXPECT_EQ(tail.cx, key.x + key.w / 2);
        EXPECT_EQ(tail.cy, key.y + key.h / 2);
    }
    // Pause, keypad minus, keypad plus and keypad Enter
    for (int index : {15, 75, 91, 92}) {
        EXPECT_EQ(detailsTailFor(keys[static_cast<std::size_t>(index)], 1044).d, -50) << index;
    }
    EXPECT_EQ(detailsTailFor(keys[85], 1044).d, 50);
}

} // namespace
