#pragma once

// The two small windows in which the user shows the configuration UI a key combination or a joystick
// button to bind. Both block the calling (UI) thread until they have an answer.

#include <functional>
#include <string>
#include <vector>

// Runs once per pass of a capture window's loop, so that the caller's own UI stays responsive.
using CapturePass = std::function<void()>;

// Shows "Press key" and returns the combination text of the first key pressed: the held prefixes
// "SHIFT-", "CTRL-", "ALT-" in that order, then the key's name ("Escape" and "Delete" come back as well,
// for the caller to treat as cancel and remove). Modifier keys alone give nothing.
std::string captureKeyCombo(const CapturePass& eachPass = {});

// Shows "Press button on device" and returns ["ESC"] for Escape, ["DEL"] for a key pressed while Delete
// is down, or [joystick name, button number] for a released joystick button.
std::vector<std::string> captureDeviceButton(const CapturePass& eachPass = {});
