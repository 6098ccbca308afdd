#include "platform/Monitors.h"

#include "Xvfb.h"

#include <gtest/gtest.h>

namespace {

TEST(Monitors, TwoScreensJoinedAreTwoMonitors) {
    XvfbServer server({"+xinerama", "-screen", "0", "800x600x24", "-screen", "1", "640x480x24"});
    ASSERT_FALSE(server.name().empty());
    const auto monitors = platform::enumerateMonitors(server.name());
    ASSERT_EQ(monitors.size(), 2u);
    // Xvfb places every joined screen at the origin; sizes and order tell them apart
    EXPECT_EQ(monitors[0].right - monitors[0].left, 800);
    EXPECT_EQ(monitors[0].bottom - monitors[0].top, 600);
    EXPECT_EQ(monitors[1].right - monitors[1].left, 640);
    EXPECT_EQ(monitors[1].bottom - monitors[1].top, 480);
}

TEST(Monitors, SingleScreen) {
    XvfbServer server({"-screen", "0", "1024x768x24"});
    ASSERT_FALSE(server.name().empty());
    const auto monitors = platform::enumerateMonitors(server.name());
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].right - monitors[0].left, 1024);
    EXPECT_EQ(monitors[0].bottom - monitors[0].top, 768);
}

TEST(Monitors, NoDisplayGivesNoMonitor) {
    EXPECT_TRUE(platform::enumerateMonitors(":999999").empty());
}

} // namespace
