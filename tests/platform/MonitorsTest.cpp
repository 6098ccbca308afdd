#include "platform/Monitors.h"

#include "TempFolder.h"
#include "Xvfb.h"

#include <QApplication>
#include <QScreen>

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

// Qt's screens where Qt runs: here two made-up screens of Qt's own that no X display has, one of them at
// twice the usual pixel density.
TEST(Monitors, QtScreensWhereAnApplicationRuns) {
    TempFolder folder;
    folder.write("screens.json", R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 640, "height": 480},
        {"name": "right", "x": 640, "y": 0, "width": 1280, "height": 720, "logicalDpi": 192}]})");
    qputenv("QT_QPA_PLATFORM",
            QByteArray::fromStdString("offscreen:configfile=" + folder.file("screens.json")));
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Qt measures the dense screen in device-independent pixels; windows are placed in pixels.
    ASSERT_EQ(QGuiApplication::screens()[1]->geometry().width(), 640);

    const auto monitors = platform::enumerateMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].left, 0);
    EXPECT_EQ(monitors[0].right, 640);
    EXPECT_EQ(monitors[0].bottom, 480);
    EXPECT_EQ(monitors[1].left, 640);
    EXPECT_EQ(monitors[1].top, 0);
    EXPECT_EQ(monitors[1].right, 640 + 1280);
    EXPECT_EQ(monitors[1].bottom, 720);
}

TEST(Monitors, NoDisplayGivesNoMonitor) {
    EXPECT_TRUE(platform::enumerateMonitors(":999999").empty());
}

} // namespace
