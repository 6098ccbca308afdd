/*
 * Turns key presses and joystick button releases into simulator callbacks or registered commands.
 * Loading a layout builds one binding per Callback element, and the device name is resolved to an
 * SFML joystick number at that moment. After that, update polls the binding and fires it when poll
 * says so. Access to SFML's joystick table goes through one shared mutex, which poll releases
 * before anything is fired.
 */
#include "simlink/CallbackBinding.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "simlink/CommandRegistry.h"
#include "simlink/KeySender.h"

#include <SFML/Window/Joystick.hpp>

#include <climits>
#include <cstdlib>

namespace {

// The button text as atoi reads it, kept inside int's range.
int buttonNumber(const std::string& text) {
    // Text without a leading number gives 0. strtol saturates at long's limits, and where long is
    // wider than int the next line narrows the rest: 5000000000 becomes INT_MAX, which poll then
    // rejects as out of range.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

CallbackBinding::CallbackBinding(const std::string& name, const std::string& typeText) : name(name) {
    type = typeText == "falcon" ? SimulatorCallback : typeText == "kivo" ? Command : Inert;
}

std::mutex& joystickStateMutex() {
    static std::mutex mutex;
    return mutex;
}

void CallbackBinding::bindJoystick(const std::string& deviceName, int buttonNumber) {
    std::lock_guard<std::mutex> lock(joystickStateMutex());
    sf::Joystick::update();
    joystick = -1;
    // The first connected device with the name wins, so of two identical sticks the one with the
    // lower number is bound.
    for (unsigned int id = 0; id < sf::Joystick::Count; ++id) {
        if (sf::Joystick::isConnected(id) &&
            sf::Joystick::getIdentification(id).name.toAnsiString() == deviceName) {
            joystick = static_cast<int>(id);
            break;
        }
    }
    button = buttonNumber;
    buttonDown = false;
}

bool CallbackBinding::poll() {
    // The key is looked at first. When it fires, buttonDown stays as it was, so a button release
    // in the same frame is still reported by the next poll.
    if (key.poll()) {
        return true;
    }
    // SFML reads its button table unchecked.
    if (joystick < 0 || button < 0 || button >= static_cast<int>(sf::Joystick::ButtonCount)) {
        return false;
    }
    bool pressed = false;
    {
        std::lock_guard<std::mutex> lock(joystickStateMutex());
        pressed = sf::Joystick::isButtonPressed(static_cast<unsigned int>(joystick),
                                                static_cast<unsigned int>(button));
    }
    if (pressed) {
        buttonDown = true;
        return false;
    }
    if (buttonDown) {
        buttonDown = false;
        return true;
    }
    return false;
}

void CallbackBinding::fire() const {
    if (type == SimulatorCallback) {
        sendSimCallback(name);
    } else if (type == Command) {
        CommandRegistry::instance().run(name);
    }
}

void CallbackBinding::update() {
    if (poll()) {
        fire();
    }
}

void loadCallbackBindings(std::vector<CallbackBinding>& bindings) {
    // The hook runs before the section is looked up, so a layout without CALLBACKS also clears the
    // old targets and bindings.
    CommandRegistry::instance().bindingsLoading();
    bindings.clear();
    const tinyxml2::XMLElement* section = firstChildElement(&layoutDocument, "CALLBACKS");
    if (section == nullptr) {
        return;
    }
    for (const auto* element = section->FirstChildElement("Callback"); element != nullptr;
         element = element->NextSiblingElement("Callback")) {
        CallbackBinding binding(getAttribute(element, "name"), getAttribute(element, "type"));
        binding.key.parse(getChildText(element, "key"));
        binding.bindJoystick(getChildAttribute(element, "button", "device"),
                             buttonNumber(getChildText(element, "button")));
        bindings.push_back(binding);
    }
}
