// The display client in local mode against the simulator double, end to end: the client's windows are
// read back from the X server and compared with the double's cockpit texture, a click on an MFD region
// must reach the double's window as the callback's key, and the double's end must end the frame thread.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"

#include "Cockpit.h"
#include "Prefix.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "platform/SharedMemory.h"
#include "platform/SimulatorWindow.h"
#include "platform/WindowMask.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "runtime/WindowRegion.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyFile.h"
#include "simlink/SimFlightData.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros clash with SFML's names, so its headers come last.
#include "platform/linux/X11Display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <typename Predicate> bool waitFor(Predicate ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// kivo-simdouble as a child process, ended by SIGTERM (it then removes its areas and window) or killed.
class DoubleProcess {
public:
    explicit DoubleProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KIVO_SIMDOUBLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
    }
    ~DoubleProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    DoubleProcess(const DoubleProcess&) = delete;
    DoubleProcess& operator=(const DoubleProcess&) = delete;

    bool started() const { return pid > 0; }
    // True when it ended by itself within the time after SIGTERM.
    bool terminate(std::chrono::milliseconds limit) {
        ::kill(pid, SIGTERM);
        return waitFor(
            [this] {
                if (::waitpid(pid, nullptr, WNOHANG) != pid) {
                    return false;
                }
                pid = -1;
                return true;
            },
            limit);
    }

private:
    pid_t pid = -1;
};

// An area of a drawable as the X server holds it; nothing when it cannot be read.
std::optional<sf::Image> capture(unsigned long drawable, int x, int y, int width, int height) {
    platform::X11DisplayPtr display = platform::openX11Display();
    if (!display) {
        return std::nullopt;
    }
    XImage* image = nullptr;
    {
        platform::X11ErrorTrap trap(display.get());
        image = XGetImage(display.get(), drawable, x, y, width, height, AllPlanes, ZPixmap);
        if (!trap.succeeded() && image != nullptr) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (image == nullptr) {
        return std::nullopt;
    }
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) {
            return sf::Uint8{0};
        }
        const int shift = __builtin_ctzl(mask);
        return static_cast<sf::Uint8>(((pixel & mask) >> shift) * 255 / (mask >> shift));
    };
    sf::Image picture;
    picture.create(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            picture.setPixel(column, row,
                             sf::Color(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                       channel(pixel, image->blue_mask)));
        }
    }
    XDestroyImage(image);
    return picture;
}

// A window's top-left corner on the screen.
sf::Vector2i screenPosition(unsigned long window) {
    platform::X11DisplayPtr display = platform::openX11Display();
    int x = -1;
    int y = -1;
    ::Window child = 0;
    if (display) {
        XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    }
    return {x, y};
}

unsigned long rootWindow() {
    platform::X11DisplayPtr display = platform::openX11Display();
    return display ? DefaultRootWindow(display.get()) : 0;
}

// Moves the pointer to a screen point and presses (or releases) the left button there.
void pointerButton(sf::Vector2i point, bool down) {
    platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    XTestFakeMotionEvent(display.get(), -1, point.x, point.y, CurrentTime);
    XTestFakeButtonEvent(display.get(), 1, down ? True : False, CurrentTime);
    XSync(display.get(), False);
}

// The double's cockpit texture as it stands in its shared memory now.
std::optional<sf::Image> doubleTexture() {
    const int side = simdouble::defaultTextureSize;
    platform::SharedMemory area;
    if (!area.openReadOnly(simTextureName, simTextureHeaderBytes + std::size_t(side) * side * 4)) {
        return std::nullopt;
    }
    sf::Image picture;
    picture.create(side, side, area.data() + simTextureHeaderBytes);
    return picture;
}

bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How well the pixels of shown inside area agree with the rectangle from of source stretched over it. A
// sample agrees when one of the source pixels around the one it maps to has its colour, which absorbs the
// rounding of the stretch. Ink samples are those whose source pixel stands out from background: the frame,
// label and mark that tell one display from another.
struct Agreement {
    int samples = 0;
    int agreeing = 0;
    int ink = 0;
    int inkAgreeing = 0;

    double all() const { return samples > 0 ? double(agreeing) / samples : 0.0; }
    double inked() const { return ink > 0 ? double(inkAgreeing) / ink : 0.0; }
};

std::ostream& operator<<(std::ostream& out, const Agreement& a) {
    return out << a.agreeing << "/" << a.samples << " samples, " << a.inkAgreeing << "/" << a.ink << " ink";
}

Agreement agreement(const sf::Image& shown, sf::IntRect area, const sf::Image& source, sf::IntRect from,
                    sf::Color background) {
    Agreement result;
    const auto clamp = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    for (int y = area.top + 1; y < area.top + area.height - 1; y += 2) {
        for (int x = area.left + 1; x < area.left + area.width - 1; x += 2) {
            const int sx = from.left + int((x - area.left + 0.5) * from.width / area.width);
            const int sy = from.top + int((y - area.top + 0.5) * from.height / area.height);
            const sf::Color seen = shown.getPixel(x, y);
            bool agrees = false;
            for (int dy = -1; dy <= 1 && !agrees; ++dy) {
                for (int dx = -1; dx <= 1 && !agrees; ++dx) {
                    const int px = clamp(sx + dx, from.left, from.left + from.width - 1);
                    const int py = clamp(sy + dy, from.top, from.top + from.height - 1);
                    agrees = near(source.getPixel(px, py), seen, 40);
                }
            }
            ++result.samples;
            result.agreeing += agrees ? 1 : 0;
            if (!near(source.getPixel(sx, sy), background, 60)) {
                ++result.ink;
                result.inkAgreeing += agrees ? 1 : 0;
            }
        }
    }
    return result;
}

// Leaves a picture in $KIVO_TEST_OUTPUT (or the current folder) for a person to look at.
void saveForInspection(const sf::Image& picture, const std::string& what) {
    const char* folder = std::getenv("KIVO_TEST_OUTPUT");
    picture.saveToFile(std::string(folder && *folder ? folder : ".") + "/ClientLocal-" + what + ".png");
}

sf::IntRect textureRect(int display) {
    const simdouble::CockpitRect r = simdouble::displayRect(display, simdouble::defaultTextureSize);
    return {r.left, r.top, r.width, r.height};
}

// The double paints every display on this colour.
const sf::Color displayBackground(12, 16, 20);
// What a masked window is cleared with.
const sf::Color maskedBackground(47, 52, 56);

constexpr int panelWidth = 600;
constexpr int panelHeight = 320;
// The panel picture is transparent from here to its bottom-right corner.
constexpr int cutLeft = 450;
constexpr int cutTop = 220;

class ClientLocal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(inputDisplay);
        for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        fs::copy_file(KIVO_TEST_FIXTURES "/conf/KIVO64.xml", folder.file("conf/KIVO64.xml"));
        fs::copy_file(KIVO_TEST_FIXTURES "/layouts/e2e.xml", folder.file("layouts/e2e.xml"));
        panelPicture.create(panelWidth, panelHeight, sf::Color(90, 90, 90, 255));
        for (int y = cutTop; y < panelHeight; ++y) {
            for (int x = cutLeft; x < panelWidth; ++x) {
                panelPicture.setPixel(x, y, sf::Color(0, 0, 0, 0));
            }
        }
        ASSERT_TRUE(panelPicture.saveToFile(folder.file("images/e2e_panel.png")));
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));

        ASSERT_TRUE(simulator.started());
        ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
        ASSERT_TRUE(waitFor([] { return platform::SharedMemory().openReadOnly(simTextureName); }, 10s));
        // What the program's start-up does before a client runs: find the simulator and its keys.
        falconFolder = simdouble::installFolderOf(prefix.path());
        ASSERT_TRUE(readKeyFile(simdouble::keyFileName));
        registerDisplayGauges();
    }
    void TearDown() override {
        client.stop();
        falconFolder = previousFalconFolder;
        configDocument.clear();
    }

    const bool inputDisplay = useInputTestDisplay();
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    std::string keyLog = prefix.file("keys.log");
    DoubleProcess simulator{{"--prefix", prefix.path(), "--key-log", keyLog, "--rate", "60", "--scenario",
                             KIVO_TEST_FIXTURES "/steady.txt"}};
    MessageRecorder boxes;
    sf::Image panelPicture;
    std::string previousFalconFolder = falconFolder;
    KIVO_client& client = KIVO_client::instance();
};

TEST_F(ClientLocal, ShowsTheDoublesDisplaysSendsClicksAndEndsWithTheDouble) {
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_TRUE(
        waitFor([&] { return client.getStatus() == ClientRunningLocal && flightData.dataValid; }, 20s))
        << "status " << client.getStatus();
    // the first frame in the cockpit hands out the rectangles; a few more show them
    const std::uint64_t firstFrames = client.framesDrawn();
    ASSERT_TRUE(waitFor([&] { return client.framesDrawn() >= firstFrames + 5; }, 10s));
    const std::string startLog = fileText(logFilePath(LogClient));
    EXPECT_NE(startLog.find("Data extraction: true"), std::string::npos) << startLog;
    EXPECT_NE(startLog.find("Texture extraction: true"), std::string::npos) << startLog;
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;

    ASSERT_NE(client.windowByName("MAIN"), nullptr);
    ASSERT_NE(client.windowByName("PANEL"), nullptr);
    const unsigned long mainHandle = client.windowByName("MAIN")->getSystemHandle();
    const unsigned long panelHandle = client.windowByName("PANEL")->getSystemHandle();
    const sf::Vector2i mainAt = screenPosition(mainHandle);
    const sf::Vector2i panelAt = screenPosition(panelHandle);
    EXPECT_EQ(mainAt, sf::Vector2i(0, 0));
    EXPECT_EQ(panelAt, sf::Vector2i(400, 444));

    // Every texture display shows its own rectangle of the double's texture. The double keeps painting, so
    // the comparison is repeated until one capture agrees; the mark and counter moving between the client's
    // frame and the texture read here are what the thresholds leave room for.
    struct Display {
        const char* name;
        bool onMain;
        sf::IntRect area;
        int rect;
    };
    const Display displays[] = {
        {"LEFT_MFD", true, {0, 0, 436, 436}, 3}, {"RIGHT_MFD", true, {450, 0, 436, 436}, 4},
        {"HUD", false, {0, 0, 220, 220}, 0},     {"DED", false, {230, 0, 300, 100}, 5},
        {"PFD", false, {230, 110, 300, 100}, 6},
    };
    std::optional<sf::Image> mainShot;
    std::optional<sf::Image> panelShot;
    std::optional<sf::Image> texture;
    std::vector<Agreement> found(std::size(displays));
    const auto displaysAgree = [&] {
        // The panel is shaped, so it is read through the screen, where its cut corner shows what lies under
        // it.
        mainShot = capture(mainHandle, 0, 0, 900, 440);
        panelShot = capture(rootWindow(), panelAt.x, panelAt.y, panelWidth, panelHeight);
        texture = doubleTexture();
        if (!mainShot || !panelShot || !texture) {
            return false;
        }
        bool all = true;
        for (std::size_t i = 0; i < std::size(displays); ++i) {
            const Display& d = displays[i];
            found[i] = agreement(d.onMain ? *mainShot : *panelShot, d.area, *texture, textureRect(d.rect),
                                 displayBackground);
            all = all && found[i].all() > 0.9 && found[i].ink > 200 && found[i].inked() > 0.6;
        }
        return all;
    };
    waitFor(displaysAgree, 15s);
    ASSERT_TRUE(mainShot && panelShot && texture) << "the windows or the double's texture cannot be read";
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        EXPECT_GT(found[i].all(), 0.9) << displays[i].name << ": " << found[i];
        EXPECT_GT(found[i].ink, 200) << displays[i].name << ": " << found[i];
        EXPECT_GT(found[i].inked(), 0.6) << displays[i].name << ": " << found[i];
    }
    // The comparison tells the displays apart: the left MFD's area does not pass for the right MFD.
    EXPECT_LT(agreement(*mainShot, displays[0].area, *texture, textureRect(4), displayBackground).inked(),
              0.5);

    // The UFC shows its picture, stretched over its rectangle.
    sf::Image icp;
    ASSERT_TRUE(icp.loadFromFile(folder.file("gauges/icp.png")));
    const Agreement ufc = agreement(*panelShot, {230, 215, 200, 100}, icp,
                                    {0, 0, int(icp.getSize().x), int(icp.getSize().y)}, sf::Color::Black);
    EXPECT_GT(ufc.all(), 0.85) << "UFC: " << ufc;

    // The panel is cut to its picture's opaque pixels: the shape is the picture's region, the cut corner
    // shows the screen's root under it, the rest the window's background.
    std::vector<platform::ShapeRect> shape;
    ASSERT_TRUE(platform::getWindowShape(panelHandle, shape));
    WindowRegion region;
    region.rectangles = shape;
    EXPECT_TRUE(regionMatchesPicture(region, panelPicture)) << shape.size() << " rectangles";
    EXPECT_TRUE(fs::exists(regionCachePath("e2e.xml", "panel.png")));
    EXPECT_TRUE(near(panelShot->getPixel(560, 100), maskedBackground, 4));
    EXPECT_TRUE(near(panelShot->getPixel(cutLeft - 5, cutTop + 40), maskedBackground, 4));
    for (const sf::Vector2i cut : {sf::Vector2i(cutLeft + 2, cutTop + 2), sf::Vector2i(560, 300)}) {
        EXPECT_FALSE(near(panelShot->getPixel(cut.x, cut.y), maskedBackground, 4)) << cut.x << "," << cut.y;
    }
    if (HasFailure()) {
        saveForInspection(*mainShot, "main");
        saveForInspection(*panelShot, "panel");
        saveForInspection(*texture, "texture");
    }

    // A click on the left MFD's first option-select region (top edge, 21 design units in, 46 wide, 34 high
    // without a bezel) reaches the double as the key its key file binds to SimCBEOSB_1L.
    const sf::Vector2i press = mainAt + sf::Vector2i(44, 17);
    pointerButton(press, true);
    const bool typed =
        waitFor([&] { return fileText(keyLog).find(" SimCBEOSB_1L") != std::string::npos; }, 10s);
    pointerButton(press, false);
    EXPECT_TRUE(typed) << fileText(keyLog);
    EXPECT_EQ(fileText(keyLog).find(" SimCBEOSB_6L"), std::string::npos);

    // The double's end ends the frame thread; the client stays started until it is stopped.
    ASSERT_TRUE(simulator.terminate(10s));
    EXPECT_TRUE(waitFor([&] { return !client.isFrameThreadRunning(); }, 10s));
    EXPECT_EQ(client.getStatus(), ClientStopped);
    EXPECT_TRUE(client.isRunning());
    EXPECT_NE(fileText(logFilePath(LogClient)).find("Client::run ended."), std::string::npos);
    EXPECT_NE(client.windowByName("MAIN"), nullptr);
    client.stop();
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.windowByName("MAIN"), nullptr);
}

} // namespace
