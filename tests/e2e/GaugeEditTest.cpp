// A gauge placed with the Client tab's Gauges sub-tab, then the display client started on the saved layout
// against the simulator double: the gauge is drawn where the form put it, and its masked window is cut to
// the mask that Apply made from the gauge's preview.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"
#include "tests/ui/UiTestApp.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "instruments/Instruments.h"
#include "platform/WindowMask.h"
#include "runtime/KIVO_client.h"
#include "runtime/WindowRegion.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/layout/PanelClient.h"

#include <SFML/Graphics/Image.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "EditorCockpit.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// One masked window, 400 x 300 at the screen's corner, with no gauge yet.
const char* emptyLayout = R"(<WINDOWS><WINDOW><name>KIVO</name><width>400</width><height>300</height>
  <posx>0</posx><posy>0</posy><fullscreen>false</fullscreen><border>false</border><visible>true</visible>
  <showkey></showkey><hidekey></hidekey><toggle></toggle><background>KIVO.png</background><image></image>
  <antialias>false</antialias></WINDOW></WINDOWS><MISC><version>1.2</version></MISC>)";

class GaugeEdit : public EditorCockpit {
protected:
    GaugeEdit() : EditorCockpit("edit.xml", emptyLayout, "", 1) {}

    static void select(QTabBar* strip, const char* text) {
        ASSERT_NE(strip, nullptr);
        for (int index = 0; index < strip->count(); ++index) {
            if (strip->tabText(index) == text) {
                strip->setCurrentIndex(index);
            }
        }
        ASSERT_EQ(strip->tabText(strip->currentIndex()), text);
    }
    static void type(const char* name, const char* text) {
        auto* edit = uiContext->get<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(GaugeEdit, TheClientDrawsTheGaugeWhereTheFormPutIt) {
    onTabSelected("Client");
    window->show();
    select(uiContext->getTopLevel<QTabBar>("MAIN_TABS"), "Gauges");
    select(uiContext->get<QTabBar>("GAUGE_TABS"), "Flight instruments");
    auto* gauge = uiContext->get<QCheckBox>("chkALT");
    ASSERT_NE(gauge, nullptr);
    QTest::mouseClick(gauge, Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(gauge->isChecked());
    type("txtALTPosX", "120");
    type("txtALTPosY", "60");
    type("txtALTWidth", "200");
    type("txtALTHeight", "200");
    ASSERT_EQ(uiContext->get<QComboBox>("comboALT")->currentText(), "KIVO");
    QTest::mouseClick(uiContext->get<QPushButton>("btnApply"), Qt::LeftButton);
    ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(folder.file("images/edit_KIVO.png")));
    deleteCurrentPanel();

    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_TRUE(
        waitFor([&] { return client.getStatus() == ClientRunningLocal && flightData.dataValid; }, 20s))
        << "status " << client.getStatus();
    const std::uint64_t firstFrames = client.framesDrawn();
    ASSERT_TRUE(waitFor([&] { return client.framesDrawn() >= firstFrames + 5; }, 10s));
    ASSERT_NE(client.windowByName("KIVO"), nullptr);
    const unsigned long handle = client.windowByName("KIVO")->getSystemHandle();

    // The window's shape is the mask's black area, which lies in the form's square and fills its middle.
    std::vector<platform::ShapeRect> shape;
    ASSERT_TRUE(platform::getWindowShape(handle, shape));
    WindowRegion region;
    region.rectangles = shape;
    EXPECT_TRUE(regionMatchesPicture(region, mask)) << shape.size() << " rectangles";
    const WindowRegion fromMask = regionFromPicture(mask);
    ASSERT_FALSE(fromMask.rectangles.empty());
    EXPECT_GE(fromMask.bounds.left, 120);
    EXPECT_GE(fromMask.bounds.top, 60);
    EXPECT_LE(fromMask.bounds.right, 320);
    EXPECT_LE(fromMask.bounds.bottom, 260);
    EXPECT_EQ(mask.getPixel(220, 160), sf::Color::Black);
    EXPECT_EQ(mask.getPixel(60, 160).a, 0);
    // the face's counter windows, where the client draws its drums, belong to the gauge
    for (unsigned y = 100; y < 220; ++y) {
        for (unsigned x = 160; x < 280; ++x) {
            ASSERT_EQ(mask.getPixel(x, y), sf::Color::Black) << x << "," << y;
        }
    }

    // The altimeter is drawn there: its face differs from the window's background colour.
    std::optional<sf::Image> shot;
    ASSERT_TRUE(waitFor([&] { return (shot = capture(handle, 0, 0, 400, 300)).has_value(); }, 10s));
    EXPECT_FALSE(near(shot->getPixel(220, 100), maskedBackground, 8)) << "the dial's face";
    // While the client runs, the Client tab is shown under a cover and its sub-tabs cannot be switched.
    onTabSelected("Client");
    ASSERT_NE(uiContext->get<QWidget>("OVERLAY"), nullptr);
    EXPECT_FALSE(uiContext->getTopLevel<QTabBar>("MAIN_TABS")->isEnabled());
    EXPECT_EQ(uiContext->get<QWidget>("OVERLAY")->size(), QSize(640, 528));

    if (HasFailure()) {
        saveForInspection(*shot, "GaugeEdit-window");
        saveForInspection(mask, "GaugeEdit-mask");
        ADD_FAILURE() << fileText(folder.file("layouts/edit.xml")) << fileText(logFilePath(LogClient))
                      << fileText(logFilePath(LogGeneral));
    }
}

} // namespace
