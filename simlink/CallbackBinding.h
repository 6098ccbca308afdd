#pragma once

// One binding of a key combination or a joystick button to a simulator callback or to one of the system's
// own commands, and the reader of a layout's CALLBACKS section.

#include "simlink/KeyCombo.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CallbackBinding {
public:
    // What a binding runs, from its type text.
    enum Type : std::uint8_t {
        SimulatorCallback = 0, // "falcon"
        Command = 1,           // "kivo"
        Inert = 2,             // any other text: never fires
    };

    // A binding of name with no key and no joystick; typeText "falcon", "kivo" or anything else.
    CallbackBinding(const std::string& name, const std::string& typeText);

    // Binds button of the connected joystick whose name is deviceName (none when no joystick has it).
    void bindJoystick(const std::string& deviceName, int buttonNumber);

    // One frame's look at the key and the button: true when the binding fires now. The key fires once per
    // press with exactly its modifiers; the button fires when it is released.
    bool poll();

    // Runs what the binding is bound to: the simulator callback or the command; nothing for an inert type
    // or a command that is not registered.
    void fire() const;

    // poll, then fire when it says so.
    void update();

    std::string name;  // the simulator callback or the command
    KeyCombo key;      // the key combination, key -1 for none
    int joystick = -1; // SFML joystick number of the bound device, -1 for none
    int button = -1;   // button number of that joystick
    bool buttonDown = false;
    std::uint8_t type = Inert;
};

// SFML keeps one joystick table for the whole program, rewritten by sf::Joystick::update and by event
// polling of any SFML window: the update, the polling and every read of the table hold this lock.
std::mutex& joystickStateMutex();

// Fills bindings from the CALLBACKS section of layoutDocument, in document order; clears the command
// table's gauge targets first (through the command registry's bindings-load hook).
void loadCallbackBindings(std::vector<CallbackBinding>& bindings);
