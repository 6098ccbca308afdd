#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// A colour as 0x00RRGGBB.
using RgbColour = std::uint32_t;
// The dialog's sixteen custom colours, kept by the caller between dialogs.
using CustomColours = std::array<RgbColour, 16>;

// Replaces the colour dialog: tests install one to answer it. It gets the start colour and the custom
// colours, which it may change, and returns the chosen colour or nothing for a cancel. An empty sink
// removes it.
using ColourSink = std::function<std::optional<RgbColour>(RgbColour start, CustomColours& custom)>;
void setColourSink(ColourSink sink);

// Asks for a colour on the GUI thread, starting at start, with the custom colours shown and kept in custom
// (changed there as the user changes them, OK or not). Nothing when the user cancels or no dialog can be
// shown (no display, or not on the GUI thread).
std::optional<RgbColour> chooseColour(RgbColour start, CustomColours& custom);

} // namespace platform
