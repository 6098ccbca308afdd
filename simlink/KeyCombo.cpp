#include "simlink/KeyCombo.h"

#include <SFML/Window/Keyboard.hpp>

#include <array>

namespace {

// The names of SFML's key codes, in code order.
constexpr std::array<const char*, 101> keyNames = {
    "A",         "B",        "C",       "D",         "E",        "F",         "G",        "H",
    "I",         "J",        "K",       "L",         "M",        "N",         "O",        "P",
    "Q",         "R",        "S",       "T",         "U",        "V",         "W",        "X",
    "Y",         "Z",        "Num0",    "Num1",      "Num2",     "Num3",      "Num4",     "Num5",
    "Num6",      "Num7",     "Num8",    "Num9",      "Escape",   "LControl",  "LShift",   "LAlt",
    "LSystem",   "RControl", "RShift",  "RAlt",      "RSystem",  "Menu",      "LBracket", "RBracket",
    "SemiColon", "Comma",    "Period",  "Quote",     "Slash",    "BackSlash", "Tilde",    "Equal",
    "Dash",      "Space",    "Return",  "BackSpace", "Tab",      "PageUp",    "PageDown", "End",
    "Home",      "Insert",   "Delete",  "Add",       "Subtract", "Multiply",  "Divide",   "Left",
    "Right",     "Up",       "Down",    "Numpad0",   "Numpad1",  "Numpad2",   "Numpad3",  "Numpad4",
    "Numpad5",   "Numpad6",  "Numpad7", "Numpad8",   "Numpad9",  "F1",        "F2",       "F3",
    "F4",        "F5",       "F6",      "F7",        "F8",       "F9",        "F10",      "F11",
    "F12",       "F13",      "F14",     "F15",       "Pause",
};

// Keys a combination text may name; Escape cancels a capture and the others cannot be bound.
bool bindable(int key) {
    return (key >= sf::Keyboard::A && key <= sf::Keyboard::Num9) ||
           (key >= sf::Keyboard::LControl && key <= sf::Keyboard::LAlt) ||
           (key >= sf::Keyboard::RControl && key <= sf::Keyboard::RAlt) ||
           (key >= sf::Keyboard::LBracket && key <= sf::Keyboard::F12);
}

bool down(sf::Keyboard::Key key) {
    return sf::Keyboard::isKeyPressed(key);
}

} // namespace

void KeyCombo::parse(const std::string& text) {
    if (text == "NULL") {
        return;
    }
    modifiers = 0;
    if (text.find("SHIFT-") != std::string::npos) {
        modifiers |= shiftBit;
    }
    if (text.find("ALT-") != std::string::npos) {
        modifiers |= altBit;
    }
    if (text.find("CTRL-") != std::string::npos) {
        modifiers |= ctrlBit;
    }
    const std::string name = modifiers != 0 ? text.substr(text.rfind('-') + 1) : text;
    key = keyForKeyName(name);
    latched = false;
}

bool KeyCombo::poll() {
    if (key < 0 || key >= sf::Keyboard::KeyCount || !down(static_cast<sf::Keyboard::Key>(key))) {
        latched = false;
        return false;
    }
    if (latched) {
        return false;
    }
    latched = true;
    return heldModifiers() == modifiers;
}

std::string keyNameForKey(int key) {
    if (key < 0 || key >= static_cast<int>(keyNames.size())) {
        return "Unknown";
    }
    return keyNames[static_cast<std::size_t>(key)];
}

int keyForKeyName(const std::string& name) {
    for (int key = 0; key < static_cast<int>(keyNames.size()); ++key) {
        if (bindable(key) && name == keyNames[static_cast<std::size_t>(key)]) {
            return key;
        }
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return sf::Keyboard::A + (name[0] - 'a');
    }
    return -1;
}

std::uint8_t heldModifiers() {
    std::uint8_t held = 0;
    if (down(sf::Keyboard::LShift) || down(sf::Keyboard::RShift)) {
        held |= KeyCombo::shiftBit;
    }
    if (down(sf::Keyboard::LAlt) || down(sf::Keyboard::RAlt)) {
        held |= KeyCombo::altBit;
    }
    if (down(sf::Keyboard::LControl) || down(sf::Keyboard::RControl)) {
        held |= KeyCombo::ctrlBit;
    }
    return held;
}
