// The overlay gauge editor as a pilot uses it: "Edit gauges" on the Client tab's Windows sub-tab, a gauge
// dragged with the pointer, "Save layout" from the right-click menu and the close prompt answered no; then
// the display client, started on the saved layout against the simulator double, draws the gauge there.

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

#include <atomic>
#include <filesystem>
#include <thread>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "DisplayCheck.h"
#include "WindowCloseRequest.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// The altimeter at (120, 60), 200 x 200, on PANEL, a 500 x 340 window at (50, 40).
const char* layout = R"(<WINDOWS><WINDOW><name>KIVO</name><width>100</width><height>100</height>
  <posx>700</posx><posy>500</posy><fullscreen>false</fullscreen><border>true</border><visible>true</visible>
  <background>101010</background><image></image><antialias>false</antialias></WINDOW>
  <WINDOW><name>PANEL</name><width>500</width><height>340</height><posx>50</posx><posy>40</posy>
  <fullscreen>false</fullscreen><border>true</border><visible>true</visible><showkey></showkey>
  <hidekey></hidekey><toggle></toggle><background>203040</background><image></image>
  <antialias>false</antialias></WINDOW></WINDOWS>
  <ALT><visible>true</visible><window>PANEL</window><posx>120</posx><posy>60</posy><width>200</width>
  <height>200</height></ALT><MISC><version>1.2</version></MISC>)";
const sf::Color panelBackground(0x20, 0x30, 0x40);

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
};

class GaugeOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(inputDisplay);
        uiTestApp();
        for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        folder.write("conf/guigauges.xml", "<guigauges><guigauge class=\"GuiGauge\" section=\"Flight "
                                           "instruments\" name=\"ALT\"/></guigauges>");
        std::string configuration = fileText(KIVO_TEST_FIXTURES "/conf/KIVO64.xml");
        configuration.replace(configuration.find("e2e.xml"), 7, "overlay.xml");
        folder.write("conf/KIVO64.xml", configuration);
        folder.write("layouts/overlay.xml", layout);
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        ASSERT_NO_FATAL_FAILURE(takeDoubleAsSimulator(simulator, prefix.path()));

        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        PanelClient::registerClientTab();
        registerGuiGauges();
        registerInstruments();
    }
    void TearDown() override {
        client.stop();
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
    }

    const bool inputDisplay = useInputTestDisplay();
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    SimDoubleProcess simulator{
        {"--prefix", prefix.path(), "--rate", "60", "--scenario", KIVO_TEST_FIXTURES "/steady.txt"}};
    // every box answered no: the close prompt closes without saving again
    MessageRecorder boxes{platform::AnswerNo};
    std::string previousFalconFolder = falconFolder();
    std::unique_ptr<QWidget> window;
    KIVO_client& client = KIVO_client::instance();
};

TEST_F(GaugeOverlay, AGaugeDraggedAndSavedInTheOverlayIsDrawnThereByTheClient) {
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
    std::optional<sf::Image> overlayShot;
    std::thread pilot([&] {
        unsigned long overlay = 0;
        ASSERT_TRUE(waitFor([&] { return (overlay = windowTitled("PANEL")) != 0; }, 20s));
        // the window is shown first and moved to its place after
        const sf::Vector2i place(50, 40);
        EXPECT_TRUE(waitFor([&] { return screenPosition(overlay) == place; }, 10s))
            << "the overlay takes the window's place, not " << screenPosition(overlay).x << ","
            << screenPosition(overlay).y;
        const Pointer pointer{place};
        std::this_thread::sleep_for(300ms);
        pointer.to({200, 150}); // over the altimeter: it is selected
        Pointer::button(1, true);
        for (int x = 210; x <= 240; x += 10) {
            pointer.to({x, 150});
        }
        Pointer::button(1, false);
        overlayShot = capture(overlay, 0, 0, 500, 340);
        // the menu of empty space opens at the pointer: "Save layout" is its sixth row, "Close" its last
        pointer.click(3, {30, 30});
        pointer.click(1, {80, 30 + 5 * 20 + 10});
        pointer.click(3, {30, 30});
        pointer.click(1, {80, 30 + 6 * 20 + 10});
        if (!waitFor([&] { return returned.load(); }, 10s)) {
            ADD_FAILURE() << "the overlay was still open after the steps";
            platform::X11DisplayPtr x = platform::openX11Display();
            askWindowToClose(x.get(), overlay);
        }
    });
    QTest::mouseClick(editGauges, Qt::LeftButton);
    returned = true;
    pilot.join();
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

} // namespace
