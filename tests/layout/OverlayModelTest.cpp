/*
 * Checks how an overlay editor's model turns pointer, key, wheel and close input into gauge
 * changes and returned actions. A test makes fake gauges as locals, hands them to build and sends
 * inputs through the fixture's helpers. These meet in send, which stores the pointer before the
 * model runs, because the model's hit test reads it back. Hovering selects a gauge, so it has to
 * come before a press, key or wheel turn meant for one. The last tests need no model and check the
 * menu's place and rows, the clear colour and the choice of monitor.
 */
#include "FakeOverlayItem.h"

#include "ui/layout/OverlayModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

const sf::Vector2u windowSize(400, 300);

// The model over fake gauges on window "MAIN" of 400 x 300, with the pointer where the last input put it.
class OverlayModelTest : public ::testing::Test {
protected:
    // Replaces any earlier model, so a reference from a previous call is dead. The list holds bare
    // pointers, so the test must keep its gauges alive while it sends inputs.
    OverlayModel& build(std::vector<FakeOverlayItem*> items, bool fullscreen = false, bool border = true) {
        std::vector<OverlayItem*> list;
        for (FakeOverlayItem* item : items) {
            if (item->loadPreview("MAIN")) {
                list.push_back(item);
            }
        }
        // The hit test reads the fixture's pointer, so that member must be set before the model
        // asks. The downcast holds because the list is filled from FakeOverlayItem pointers alone.
        model.emplace(list, fullscreen, border, [this](OverlayItem& item) {
            return static_cast<FakeOverlayItem&>(item).contains(pointer);
        });
        return *model;
    }

    OverlayAction send(OverlayInput input) {
        // Has to precede handle; set afterwards, a hover would be judged at the previous position.
        pointer = input.pointer;
        input.windowSize = windowSize;
        return model->handle(input);
    }
    OverlayAction at(OverlayInput::Kind kind, sf::Vector2i p) {
        OverlayInput input;
        input.kind = kind;
        input.pointer = p;
        return send(input);
    }
    OverlayAction key(sf::Keyboard::Key code) {
        OverlayInput input;
        input.kind = OverlayInput::KeyPressed;
        input.key = code;
        input.pointer = pointer;
        return send(input);
    }
    OverlayAction wheel(float delta, bool control = false, bool shift = false) {
        OverlayInput input;
        input.kind = OverlayInput::Wheel;
        input.wheelDelta = delta;
        input.leftControl = control;
        input.leftShift = shift;
        input.pointer = pointer;
        return send(input);
    }
    // hovers p, which selects what lies there
    void hover(sf::Vector2i p) { at(OverlayInput::PointerMoved, p); }

    sf::Vector2i pointer;
    std::optional<OverlayModel> model;
};

// A drag moves by the whole grid steps that fit between the present and the wanted position. With
// step 10, pointer 30 wants 30 - 7 = 23, ten away from 13, and moves; pointer 29 wants 22, only
// nine away, and stays.
TEST_F(OverlayModelTest, DragMovesInWholeGridStepsFromWhereTheGaugeStands) {
    struct Case {
        int gridStep;
        float startX;
        int pointerX; // pressed at 20; the gauge's offset is then 13 - 20
        float expectedX;
    };
    // In the last row pointer 27 wants 27 - 7 = 20. That is 6.5 from 13.5, so six steps of one
    // pixel fit and the gauge ends at 19.5.
    const Case cases[] = {
        {10, 13, 30, 23}, {10, 13, 40, 33}, {10, 13, 29, 13}, {10, 13, 11, 13},      {10, 13, 10, 3},
        {10, 13, 0, -7},  {1, 13, 27, 20},  {1, 13, 19, 12},  {1, 13.5f, 27, 19.5f}, // the offset is from the
                                                                                     // whole pixel, the step
                                                                                     // keeps the fraction
    };
    for (const Case& c : cases) {
        FakeOverlayItem gauge("A", {c.startX, 13}, {50, 50});
        build({&gauge});
        // A new model has the grid on with step 10; hiding it brings the step down to one pixel.
        if (c.gridStep == 1) {
            model->applyMenuItem("Hide grid");
        }
        hover({20, 20});
        ASSERT_EQ(model->selected(), &gauge);
        at(OverlayInput::LeftPressed, {20, 20});
        at(OverlayInput::PointerMoved, {c.pointerX, 20});
        EXPECT_FLOAT_EQ(gauge.position.x, c.expectedX) << "step " << c.gridStep << " to " << c.pointerX;
        EXPECT_FLOAT_EQ(gauge.position.y, 13);
        at(OverlayInput::LeftReleased, {c.pointerX, 20});
        EXPECT_FALSE(model->gaugeDrag());
    }
}

// The window moves by what the desktop pointer moved since the press: from 500, 400 to 540, 410 is
// 40, 10, so 300, 200 becomes 340, 210. Coordinates relative to the window would shift as the
// window itself moves.
TEST_F(OverlayModelTest, WindowDragFollowsTheDesktopPointerUnlessFullscreenOrRotating) {
    for (const auto& [fullscreen, rotating, moves] :
         {std::tuple{false, false, true}, std::tuple{true, false, false}, std::tuple{false, true, false}}) {
        FakeOverlayItem gauge("A", {200, 200}, {50, 50});
        build({&gauge}, fullscreen);
        // Applied before a hover, so no gauge is selected; the mode alone holds the window still.
        if (rotating) {
            model->applyMenuItem("Rotate");
        }
        hover({10, 10});
        OverlayInput press;
        press.kind = OverlayInput::LeftPressed;
        press.pointer = {10, 10};
        press.desktopPointer = {500, 400};
        press.windowPosition = {300, 200};
        send(press);
        OverlayInput move;
        move.kind = OverlayInput::PointerMoved;
        move.pointer = {50, 20};
        move.desktopPointer = {540, 410};
        const OverlayAction action = send(move);
        EXPECT_EQ(action.kind == OverlayAction::MoveWindow, moves) << fullscreen << rotating;
        if (moves) {
            EXPECT_EQ(action.windowPosition, sf::Vector2i(340, 210));
        }
    }
}

// The pointer goes 60 pixels each way, six grid steps, so the gauge stays because of the mode and
// not because the move was too short.
TEST_F(OverlayModelTest, RotateModeNeitherDragsTheGaugeNorTheWindow) {
    FakeOverlayItem gauge("A", {10, 10}, {50, 50});
    gauge.rotatable = true;
    build({&gauge});
    model->applyMenuItem("Rotate");
    hover({20, 20});
    at(OverlayInput::LeftPressed, {20, 20});
    at(OverlayInput::PointerMoved, {80, 80});
    EXPECT_FALSE(model->gaugeDrag());
    EXPECT_FALSE(model->windowDrag());
    EXPECT_EQ(gauge.position, sf::Vector2f(10, 10));
}

// Without a modifier the delta is added to the width and the height keeps the old ratio: 200 x 100
// with delta 1 gives 201 and 201 * 100 / 200 = 100.5. In rotate mode the delta goes to the angle
// and the size stays.
TEST_F(OverlayModelTest, WheelResizesOrTurnsTheSelectedGauge) {
    struct Case {
        const char* what;
        bool rotate;
        bool control;
        bool shift;
        float delta;
        sf::Vector2f size;
        sf::Vector2f expectedSize;
        float expectedAngle;
    };
    // The last rows hold the limits. 3 x 3 with delta -5 would reach -2, so both sides stop at 1.
    // A width of 0 has no ratio, so the height takes the delta itself, 50 + 1 = 51.
    const Case cases[] = {
        {"alone keeps the ratio", false, false, false, 1, {200, 100}, {201, 100.5f}, 0},
        {"alone down", false, false, false, -2, {200, 100}, {198, 99}, 0},
        {"left Control: width", false, true, false, 1, {200, 100}, {201, 100}, 0},
        {"left Shift: height", false, false, true, 1, {200, 100}, {200, 101}, 0},
        {"Control wins over Shift", false, true, true, 1, {200, 100}, {201, 100}, 0},
        {"rotate mode turns", true, false, false, 3, {200, 100}, {200, 100}, 3},
        {"rotate mode ignores Control", true, true, false, -1, {200, 100}, {200, 100}, -1},
        {"never below one pixel", false, false, false, -5, {3, 3}, {1, 1}, 0},
        {"Shift never below one pixel", false, false, true, -5, {200, 3}, {200, 1}, 0},
        {"zero width divides by nothing", false, false, false, 1, {0, 50}, {1, 51}, 0},
    };
    for (const Case& c : cases) {
        FakeOverlayItem gauge("A", {0, 0}, c.size);
        gauge.rotatable = true;
        build({&gauge});
        if (c.rotate) {
            model->applyMenuItem("Rotate");
        }
        // a zero-width gauge cannot be hovered; it was selected while it still had a width
        gauge.size = {50, 50};
        hover({1, 1});
        gauge.size = c.size;
        ASSERT_EQ(model->selected(), &gauge) << c.what;
        wheel(c.delta, c.control, c.shift);
        EXPECT_FLOAT_EQ(gauge.size.x, c.expectedSize.x) << c.what;
        EXPECT_FLOAT_EQ(gauge.size.y, c.expectedSize.y) << c.what;
        EXPECT_FLOAT_EQ(gauge.angle, c.expectedAngle) << c.what;
    }
}

// The first Up comes before a hover and finds no gauge. Later, two Ups and a Down take y from 10
// to 9, a Left and two Rights take x to 11, and A does nothing. The grid is on, yet keys move by
// single pixels.
TEST_F(OverlayModelTest, ArrowKeysMoveTheSelectedGaugeByOnePixelAndNothingWithoutOne) {
    FakeOverlayItem gauge("A", {10, 10}, {50, 50});
    build({&gauge});
    key(sf::Keyboard::Up);
    EXPECT_EQ(gauge.position, sf::Vector2f(10, 10));
    hover({20, 20});
    for (auto code : {sf::Keyboard::Up, sf::Keyboard::Up, sf::Keyboard::Left, sf::Keyboard::Down,
                      sf::Keyboard::Right, sf::Keyboard::Right, sf::Keyboard::A}) {
        key(code);
    }
    EXPECT_EQ(gauge.position, sf::Vector2f(11, 9));
}

// 999 marks a gauge with no place yet. B and D hold 0 and 1, so A and C get the next numbers, 2
// and 3, in list order. E does not load for MAIN, stays out of the list and keeps 999.
TEST_F(OverlayModelTest, UnorderedGaugesAreNumberedAfterTheOrderedOnesAndSortedLargestFirst) {
    FakeOverlayItem a("A", {}, {10, 10}, 999);
    FakeOverlayItem b("B", {}, {10, 10}, 0);
    FakeOverlayItem c("C", {}, {10, 10}, 999);
    FakeOverlayItem d("D", {}, {10, 10}, 1);
    FakeOverlayItem elsewhere("E", {}, {10, 10}, 999, "OTHER");
    build({&a, &b, &c, &d, &elsewhere});
    EXPECT_EQ(model->countOrderedPreviews(), 4);
    EXPECT_EQ(a.zIndex, 2);
    EXPECT_EQ(c.zIndex, 3);
    EXPECT_EQ(elsewhere.zIndex, 999);
    const std::vector<OverlayItem*> expected{&c, &a, &d, &b};
    EXPECT_EQ(model->items(), expected);

    FakeOverlayItem x("X", {}, {10, 10});
    FakeOverlayItem y("Y", {}, {10, 10});
    FakeOverlayItem z("Z", {}, {10, 10});
    build({&x, &y, &z});
    EXPECT_EQ(std::vector<int>({x.zIndex, y.zIndex, z.zIndex}), std::vector<int>({0, 1, 2}));
}

// Place 0 is the top-most. Add swaps with the holder of the next smaller number, Subtract with
// that of the next larger: B at 1 with Add takes 0 and A gets 1. At the ends there is no neighbour
// and the numbers stay.
TEST_F(OverlayModelTest, KeypadSwapsOnePlaceAndNothingPastTheEnds) {
    struct Case {
        const char* what;
        int selectedZ;
        sf::Keyboard::Key code;
        std::vector<int> expected; // z-orders of A, B, C afterwards
    };
    const Case cases[] = {
        {"Add on the top-most", 0, sf::Keyboard::Add, {0, 1, 2}},
        {"Subtract on the lowest", 2, sf::Keyboard::Subtract, {0, 1, 2}},
        {"Add one place up", 1, sf::Keyboard::Add, {1, 0, 2}},
        {"Subtract one place down", 1, sf::Keyboard::Subtract, {0, 2, 1}},
        {"Subtract from the top", 0, sf::Keyboard::Subtract, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        // side by side, so each can be hovered alone
        FakeOverlayItem a("A", {0, 0}, {10, 10}, 0);
        FakeOverlayItem b("B", {20, 0}, {10, 10}, 1);
        FakeOverlayItem cc("C", {40, 0}, {10, 10}, 2);
        build({&a, &b, &cc});
        hover({c.selectedZ * 20 + 5, 5});
        key(c.code);
        EXPECT_EQ(std::vector<int>({a.zIndex, b.zIndex, cc.zIndex}), c.expected) << c.what;
        // The swap has to reorder the list as well, which is kept with the largest z-order first.
        for (std::size_t i = 1; i < model->items().size(); ++i) {
            EXPECT_GT(model->items()[i - 1]->getZIndex(), model->items()[i]->getZIndex()) << c.what;
        }
    }
    // a gap in the numbers: no editor holds the target
    FakeOverlayItem a("A", {0, 0}, {10, 10}, 0);
    FakeOverlayItem b("B", {20, 0}, {10, 10}, 5);
    build({&a, &b});
    hover({25, 5});
    // B would go from 5 to 4, which no gauge holds, so there is nothing to swap with.
    key(sf::Keyboard::Add);
    EXPECT_EQ(b.zIndex, 5);
}

// At 75, 75 both previews are hit and the larger z-order wins, the one that stands first in the
// sorted list. A hover over neither clears the selection.
TEST_F(OverlayModelTest, HoverTakesTheLowestOfOverlappingPreviews) {
    FakeOverlayItem top("top", {0, 0}, {100, 100}, 0);
    FakeOverlayItem lower("lower", {50, 50}, {100, 100}, 1);
    build({&top, &lower});
    hover({75, 75});
    EXPECT_EQ(model->selected(), &lower);
    hover({25, 25});
    EXPECT_EQ(model->selected(), &top);
    hover({300, 250});
    EXPECT_EQ(model->selected(), nullptr);
}

// An open menu swallows keys, wheel and moves, so gauge and selection stay as they were. A close
// request still gets through and returns ClosePrompt.
TEST_F(OverlayModelTest, OpenMenuHoldsBackEveryOtherInput) {
    FakeOverlayItem gauge("A", {10, 10}, {100, 100});
    build({&gauge});
    hover({20, 20});
    at(OverlayInput::RightPressed, {20, 20});
    ASSERT_TRUE(model->menu().shown());
    EXPECT_EQ(model->menu().items(), (std::vector<std::string>{"Hide", "Align to grid"}));

    EXPECT_EQ(key(sf::Keyboard::Escape).kind, OverlayAction::Nothing);
    key(sf::Keyboard::Up);
    key(sf::Keyboard::Add);
    wheel(5);
    hover({300, 250});
    EXPECT_EQ(gauge.position, sf::Vector2f(10, 10));
    EXPECT_EQ(gauge.size, sf::Vector2f(100, 100));
    EXPECT_EQ(model->selected(), &gauge);
    EXPECT_EQ(at(OverlayInput::CloseRequest, {}).kind, OverlayAction::ClosePrompt);

    // a press on a row picks it, the release then closes the menu
    const sf::FloatRect menu = model->menu().bounds();
    // Rows are 20 high, so 30 below the top falls in the second. The point also lies on the gauge,
    // where a press that got past the menu could start a drag.
    const sf::Vector2i secondRow(int(menu.left) + 10, int(menu.top) + 30);
    const OverlayAction picked = at(OverlayInput::LeftPressed, secondRow);
    EXPECT_EQ(picked.kind, OverlayAction::MenuItem);
    EXPECT_EQ(picked.item, "Align to grid");
    EXPECT_FALSE(model->gaugeDrag());
    at(OverlayInput::LeftReleased, secondRow);
    EXPECT_FALSE(model->menu().shown());

    // a press outside closes it and starts nothing
    at(OverlayInput::RightPressed, {20, 20});
    ASSERT_TRUE(model->menu().shown());
    // This point is on neither menu nor gauge. The press itself closes the menu, without waiting
    // for the release.
    EXPECT_EQ(at(OverlayInput::LeftPressed, {390, 5}).kind, OverlayAction::Nothing);
    EXPECT_FALSE(model->menu().shown());
    EXPECT_FALSE(model->windowDrag());
    EXPECT_FALSE(model->gaugeDrag());
}

// The last hover decides between the gauge's menu and the window's. Toggles name the change they
// would make, so after Hide the item reads Show, and after Rotate it reads Move and resize.
// Fullscreen drops the border item even when the border flag is set.
TEST_F(OverlayModelTest, MenuItemsFollowTheState) {
    using Items = std::vector<std::string>;
    struct Case {
        const char* what;
        bool onGauge;
        bool rotatable;
        bool fullscreen;
        bool border;
        std::vector<std::string> picks; // applied first, on the model
        Items expected;
    };
    const Case cases[] = {
        {"window with border",
         false,
         false,
         false,
         true,
         {},
         {"Remove border", "Create mask", "Hide grid", "Align to monitor", "Fill monitor", "Save layout",
          "Close"}},
        {"borderless after Hide grid",
         false,
         false,
         false,
         false,
         {"Hide grid"},
         {"Add border", "Create mask", "Show grid", "Align to monitor", "Fill monitor", "Save layout",
          "Close"}},
        {"fullscreen has no border item",
         false,
         false,
         true,
         true,
         {},
         {"Create mask", "Hide grid", "Align to monitor", "Fill monitor", "Save layout", "Close"}},
        {"gauge that cannot rotate", true, false, false, true, {}, {"Hide", "Align to grid"}},
        {"rotatable gauge", true, true, false, true, {}, {"Hide", "Align to grid", "Rotate"}},
        {"after Rotate and Hide",
         true,
         true,
         false,
         true,
         {"Rotate", "Hide"},
         {"Show", "Align to grid", "Move and resize"}},
    };
    for (const Case& c : cases) {
        FakeOverlayItem gauge("A", {10, 10}, {50, 50});
        gauge.rotatable = c.rotatable;
        build({&gauge}, c.fullscreen, c.border);
        hover(c.onGauge ? sf::Vector2i(20, 20) : sf::Vector2i(300, 250));
        for (const std::string& pick : c.picks) {
            EXPECT_TRUE(model->applyMenuItem(pick)) << c.what << pick;
        }
        EXPECT_EQ(model->menuItems(), c.expected) << c.what;
    }
}

// The position is cut to whole steps: 27.5 holds two steps of 10 and becomes 20. -7 becomes 0,
// where rounding down would give -10. With the grid hidden only the fraction goes.
TEST_F(OverlayModelTest, AlignToGridCutsTowardZero) {
    for (const auto& [gridStep, start, expected] :
         {std::tuple{10, sf::Vector2f(13, 27.5f), sf::Vector2f(10, 20)},
          std::tuple{10, sf::Vector2f(-7, 9), sf::Vector2f(0, 0)},
          std::tuple{1, sf::Vector2f(13.5f, 27), sf::Vector2f(13, 27)}}) {
        FakeOverlayItem gauge("A", start, {50, 50});
        build({&gauge});
        if (gridStep == 1) {
            model->applyMenuItem("Hide grid");
        }
        // Five pixels inside the corner hits the gauge wherever it starts: one at -7, 9 is hovered
        // at -2, 14.
        hover(sf::Vector2i(start) + sf::Vector2i(5, 5));
        EXPECT_TRUE(model->applyMenuItem("Align to grid"));
        EXPECT_EQ(gauge.position, expected);
    }
}

// The menu is 150 wide and 20 high per row, and is pushed left and up just enough to fit. Seven
// rows are 140 high, so a pointer at 390, 295 opens it at 400 - 150 = 250 and 300 - 140 = 160.
// Twenty rows would start at -100, so the top is held at 0.
TEST(OverlayMenuTest, OpensAtThePointerInsideTheWindow) {
    struct Case {
        sf::Vector2f pointer;
        std::size_t rows;
        sf::Vector2f expected;
    };
    const Case cases[] = {
        {{10, 10}, 7, {10, 10}},     {{390, 295}, 7, {250, 160}}, // near the bottom-right corner
        {{250, 160}, 7, {250, 160}},                              // exactly fits
        {{251, 161}, 7, {250, 160}}, {{100, 290}, 2, {100, 260}},
        {{10, 10}, 20, {10, 0}}, // taller than the window: its first rows show
    };
    for (const Case& c : cases) {
        OverlayMenu menu;
        menu.open(std::vector<std::string>(c.rows, "row"), c.pointer, windowSize);
        const sf::FloatRect r = menu.bounds();
        EXPECT_EQ(sf::Vector2f(r.left, r.top), c.expected) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(r.width, 150);
        EXPECT_EQ(r.height, 20.f * float(c.rows));
    }
    OverlayMenu menu;
    menu.open({"one", "two"}, {0, 0}, windowSize);
    EXPECT_EQ(menu.itemAt({5, 0}), "one");
    EXPECT_EQ(menu.itemAt({149, 20}), "two"); // the row boundary belongs to the lower row
    // The right and bottom edges count as inside. 40 / 20 would be row index 2, past the end, so
    // the bottom edge belongs to the last row.
    EXPECT_EQ(menu.itemAt({150, 40}), "two");
    EXPECT_EQ(menu.itemAt({151, 5}), std::nullopt);
    EXPECT_EQ(menu.itemAt({5, 41}), std::nullopt);
    menu.close();
    EXPECT_EQ(menu.itemAt({5, 5}), std::nullopt);
}

TEST(OverlayGeometryTest, ClearColourAndMonitorOfTheWindow) {
    EXPECT_EQ(overlayClearColour("2F3438"), sf::Color(47, 52, 56, 255));
    EXPECT_EQ(overlayClearColour("NULL"), sf::Color(0, 0, 0, 0));
    // Reading ends at the first character that is no hex digit, which leaves 0x2F34. As a 32-bit
    // RGBA value that reaches only blue and alpha.
    EXPECT_EQ(overlayClearColour("2F34zz"), sf::Color(0, 0, 0x2F, 0x34));

    const std::vector<platform::ScreenRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    // Monitors are given by their edges, the window by position and size. It spans 1800 to 2200,
    // with 120 columns on the first and 280 on the second. From 1700 it is 220 against 180, and
    // the first wins.
    EXPECT_EQ(monitorHolding(monitors, {1800, 100, 400, 300}), 1u); // mostly on the second
    EXPECT_EQ(monitorHolding(monitors, {1700, 100, 400, 300}), 0u);
    EXPECT_EQ(monitorHolding(monitors, {-900, -900, 100, 100}), 0u); // on none: the primary
    const std::vector<platform::ScreenRect> primarySecond{{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}};
    // The fallback is the monitor whose corner is at 0, 0, wherever it stands in the list.
    EXPECT_EQ(monitorHolding(primarySecond, {5000, 0, 10, 10}), 1u);
    EXPECT_EQ(monitorHolding({}, {0, 0, 10, 10}), std::nullopt);
}

} // namespace
