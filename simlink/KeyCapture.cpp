#include "simlink/KeyCapture.h"

#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "simlink/CallbackBinding.h"
#include "simlink/KeyCombo.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

namespace {

// The loop redraws and looks at the keyboard this often; display() waits out the rest of each frame.
constexpr unsigned int passesPerSecond = 60;
constexpr unsigned int lastKeyCode = 100;

void openCaptureWindow(sf::RenderWindow& window, unsigned int width) {
    const sf::ContextSettings context(0, 0, 0, 1, 1);
    // Creating the window reads SFML's joystick table (a new window copies it as its first state), so it
    // takes the lock that the frame thread's joystick reads hold.
    std::unique_lock<std::mutex> joysticks(joystickStateMutex());
    window.create(sf::VideoMode(width, 100, 32), programTitle, sf::Style::None, context);
    joysticks.unlock();
    window.setFramerateLimit(passesPerSecond);
    window.requestFocus();
}

void drawPrompt(sf::RenderWindow& window, const std::string& prompt) {
    window.clear(sf::Color::Black);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(0, 32, sf::Color::White);
    text.drawCentredX(window, prompt, 20);
    text.setStyle(0, 20, sf::Color::White);
    text.drawCentredX(window, "(ESC to exit)", 60);
    window.display();
}

bool isModifierKey(int key) {
    return key == sf::Keyboard::LControl || key == sf::Keyboard::LShift || key == sf::Keyboard::LAlt ||
           key == sf::Keyboard::RControl || key == sf::Keyboard::RShift || key == sf::Keyboard::RAlt;
}

std::string prefixes(bool shift, bool ctrl, bool alt) {
    return std::string(shift ? "SHIFT-" : "") + (ctrl ? "CTRL-" : "") + (alt ? "ALT-" : "");
}

std::string heldPrefixes() {
    const std::uint8_t held = heldModifiers();
    return prefixes((held & KeyCombo::shiftBit) != 0, (held & KeyCombo::ctrlBit) != 0,
                    (held & KeyCombo::altBit) != 0);
}

// A key that went down while the window had no focus shows only in the keyboard's state.
int firstKeyDown() {
    for (unsigned int key = 0; key <= lastKeyCode; ++key) {
        if (!isModifierKey(static_cast<int>(key)) &&
            sf::Keyboard::isKeyPressed(static_cast<sf::Keyboard::Key>(key))) {
            return static_cast<int>(key);
        }
    }
    return -1;
}

} // namespace

std::string captureKeyCombo(const CapturePass& eachPass) {
    sf::RenderWindow window;
    openCaptureWindow(window, 320);
    while (window.isOpen()) {
        // Events first: a key pressed and released between two passes is only in the event queue.
        sf::Event event;
        std::unique_lock<std::mutex> joysticks(joystickStateMutex());
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::KeyPressed && event.key.code >= 0 &&
                event.key.code <= static_cast<int>(lastKeyCode) && !isModifierKey(event.key.code)) {
                return prefixes(event.key.shift, event.key.control, event.key.alt) +
                       keyNameForKey(event.key.code);
            }
        }
        joysticks.unlock();
        if (const int key = firstKeyDown(); key >= 0) {
            return heldPrefixes() + keyNameForKey(key);
        }
        if (eachPass) {
            eachPass();
        }
        drawPrompt(window, "Press key");
    }
    return "";
}

std::vector<std::string> captureDeviceButton(const CapturePass& eachPass) {
    sf::RenderWindow window;
    openCaptureWindow(window, 360);
    while (window.isOpen()) {
        sf::Event event;
        std::unique_lock<std::mutex> joysticks(joystickStateMutex());
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape) {
                return {"ESC"};
            }
            if (event.type == sf::Event::KeyPressed && sf::Keyboard::isKeyPressed(sf::Keyboard::Delete)) {
                return {"DEL"};
            }
            if (event.type == sf::Event::JoystickButtonReleased) {
                const auto& released = event.joystickButton;
                return {sf::Joystick::getIdentification(released.joystickId).name.toAnsiString(),
                        std::to_string(released.button)};
            }
        }
        joysticks.unlock();
        if (eachPass) {
            eachPass();
        }
        drawPrompt(window, "Press button on device");
    }
    return {};
}
