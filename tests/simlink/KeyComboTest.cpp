/*
 * Checks how a key combination is parsed from text and how polling it turns a held key into a
 * single firing. The parsing tests need no keyboard; the others press keys on the test display and
 * read them back, either live or through the snapshot that a KeyboardFrame takes. Pressed keys are
 * state of the X server and outlast a test, so each test releases what it pressed. A combination
 * also carries state from poll to poll, which makes the order of presses, releases and polls part
 * of what is tested.
 */
#include "InputTestDisplay.h"

#include "platform/KeyInjector.h"
#include "platform/linux/X11Display.h"
#include "simlink/KeyCombo.h"

#include <SFML/Window/Keyboard.hpp>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using Key = sf::Keyboard;

TEST(KeyCombo, ParsesPrefixesInAnyOrder) {
    // The modifier bits are Shift 1, Alt 2 and Control 4, so CTRL-SHIFT is 4 + 1 = 5. The key file
    // numbers them differently: there Control is 2 and Alt is 4.
    struct Case {
        std::string text;
        int key;
        int modifiers;
    };
    // A name without a bindable key gives -1 but keeps the prefixes already read, as CTRL-Pause
    // shows with -1 and 4. Prefixes must be upper case, while a single letter may be either.
    const std::vector<Case> cases = {
        {"CTRL-SHIFT-F5", Key::F5, 5},
        {"SHIFT-CTRL-F5", Key::F5, 5},
        {"ALT-CTRL-SHIFT-Up", Key::Up, 7},
        {"SHIFT-CTRL-ALT-Numpad9", Key::Numpad9, 7},
        {"ALT-Dash", Key::Hyphen, 2},
        {"RBracket", Key::RBracket, 0},
        {"a", Key::A, 0},
        {"Z", Key::Z, 0},
        {"LShift", Key::LShift, 0},
        {"F12", Key::F12, 0},
        {"CTRL-Pause", -1, 4},
        {"F13", -1, 0},
        {"LSystem", -1, 0},
        {"Escape", -1, 0},
        {"Menu", -1, 0},
        {"Unknown", -1, 0},
        {"", -1, 0},
        {"ctrl-A", -1, 0},
    };
    for (const auto& c : cases) {
        KeyCombo combo;
        // Set beforehand so that the check below proves parse clears it; a new text must not
        // inherit the spent press of the old one.
        combo.latched = true;
        combo.parse(c.text);
        EXPECT_EQ(combo.key, c.key) << c.text;
        EXPECT_EQ(combo.modifiers, c.modifiers) << c.text;
        EXPECT_FALSE(combo.latched) << c.text;
    }

    KeyCombo kept;
    kept.parse("SHIFT-Q");
    // NULL is not an unknown name: it leaves the combination as it was, where an unknown name
    // would set the key to -1.
    kept.parse("NULL");
    EXPECT_EQ(kept.key, Key::Q);
    EXPECT_EQ(kept.modifiers, KeyCombo::shiftBit);
}

TEST(KeyCombo, KeyNamesRoundTrip) {
    const std::vector<int> unbindable = {Key::Escape, Key::LSystem, Key::RSystem, Key::Menu,
                                         Key::F13,    Key::F14,     Key::F15,     Key::Pause};
    // Keys 0 to 100 must survive the trip to a name and back, except those in unbindable, whose
    // names lead to -1. The codes -1 and 101 just outside the range are checked below.
    for (int key = 0; key <= 100; ++key) {
        const bool bindable = std::find(unbindable.begin(), unbindable.end(), key) == unbindable.end();
        EXPECT_EQ(keyForKeyName(keyNameForKey(key)), bindable ? key : -1) << keyNameForKey(key);
    }
    EXPECT_EQ(keyNameForKey(Key::Semicolon), "SemiColon");
    EXPECT_EQ(keyNameForKey(Key::Enter), "Return");
    EXPECT_EQ(keyNameForKey(-1), "Unknown");
    EXPECT_EQ(keyNameForKey(101), "Unknown");
}

// Keys pressed through the injector, read back by SFML.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(useInputTestDisplay()); }

    // A failed assertion here returns from this helper only; the calling test is marked failed but
    // runs on.
    static void press(std::uint16_t scanCode) { ASSERT_TRUE(platform::injectKeyEvent(scanCode, true)); }
    static void release(std::uint16_t scanCode) { ASSERT_TRUE(platform::injectKeyEvent(scanCode, false)); }
};

constexpr std::uint16_t scanA = 0x1E;
constexpr std::uint16_t scanShift = 0x2A;
constexpr std::uint16_t scanControl = 0x1D;

TEST_F(KeyboardTest, InjectedScanCodesAreTheKeysTheyName) {
    // Codes from 0x80 up are the extended keys, the plain code plus 0x80: 0x1D is the left Control
    // and 0x9D the right, 0x47 is Numpad7 and 0xC7 Home.
    const std::vector<std::pair<std::uint16_t, Key::Key>> cases = {
        {0x1E, Key::A},       {0x0B, Key::Num0},     {0x1C, Key::Enter},    {0x3B, Key::F1},
        {0x58, Key::F12},     {0x47, Key::Numpad7},  {0x4E, Key::Add},      {0x2A, Key::LShift},
        {0x36, Key::RShift},  {0x1D, Key::LControl}, {0x9D, Key::RControl}, {0x38, Key::LAlt},
        {0xB8, Key::RAlt},    {0xB5, Key::Divide},   {0xC8, Key::Up},       {0xCB, Key::Left},
        {0xC7, Key::Home},    {0xD1, Key::PageDown}, {0xD2, Key::Insert},   {0xD3, Key::Delete},
        {0xDB, Key::LSystem}, {0xC5, Key::Pause},
    };
    for (const auto& [scanCode, key] : cases) {
        press(scanCode);
        EXPECT_TRUE(Key::isKeyPressed(key)) << std::hex << scanCode;
        release(scanCode);
        EXPECT_FALSE(Key::isKeyPressed(key)) << std::hex << scanCode;
    }
    // Codes that stand for no key are reported as false, with or without a modifier.
    EXPECT_FALSE(platform::injectKeyStroke(0x00, false, false, false));
    EXPECT_FALSE(platform::injectKeyStroke(0x1FE, true, false, false));
}

TEST_F(KeyboardTest, FiresOncePerPressWithExactModifiers) {
    KeyCombo combo;
    combo.parse("SHIFT-A");

    // held: once, not every frame
    press(scanShift);
    press(scanA);
    EXPECT_TRUE(combo.poll());
    EXPECT_FALSE(combo.poll());
    EXPECT_FALSE(combo.poll());
    release(scanA);
    // This poll matters although it returns false: the combination reads the keyboard only when
    // polled, so a release that no poll saw would make the next press look like the same hold.
    EXPECT_FALSE(combo.poll());

    // Shift and Control both held is not Shift
    press(scanControl);
    press(scanA);
    EXPECT_FALSE(combo.poll());
    release(scanControl);
    // a press that began with the wrong modifiers stays spent
    EXPECT_FALSE(combo.poll());
    release(scanA);
    release(scanShift);
    EXPECT_FALSE(combo.poll());

    // Shift pressed only after A went down
    press(scanA);
    EXPECT_FALSE(combo.poll());
    press(scanShift);
    EXPECT_FALSE(combo.poll());
    release(scanA);
    EXPECT_FALSE(combo.poll());
    press(scanA);
    EXPECT_TRUE(combo.poll());
    release(scanA);
    release(scanShift);

    KeyCombo plain;
    plain.parse("a");
    press(scanA);
    EXPECT_TRUE(plain.poll());
    release(scanA);

    KeyCombo none;
    // Pause parses to no key, so even the real Pause key going down must not fire it.
    none.parse("Pause");
    press(0xC5);
    EXPECT_FALSE(none.poll());
    release(0xC5);
}

// Whether key reads as down through the current frame's snapshot: the combination asks for the
// modifiers that the snapshot itself holds, so only the key decides.
bool downInFrame(int key) {
    // A new combination for each question, because one that was kept would fire once for a held
    // key and then answer false. With only the left Shift down, heldModifiers() gives the Shift
    // bit and the key LShift still reads as down.
    KeyCombo combo;
    combo.key = key;
    combo.modifiers = heldModifiers();
    return combo.poll();
}

TEST_F(KeyboardTest, SnapshotReadsEveryKeyAsSfmlDoes) {
    // every key code the server has is pressed on its own; for each, both readings must name the same keys
    platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display.get(), &minCode, &maxCode);
    std::set<int> seenDown;
    for (int code = minCode; code <= maxCode; ++code) {
        const KeySym sym = XkbKeycodeToKeysym(display.get(), static_cast<KeyCode>(code), 0, 0);
        // a lock key would change how later tests' keys type
        if (sym == NoSymbol || sym == XK_Caps_Lock || sym == XK_Num_Lock || sym == XK_Scroll_Lock) {
            continue;
        }
        XTestFakeKeyEvent(display.get(), static_cast<unsigned>(code), True, CurrentTime);
        // Waits until the server has handled the press; without it SFML could ask for the key
        // state too early.
        XSync(display.get(), False);
        std::set<int> live;
        for (int key = 0; key < Key::KeyCount; ++key) {
            if (Key::isKeyPressed(static_cast<Key::Key>(key))) {
                live.insert(key);
            }
        }
        std::set<int> framed;
        {
            // Scoped so that the snapshot is dropped before the next key code is pressed; a frame
            // left open would keep showing the old key.
            const KeyboardFrame frame;
            for (int key = 0; key < Key::KeyCount; ++key) {
                if (downInFrame(key)) {
                    framed.insert(key);
                }
            }
        }
        XTestFakeKeyEvent(display.get(), static_cast<unsigned>(code), False, CurrentTime);
        XSync(display.get(), False);
        EXPECT_EQ(framed, live) << "key code " << code;
        seenDown.insert(live.begin(), live.end());
    }
    // the test server's keyboard has no F13 to F15
    std::set<int> everyKey;
    for (int key = 0; key < Key::KeyCount; ++key) {
        if (key < Key::F13 || key > Key::F15) {
            everyKey.insert(key);
        }
    }
    // Comparing the two readings alone would also pass if both were empty, so the union over the
    // key codes must cover every key the server can type.
    EXPECT_EQ(seenDown, everyKey);
}

TEST_F(KeyboardTest, FrameReadsTheKeyboardOnceWhenItBegins) {
    KeyCombo a;
    a.parse("a");
    {
        const KeyboardFrame frame;
        press(scanA);
        EXPECT_FALSE(a.poll());
        {
            // A nested frame keeps the outer snapshot, taken before A went down, and its end does
            // not finish the outer one.
            const KeyboardFrame inner;
            EXPECT_FALSE(a.poll());
        }
        EXPECT_FALSE(a.poll());
    }
    // Outside a frame the poll reads the live keyboard, so the press fires only now.
    EXPECT_TRUE(a.poll());
    {
        const KeyboardFrame frame;
        release(scanA);
        EXPECT_FALSE(a.poll());
    }
    {
        const KeyboardFrame frame;
        EXPECT_FALSE(a.poll());
        // The new frame sees A up, and polling in it makes the combination ready for another
        // press.
        EXPECT_FALSE(a.latched);
    }
}

TEST_F(KeyboardTest, FramedPollsFireOncePerPressAsLivePollsDo) {
    constexpr std::uint16_t scanRightShift = 0x36;
    constexpr std::uint16_t scanRightControl = 0x9D;
    constexpr std::uint16_t scanLeftAlt = 0x38;
    // each step presses (+) or releases (-) keys, then polls both combinations in one frame
    struct Step {
        // The sign carries the direction: -0x1E releases scan code 0x1E.
        std::vector<int> keys;
        bool shiftA;
        bool altCtrlA;
    };
    const std::vector<Step> steps = {
        {{+scanShift, +scanA}, true, false},
        {{}, false, false}, // held
        {{-scanA}, false, false},
        {{+scanControl, +scanA}, false, false}, // Shift and Control is neither
        {{-scanControl}, false, false},         // a press begun with the wrong modifiers stays spent
        {{-scanA, -scanShift}, false, false},
        {{+scanA}, false, false},
        {{+scanRightShift}, false, false}, // Shift only after A went down
        {{-scanA}, false, false},
        {{+scanA}, true, false},
        {{-scanA, -scanRightShift}, false, false},
        {{+scanRightControl, +scanLeftAlt, +scanA}, false, true},
        {{-scanA, -scanLeftAlt, -scanRightControl}, false, false},
    };
    // The same steps run live and then framed, with new combinations each time. The last step
    // leaves no key down, so the second run starts from the same keyboard as the first.
    for (const bool framed : {false, true}) {
        KeyCombo shiftA;
        shiftA.parse("SHIFT-A");
        KeyCombo altCtrlA;
        altCtrlA.parse("ALT-CTRL-A");
        for (std::size_t i = 0; i < steps.size(); ++i) {
            for (const int key : steps[i].keys) {
                key > 0 ? press(static_cast<std::uint16_t>(key)) : release(static_cast<std::uint16_t>(-key));
            }
            // The frame must begin after this step's keys have moved, or its snapshot would show
            // the previous step. It ends with the loop body, before the next step's keys.
            std::optional<KeyboardFrame> frame;
            if (framed) {
                frame.emplace();
            }
            EXPECT_EQ(shiftA.poll(), steps[i].shiftA) << "step " << i << (framed ? " framed" : " live");
            EXPECT_EQ(altCtrlA.poll(), steps[i].altCtrlA) << "step " << i << (framed ? " framed" : " live");
        }
    }
}

} // namespace
