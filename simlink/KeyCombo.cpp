/*
 * Turns combination text into an SFML key code with modifier bits and detects, poll by poll, a
 * fresh press of it. parse fills a KeyCombo through keyForKeyName; poll and heldModifiers read the
 * keyboard through down, which uses the thread's KeyboardFrame snapshot if there is one and asks
 * SFML live otherwise. Names, keysyms and key codes are tied together by array position alone, so
 * both tables must keep SFML's code order.
 */
#include "simlink/KeyCombo.h"

#include <SFML/Window/Keyboard.hpp>
#include <X11/keysym.h>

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

// The X keysym SFML reads for each of its key codes, in code order; the keypad digits are their
// Num Lock-off keysyms.
// clang-format off
constexpr std::array<unsigned long, 101> keySyms = {
    XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k, XK_l, XK_m,
    XK_n, XK_o, XK_p, XK_q, XK_r, XK_s, XK_t, XK_u, XK_v, XK_w, XK_x, XK_y, XK_z,
    XK_0, XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9,
    XK_Escape, XK_Control_L, XK_Shift_L, XK_Alt_L, XK_Super_L,
    XK_Control_R, XK_Shift_R, XK_Alt_R, XK_Super_R, XK_Menu,
    XK_bracketleft, XK_bracketright, XK_semicolon, XK_comma, XK_period, XK_apostrophe,
    XK_slash, XK_backslash, XK_grave, XK_equal, XK_minus,
    XK_space, XK_Return, XK_BackSpace, XK_Tab, XK_Prior, XK_Next, XK_End, XK_Home, XK_Insert, XK_Delete,
    XK_KP_Add, XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide, XK_Left, XK_Right, XK_Up, XK_Down,
    XK_KP_Insert, XK_KP_End, XK_KP_Down, XK_KP_Page_Down, XK_KP_Left,
    XK_KP_Begin, XK_KP_Right, XK_KP_Home, XK_KP_Up, XK_KP_Page_Up,
    XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12,
    XK_F13, XK_F14, XK_F15, XK_Pause,
};
// clang-format on
static_assert(keySyms.size() == sf::Keyboard::KeyCount);

// The snapshot of the outermost KeyboardFrame alive on this thread.
thread_local const platform::KeyboardSnapshot* frameKeys = nullptr;

// Keys a combination text may name; Escape cancels a capture and the others cannot be bound.
bool bindable(int key) {
    // The ranges rely on the order of SFML's enumerators and leave gaps for Escape, LSystem,
    // RSystem and Menu, and for everything from F13 up.
    return (key >= sf::Keyboard::A && key <= sf::Keyboard::Num9) ||
           (key >= sf::Keyboard::LControl && key <= sf::Keyboard::LAlt) ||
           (key >= sf::Keyboard::RControl && key <= sf::Keyboard::RAlt) ||
           (key >= sf::Keyboard::LBracket && key <= sf::Keyboard::F12);
}

// key indexes keySyms unchecked, so it must lie within 0 to KeyCount - 1; poll tests that first.
bool down(sf::Keyboard::Key key) {
    if (frameKeys != nullptr) {
        return frameKeys->isDown(keySyms[static_cast<std::size_t>(key)]);
    }
    return sf::Keyboard::isKeyPressed(key);
}

} // namespace

KeyboardFrame::KeyboardFrame() {
    // A nested frame leaves its own snapshot empty. frameKeys points into the outermost frame,
    // which must outlive the nested ones, or they fall back to live reads halfway.
    if (frameKeys == nullptr) {
        snapshot = platform::KeyboardSnapshot::take();
        frameKeys = &*snapshot;
    }
}

KeyboardFrame::~KeyboardFrame() {
    // Clears the pointer before the snapshot it points to is destroyed; a nested frame must leave
    // the outer one's in force.
    if (snapshot) {
        frameKeys = nullptr;
    }
}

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
    // The name is what follows the last hyphen, but only when a prefix was found: "SHIFT-CTRL-F5"
    // gives modifiers 1 | 4 = 5 and "F5", key code 89.
    const std::string name = modifiers != 0 ? text.substr(text.rfind('-') + 1) : text;
    key = keyForKeyName(name);
    // A key already down at this moment therefore counts as a press at the next poll.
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
    // Latched before the modifiers are compared, so a press with the wrong ones is used up: for
    // "SHIFT-F5", adding Shift while F5 is already held fires nothing until F5 is released and
    // pressed again.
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
    // The table has letters in upper case only, so "c" is worked out here as A + 2; longer names
    // must match exactly, and "f5" gives -1.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return sf::Keyboard::A + (name[0] - 'a');
    }
    return -1;
}

std::uint8_t heldModifiers() {
    std::uint8_t held = 0;
    // Either side sets the same bit, so poll can compare whole sets without regard to left and
    // right.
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
