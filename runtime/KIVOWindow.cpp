#include "runtime/KIVOWindow.h"

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "platform/WindowMask.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <utility>

void KIVOWindow::setShowKey(const std::string& text) {
    showKey.parse(text);
}

void KIVOWindow::setHideKey(const std::string& text) {
    hideKey.parse(text);
}

void KIVOWindow::setToggleKey(const std::string& text) {
    toggleKey.parse(text);
}

void KIVOWindow::pollKeys() {
    // every combination sees each press, so a key held while another acted does not act a frame later
    const bool show = showKey.poll();
    const bool hide = hideKey.poll();
    const bool toggle = toggleKey.poll();
    if (show) {
        visible = true;
    } else if (hide) {
        visible = false;
    } else if (toggle) {
        visible = !visible;
    } else {
        return;
    }
    setVisible(visible);
}

void KIVOWindow::pollEvents() {
    // An event left on the queue is never freed, and every pointer move over the window is one.
    sf::Event event;
    while (pollEvent(event)) {
        switch (event.type) {
        case sf::Event::Closed:
            closeRequested = true;
            break;
        case sf::Event::GainedFocus:
            focused = true;
            break;
        case sf::Event::LostFocus:
            focused = false;
            break;
        case sf::Event::Resized:
            // the clickable regions are in window pixels, so the picture must not stretch
            setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(event.size.width),
                                           static_cast<float>(event.size.height))));
            break;
        default:
            break;
        }
    }
}

bool KIVOWindow::takeCloseRequest() {
    return std::exchange(closeRequested, false);
}

void KIVOWindow::setBackgroundImage(const std::string& path) {
    backgroundImage.emplace();
    if (!backgroundImage->loadFromFile(path)) {
        backgroundImage.emplace();
    }
}

void KIVOWindow::clearWithBackground() {
    clear(background);
    if (backgroundImage) {
        draw(sf::Sprite(*backgroundImage));
    }
}

void KIVOWindow::computeBorderOffsets() {
    borderOffsetX = 0;
    borderOffsetY = 0;
    if (!hasTitleBar()) {
        return;
    }
    const platform::FrameExtents frame = platform::windowFrameExtents(getSystemHandle());
    borderOffsetX = (frame.left + frame.right) / 2;
    borderOffsetY = frame.top;
}

std::unique_ptr<KIVOWindow> createWindow(const std::string& name, unsigned width, unsigned height,
                                         bool fullscreen, bool border, bool visible, bool masked,
                                         bool antialias) {
    platform::prepareWindowThreads();
    auto window = std::make_unique<KIVOWindow>();
    window->border = border;
    window->visible = visible;
    window->name = name;
    window->fullscreen = fullscreen;
    window->masked = masked;

    const sf::Uint32 style = window->hasTitleBar() ? sf::Style::Titlebar : sf::Style::None;
    const sf::ContextSettings settings =
        antialias ? sf::ContextSettings(0, 0, 8, 1, 1) : sf::ContextSettings();
    // a zero size is refused by the windowing system, which ends the program
    const sf::VideoMode mode(std::clamp(width, 1u, maxWindowSize), std::clamp(height, 1u, maxWindowSize), 32);
    window->create(mode, name, style, settings);
    // a program folder without its pictures (a test's) gets no icon, without a complaint from the loader
    const std::string iconPath = programPath("/images/kivo64.png");
    sf::Image icon;
    if (fileExists(iconPath) && icon.loadFromFile(iconPath)) {
        window->setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    }

    window->computeBorderOffsets();
    // later changes come as focus events
    window->focused = window->hasFocus();
    if (!visible) {
        window->setVisible(false);
    }
    return window;
}
