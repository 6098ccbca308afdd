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

// Qt's screens where Qt runs on X: Qt lists both screens of an X server that are not joined, where the X
// fallback sees the default one only. Qt scales them to half their size; windows are placed in pixels.
TEST(Monitors, QtScreensWhereAnApplicationRunsOnX) {
    XvfbServer server({"-screen", "0", "800x600x24", "-screen", "1", "640x480x24"});
    ASSERT_FALSE(server.name().empty());
    ASSERT_EQ(platform::enumerateMonitors(server.name()).size(), 1u);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("DISPLAY", QByteArray::fromStdString(server.name()));
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::screens()[1]->geometry().width(), 320);

    const auto monitors = platform::enumerateMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].left, 0);
    EXPECT_EQ(monitors[0].top, 0);
    EXPECT_EQ(monitors[0].right, 800);
    EXPECT_EQ(monitors[0].bottom, 600);
    EXPECT_EQ(monitors[1].right, 640);
    EXPECT_EQ(monitors[1].bottom, 480);
}

// Qt's offscreen platform has made-up screens that no X display has; the display windows go to X's.
TEST(Monitors, OtherQtPlatformsLeaveTheMonitorsToX) {
    XvfbServer server({"-screen", "0", "1024x768x24"});
    ASSERT_FALSE(server.name().empty());
    TempFolder folder;
    folder.write("screens.json", R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 640, "height": 480},
        {"name": "right", "x": 640, "y": 0, "width": 1280, "height": 720}]})");
    qputenv("QT_QPA_PLATFORM",
            QByteArray::fromStdString("offscreen:configfile=" + folder.file("screens.json")));
    qputenv("DISPLAY", QByteArray::fromStdString(server.name()));
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);

    const auto monitors = platform::enumerateMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].right - monitors[0].left, 1024);
    EXPECT_EQ(monitors[0].bottom - monitors[0].top, 768);
}

TEST(Monitors, NoDisplayGivesNoMonitor) {
    EXPECT_TRUE(platform::enumerateMonitors(":999999").empty());
}

} // namespace
