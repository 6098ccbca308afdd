// The display client's frame with the end-to-end layout (both MFDs in one window; HUD, DED, PFD and UFC
// in another), the flight instruments of the demo cockpit in a third, the lamps, the engine instruments, the
// caution and countermeasure panels, and the RWR picture beside the threat display with all 40 contacts in
// windows of their own: the frame's own data work and gauge drawing, and apart from it what the frame loop
// costs around the drawing (keys, clearing, showing, the close click, the bindings and the pacing).
//
// Gauges draw only onto their own display window, so the frame draws into the display windows of the
// layout's sizes. Rendering may run on the OpenGL driver's threads, so CPU time is the whole process's,
// and each frame waits for the drawing to finish.

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "Cockpit.h"
#include "Scenario.h"
#include "SimAreas.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/Pedestal.h"
#include "platform/SharedMemory.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeButton.h"
#include "runtime/GaugeFactory.h"
#include "runtime/KIVOWindow.h"
#include "simlink/CallbackBinding.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyCombo.h"
#include "simlink/SharedMemoryExtractor.h"
#include "simlink/SimFlightData.h"

#include <SFML/OpenGL.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Mouse.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int textureSide = simdouble::defaultTextureSize;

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
        // the centre pedestal display in its bezel, as the demo cockpit has it
        windows["CP60"] = createWindow("CP60", 464, 652, false, false, true, false, false);
        addLayoutGauge("CP60", 34, 41, 396, 570, "CP60");
        setLayoutValue("CP60", "bezel", "true");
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
        ready = true;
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

// One local frame's data and drawing: the flight data converted from the areas, then every gauge drawn
// onto its window, waited for. The clickable regions ask the X server for the pointer once per frame as the
// client's do; with idlePointer they read a released button without asking, which leaves the drawing alone.
void ClientFrame(benchmark::State& state, bool idlePointer) {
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
    for (auto _ : state) {
        flightData.dataValid = true;
        convertFlightData(flightData, area1, area2);
        const RegionInputFrame regions;
        for (auto& [name, window] : s.windows) {
            for (const auto& gauge : s.gauges) {
                gauge->draw(window.get());
            }
            glFinish();
        }
    }
    setRegionInput({});
}
BENCHMARK_CAPTURE(ClientFrame, pointerFromX, false)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(ClientFrame, idlePointer, true)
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
