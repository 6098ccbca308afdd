// The display client's frame with the end-to-end layout (both MFDs in one window; HUD, DED, PFD and UFC
// in another), the flight instruments of the demo cockpit in a third, the lamps, the engine instruments, the
// caution and countermeasure panels, the RWR picture beside the threat display with all 40 contacts, and the
// centre pedestal display on its map page with a full data cartridge, in windows of their own: the frame's
// own data work and gauge drawing, and apart from it what the frame loop costs around the drawing (keys,
// clearing, showing, the close click, the bindings and the pacing). The pedestal display's map page is also
// measured alone, and the rest of the layout without it.
//
// Gauges draw only onto their own display window, so the frame draws into the display windows of the
// layout's sizes. Rendering may run on the OpenGL driver's threads, so CPU time is the whole process's,
// and each frame waits for the drawing to finish; the frameThreadCpuUs counter is the drawing thread's own
// share, without the driver's rasteriser threads.

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "Cockpit.h"
#include "Scenario.h"
#include "SimAreas.h"

#include "foundation/ConfigDocument.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/Pedestal.h"
#include "pedestal/TACMAP.h"
#include "platform/SharedMemory.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeButton.h"
#include "runtime/GaugeFactory.h"
#include "runtime/KIVOWindow.h"
#include "runtime/KIVO_client.h"
#include "simlink/CallbackBinding.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyCombo.h"
#include "simlink/SharedMemoryExtractor.h"
#include "simlink/SimFlightData.h"

#include <SFML/OpenGL.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Mouse.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int textureSide = simdouble::defaultTextureSize;

// The mission flies about this point near the theater's middle; feet east and north.
constexpr float missionEast = 1600000;
constexpr float missionNorth = 1700000;
constexpr float feetPerMile = 6076.1f;
constexpr float degreesToRadians = 3.1415927f / 180;

// A full cartridge: 24 steerpoints on a route about the mission's point that ends in a landing, four
// lines of five points, twelve named threats; the bullseye beside the route.
void fillDataCartridge(DataCartridge& dtc) {
    const auto around = [](float bearing, float miles) {
        const float a = bearing * degreesToRadians;
        return sf::Vector2f(missionEast + miles * feetPerMile * std::sin(a),
                            missionNorth + miles * feetPerMile * std::cos(a));
    };
    for (std::size_t i = 0; i < dtc.steerpoints.size(); ++i) {
        DtcSteerpoint& point = dtc.steerpoints[i];
        const sf::Vector2f at = around(15.0f * static_cast<float>(i), 35 + 25 * static_cast<float>(i % 3));
        point.index = static_cast<std::int8_t>(i);
        point.x = at.x;
        point.y = at.y;
        point.altitude = 12000 + 500 * static_cast<float>(i);
        point.briefingValue = 350 + 5 * static_cast<float>(i);
        // take-off first and the landing last; between them the route's working actions
        point.action = static_cast<std::int8_t>(i == 0                            ? 1
                                                : i + 1 == dtc.steerpoints.size() ? 7
                                                                                  : 8 + i % 19);
        std::snprintf(point.time, sizeof point.time, "%02zu:%02zu:00", 10 + i / 6, i % 6 * 10);
    }
    for (std::size_t line = 0; line < 4; ++line) {
        for (std::size_t j = 0; j < 5; ++j) {
            const sf::Vector2f at = around(90.0f * static_cast<float>(line) + 12.0f * static_cast<float>(j),
                                           48 + 6 * static_cast<float>(j % 2));
            dtc.linePoints[line * 5 + j] = {at.x, at.y};
        }
    }
    const char* const names[] = {"SA-2",  "SA-3",  "SA-6",  "SA-8", "SA-10",   "SA-11",
                                 "SA-15", "SA-19", "ZSU23", "HAWK", "PATRIOT", "NIKE"};
    dtc.ppts.clear();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const sf::Vector2f at =
            around(30.0f * static_cast<float>(i) + 10, 20 + 4 * static_cast<float>(i % 5));
        DtcPpt ppt;
        ppt.x = at.x;
        ppt.y = at.y;
        ppt.radius = (8 + 2 * static_cast<float>(i % 4)) * feetPerMile;
        std::strncpy(ppt.name, names[i], sizeof ppt.name - 1);
        dtc.ppts.push_back(ppt);
    }
    const auto grid = [](float feet) { return static_cast<std::int32_t>(feet / TACMAP::theaterFeet * 1024); };
    KIVO_client::instance().setBullseye(grid(missionEast + 10 * feetPerMile),
                                        grid(missionNorth - 15 * feetPerMile));
}

// The ownship flies a turn of 30 miles about the mission's point, half a degree a frame, and steps to the
// next steerpoint every second; set over the flight data the frame converted.
void flyTurn(std::uint64_t frame) {
    const float bearing = 0.5f * static_cast<float>(frame % 720);
    const float a = bearing * degreesToRadians;
    flightData.posEast = missionEast + 30 * feetPerMile * std::sin(a);
    flightData.posNorth = missionNorth + 30 * feetPerMile * std::cos(a);
    flightData.currentHeading = std::fmod(bearing + 90, 360.0f);
    flightData.currentSteerpoint = static_cast<int>(frame / 60 % 24);
}

// The double's areas with one frame of the shipped flight in the cockpit, the program folder with the
// shipped data, the layout's windows and gauges, and the cockpit rectangles handed out as the client does.
struct Scene {
    Scene() {
        if (!ensureDisplay()) {
            error = "no display";
            return;
        }
        namespace fs = std::filesystem;
        for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        // as the client's start does: without them every gauge text draws nothing
        TextRenderer::instance().loadFonts();
        simdouble::Scenario scenario;
        if (!scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error) ||
            !areas.create(textureSide, false, error)) {
            return;
        }
        simdouble::SimFrame frame = scenario.frameAt(26);
        // the threat display at its busiest: every contact slot of the simulator in use
        frame.area1.rwrObjectCount = rwrContactSlots;
        for (int i = 0; i < rwrContactSlots; ++i) {
            frame.area1.rwrSymbol[i] = 4 + i % 60;
            frame.area1.rwrBearing[i] = 0.157f * static_cast<float>(i);
            frame.area1.rwrLethality[i] = 0.25f + 0.55f * static_cast<float>(i % 8) / 7;
            frame.area1.rwrSelected[i] = i % 7 == 0;
            frame.area1.rwrMissileActivity[i] = i % 9 == 0;
            frame.area1.rwrNewDetection[i] = i % 5 == 0;
        }
        areas.publish(frame);
        areas.paintTexture(1, frame.area1);
        if (!area1.openReadOnly(simFlightDataName, sizeof(SimFlightData)) ||
            !area2.openReadOnly(simFlightData2Name, sizeof(SimFlightData2))) {
            error = "flight-data areas not readable";
            return;
        }
        sf::Texture& shared = SharedMemoryExtractor::instance().sharedTexture();
        if (!shared.create(textureSide, textureSide)) {
            error = "no shared texture";
            return;
        }
        shared.update(areas.texturePixels());

        layoutFileName = "e2e.xml";
        if (!layoutDocument.load(KIVO_E2E_FIXTURES "/layouts/e2e.xml")) {
            error = "layout fixture not loaded";
            return;
        }
        windows["MAIN"] = createWindow("MAIN", 900, 440, false, false, true, false, false);
        windows["PANEL"] = createWindow("PANEL", 600, 320, false, false, true, false, false);
        windows["INSTRUMENTS"] = createWindow("INSTRUMENTS", 710, 440, false, false, true, false, false);
        windows["LAMPS"] = createWindow("LAMPS", 720, 230, false, false, true, false, false);
        windows["ENGINE"] = createWindow("ENGINE", 710, 300, false, false, true, false, false);
        windows["CONSOLE"] = createWindow("CONSOLE", 720, 430, false, false, true, false, false);
        windows["THREAT"] = createWindow("THREAT", 700, 380, false, false, true, false, false);
        const struct {
            const char* section;
            int x, y, width, height;
        } instruments[] = {{"AOA", 10, 30, 50, 170},           {"MACH", 65, 15, 180, 180},
                           {"ADI", 255, 10, 200, 200},         {"ALT", 465, 15, 180, 180},
                           {"VVI", 650, 30, 50, 170},          {"HSI", 255, 225, 200, 200},
                           {"STANDBYADI", 490, 235, 140, 140}, {"SPEEDBRAKE", 110, 230, 70, 70},
                           {"TRIMPITCH", 30, 330, 70, 70},     {"TRIMROLL", 110, 330, 70, 70},
                           {"TRIMYAW", 190, 330, 70, 70},      {"COMPASS", 560, 380, 100, 78},
                           {"CLOCK", 640, 230, 60, 60},        {"ServerStatus", 650, 300, 20, 20},
                           {"ClientStatus", 680, 300, 20, 20}, {"FUEL", 10, 220, 100, 100},
                           {"FUELFLOW", 560, 300, 145, 126},   {"ENGINE_BLOCK", 455, 215, 250, 182}};
        registerInstruments();
        registerPanels();
        registerPedestal();
        std::size_t expected = 6;
        for (const auto& i : instruments) {
            addLayoutGauge(i.section, i.x, i.y, i.width, i.height, "INSTRUMENTS");
            expected += GaugeFactory::instance().hasCreator(i.section) ? 1 : 0;
        }
        const struct {
            const char* section;
            int x, y, width, height;
        } lamps[] = {{"LEFTEYEBROW", 10, 10, 96, 60},
                     {"RIGHTEYEBROW", 116, 10, 300, 60},
                     {"MASTERCAUTION", 426, 10, 128, 64},
                     {"LEFTINDEXER", 574, 10, 30, 90},
                     {"RIGHTINDEXER", 614, 10, 30, 90},
                     {"LANDING_GEAR", 10, 90, 103, 128},
                     {"MARKERBEACON", 130, 90, 50, 51},
                     {"EPULIGHT", 200, 90, 60, 60},
                     {"ECM", 340, 90, 54, 53},
                     {"FLCSPWRTEST", 410, 90, 60, 60},
                     {"JFS", 480, 90, 60, 60},
                     {"FLCSBIT", 550, 90, 48, 58},
                     {"ADV", 610, 90, 60, 60},
                     {"AVTR", 680, 90, 30, 20}};
        for (const auto& lamp : lamps) {
            addLayoutGauge(lamp.section, lamp.x, lamp.y, lamp.width, lamp.height, "LAMPS");
            expected += GaugeFactory::instance().hasCreator(lamp.section) ? 1 : 0;
        }
        addLayoutGauge("RWR", 10, 40, 300, 300, "THREAT");
        setLayoutValue("RWR", "image", "gauges/rwr.png");
        addLayoutGauge("ATD", 330, 10, 360, 360, "THREAT");
        for (const char* section : {"RWR", "ATD"}) {
            expected += GaugeFactory::instance().hasCreator(section) ? 1 : 0;
        }
        // the EPU lamp comes with its hydrazine and air companion
        expected += GaugeFactory::instance().hasCreator("EPULIGHTHA") ? 1 : 0;
        const struct {
            const char* section;
            int x, y;
        } engine[] = {{"OILPRESS", 20, 15},     {"NOZZLE", 190, 15},    {"RPM", 360, 15},
                      {"FTIT", 530, 15},        {"HYDPRESSA", 20, 155}, {"HYDPRESSB", 190, 155},
                      {"CABINPRESS", 360, 155}, {"EPUFUEL", 530, 155}};
        for (const auto& e : engine) {
            addLayoutGauge(e.section, e.x, e.y, 130, 130, "ENGINE");
            expected += GaugeFactory::instance().hasCreator(e.section) ? 1 : 0;
        }
        const struct {
            const char* section;
            int x, y, width, height;
        } panels[] = {{"CAUTION", 10, 10, 370, 285},
                      {"ELEC", 390, 10, 139, 301},
                      {"EPAFTWP", 540, 10, 160, 187},
                      {"CMDS", 10, 320, 320, 96}};
        for (const auto& panel : panels) {
            addLayoutGauge(panel.section, panel.x, panel.y, panel.width, panel.height, "CONSOLE");
            expected += GaugeFactory::instance().hasCreator(panel.section) ? 1 : 0;
        }
        // the centre pedestal display in its bezel, as the demo cockpit has it, on its map page turned
        // heading-up at the 80-mile range with every layer shown
        windows["CP60"] = createWindow("CP60", 464, 652, false, false, true, false, false);
        addLayoutGauge("CP60", 34, 41, 396, 570, "CP60");
        setLayoutValue("CP60", "bezel", "true");
        setLayoutValue("CP60", "lastpage", std::to_string(CenterPedestal60::mapPage));
        setLayoutValue("CP60", "savedConfig", "");
        tinyxml2::XMLElement* mapConfig =
            firstChildElement(firstChildElement(&layoutDocument, "CP60"), "savedConfig");
        setChildValue(layoutDocument, mapConfig, "caged", "true");
        setChildValue(layoutDocument, mapConfig, "mapZoom", "1");
        for (const char* flag :
             {"mapShowPPT", "mapColour", "mapShow", "mapShowBE", "mapShowLines", "mapShowStpt"}) {
            setChildValue(layoutDocument, mapConfig, flag, "true");
        }
        for (const char* flag : {"mapNorthUp", "mapInvert"}) {
            setChildValue(layoutDocument, mapConfig, flag, "false");
        }
        setCurrentTheaterName("Korea KTO");
        fillDataCartridge(KIVO_client::instance().dtc);
        expected += GaugeFactory::instance().hasCreator("CP60") ? 1 : 0;
        for (auto& [name, window] : windows) {
            window->setVerticalSyncEnabled(false);
            window->background = sf::Color(47, 52, 56);
        }
        registerDisplayGauges();
        GaugeFactory::instance().build(
            gauges,
            [this](const std::string& name) {
                const auto found = windows.find(name);
                return found == windows.end() ? nullptr : found->second.get();
            },
            true);
        if (gauges.size() != expected) {
            error =
                std::to_string(gauges.size()) + " gauges built, " + std::to_string(expected) + " expected";
            return;
        }
        assignRectangles(shared);
        loadCallbackBindings(bindings);
        if (!showMapPage()) {
            return;
        }
        ready = true;
    }

    // The pedestal display's first powered frame loads its pictures and turns to the saved map page; drawn
    // here, so that no measured frame does it.
    bool showMapPage() {
        const auto& a1 = *reinterpret_cast<const SimFlightData*>(area1.data());
        const auto& a2 = *reinterpret_cast<const SimFlightData2*>(area2.data());
        flightData.dataValid = true;
        convertFlightData(flightData, a1, a2);
        flyTurn(0);
        CenterPedestal60* display = nullptr;
        for (const auto& gauge : gauges) {
            display = display ? display : dynamic_cast<CenterPedestal60*>(gauge.get());
        }
        if (!display) {
            error = "no CP60 gauge";
            return false;
        }
        display->draw(windows["CP60"].get());
        if (display->getPage() != CenterPedestal60::mapPage || !display->getMap() ||
            !display->getMap()->isReady()) {
            error = "the CP60 is not on its map page with its picture (theater pictures built?)";
            return false;
        }
        return true;
    }

    // What the client hands the texture displays on the first frame in the cockpit.
    void assignRectangles(sf::Texture& shared) {
        const auto rects = simdouble::displayRects(textureSide);
        const struct {
            const char* name;
            int rect;
            bool texture;
        } displays[] = {{"LEFT_MFD", 3, false}, {"RIGHT_MFD", 4, false}, {"PFD", 6, true},
                        {"RWR", 7, true},       {"DED", 5, false},       {"HUD", 0, true}};
        for (const auto& gauge : gauges) {
            for (const auto& display : displays) {
                if (gauge->getName() == display.name) {
                    const simdouble::CockpitRect& r = rects[display.rect];
                    if (display.texture) {
                        gauge->setTexture(&shared);
                    }
                    gauge->setTextureRect({r.left, r.top, r.width, r.height});
                }
            }
        }
    }

    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    simdouble::SimAreas areas;
    platform::SharedMemory area1;
    platform::SharedMemory area2;
    std::map<std::string, std::unique_ptr<KIVOWindow>> windows;
    GaugeList gauges;
    std::vector<CallbackBinding> bindings;
    std::string error;
    bool ready = false;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

bool sceneReady(benchmark::State& state) {
    if (!scene().ready) {
        state.SkipWithError(scene().error.c_str());
        return false;
    }
    return true;
}

// Which display windows a frame draws.
enum class Drawn { everyWindow, withoutCP60, cp60Only };

// One local frame's data and drawing: the flight data converted from the areas, the ownship moved on its
// turn, then every gauge drawn onto its window, waited for. The clickable regions ask the X server for the
// pointer once per frame as the client's do; with idlePointer they read a released button without asking,
// which leaves the drawing alone.
void ClientFrame(benchmark::State& state, bool idlePointer, Drawn drawn) {
    if (!sceneReady(state)) {
        return;
    }
    Scene& s = scene();
    if (idlePointer) {
        RegionInput input;
        input.leftButtonDown = [] { return false; };
        setRegionInput(input);
    }
    const auto& area1 = *reinterpret_cast<const SimFlightData*>(s.area1.data());
    const auto& area2 = *reinterpret_cast<const SimFlightData2*>(s.area2.data());
    std::vector<KIVOWindow*> windows;
    for (auto& [name, window] : s.windows) {
        if (drawn == Drawn::everyWindow || (name == "CP60") == (drawn == Drawn::cp60Only)) {
            windows.push_back(window.get());
        }
    }
    std::uint64_t frame = 0;
    const auto threadCpu = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    const double cpuStart = threadCpu();
    for (auto _ : state) {
        flightData.dataValid = true;
        convertFlightData(flightData, area1, area2);
        flyTurn(++frame);
        const RegionInputFrame regions;
        for (KIVOWindow* window : windows) {
            for (const auto& gauge : s.gauges) {
                gauge->draw(window);
            }
            glFinish();
        }
    }
    state.counters["frameThreadCpuUs"] =
        benchmark::Counter(threadCpu() - cpuStart, benchmark::Counter::kAvgIterations);
    // what the map's symbols cost the driver in the last frame: its draws and the runs of one texture
    // among them (each change of texture rebuilds the software driver's fragment state)
    if (drawn != Drawn::withoutCP60) {
        for (const auto& gauge : s.gauges) {
            if (const auto* display = dynamic_cast<const CenterPedestal60*>(gauge.get());
                display && display->getMap()) {
                state.counters["mapSymbolDraws"] =
                    static_cast<double>(display->getMap()->getSymbols().lastDraws());
                state.counters["mapSymbolRuns"] =
                    static_cast<double>(display->getMap()->getSymbols().lastRuns());
            }
        }
    }
    setRegionInput({});
}
BENCHMARK_CAPTURE(ClientFrame, pointerFromX, false, Drawn::everyWindow)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(ClientFrame, idlePointer, true, Drawn::everyWindow)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(ClientFrame, withoutCP60, false, Drawn::withoutCP60)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(ClientFrame, cp60MapPage, false, Drawn::cp60Only)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The frame loop's work besides the gauges' drawing: per window its events, the show/hide/toggle keys, the
// background, showing the picture and the right-click look; then every binding polled (none fires) and
// the pacing's clock, the keys read from one keyboard snapshot per frame. Without clearAndShow, only the
// bookkeeping around the OpenGL work.
void FrameLoopOwnWork(benchmark::State& state, bool clearAndShow) {
    if (!sceneReady(state)) {
        return;
    }
    Scene& s = scene();
    sf::Clock clock;
    const sf::Time period = sf::seconds(1.0f / 30.0f);
    for (auto _ : state) {
        const KeyboardFrame keys;
        for (auto& [name, window] : s.windows) {
            window->pollEvents();
            window->pollKeys();
            if (clearAndShow) {
                window->clearWithBackground();
                window->display();
            }
            benchmark::DoNotOptimize(window->focused && sf::Mouse::isButtonPressed(sf::Mouse::Right));
        }
        for (CallbackBinding& binding : s.bindings) {
            binding.update();
        }
        benchmark::DoNotOptimize(period - clock.getElapsedTime());
        clock.restart();
    }
    state.counters["bindings"] = static_cast<double>(s.bindings.size());
}
BENCHMARK_CAPTURE(FrameLoopOwnWork, clearAndShow, true)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(FrameLoopOwnWork, bookkeepingOnly, false)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
