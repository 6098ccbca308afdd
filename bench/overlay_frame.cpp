// One overlay editor frame: a background picture, twenty gauge previews drawn as textured rectangles with
// the selection on one, the open menu, the grid and the "ESC to close" boxes, drawn into an off-screen
// target and waited for. The window is the demo layout's largest (1000 x 470), then a large one. Then the
// frame of the demo's largest window with its own gauges, previewed by the real gauge editors.

#include "RenderBench.h"
#include "tests/layout/FakeOverlayItem.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "runtime/WindowEntry.h"
#include "ui/KivoUI.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/GuiGaugeOverlayItem.h"
#include "ui/layout/OverlayEditor.h"
#include "ui/layout/OverlayModel.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

sf::Texture patternTexture(unsigned side, sf::Color a, sf::Color b) {
    sf::Image image;
    image.create(side, side, a);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            if (((x / 16) + (y / 16)) % 2 == 0) {
                image.setPixel(x, y, b);
            }
        }
    }
    sf::Texture texture;
    texture.loadFromImage(image);
    texture.setSmooth(true);
    return texture;
}

void OverlayFrame(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    programFolder = KIVO_PROGRAM_DIR;
    TextRenderer::instance().loadFonts();
    const sf::Vector2u size(unsigned(state.range(0)), unsigned(state.range(1)));
    const bool grid = state.range(2) != 0;
    sf::RenderTexture target;
    if (!target.create(size.x, size.y)) {
        state.SkipWithError("no render texture");
        return;
    }
    const sf::Texture background = patternTexture(1024, sf::Color(30, 40, 50), sf::Color(40, 50, 60));
    const sf::Texture gaugePicture = patternTexture(512, sf::Color(10, 10, 10), sf::Color(200, 200, 200));

    std::vector<std::unique_ptr<FakeOverlayItem>> gauges;
    std::vector<OverlayItem*> items;
    for (int i = 0; i < 20; ++i) {
        // five columns of four rows across the window, each gauge a little larger than its cell
        const sf::Vector2f cell(float(size.x) / 5, float(size.y) / 4);
        auto gauge = std::make_unique<FakeOverlayItem>(
            "G", sf::Vector2f(float(i % 5) * cell.x, float(i / 5) * cell.y), cell * 1.1f);
        gauge->texture = &gaugePicture;
        gauge->loadPreview("MAIN");
        items.push_back(gauge.get());
        gauges.push_back(std::move(gauge));
    }
    sf::Vector2i pointer(600, 400);
    OverlayModel model(items, false, false, [&](OverlayItem& item) {
        return static_cast<FakeOverlayItem&>(item).contains(pointer);
    });
    if (!grid) {
        model.applyMenuItem("Hide grid");
    }
    OverlayInput move;
    move.kind = OverlayInput::PointerMoved;
    move.pointer = pointer;
    move.windowSize = size;
    model.handle(move);
    OverlayInput right = move;
    right.kind = OverlayInput::RightPressed;
    model.handle(right);

    const OverlayScene scene{"MAIN", sf::Color(47, 52, 56), &background, true, sf::Vector2f(pointer)};
    for (auto _ : state) {
        drawOverlayFrame(target, model, scene);
        target.display();
        glFinish();
    }
}
BENCHMARK(OverlayFrame)
    ->ArgNames({"width", "height", "grid"})
    ->Args({1000, 470, 1})
    ->Args({1000, 470, 0})
    ->Args({1920, 1200, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The demo layout's window of the largest area, the first of them on a tie.
std::string largestDemoWindow() {
    std::string largest;
    long area = -1;
    const auto lock = layoutDocument.lock();
    for (const tinyxml2::XMLElement* window : windowElements(&std::as_const(layoutDocument))) {
        const WindowEntry entry = readWindowEntry(window);
        const long a = long(entry.widthValue()) * entry.heightValue();
        if (a > area) {
            area = a;
            largest = entry.name;
        }
    }
    return largest;
}

void OverlayFrameDemoWindow(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    programFolder = KIVO_PROGRAM_DIR;
    TextRenderer::instance().loadFonts();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_overlay_frame";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    if (!layoutDocument.load(programPath("/layouts/demo.xml"))) {
        state.SkipWithError("the demo layout does not load");
        return;
    }
    QWidget configuration;
    uiContext = std::make_shared<KivoUI>(&configuration);

    const std::string windowName = largestDemoWindow();
    sf::Vector2u size;
    {
        const auto lock = layoutDocument.lock();
        const WindowEntry entry = readWindowEntry(findWindowElement(&layoutDocument, windowName));
        size = {unsigned(entry.widthValue()), unsigned(entry.heightValue())};
    }
    // one editor per gauge section on that window, named by its section as the editors' ids are
    std::vector<std::unique_ptr<GuiGauge>> editors;
    std::vector<std::unique_ptr<GuiGaugeOverlayItem>> adapters;
    std::vector<OverlayItem*> items;
    std::map<OverlayItem*, GuiGauge*> editorOf;
    {
        const auto lock = layoutDocument.lock();
        for (const tinyxml2::XMLElement* section = layoutDocument.FirstChildElement(); section;
             section = section->NextSiblingElement()) {
            if (getChildText(section, "window") == windowName) {
                editors.push_back(std::make_unique<GuiGauge>(section->Name(), "Others"));
            }
        }
    }
    for (const auto& editor : editors) {
        adapters.push_back(std::make_unique<GuiGaugeOverlayItem>(*editor));
        if (adapters.back()->loadPreview(windowName)) {
            items.push_back(adapters.back().get());
            editorOf[items.back()] = editor.get();
        }
    }
    if (items.empty()) {
        state.SkipWithError("no gauge previews on the largest window");
        return;
    }
    sf::RenderTexture target;
    if (!target.create(size.x, size.y)) {
        state.SkipWithError("no render texture");
        return;
    }
    // the pointer over the first gauge, which is then selected and shows its frame
    const sf::Vector2i pointer(items.front()->getPosition() + items.front()->getSize() / 2.f);
    // no window to ask for the pointer: the editors are asked at the pointer itself
    OverlayModel model(items, false, true,
                       [&](OverlayItem& item) { return editorOf[&item]->hitTest(pointer, windowName); });
    OverlayInput move;
    move.kind = OverlayInput::PointerMoved;
    move.pointer = pointer;
    move.windowSize = size;
    model.handle(move);

    const OverlayScene scene{windowName, sf::Color(28, 32, 36), nullptr, false, sf::Vector2f(pointer)};
    for (auto _ : state) {
        drawOverlayFrame(target, model, scene);
        target.display();
        glFinish();
    }
    state.counters["gauges"] = double(items.size());
    for (const auto& adapter : adapters) {
        adapter->releasePreview();
    }
    uiContext.reset();
}
BENCHMARK(OverlayFrameDemoWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
