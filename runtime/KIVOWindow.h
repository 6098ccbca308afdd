#pragma once

// A display window of the client: a render window with a name, show/hide/toggle keys, a background and
// the size of its frame, optionally cut to the shape of a mask picture.

#include "simlink/KeyCombo.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <optional>
#include <string>

class KIVOWindow : public sf::RenderWindow {
public:
    // Reads the combination that shows the window from its text.
    void setShowKey(const std::string& text);
    // Reads the combination that hides the window from its text.
    void setHideKey(const std::string& text);
    // Reads the combination that toggles the window from its text.
    void setToggleKey(const std::string& text);
    // Shows, hides or toggles the window when its key fires; at most one of them per call, in that order.
    void pollKeys();
    // Takes every waiting event off the window's queue: follows the focus, keeps a close request and keeps
    // the picture at one pixel per window pixel after a resize. Called once a frame by the drawing thread.
    void pollEvents();
    // Whether the window system asked to close the window since the last call; clears the request.
    bool takeCloseRequest();
    // Loads the picture drawn after clearing; a picture that does not load leaves an empty texture.
    void setBackgroundImage(const std::string& path);
    // Clears with the background colour, then draws the background picture at (0, 0).
    void clearWithBackground();
    // Sets the frame offsets: from the window manager's frame for a window with a title bar, else 0.
    void computeBorderOffsets();
    // True when the window was made with a title bar.
    bool hasTitleBar() const { return border && !fullscreen && !masked; }

    bool visible = true;
    // the window has the keyboard focus, as its last focus event said
    bool focused = false;
    bool border = true;
    bool fullscreen = false;
    bool masked = false;
    std::string name;
    KeyCombo showKey;
    KeyCombo hideKey;
    KeyCombo toggleKey;
    sf::Color background = sf::Color::Black;
    std::optional<sf::Texture> backgroundImage;
    int borderOffsetX = 0;
    int borderOffsetY = 0;

private:
    bool closeRequested = false;
};

// The largest width or height a display window is given; the windowing system takes no more.
inline constexpr unsigned maxWindowSize = 32767;

// Opens a display window of width x height (each kept between 1 and maxWindowSize): a title bar only
// when it has a border and is neither fullscreen nor masked, else no decoration; with antialias, 8 samples
// on an OpenGL 1.1 context. Hidden unless visible.
std::unique_ptr<KIVOWindow> createWindow(const std::string& name, unsigned width, unsigned height,
                                         bool fullscreen, bool border, bool visible, bool masked,
                                         bool antialias);
