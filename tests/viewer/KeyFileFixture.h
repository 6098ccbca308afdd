#pragma once

// A pilot's key file of the size pilots use, written line by line with every kind of line the simulator
// writes or a hand edit leaves, together with what a correct reader makes of it.

#include <cstdio>
#include <string>
#include <vector>

namespace keyfixture {

// The DirectInput codes of the keyboard keys, written as the simulator writes them.
inline const std::vector<std::string>& keyCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> all;
        for (int code :
             {0x01, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0xB7, 0x46, 0x29,
              0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13,
              0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
              0x26, 0x27, 0x28, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0xD2, 0xC7,
              0xC9, 0xD3, 0xCF, 0xD1, 0xC8, 0xCB, 0xD0, 0xCD, 0xB5, 0x37, 0x4A, 0x47, 0x48, 0x49, 0x4B, 0x4C,
              0x4D, 0x4F, 0x50, 0x51, 0x53, 0x0E, 0x0F, 0x3A, 0x39, 0x52, 0x9C, 0x4E, 0x1C}) {
            char text[8];
            std::snprintf(text, sizeof text, "0X%X", code);
            all.push_back(text);
        }
        return all;
    }();
    return codes;
}

struct KeyFile {
    std::string text;
    int lines = 0;
    int bindings = 0;  // usable lines, hidden ones included
    int conflicts = 0; // visible bindings after the first of their key, modifiers and combination flag
};

// Roughly lines lines (never fewer); every usable binding's key and modifiers are known from the loop.
inline KeyFile pilotKeyFile(int wanted = 1500) {
    KeyFile file;
    const auto line = [&](const std::string& text, const char* end = "\n") {
        file.text += text + end;
        ++file.lines;
    };
    line("# Key file generated for the viewer's tests");
    line("# callback  token1 token2 key modifiers combo-key combo-modifiers visibility description");
    line("");
    const std::vector<std::string>& codes = keyCodes();
    const int modifierOrder[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    for (int round = 0; file.lines < wanted; ++round) {
        line("#======== block " + std::to_string(round) + " ========");
        for (std::size_t k = 0; k < codes.size() && file.lines < wanted; ++k) {
            const std::string n = std::to_string(round) + "_" + std::to_string(k);
            // Rounds 0 to 3 give each key four different modifier sets; every later round repeats the
            // sets of four rounds before, so each of its bindings conflicts.
            const int modifiers = modifierOrder[(k + static_cast<std::size_t>(round % 4)) % 8];
            const std::string mods = std::to_string(modifiers);
            const bool repeats = round >= 4;
            const std::string code = (k % 7 == 3) ? "0x" + codes[k].substr(2) : codes[k];
            line("SimAction" + n + " -1 0 " + code + " " + mods + " 0 0 1 \"Action " + n + " on key\"",
                 k % 5 == 0 ? "\r\n" : "\n");
            ++file.bindings;
            file.conflicts += repeats ? 1 : 0;
            switch (k % 6) {
            case 0:
                line("SimHidden" + n + " -1 0 " + codes[k] + " " + mods + " 0 0 -2 \"Hidden " + n + "\"");
                ++file.bindings;
                break;
            case 1:
                line("SimCombo" + n + " -1 0 " + codes[k] + " 0 0X2E 2 1 \"Combo " + n + " \xC4nderung\"");
                ++file.bindings;
                file.conflicts += round >= 1 ? 1 : 0;
                break;
            case 2:
                line("SimUnbound" + n + " -1 0 0XFFFFFFFF 0 0 0 1 \"No key\"");
                break;
            case 3:
                line("SimDoNothing -1 0 " + codes[k] + " 0 0 0 1 \"Nothing\"");
                break;
            case 4:
                line("SimStick" + n + " 0 -1 0 0x0 0 1");
                line("SimPadded" + n + " -1 0  " + codes[k] + " 0 0 0 1 \"Two spaces\"");
                break;
            default:
                line("\t  ");
                line("SimComboless" + n + " -1 0 " + codes[k] + " 0 0XFFFFFFFF 0 1 \"Second key unbound\"");
                break;
            }
        }
    }
    return file;
}

} // namespace keyfixture
