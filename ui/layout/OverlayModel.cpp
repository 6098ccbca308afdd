/*
 * Turns the overlay window's inputs into changes of its gauges and editing modes, and into an
 * OverlayAction for what the window itself must do. Pointer moves set the selection through the
 * hit test; the keys, the wheel, the drags and the context menu then work on that selection. A
 * picked menu row goes back to the window as text, and applyMenuItem carries out the rows that
 * need no window. The list holds pointers it does not own and is sorted again after each z-order
 * change made here.
 */
#include "ui/layout/OverlayModel.h"

#include "foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

OverlayModel::OverlayModel(std::vector<OverlayItem*> items, bool fullscreen, bool border, HitTest hitTest)
    : list(std::move(items)), hits(std::move(hitTest)), isFullscreen(fullscreen), hasBorder(border) {
    // Numbering goes on from the count of items already ordered, in list order: z-orders 0, 999,
    // 1, 999 become 0, 2, 1, 3 and are then sorted to 3, 2, 1, 0.
    int next = countOrderedPreviews();
    for (OverlayItem* item : list) {
        if (item->getZIndex() == unordered) {
            item->setZIndex(next++);
        }
    }
    sortByZ();
}

int OverlayModel::countOrderedPreviews() const {
    return int(std::count_if(list.begin(), list.end(),
                             [](const OverlayItem* i) { return i->getZIndex() < unordered; }));
}

void OverlayModel::sortByZ() {
    // stable, so that equal z-orders keep the list's order from one swap to the next
    std::stable_sort(list.begin(), list.end(), [](const OverlayItem* a, const OverlayItem* b) {
        return a->getZIndex() > b->getZIndex();
    });
}

void OverlayModel::swapZOrder(int target) {
    if (!selection) {
        return;
    }
    const int n = countOrderedPreviews();
    const int z = selection->getZIndex();
    // With three ordered gauges, z-order 0 cannot go to -1 nor 2 to 3. A target inside the range
    // that no item holds, as a gap leaves it, changes nothing either.
    if ((z == 0 && target <= 0) || (z == n - 1 && target >= n - 1)) {
        return;
    }
    const auto holder = std::find_if(list.begin(), list.end(),
                                     [&](const OverlayItem* i) { return i->getZIndex() == target; });
    if (holder == list.end()) {
        return;
    }
    (*holder)->setZIndex(z);
    selection->setZIndex(target);
    // hover() takes the first hit in the list, so the order must follow the exchange at once. The
    // selection is a pointer, not an index, and survives the sorting.
    sortByZ();
}

void OverlayModel::endDrags() {
    draggingGauge = false;
    draggingWindow = false;
}

void OverlayModel::hover() {
    selection = nullptr;
    // the list runs from the bottom of the stack up, so the lowest of overlapping previews wins
    for (OverlayItem* item : list) {
        if (hits(*item)) {
            selection = item;
            return;
        }
    }
}

// Moves the selection, which must exist, by whole steps from where it is, not onto grid lines.
// With step 10, a gauge at x 23 wanted at 47 gets trunc(2.4) = 2 steps and lands on 43; wanted at
// 15 it stays.
void OverlayModel::snappedMove(sf::Vector2i pointer) {
    const sf::Vector2f p = selection->getPosition();
    const auto stepAlong = [&](int wanted, float from) {
        return float(step) * std::trunc((float(wanted) - from) / float(step));
    };
    selection->setPosition(
        {p.x + stepAlong(pointer.x + dragOffset.x, p.x), p.y + stepAlong(pointer.y + dragOffset.y, p.y)});
}

void OverlayModel::wheel(const OverlayInput& input) {
    const float d = input.wheelDelta;
    if (rotating) {
        selection->setAngle(selection->getAngle() + d);
        return;
    }
    const sf::Vector2f size = selection->getSize();
    sf::Vector2f changed = size;
    if (input.leftControl) {
        changed.x += d;
    } else if (input.leftShift) {
        changed.y += d;
    } else {
        // a gauge without width keeps its height's share of the change equal
        const float ratio = size.x > 0 ? size.y / size.x : 1;
        // A gauge of 200 by 100 has the ratio 0.5, so a wheel change of 10 makes it 210 by 105.
        changed = {size.x + d, size.y + d * ratio};
    }
    // no gauge shrinks below one pixel, where it could neither be seen nor picked again
    selection->setSize({std::max(changed.x, 1.f), std::max(changed.y, 1.f)});
}

// A close request is answered even over an open menu. An action of kind Nothing means that the
// model has dealt with the input or ignored it.
OverlayAction OverlayModel::handle(const OverlayInput& input) {
    if (input.kind == OverlayInput::CloseRequest) {
        return {OverlayAction::ClosePrompt};
    }
    const sf::Vector2f pointer(input.pointer);
    const bool press = input.kind == OverlayInput::LeftPressed || input.kind == OverlayInput::RightPressed ||
                       input.kind == OverlayInput::OtherPressed;
    if (contextMenu.shown()) {
        // the menu holds every other input back, so the selection stays the one it was opened for
        if (input.kind == OverlayInput::LeftReleased || (press && !contextMenu.contains(pointer))) {
            contextMenu.close();
        } else if (input.kind == OverlayInput::LeftPressed) {
            // The menu is still open when a row is returned; the button's release closes it unless
            // its owner did so before.
            if (auto item = contextMenu.itemAt(pointer)) {
                return {OverlayAction::MenuItem, {}, *item};
            }
        }
        return {};
    }
    switch (input.kind) {
    case OverlayInput::Resized:
        return {OverlayAction::Resized};
    case OverlayInput::KeyPressed:
        if (input.key == sf::Keyboard::Escape) {
            return {OverlayAction::ClosePrompt};
        }
        if (!selection) {
            return {};
        }
        // The largest z-order lies at the bottom and 0 at the top, so Add raises the gauge by
        // lowering its number.
        if (input.key == sf::Keyboard::Add) {
            swapZOrder(selection->getZIndex() - 1);
        } else if (input.key == sf::Keyboard::Subtract) {
            swapZOrder(selection->getZIndex() + 1);
        } else {
            sf::Vector2f p = selection->getPosition();
            switch (input.key) {
            case sf::Keyboard::Up:
                p.y -= 1;
                break;
            case sf::Keyboard::Down:
                p.y += 1;
                break;
            case sf::Keyboard::Left:
                p.x -= 1;
                break;
            case sf::Keyboard::Right:
                p.x += 1;
                break;
            default:
                return {};
            }
            selection->setPosition(p);
        }
        return {};
    case OverlayInput::Wheel:
        if (selection) {
            wheel(input);
        }
        return {};
    case OverlayInput::LeftPressed:
        if (rotating) {
            return {};
        }
        if (selection) {
            const sf::Vector2f p = selection->getPosition();
            // Keeps the grabbed spot under the pointer: a gauge at (120, 80) pressed at (130, 95)
            // gives (-10, -15), which snappedMove adds to the later pointer positions.
            dragOffset = sf::Vector2i(int(std::trunc(p.x)), int(std::trunc(p.y))) - input.pointer;
            draggingGauge = true;
        } else {
            // Reckoned in desktop pixels, since window pixels shift as the window itself moves.
            dragOffset = input.windowPosition - input.desktopPointer;
            draggingWindow = !isFullscreen;
        }
        return {};
    case OverlayInput::RightPressed:
        contextMenu.open(menuItems(), pointer, input.windowSize);
        return {};
    case OverlayInput::LeftReleased:
        endDrags();
        return {};
    case OverlayInput::PointerMoved: {
        OverlayAction action;
        if (draggingWindow) {
            action = {OverlayAction::MoveWindow, input.desktopPointer + dragOffset};
        }
        // hover() is left out during a gauge drag, so passing over another preview cannot change
        // which gauge moves.
        if (draggingGauge && selection) {
            snappedMove(input.pointer);
        } else {
            hover();
        }
        return action;
    }
    default:
        return {};
    }
}

// applyMenuItem compares against these same texts, so a reworded row must change in both. The grid
// has no flag of its own: step 10 means shown, 1 hidden.
std::vector<std::string> OverlayModel::menuItems() const {
    if (selection) {
        std::vector<std::string> items{selection->isVisible() ? "Hide" : "Show", "Align to grid"};
        if (selection->canRotate()) {
            items.push_back(rotating ? "Move and resize" : "Rotate");
        }
        return items;
    }
    std::vector<std::string> items;
    if (!isFullscreen) {
        items.push_back(hasBorder ? "Remove border" : "Add border");
    }
    items.insert(items.end(), {"Create mask", step == 10 ? "Hide grid" : "Show grid", "Align to monitor",
                               "Fill monitor", "Save layout", "Close"});
    return items;
}

bool OverlayModel::applyMenuItem(const std::string& item) {
    if (item == "Show grid" || item == "Hide grid") {
        step = item == "Show grid" ? 10 : 1;
        return true;
    }
    if (item == "Rotate" || item == "Move and resize") {
        rotating = item == "Rotate";
        return true;
    }
    if (!selection || (item != "Show" && item != "Hide" && item != "Align to grid")) {
        return false;
    }
    if (item == "Align to grid") {
        const sf::Vector2f p = selection->getPosition();
        const float g = float(step);
        // Truncation goes towards zero: with step 10, 27.6 becomes 20 and -27 becomes -20. With
        // step 1 only the fraction is dropped.
        selection->setPosition({g * std::trunc(p.x / g), g * std::trunc(p.y / g)});
    } else {
        selection->setVisible(item == "Show");
    }
    return true;
}

sf::Color overlayClearColour(const std::string& background) {
    const std::string text = background + "ff";
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        // The digits read so far are not moved up to the red end: "2F34xy" gives 0x00002F34, which
        // is blue 47 with alpha 52.
        if (digit < 0) {
            break;
        }
        // more digits than a colour holds read as the largest value
        value = std::min<std::uint64_t>(value * 16 + std::uint64_t(digit), 0xFFFFFFFFu);
    }
    return sf::Color(static_cast<sf::Uint32>(value));
}

std::optional<std::size_t> monitorHolding(const std::vector<platform::ScreenRect>& monitors,
                                          sf::IntRect window) {
    if (monitors.empty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    long long bestArea = 0;
    std::size_t primary = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const platform::ScreenRect& m = monitors[i];
        if (m.left == 0 && m.top == 0) {
            primary = i;
        }
        const long long w =
            std::min<long long>(m.right, window.left + window.width) - std::max(m.left, window.left);
        const long long h =
            std::min<long long>(m.bottom, window.top + window.height) - std::max(m.top, window.top);
        // Both sides are tested, since two negative ones would multiply to a positive area. A
        // window from x 1800 to 2200 over monitors that meet at 1920 overlaps them by 120 and 280
        // pixels and goes to the second; on a tie the earlier one stays.
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    return best ? best : std::optional<std::size_t>(primary);
}
