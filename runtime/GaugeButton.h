#pragma once

#include "runtime/KIVOWindow.h"

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Touch-screen mode of every clickable region: a region is hit while the pointer is inside it, without a
// button press. Set once at start-up from the client entry's useTouchScreen.
extern std::atomic<bool> useTouchScreen;

// What the clickable regions read of the pointer and the clock and how they send; each empty member
// stands for the real device (sf::Mouse, a clock started with the program, sendSimCallback).
struct RegionInput {
    std::function<sf::Vector2i()> desktopPointer;                 // pointer on the desktop
    std::function<sf::Vector2i(const sf::Window&)> windowPointer; // pointer in a window's client area
    std::function<bool()> leftButtonDown;                         // left mouse button held
    std::function<void(sf::Vector2i)> movePointer;                // puts the pointer at a desktop point
    std::function<sf::Time()> now;                                // steady time
    std::function<void(const std::string&)> send;                 // sends a simulator callback
};

// Replaces the regions' input and ends any frame's sample of it; no press held before goes on after it, since
// its stored time belongs to the previous clock.
void setRegionInput(RegionInput input);

// Sends a simulator callback the way the regions send theirs, for a gauge's own actions behind a click.
void sendGaugeCallback(const std::string& name);

// While one lives, every clickable region reads one sample of the input: the left button read once when it
// began, and each pointer position read when first asked, so that a frame asks the X server once however
// many regions it tests. Moving the pointer drops the sampled positions. Without one, regions read their
// input live. Only the client's frame thread makes one; one made inside another shares its sample. Each one
// that begins a sample is a new frame for the regions' presses: a region hit on a frame but not tested on
// the one before it sees a new press.
class RegionInputFrame {
public:
    RegionInputFrame();
    ~RegionInputFrame();
    RegionInputFrame(const RegionInputFrame&) = delete;
    RegionInputFrame& operator=(const RegionInputFrame&) = delete;

private:
    // This frame began the sample, rather than sharing an outer frame's.
    bool owner = false;
};

// One clickable region of a gauge, sending a simulator callback. window is the gauge's display window (null:
// never hit), angle the gauge's rotation in degrees, about pivot.
struct GaugeButton {
    // The region as a rectangle contains point: left and top edges in, right and bottom edges out.
    bool contains(sf::Vector2i point) const;
    // Level-triggered: true on every frame on which the left button is held over the region.
    bool isClicked(const KIVOWindow* window, float angle);
    // Edge-triggered: true once per press.
    bool isNewPress(const KIVOWindow* window, float angle);
    // Whether the pointer is over the region now; neither asks for a button nor moves the pointer.
    bool isUnderPointer(const KIVOWindow* window, float angle) const;
    // Touch-screen hit: the pointer is inside; it is then moved to the desktop's top-left corner.
    bool touchHit(const KIVOWindow* window, float angle);
    // Sends name when the region is clicked: at once on a new press (every touch is one), then again about
    // every 300 ms while the press is held on the region; true when it sent, so that a region with an effect
    // of its own applies it at the same pace. Each region keeps its own pace.
    bool sendOnClick(const KIVOWindow* window, float angle);
    // sendOnClick with command sent in place of name.
    bool sendCommandOnClick(const KIVOWindow* window, float angle, const std::string& command);
    // Sends command once per press, never while it is held: for keys that toggle, which a held press would
    // otherwise flip back and forth.
    bool sendCommandOnPress(const KIVOWindow* window, float angle, const std::string& command);

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool pressed = false;
    bool enabled = true;
    std::string name;
    // The top-left corner of the region's gauge in window pixels, which the region turns about with the
    // gauge; set where the gauge moves its regions onto itself.
    sf::Vector2i pivot;

private:
    bool pointerInside(const KIVOWindow& window, float angle) const;
    bool sendClicked(const KIVOWindow* window, float angle, const std::string& command, bool repeats);

    // The press the region last saw: whether its last test hit, on which frame, and when it last sent.
    bool held = false;
    std::uint64_t heldFrame = 0;
    sf::Time lastSent;
};
