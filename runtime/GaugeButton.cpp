/*
 * Decides whether the pointer hits a clickable region and sends the region's command at the right
 * pace. Device access goes through replaceable functions, and a frame object puts one shared
 * sample in front of them for as long as it lives. The hit tests read that sample, and the sending
 * methods add the memory of the last press, counted in frames. This shared state has no lock, so
 * frames and tests belong on one thread.
 */
#include "runtime/GaugeButton.h"

#include "platform/SimulatorWindow.h"
#include "simlink/KeySender.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Mouse.hpp>

#include <map>
#include <optional>

std::atomic<bool> useTouchScreen{false};

namespace {

RegionInput defaultInput() {
    // Static, so that repeated calls share one clock and the times from the default now stay
    // comparable.
    static const sf::Clock programClock;
    RegionInput input;
    input.desktopPointer = [] { return sf::Mouse::getPosition(); };
    input.windowPointer = [](const sf::Window& window) { return sf::Mouse::getPosition(window); };
    input.leftButtonDown = [] { return sf::Mouse::isButtonPressed(sf::Mouse::Left); };
    input.movePointer = [](sf::Vector2i point) { sf::Mouse::setPosition(point); };
    input.now = [] { return programClock.getElapsedTime(); };
    input.send = [](const std::string& name) { sendSimCallback(name); };
    return input;
}

RegionInput regionInput = defaultInput();

// The input of the current RegionInputFrame; without one every region reads live.
struct FrameSample {
    bool active = false;
    bool leftDown = false;
    std::optional<sf::Vector2i> desktop;
    std::map<const sf::Window*, sf::Vector2i> inWindow;
};
FrameSample frameSample;

bool leftButtonDown() {
    return frameSample.active ? frameSample.leftDown : regionInput.leftButtonDown();
}

sf::Vector2i desktopPointer() {
    if (!frameSample.active) {
        return regionInput.desktopPointer();
    }
    // Read on first use and then kept, so a frame in which no rotated region is tested does not
    // ask for the desktop position.
    if (!frameSample.desktop) {
        frameSample.desktop = regionInput.desktopPointer();
    }
    return *frameSample.desktop;
}

sf::Vector2i windowPointer(const sf::Window& window) {
    if (!frameSample.active) {
        return regionInput.windowPointer(window);
    }
    const auto found = frameSample.inWindow.find(&window);
    if (found != frameSample.inWindow.end()) {
        return found->second;
    }
    const sf::Vector2i pointer = regionInput.windowPointer(window);
    // The window's address is the key, and the entry lasts until the frame ends or the pointer is
    // moved.
    frameSample.inWindow.emplace(&window, pointer);
    return pointer;
}

// A touch moves the pointer away, so the regions tested after it in the frame must not see it where it was.
void movePointer(sf::Vector2i point) {
    regionInput.movePointer(point);
    frameSample.desktop.reset();
    frameSample.inWindow.clear();
}

// Counts the frames of the regions' presses; a region's hit continues its press only when the region was hit
// on the frame before, or earlier on this one. Regions are only tested on the client's frame thread, so this
// needs no lock.
std::uint64_t pressFrame = 0;

void raiseSimulator() {
    // The handle is loaded once into a local, so the null test and the call see the same value
    // even if it changes meanwhile.
    if (const platform::WindowHandle window = simulatorWindow.load()) {
        platform::bringWindowToFront(window);
    }
}

} // namespace

// Each function is replaced separately: an empty one goes back to the real device and does not
// keep the previous replacement.
void setRegionInput(RegionInput input) {
    RegionInput defaults = defaultInput();
    regionInput.desktopPointer = input.desktopPointer ? input.desktopPointer : defaults.desktopPointer;
    regionInput.windowPointer = input.windowPointer ? input.windowPointer : defaults.windowPointer;
    regionInput.leftButtonDown = input.leftButtonDown ? input.leftButtonDown : defaults.leftButtonDown;
    regionInput.movePointer = input.movePointer ? input.movePointer : defaults.movePointer;
    regionInput.now = input.now ? input.now : defaults.now;
    regionInput.send = input.send ? input.send : defaults.send;
    // a press held on the old clock does not go on on the new one
    pressFrame += 2;
    frameSample = FrameSample{};
}

void sendGaugeCallback(const std::string& name) {
    regionInput.send(name);
}

RegionInputFrame::RegionInputFrame() {
    // An inner frame leaves owner false, so its destructor does not end the outer frame's sample
    // and pressFrame does not advance twice.
    if (frameSample.active) {
        return;
    }
    owner = true;
    ++pressFrame;
    frameSample.leftDown = regionInput.leftButtonDown();
    frameSample.active = true;
}

RegionInputFrame::~RegionInputFrame() {
    if (owner) {
        frameSample = FrameSample{};
    }
}

bool GaugeButton::contains(sf::Vector2i point) const {
    return sf::IntRect(x, y, w, h).contains(point);
}

bool GaugeButton::pointerInside(const KIVOWindow& window, float angle) const {
    if (angle == 0) {
        return contains(windowPointer(window));
    }
    // the region turns with its gauge, about the gauge's corner
    const sf::Vector2i corner =
        pivot + window.getPosition() + sf::Vector2i(window.borderOffsetX, window.borderOffsetY);
    // Maps a point in the region's own coordinates to the desktop: shift by the region's offset
    // from the corner, rotate, then shift to the corner. The inverse brings the pointer back into
    // the region. With the corner at (100, 100), an offset of (10, 0) and 90 degrees, a pointer at
    // (95, 115) becomes (5, 5), which is inside a region of 20 by 10.
    sf::Transform transform;
    transform.translate(static_cast<float>(corner.x), static_cast<float>(corner.y))
        .rotate(angle)
        .translate(static_cast<float>(x - pivot.x), static_cast<float>(y - pivot.y));
    const sf::Vector2i pointer = desktopPointer();
    const sf::Vector2f local =
        transform.getInverse().transformPoint(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
    return local.x >= 0 && local.x <= static_cast<float>(w) && local.y >= 0 &&
           local.y <= static_cast<float>(h);
}

bool GaugeButton::isUnderPointer(const KIVOWindow* window, float angle) const {
    return enabled && window && pointerInside(*window, angle);
}

// Does not look at enabled; isClicked and isNewPress test it before they call this.
bool GaugeButton::touchHit(const KIVOWindow* window, float angle) {
    if (!window || !pointerInside(*window, angle)) {
        return false;
    }
    // Without a button to release, a pointer left in place would hit again on the next test.
    movePointer({0, 0});
    raiseSimulator();
    return true;
}

bool GaugeButton::isClicked(const KIVOWindow* window, float angle) {
    if (!enabled) {
        return false;
    }
    if (useTouchScreen) {
        return touchHit(window, angle);
    }
    // The button is tested before the position, so no pointer is read while the button is up.
    if (!window || !leftButtonDown() || !pointerInside(*window, angle)) {
        return false;
    }
    raiseSimulator();
    return true;
}

bool GaugeButton::isNewPress(const KIVOWindow* window, float angle) {
    if (!enabled) {
        return false;
    }
    if (useTouchScreen) {
        return touchHit(window, angle);
    }
    if (window && leftButtonDown() && pointerInside(*window, 0)) {
        // pressed is cleared by a test that finds the button up or the pointer outside, so
        // dragging off the region and back counts as another press. It is separate from held,
        // which paces the sending methods.
        if (pressed) {
            return false;
        }
        raiseSimulator();
        pressed = true;
        return true;
    }
    pressed = false;
    return false;
}

bool GaugeButton::sendOnClick(const KIVOWindow* window, float angle) {
    return sendCommandOnClick(window, angle, name);
}

bool GaugeButton::sendCommandOnClick(const KIVOWindow* window, float angle, const std::string& command) {
    return sendClicked(window, angle, command, true);
}

bool GaugeButton::sendCommandOnPress(const KIVOWindow* window, float angle, const std::string& command) {
    return sendClicked(window, angle, command, false);
}

// A hit sends at once unless it continues a press; a continued one sends again only when repeats
// is set and more than 300 ms have passed since the last send. With a frame every 100 ms, a held
// button sends at 0, 400 and 800 ms, because exactly 300 is not enough.
bool GaugeButton::sendClicked(const KIVOWindow* window, float angle, const std::string& command,
                              bool repeats) {
    const bool hit = isClicked(window, angle);
    // a touch sends the pointer away, so two touches in a row are two presses
    const bool goesOn = hit && held && pressFrame - heldFrame <= 1 && !useTouchScreen;
    // Stored on a miss as well, so that releasing the button or leaving the region ends the press.
    held = hit;
    if (!hit) {
        return false;
    }
    // Updated on every hit, even when nothing is sent. Otherwise a held press would look new again
    // two frames after its last send.
    heldFrame = pressFrame;
    const sf::Time now = regionInput.now();
    if (goesOn && !(repeats && (now - lastSent).asMilliseconds() > 300)) {
        return false;
    }
    // Set only when sending, so the interval runs from the last send and not from the last test.
    lastSent = now;
    regionInput.send(command);
    return true;
}
