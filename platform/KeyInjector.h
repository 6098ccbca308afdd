#pragma once

// Keyboard input made up by the program: keys named by their DirectInput (set-1) scan codes, where bit
// 0x80 marks an extended key, delivered to whatever window has the keyboard focus.

#include <cstdint>
#include <optional>

namespace platform {

// Presses Shift, Alt and Control as asked (in that order), presses and releases the key, then releases the
// modifiers in the reverse order, as one sequence no other injection interleaves with. False when no
// display can be reached, it cannot take made-up input, the scan code has no key here, or the stroke is
// reserved (isReservedKeyStroke); nothing is sent then, and reserved, when given, tells the last apart.
bool injectKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl, bool* reserved = nullptr);

// True when the display server acts on the stroke itself instead of passing it to a window: Control+Alt
// with a key that the server's keymap binds to switching the screen to a console, changing the video mode
// or ending the session.
bool isReservedKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl);

// Presses (down) or releases one key; a pressed key stays down until it is released here. False as for
// injectKeyStroke.
bool injectKeyEvent(std::uint16_t scanCode, bool down);

// The scan code of a key as the windowing system numbers it in its key events; nothing when the key has
// no scan code.
std::optional<std::uint16_t> scanCodeForNativeKey(unsigned nativeKey);

} // namespace platform
