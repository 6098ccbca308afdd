/*
 * Checks that callback bindings load from the layout document and fire through the CommandRegistry
 * singleton. Loading replaces the caller's list and runs the load hook. Afterwards update(),
 * called once a frame, fires a command when its key combination goes down and not again while it
 * is held. The key presses are injected into a test display.
 */
#include "InputTestDisplay.h"

#include "foundation/ConfigDocument.h"
#include "platform/KeyInjector.h"
#include "simlink/CallbackBinding.h"
#include "simlink/CommandRegistry.h"

#include <SFML/Window/Keyboard.hpp>
#include <gtest/gtest.h>

namespace {

using Key = sf::Keyboard;

TEST(Binding, LoadsTheLayoutsCallbacksInOrder) {
    int targetResets = 0;
    CommandRegistry::instance().setBindingsLoadHook([&] { ++targetResets; });
    ASSERT_TRUE(layoutDocument.load(std::string(KIVO_TEST_FIXTURES) + "/BindingLayout.xml"));

    // A leftover entry, to show that loading replaces the list instead of appending to it.
    std::vector<CallbackBinding> bindings = {CallbackBinding("Stale", "falcon")};
    loadCallbackBindings(bindings);
    EXPECT_EQ(targetResets, 1);
    ASSERT_EQ(bindings.size(), 4u);

    EXPECT_EQ(bindings[0].name, "SimHSINav");
    EXPECT_EQ(bindings[0].type, CallbackBinding::SimulatorCallback);
    EXPECT_EQ(bindings[0].key.key, Key::F5);
    EXPECT_EQ(bindings[0].key.modifiers, KeyCombo::shiftBit | KeyCombo::ctrlBit);
    EXPECT_EQ(bindings[0].joystick, -1);
    EXPECT_EQ(bindings[0].button, 3);

    EXPECT_EQ(bindings[1].name, "CP60_PAGE_NEXT");
    EXPECT_EQ(bindings[1].type, CallbackBinding::Command);
    EXPECT_EQ(bindings[1].key.key, Key::A);
    EXPECT_EQ(bindings[1].button, 0);

    EXPECT_EQ(bindings[2].type, CallbackBinding::Inert);
    EXPECT_EQ(bindings[2].key.key, Key::RBracket);
    EXPECT_EQ(bindings[2].key.modifiers, KeyCombo::altBit);
    EXPECT_EQ(bindings[2].button, 7);

    EXPECT_EQ(bindings[3].name, "");
    EXPECT_EQ(bindings[3].type, CallbackBinding::Inert);
    // -1 marks a key that is not set.
    EXPECT_EQ(bindings[3].key.key, -1);
    EXPECT_FALSE(bindings[3].buttonDown);

    // A layout without callbacks empties the list and still runs the hook, which takes
    // targetResets to 2.
    ASSERT_EQ(layoutDocument.Parse("<WINDOWS version=\"1.2\"/>"), tinyxml2::XML_SUCCESS);
    loadCallbackBindings(bindings);
    EXPECT_TRUE(bindings.empty());
    EXPECT_EQ(targetResets, 2);
    // The hook refers to a local counter, so it must not outlive this test.
    CommandRegistry::instance().setBindingsLoadHook({});
}

TEST(Binding, CommandRegistryRunsOnlyWhatIsRegistered) {
    int runs = 0;
    CommandRegistry::instance().add("Test_Registered", [&] { ++runs; });
    EXPECT_TRUE(CommandRegistry::instance().run("Test_Registered"));
    EXPECT_FALSE(CommandRegistry::instance().run("Test_Missing"));
    EXPECT_FALSE(CommandRegistry::instance().contains("Test_Missing"));
    EXPECT_EQ(runs, 1);
    CommandRegistry::instance().remove("Test_Registered");
    EXPECT_FALSE(CommandRegistry::instance().run("Test_Registered"));
}

TEST(Binding, FiresOncePerPressAndOnlyForItsType) {
    ASSERT_TRUE(useInputTestDisplay());

    int runs = 0;
    CommandRegistry::instance().add("Test_Count", [&] { ++runs; });
    CallbackBinding command("Test_Count", "kivo");
    command.key.parse("CTRL-Q");
    // The trailing space makes the type differ from kivo, so this binding stays inert; if it fired
    // too, runs would count double.
    CallbackBinding inert("Test_Count", "kivo ");
    inert.key.parse("CTRL-Q");
    CallbackBinding unknown("Test_NotACommand", "kivo");
    unknown.key.parse("CTRL-Q");
    CallbackBinding noKey("Test_Count", "kivo");

    const std::uint16_t q = 0x10;
    const std::uint16_t control = 0x1D;
    auto frame = [&] {
        for (auto* binding : {&command, &inert, &unknown, &noKey}) {
            binding->update();
        }
    };
    ASSERT_TRUE(platform::injectKeyEvent(control, true));
    ASSERT_TRUE(platform::injectKeyEvent(q, true));
    // Three frames with the keys held count as one press, so runs is 1 and not 3.
    frame();
    frame();
    frame();
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(platform::injectKeyEvent(q, false));
    // This frame has to see the key up; without it the next press would look like the same hold
    // and runs would stay at 1.
    frame();
    ASSERT_TRUE(platform::injectKeyEvent(q, true));
    frame();
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(platform::injectKeyEvent(q, false));
    ASSERT_TRUE(platform::injectKeyEvent(control, false));
    // Releasing the keys fires nothing, so runs stays at 2.
    frame();
    EXPECT_EQ(runs, 2);
    CommandRegistry::instance().remove("Test_Count");
}

} // namespace
