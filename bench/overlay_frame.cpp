// One overlay editor frame: a background picture, twenty gauge previews drawn as textured rectangles with
// the selection on one, the open menu, the grid and the "ESC to close" boxes, drawn into an off-screen
// target and waited for. The window is the demo layout's largest (1000 x 470), then a large one.

#include "RenderBench.h"
#include "tests/layout/FakeOverlayItem.h"

#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "ui/layout/OverlayEditor.h"
#include "ui/layout/OverlayModel.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>

#include <benchmark/benchmark.h>

#include <memory>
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

} // namespace

BENCHMARK_MAIN();
