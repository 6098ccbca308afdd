#include "platform/KeyInjector.h"
#include "platform/linux/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <strings.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Held for a whole sequence, so that two threads' keys and modifiers never interleave.
std::mutex injectionMutex;

// X numbers its key codes as the kernel's evdev codes plus 8.
constexpr unsigned evdevOffset = 8;

// Set-1 codes whose evdev code differs from the scan code: the extended keys (bit 0x80) and the few keys
// above F12 that the kernel numbers elsewhere.
struct ScanToEvdev {
    std::uint16_t scanCode;
    unsigned evdev;
};
constexpr std::array<ScanToEvdev, 44> remappedKeys = {{
    {0x64, 183}, // F13
    {0x65, 184}, // F14
    {0x66, 185}, // F15
    {0x70, 93},  // Kana
    {0x73, 89},  // ABNT C1
    {0x79, 92},  // Convert
    {0x7B, 94},  // No convert
    {0x7D, 124}, // Yen
    {0x8D, 117}, // numpad equals
    {0x90, 165}, // previous track
    {0x99, 163}, // next track
    {0x9C, 96},  // numpad Enter
    {0x9D, 97},  // right Control
    {0xA0, 113}, // mute
    {0xA1, 140}, // calculator
    {0xA2, 164}, // play/pause
    {0xA4, 166}, // media stop
    {0xAE, 114}, // volume down
    {0xB0, 115}, // volume up
    {0xB2, 172}, // web home
    {0xB3, 121}, // numpad comma
    {0xB5, 98},  // numpad divide
    {0xB7, 99},  // SysRq / Print Screen
    {0xB8, 100}, // right Alt
    {0xC5, 119}, // Pause
    {0xC7, 102}, // Home
    {0xC8, 103}, // Up
    {0xC9, 104}, // Page Up
    {0xCB, 105}, // Left
    {0xCD, 106}, // Right
    {0xCF, 107}, // End
    {0xD0, 108}, // Down
    {0xD1, 109}, // Page Down
    {0xD2, 110}, // Insert
    {0xD3, 111}, // Delete
    {0xDB, 125}, // left Windows
    {0xDC, 126}, // right Windows
    {0xDD, 127}, // application menu
    {0xDE, 116}, // power
    {0xDF, 142}, // sleep
    {0xE3, 143}, // wake
    {0xE5, 217}, // web search
    {0xE6, 156}, // web favourites
    {0xEC, 155}, // mail
}};

// The plain keys from Escape to F12 keep their scan code as evdev code.
constexpr std::uint16_t firstPlainKey = 0x01;
constexpr std::uint16_t lastPlainKey = 0x58;

std::optional<unsigned> nativeKeyFor(std::uint16_t scanCode) {
    if (scanCode >= firstPlainKey && scanCode <= lastPlainKey) {
        return scanCode + evdevOffset;
    }
    for (const auto& key : remappedKeys) {
        if (key.scanCode == scanCode) {
            return key.evdev + evdevOffset;
        }
    }
    return std::nullopt;
}

// The scan codes of the left-hand modifier keys.
constexpr std::uint16_t leftShift = 0x2A;
constexpr std::uint16_t leftAlt = 0x38;
constexpr std::uint16_t leftControl = 0x1D;

using KeyEvent = std::pair<std::uint16_t, bool>;
using NativeEvent = std::pair<unsigned, bool>;

bool isModifierScanCode(std::uint16_t scanCode) {
    return scanCode == leftShift || scanCode == leftAlt || scanCode == leftControl;
}

// The X server releases the keys a client made up when that client disconnects, so a key pressed on its
// own keeps its connection open until the last such key is released.
X11DisplayPtr holdingConnection;
std::set<unsigned> heldKeys;

bool canTakeKeys(Display* display, const std::vector<NativeEvent>& native) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        return false;
    }
    // A key code outside the server's range is a protocol error, which Xlib's default handler answers by
    // ending the process.
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    for (const auto& [key, down] : native) {
        if (static_cast<int>(key) < minCode || static_cast<int>(key) > maxCode) {
            return false;
        }
    }
    return true;
}

struct KeyboardDescriptionFree {
    void operator()(XkbDescPtr description) const { XkbFreeKeyboard(description, 0, True); }
};

// The group that the keyboard's effective group selects for key, by the key's own rule for a group it
// does not have.
int keyGroup(unsigned char groupInfo, int group) {
    const int groups = XkbNumGroups(groupInfo);
    if (group < groups) {
        return group;
    }
    switch (XkbOutOfRangeGroupAction(groupInfo)) {
    case XkbClampIntoRange:
        return groups - 1;
    case XkbRedirectIntoRange: {
        const int redirected = XkbOutOfRangeGroupNumber(groupInfo);
        return redirected < groups ? redirected : 0;
    }
    default:
        return group % groups;
    }
}

// The level of key that the modifiers select in group, by the key's type as the server keeps it.
int keyLevel(XkbDescPtr xkb, unsigned key, int group, unsigned modifiers) {
    const XkbKeyTypePtr type = XkbKeyKeyType(xkb, key, group);
    const unsigned relevant = modifiers & type->mods.mask;
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (entry.active && entry.mods.mask == relevant) {
            return entry.level;
        }
    }
    return 0;
}

// The actions the X server carries out itself: a switch to a text console, the end of the session, and
// the next or previous video mode (a private action of its own, named as the server compares it).
bool isServerAction(const XkbAction& action) {
    if (action.type == XkbSA_SwitchScreen || action.type == XkbSA_Terminate) {
        return true;
    }
    if (action.type != XkbSA_XFree86Private) {
        return false;
    }
    char message[XkbAnyActionDataSize + 1] = {};
    std::memcpy(message, action.any.data, XkbAnyActionDataSize);
    return strcasecmp(message, "+VMode") == 0 || strcasecmp(message, "-VMode") == 0;
}

// XTest input goes through the server's keymap like a real keyboard's, so a key bound there to a server
// action never reaches a window: the server switches the console, the video mode or ends the session
// instead. The stroke's key is its first one that is not a modifier; the modifiers pressed before it make
// the state it is read in.
bool isServerStroke(Display* display, const std::vector<KeyEvent>& events,
                    const std::vector<NativeEvent>& native) {
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
        return false;
    }
    const std::unique_ptr<XkbDescRec, KeyboardDescriptionFree> xkb(XkbGetMap(
        display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask | XkbModifierMapMask, XkbUseCoreKbd));
    if (!xkb || xkb->map == nullptr || xkb->map->modmap == nullptr || xkb->map->key_sym_map == nullptr ||
        xkb->map->types == nullptr || xkb->server == nullptr || xkb->server->key_acts == nullptr ||
        xkb->server->acts == nullptr) {
        return false;
    }
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    unsigned modifiers = state.locked_mods;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const unsigned key = native[i].first;
        if (key < xkb->min_key_code || key > xkb->max_key_code) {
            return false;
        }
        if (isModifierScanCode(events[i].first)) {
            modifiers |= xkb->map->modmap[key];
            continue;
        }
        if (XkbKeyNumGroups(xkb.get(), key) == 0 || !XkbKeyHasActions(xkb.get(), key)) {
            return false;
        }
        const int group = keyGroup(XkbKeyGroupInfo(xkb.get(), key), state.group);
        const XkbAction* action =
            XkbKeyActionEntry(xkb.get(), key, keyLevel(xkb.get(), key, group, modifiers), group);
        return action != nullptr && isServerAction(*action);
    }
    return false;
}

std::vector<KeyEvent> strokeEvents(std::uint16_t scanCode, bool shift, bool alt, bool ctrl) {
    std::vector<KeyEvent> events;
    if (shift) {
        events.emplace_back(leftShift, true);
    }
    if (alt) {
        events.emplace_back(leftAlt, true);
    }
    if (ctrl) {
        events.emplace_back(leftControl, true);
    }
    events.emplace_back(scanCode, true);
    events.emplace_back(scanCode, false);
    if (ctrl) {
        events.emplace_back(leftControl, false);
    }
    if (alt) {
        events.emplace_back(leftAlt, false);
    }
    if (shift) {
        events.emplace_back(leftShift, false);
    }
    return events;
}

std::optional<std::vector<NativeEvent>> nativeEvents(const std::vector<KeyEvent>& events) {
    std::vector<NativeEvent> native;
    for (const auto& [scanCode, down] : events) {
        const auto key = nativeKeyFor(scanCode);
        if (!key) {
            return std::nullopt;
        }
        native.emplace_back(*key, down);
    }
    return native;
}

enum class Sent { done, reserved, failed };

// controlAlt asks for the server-action check, which the keymaps that ship only need for Control+Alt; it
// reads the keymap on the connection and under the lock the keys then go through.
Sent send(const std::vector<KeyEvent>& events, bool holding, bool controlAlt = false) {
    const auto converted = nativeEvents(events);
    if (!converted) {
        return Sent::failed;
    }
    const std::vector<NativeEvent>& native = *converted;
    std::lock_guard<std::mutex> lock(injectionMutex);
    X11DisplayPtr own;
    Display* display = nullptr;
    if (holding && (holdingConnection || native.front().second)) {
        if (!holdingConnection) {
            holdingConnection = openX11Display();
        }
        display = holdingConnection.get();
    } else {
        own = openX11Display();
        display = own.get();
    }
    if (display == nullptr || !canTakeKeys(display, native)) {
        return Sent::failed;
    }
    if (controlAlt && isServerStroke(display, events, native)) {
        return Sent::reserved;
    }
    for (const auto& [key, down] : native) {
        XTestFakeKeyEvent(display, key, down ? True : False, CurrentTime);
        if (holding && down) {
            heldKeys.insert(key);
        } else if (holding) {
            heldKeys.erase(key);
        }
    }
    XSync(display, False);
    if (holding && heldKeys.empty()) {
        holdingConnection.reset();
    }
    return Sent::done;
}

} // namespace

bool injectKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl, bool* reserved) {
    const Sent sent = send(strokeEvents(scanCode, shift, alt, ctrl), false, ctrl && alt);
    if (reserved != nullptr) {
        *reserved = sent == Sent::reserved;
    }
    return sent == Sent::done;
}

bool isReservedKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl) {
    if (!ctrl || !alt) {
        return false;
    }
    const std::vector<KeyEvent> events = strokeEvents(scanCode, shift, alt, ctrl);
    const auto native = nativeEvents(events);
    if (!native) {
        return false;
    }
    const X11DisplayPtr display = openX11Display();
    return display && canTakeKeys(display.get(), *native) && isServerStroke(display.get(), events, *native);
}

bool injectKeyEvent(std::uint16_t scanCode, bool down) {
    return send({{scanCode, down}}, true) == Sent::done;
}

std::optional<std::uint16_t> scanCodeForNativeKey(unsigned nativeKey) {
    if (nativeKey < evdevOffset) {
        return std::nullopt;
    }
    const unsigned evdev = nativeKey - evdevOffset;
    if (evdev >= firstPlainKey && evdev <= lastPlainKey) {
        return static_cast<std::uint16_t>(evdev);
    }
    for (const auto& key : remappedKeys) {
        if (key.evdev == evdev) {
            return key.scanCode;
        }
    }
    return std::nullopt;
}

} // namespace platform
