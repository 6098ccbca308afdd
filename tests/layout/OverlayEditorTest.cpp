// The overlay editor's own window loop on a private X server, driven with made-up pointer input.

#include "FakeOverlayItem.h"

#include "ui/layout/OverlayEditor.h"

#include "InputTestDisplay.h"
#include "WaitFor.h"
#include "WindowCloseRequest.h"

#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "platform/MessageBox.h"
#include "platform/linux/X11Display.h"

#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The overlay window's top-left corner on the screen: without a window manager it lies where it is put.
const sf::Vector2i windowPlace(100, 100);

void pointerTo(sf::Vector2i inWindow) {
    platform::X11DisplayPtr x = platform::openX11Display();
    ASSERT_TRUE(x);
    XTestFakeMotionEvent(x.get(), -1, windowPlace.x + inWindow.x, windowPlace.y + inWindow.y, CurrentTime);
    XSync(x.get(), False);
    std::this_thread::sleep_for(60ms);
}

void button(unsigned number, bool down) {
    platform::X11DisplayPtr x = platform::openX11Display();
    ASSERT_TRUE(x);
    XTestFakeButtonEvent(x.get(), number, down ? True : False, CurrentTime);
    XSync(x.get(), False);
    std::this_thread::sleep_for(100ms);
}

void click(unsigned number, sf::Vector2i inWindow) {
    pointerTo(inWindow);
    button(number, true);
    button(number, false);
}

// Asks every top-level window of the test's display to close, so that a loop the steps did not end still
// returns (the close prompt then gets no).
void closeEveryWindow() {
    platform::X11DisplayPtr x = platform::openX11Display();
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!x || !XQueryTree(x.get(), DefaultRootWindow(x.get()), &root, &parent, &children, &count)) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        askWindowToClose(x.get(), children[i]);
    }
    XFree(children);
}

// Answers the boxes in turn, recording their texts; no once the answers run out.
struct MessageAnswers {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<std::string> texts;

    int answer(const std::string& text) {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        if (answers.empty()) {
            return platform::AnswerNo;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

TEST(OverlayEditorTest, DraggedGaugeIsSavedFromTheMenuAndAFailedSaveKeepsTheEditorOpen) {
    ASSERT_TRUE(useInputTestDisplay());
    programFolder = KIVO_PROGRAM_DIR;

    FakeOverlayItem gauge("A", {50, 50}, {80, 60});
    FakeOverlayItem other("B", {250, 50}, {60, 60});
    FakeOverlayItem elsewhere("C", {0, 0}, {60, 60}, 999, "OTHER");

    MessageAnswers boxes;
    boxes.answers = {platform::AnswerOk, platform::AnswerYes};
    platform::setMessageSink(
        [&](const std::string& text, const std::string&, int) { return boxes.answer(text); });

    std::vector<OverlayGeometry> saves;
    std::vector<sf::Vector2f> storedAtSave;
    OverlayRun run;
    run.window = {"MAIN", 400, 300, windowPlace.x, windowPlace.y, false, true, "203040", "NULL", false};
    run.items = {&gauge, &other, &elsewhere};
    run.callbacks.save = [&](const OverlayGeometry& geometry) {
        saves.push_back(geometry);
        storedAtSave.push_back(gauge.stored.value_or(sf::Vector2f(-1, -1)));
        return saves.size() > 1; // the first write fails
    };

    // the menu of empty space opens at (250, 160) near the bottom-right corner, seven rows of 20
    const auto menuRow = [](int row) { return sf::Vector2i(300, 160 + 20 * row + 10); };
    std::atomic<bool> returned = false;
    const auto steps = [&] {
        ASSERT_TRUE(waitFor([&] { return gauge.draws > 2; }, 20s));
        pointerTo({60, 60}); // over the gauge: it is selected
        button(1, true);
        for (int x = 70; x <= 100; x += 10) {
            pointerTo({x, 60});
        }
        button(1, false);
        click(3, {300, 250});
        click(1, menuRow(5)); // "Save layout", which fails
        click(3, {300, 250});
        click(1, menuRow(5)); // "Save layout" again, written
        click(3, {300, 250});
        click(1, menuRow(6)); // "Close", answered yes
    };
    std::thread driver([&] {
        steps();
        if (!waitFor([&] { return returned.load(); }, 10s)) {
            ADD_FAILURE() << "the editor was still open after the steps";
            closeEveryWindow();
        }
    });
    const OverlayEnd end = runOverlayEditor(run);
    returned = true;
    driver.join();
    platform::setMessageSink({});

    EXPECT_EQ(end, OverlayEnd::Saved);
    EXPECT_EQ(gauge.position, sf::Vector2f(90, 50));
    ASSERT_EQ(saves.size(), 3u);
    for (std::size_t i = 0; i < saves.size(); ++i) {
        EXPECT_EQ(storedAtSave[i], sf::Vector2f(90, 50));
        EXPECT_EQ(saves[i].posx, windowPlace.x);
        EXPECT_EQ(saves[i].posy, windowPlace.y);
        EXPECT_EQ(saves[i].width, 400);
        EXPECT_EQ(saves[i].height, 300);
    }
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("could not be written"), std::string::npos);
    EXPECT_EQ(boxes.texts[1], "Save changes?");
    EXPECT_EQ(other.position, sf::Vector2f(250, 50));
    EXPECT_FALSE(elsewhere.stored);
    for (const FakeOverlayItem* item : {&gauge, &other, &elsewhere}) {
        EXPECT_FALSE(item->loaded) << item->name;
    }
}

// Drawn into a picture: the lower gauge first and the top one over it, the grid over both, and the boxes
// of a borderless window in the corners.
TEST(OverlayEditorTest, FrameStacksThePreviewsUnderTheGridAndTheEscapeBoxes) {
    // the same display as the window test, which must come first
    ASSERT_TRUE(useInputTestDisplay());
    programFolder = KIVO_PROGRAM_DIR;
    TextRenderer::instance().loadFonts();
    RenderBench bench(400, 300);
    ASSERT_TRUE(bench.ready());
    FakeOverlayItem top("top", {105, 105}, {100, 100}, 0);
    top.colour = sf::Color(0, 0, 255);
    FakeOverlayItem lower("lower", {155, 155}, {100, 100}, 1);
    lower.colour = sf::Color(255, 255, 0);
    top.loadPreview("MAIN");
    lower.loadPreview("MAIN");
    for (const int gridStep : {10, 1}) {
        OverlayModel model({&top, &lower}, false, false, [](OverlayItem&) { return false; });
        if (gridStep == 1) {
            model.applyMenuItem("Hide grid");
        }
        drawOverlayFrame(bench.target(), model, {"MAIN", sf::Color(0, 0, 0), nullptr, true, {}});
        bench.target().display();
        EXPECT_TRUE(bench.pixelNear(183, 183, sf::Color(0, 0, 255))) << "the top gauge over the lower one";
        EXPECT_TRUE(bench.pixelNear(233, 233, sf::Color(255, 255, 0)));
        // grid lines every ten pixels, faint green over black
        const sf::Color onLine = bench.pixel(150, 63);
        EXPECT_EQ(onLine.g > 20 && onLine.g < 40, gridStep == 10) << int(onLine.g);
        EXPECT_TRUE(bench.pixelNear(155, 65, sf::Color(0, 0, 0), 0));
        for (const sf::Vector2u corner :
             {sf::Vector2u(5, 18), sf::Vector2u(395, 18), sf::Vector2u(5, 282), sf::Vector2u(395, 282)}) {
            EXPECT_TRUE(bench.pixelNear(corner.x, corner.y, sf::Color(200, 0, 0), 12))
                << corner.x << "," << corner.y;
        }
    }
}

} // namespace
