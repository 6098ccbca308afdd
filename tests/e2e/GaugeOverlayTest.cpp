// The overlay gauge editor as a pilot uses it: "Edit gauges" on the Client tab's Windows sub-tab, gauges
// dragged or turned with the pointer and the wheel, "Save layout" from the right-click menu and the close
// prompt answered no; the saved layout holds what was done, and the display client, started on it against
// the simulator double, draws a moved gauge there.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"
#include "tests/ui/UiTestApp.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "instruments/Instruments.h"
#include "platform/MessageBox.h"
#include "runtime/KIVO_client.h"
#include "runtime/WindowEntry.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/PanelClient.h"

#include <SFML/Graphics/Image.hpp>

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "EditorCockpit.h"
#include "WindowCloseRequest.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// KIVO and PANEL, a 500 x 340 window at (50, 40).
const std::string windows = R"(<WINDOWS><WINDOW><name>KIVO</name><width>100</width><height>100</height>
  <posx>700</posx><posy>500</posy><fullscreen>false</fullscreen><border>true</border><visible>true</visible>
  <background>101010</background><image></image><antialias>false</antialias></WINDOW>
  <WINDOW><name>PANEL</name><width>500</width><height>340</height><posx>50</posx><posy>40</posy>
  <fullscreen>false</fullscreen><border>true</border><visible>true</visible><showkey></showkey>
  <hidekey></hidekey><toggle></toggle><background>203040</background><image></image>
  <antialias>false</antialias></WINDOW></WINDOWS>)";
// The altimeter at (120, 60), 200 x 200, on PANEL.
const std::string altimeterLayout = windows + R"(
  <ALT><visible>true</visible><window>PANEL</window><posx>120</posx><posy>60</posy><width>200</width>
  <height>200</height></ALT><MISC><version>1.2</version></MISC>)";
const std::string altimeterList =
    R"(<guigauges><guigauge class="GuiGauge" section="Flight instruments" name="ALT"/></guigauges>)";
const sf::Color panelBackground(0x20, 0x30, 0x40);
const sf::Color menuFill(245, 245, 245);
const sf::Color selectionGreen(0, 255, 0);

// The viewable top-level window of that title on the test's display; 0 when none.
unsigned long windowTitled(const std::string& title) {
    platform::X11DisplayPtr x = platform::openX11Display();
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!x || !XQueryTree(x.get(), DefaultRootWindow(x.get()), &root, &parent, &children, &count)) {
        return 0;
    }
    unsigned long found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(x.get(), children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(x.get(), children[i], &name) && name) {
            if (title == name) {
                found = children[i];
            }
        }
        if (name) {
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

// The pointer in a window's own pixels, as a pilot's hand moves it.
struct Pointer {
    sf::Vector2i origin;

    void to(sf::Vector2i inWindow) const {
        platform::X11DisplayPtr x = platform::openX11Display();
        ASSERT_TRUE(x);
        XTestFakeMotionEvent(x.get(), -1, origin.x + inWindow.x, origin.y + inWindow.y, CurrentTime);
        XSync(x.get(), False);
        std::this_thread::sleep_for(60ms);
    }
    static void button(unsigned number, bool down) {
        platform::X11DisplayPtr x = platform::openX11Display();
        ASSERT_TRUE(x);
        XTestFakeButtonEvent(x.get(), number, down ? True : False, CurrentTime);
        XSync(x.get(), False);
        std::this_thread::sleep_for(100ms);
    }
    void click(unsigned number, sf::Vector2i inWindow) const {
        to(inWindow);
        button(number, true);
        button(number, false);
    }
    // notches up (positive) or down, where the pointer stands
    static void wheel(int notches) {
        for (int n = 0; n < std::abs(notches); ++n) {
            button(notches > 0 ? 4 : 5, true);
            button(notches > 0 ? 4 : 5, false);
        }
    }
};

// Whether a pixel of the overlay's square that reaches that far from spot on every side is of that colour.
bool showsAround(unsigned long overlay, sf::Vector2i spot, int reach, sf::Color colour, int tolerance) {
    const std::optional<sf::Image> shot = capture(overlay, std::max(spot.x - reach, 0),
                                                  std::max(spot.y - reach, 0), 2 * reach + 1, 2 * reach + 1);
    if (!shot) {
        return false;
    }
    for (unsigned y = 0; y < shot->getSize().y; ++y) {
        for (unsigned x = 0; x < shot->getSize().x; ++x) {
            if (near(shot->getPixel(x, y), colour, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

// The overlay's events are handled in order, but a hover tests where the pointer is when it is handled, so
// the hand waits for what it sees before it moves on: a part's selection frame, a menu of so many rows.
struct Hand {
    unsigned long overlay;
    Pointer pointer;

    // The pointer onto spot, once the selection's frame is drawn just outside the unturned rectangle.
    void select(sf::Vector2i spot, sf::IntRect frame) const {
        pointer.to(spot);
        const sf::Vector2i middle(frame.left + frame.width / 2, frame.top + frame.height / 2);
        const sf::Vector2i edges[] = {{frame.left - 1, middle.y},
                                      {frame.left + frame.width, middle.y},
                                      {middle.x, frame.top - 1},
                                      {middle.x, frame.top + frame.height}};
        EXPECT_TRUE(waitFor(
            [&] {
                return std::any_of(std::begin(edges), std::end(edges), [&](sf::Vector2i edge) {
                    return edge.x >= 0 && edge.y >= 0 && showsAround(overlay, edge, 0, selectionGreen, 60);
                });
            },
            10s))
            << "no selection around " << frame.left << "," << frame.top;
    }
    // A left drag from where the pointer stands to spot, in steps of 10 pixels.
    void drag(sf::Vector2i from, sf::Vector2i spot) const {
        Pointer::button(1, true);
        const int steps = std::max(std::abs(spot.x - from.x), std::abs(spot.y - from.y)) / 10;
        for (int step = 1; step <= steps; ++step) {
            pointer.to(
                {from.x + (spot.x - from.x) * step / steps, from.y + (spot.y - from.y) * step / steps});
        }
        Pointer::button(1, false);
    }
    // The menu of a right click at spot, once it is drawn with rows rows (the hover before it was then
    // handled), then a left click on row; the menu must open at spot, wholly inside the window. Without
    // a row the menu is closed by a click at dismissAt, outside it.
    void menu(sf::Vector2i spot, int rows, std::optional<int> row, sf::Vector2i dismissAt = {}) const {
        pointer.click(3, spot);
        const sf::Vector2i lastRow(spot.x + 143, spot.y + rows * 20 - 7);
        const sf::Vector2i below(lastRow.x, lastRow.y + 14);
        EXPECT_TRUE(waitFor(
            [&] {
                return showsAround(overlay, lastRow, 1, menuFill, 40) &&
                       !showsAround(overlay, below, 1, menuFill, 40);
            },
            10s))
            << "no menu of " << rows << " rows at " << spot.x << "," << spot.y;
        pointer.click(1, row ? sf::Vector2i(spot.x + 50, spot.y + *row * 20 + 10) : dismissAt);
    }
};

// An attribute of a section's child in a saved layout; "NULL" when any of the three is missing.
std::string attributeOf(const ConfigDocument& document, const char* section, const char* element,
                        const char* attribute) {
    const tinyxml2::XMLElement* top = document.FirstChildElement(section);
    const tinyxml2::XMLElement* child = top ? top->FirstChildElement(element) : nullptr;
    const char* value = child ? child->Attribute(attribute) : nullptr;
    return value ? value : "NULL";
}

class GaugeOverlay : public EditorCockpit {
protected:
    // every box answered no: the close prompt closes without saving again
    explicit GaugeOverlay(std::string layout = altimeterLayout, std::string editorList = altimeterList)
        : EditorCockpit("overlay.xml", std::move(layout), std::move(editorList), platform::AnswerNo) {}

    // "Edit gauges" for PANEL on the Windows sub-tab. Once the overlay stands at the window's place and
    // shows a gauge's label at drawnAt, the pilot's hand does its steps on it from another thread; the call
    // returns when the overlay has closed.
    void editPanel(sf::Vector2i drawnAt, const std::function<void(const Hand&)>& steps) {
        onTabSelected("Client");
        window->show();
        auto* strip = uiContext->getTopLevel<QTabBar>("MAIN_TABS");
        ASSERT_NE(strip, nullptr);
        strip->setCurrentIndex(2);
        auto* list = uiContext->get<ListBox>("listWindows");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->setSelectedItem("PANEL"));
        auto* editGauges = uiContext->get<QPushButton>("btnShowWindow");
        ASSERT_TRUE(editGauges && editGauges->isEnabled());

        std::atomic<bool> returned = false;
        std::thread pilot([&] {
            unsigned long overlay = 0;
            ASSERT_TRUE(waitFor([&] { return (overlay = windowTitled("PANEL")) != 0; }, 20s));
            // the window is shown first and moved to its place after
            const sf::Vector2i place(50, 40);
            EXPECT_TRUE(waitFor([&] { return screenPosition(overlay) == place; }, 10s))
                << "the overlay takes the window's place, not " << screenPosition(overlay).x << ","
                << screenPosition(overlay).y;
            EXPECT_TRUE(waitFor([&] { return showsAround(overlay, drawnAt, 10, sf::Color::Red, 60); }, 10s))
                << "the overlay drew no label at " << drawnAt.x << "," << drawnAt.y;
            steps(Hand{overlay, Pointer{place}});
            if (!waitFor([&] { return returned.load(); }, 10s)) {
                ADD_FAILURE() << "the overlay was still open after the steps";
                platform::X11DisplayPtr x = platform::openX11Display();
                askWindowToClose(x.get(), overlay);
            }
        });
        QTest::mouseClick(editGauges, Qt::LeftButton);
        returned = true;
        pilot.join();
    }

    // "Save layout" and then "Close" from the menu of empty space at spot (a menu of seven rows, no row
    // over a gauge); the close prompt is answered no.
    static void saveAndClose(const Hand& hand, sf::Vector2i spot) {
        hand.menu(spot, 7, 5);
        hand.menu(spot, 7, 6);
    }
};

TEST_F(GaugeOverlay, AGaugeDraggedAndSavedInTheOverlayIsDrawnThereByTheClient) {
    std::optional<sf::Image> overlayShot;
    editPanel({220, 160}, [&](const Hand& hand) {
        hand.select({200, 150}, {120, 60, 200, 200}); // over the altimeter: it is selected
        hand.drag({200, 150}, {240, 150});
        overlayShot = capture(hand.overlay, 0, 0, 500, 340);
        saveAndClose(hand, {30, 30});
    });
    ASSERT_FALSE(HasFatalFailure());

    // The move reached the file: 40 pixels right in grid steps; the window's own entry kept its place.
    ConfigDocument saved(folder.file("layouts/overlay.xml"));
    EXPECT_EQ(saved.getValue("ALT", "posx"), "160");
    EXPECT_EQ(saved.getValue("ALT", "posy"), "60");
    EXPECT_EQ(saved.getValue("ALT", "width"), "200");
    const tinyxml2::XMLElement* panel = findWindowElement(&saved, "PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(readWindowEntry(panel).posx, "50");
    EXPECT_EQ(readWindowEntry(panel).width, "500");
    EXPECT_EQ(readWindowEntry(panel).background, "203040");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Save changes?");
    EXPECT_TRUE(boxes.boxes()[0].documentsFree);

    // The configuration window is usable again, the page idle, the editors fresh.
    auto* list = uiContext->get<ListBox>("listWindows");
    auto* editGauges = uiContext->get<QPushButton>("btnShowWindow");
    EXPECT_EQ(uiContext->getTopLevel<QWidget>("OVERLAY"), nullptr);
    EXPECT_EQ(list->getSelectedItem(), "");
    EXPECT_FALSE(editGauges->isEnabled());
    ASSERT_EQ(uiContext->getGuiGauges().size(), 1u);
    EXPECT_FALSE(uiContext->getGuiGauges()[0]->hasPreview());
    ASSERT_TRUE(list->setSelectedItem("PANEL"));
    EXPECT_TRUE(editGauges->isEnabled());
    deleteCurrentPanel();

    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_TRUE(
        waitFor([&] { return client.getStatus() == ClientRunningLocal && flightData.dataValid; }, 20s))
        << "status " << client.getStatus();
    const std::uint64_t firstFrames = client.framesDrawn();
    ASSERT_TRUE(waitFor([&] { return client.framesDrawn() >= firstFrames + 5; }, 10s));
    ASSERT_NE(client.windowByName("PANEL"), nullptr);
    const unsigned long handle = client.windowByName("PANEL")->getSystemHandle();
    std::optional<sf::Image> shot;
    ASSERT_TRUE(waitFor([&] { return (shot = capture(handle, 0, 0, 500, 340)).has_value(); }, 10s));
    // the dial's face where the gauge now lies, the bare window where it lay before
    EXPECT_FALSE(near(shot->getPixel(340, 160), panelBackground, 8)) << "the moved dial";
    EXPECT_TRUE(near(shot->getPixel(135, 160), panelBackground, 8)) << "the old place";
    if (HasFailure()) {
        saveForInspection(*shot, "GaugeOverlay-client");
        if (overlayShot) {
            saveForInspection(*overlayShot, "GaugeOverlay-overlay");
        }
        ADD_FAILURE() << fileText(folder.file("layouts/overlay.xml")) << fileText(logFilePath(LogGeneral));
    }
}

// Two trims on PANEL: the pitch trim at (40, 40) already turned by 10 degrees, the roll trim at (200, 40)
// with no angle element; both 100 x 80.
const std::string trimsLayout = windows + R"(
  <TRIMPITCH><visible>true</visible><window>PANEL</window><posx>40</posx><posy>40</posy><width>100</width>
  <height>80</height><angle>10</angle></TRIMPITCH>
  <TRIMROLL><visible>true</visible><window>PANEL</window><posx>200</posx><posy>40</posy><width>100</width>
  <height>80</height></TRIMROLL><MISC><version>1.2</version></MISC>)";
const std::string trimsList = R"(<guigauges>
  <guigauge class="GuiGaugeAngled" section="Flight instruments" name="Trim pitch"><digital/></guigauge>
  <guigauge class="GuiGaugeAngled" section="Flight instruments" name="Trim roll"><digital/></guigauge>
  </guigauges>)";

class GaugeOverlayTrims : public GaugeOverlay {
protected:
    GaugeOverlayTrims() : GaugeOverlay(trimsLayout, trimsList) {}
};

TEST_F(GaugeOverlayTrims, TrimsTurnedWithTheWheelKeepTheirAngleWhenSaved) {
    editPanel({250, 80}, [&](const Hand& hand) {
        // the roll trim's menu offers "Rotate" as its third row, which lies over the trim itself
        hand.select({210, 50}, {200, 40, 100, 80});
        hand.menu({210, 50}, 3, 2);
        Pointer::wheel(3);
        // each gauge's menu is opened once more only to know its wheel handled before the pointer leaves;
        // the clicks that close them fall on the pitch trim and on empty space, and in rotate mode they
        // drag nothing
        hand.menu({260, 100}, 3, std::nullopt, {90, 80});
        hand.pointer.to({91, 80});
        Pointer::wheel(-2);
        hand.menu({90, 80}, 3, std::nullopt, {20, 180});
        saveAndClose(hand, {30, 180});
    });
    ASSERT_FALSE(HasFatalFailure());

    ConfigDocument saved(folder.file("layouts/overlay.xml"));
    // created for the roll trim, updated for the pitch trim; neither moved
    EXPECT_EQ(saved.getValue("TRIMROLL", "angle"), "3");
    EXPECT_EQ(saved.getValue("TRIMPITCH", "angle"), "8");
    EXPECT_EQ(saved.getValue("TRIMROLL", "posx"), "200");
    EXPECT_EQ(saved.getValue("TRIMPITCH", "posx"), "40");
    EXPECT_EQ(saved.getValue("TRIMPITCH", "width"), "100");
    if (HasFailure()) {
        ADD_FAILURE() << fileText(folder.file("layouts/overlay.xml"));
    }
}

// The hydraulic pair: HYDPRESSA at (20, 120), HYDPRESSB with x 150 and no y, so at (150, 0), both 80 x 80.
// ELEC split into lamps of 50 x 48, the third lamp without its element, so at (0, 0).
const std::string partsLayout = windows + R"(
  <HYDPRESSA><visible>true</visible><window>PANEL</window><posx>20</posx><posy>120</posy><width>80</width>
  <height>80</height></HYDPRESSA>
  <HYDPRESSB><visible>true</visible><window>PANEL</window><posx>150</posx><width>80</width>
  <height>80</height></HYDPRESSB>
  <ELEC><visible>true</visible><window>PANEL</window><posx>300</posx><posy>200</posy><width>50</width>
  <height>48</height><type>ge</type><split>true</split><elec1 posx="300" posy="200"/>
  <elec2 posx="360" posy="200"/><elec4 posx="300" posy="260"/><elec5 posx="360" posy="260"/></ELEC>
  <MISC><version>1.2</version></MISC>)";
const std::string partsList = R"(<guigauges>
  <guigauge class="GuiGaugeHydPress" section="Engine" name="Hydraulic pressure"><digital shape="arc"/></guigauge>
  <guigauge class="GuiGaugeElec" section="Lights" name="ELEC panel"/>
  </guigauges>)";

class GaugeOverlayParts : public GaugeOverlay {
protected:
    GaugeOverlayParts() : GaugeOverlay(partsLayout, partsList) {}
};

TEST_F(GaugeOverlayParts, ASecondDialAndAnElecLampMovedAloneKeepTheirPlacesWhenSaved) {
    editPanel({190, 40}, [&](const Hand& hand) {
        hand.select({190, 40}, {150, 0, 80, 80});
        hand.drag({190, 40}, {250, 100});
        hand.select({25, 24}, {0, 0, 50, 48});
        hand.drag({25, 24}, {145, 244});
        saveAndClose(hand, {320, 20});
    });
    ASSERT_FALSE(HasFatalFailure());

    ConfigDocument saved(folder.file("layouts/overlay.xml"));
    // the second dial's y created; the first dial stayed
    EXPECT_EQ(saved.getValue("HYDPRESSB", "posx"), "210");
    EXPECT_EQ(saved.getValue("HYDPRESSB", "posy"), "60");
    EXPECT_EQ(saved.getValue("HYDPRESSA", "posx"), "20");
    EXPECT_EQ(saved.getValue("HYDPRESSA", "posy"), "120");
    // the third lamp's element created with its place; the other lamps and the panel's own place stayed
    EXPECT_EQ(attributeOf(saved, "ELEC", "elec3", "posx"), "120");
    EXPECT_EQ(attributeOf(saved, "ELEC", "elec3", "posy"), "220");
    EXPECT_EQ(attributeOf(saved, "ELEC", "elec1", "posx"), "300");
    EXPECT_EQ(attributeOf(saved, "ELEC", "elec5", "posy"), "260");
    EXPECT_EQ(saved.getValue("ELEC", "posx"), "300");
    EXPECT_EQ(saved.getValue("ELEC", "split"), "true");
    if (HasFailure()) {
        ADD_FAILURE() << fileText(folder.file("layouts/overlay.xml"));
    }
}

} // namespace
