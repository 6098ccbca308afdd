/*
 * Edits one display window in an SFML window of its own, in a nested loop that returns once that
 * window is closed. Polled events are turned into OverlayInput for the model, and the
 * OverlayAction it answers with is carried out here on the real window and reported through the
 * run's callbacks. The model holds the gauges on the window, the selection and the menu, while the
 * editor holds the window, the background and the mask state. The drawing functions at the end
 * take a plain render target and work without the loop.
 */
#include "ui/layout/OverlayEditor.h"

#include "foundation/Drawing.h"
#include "foundation/Log.h"
#include "foundation/TextRenderer.h"
#include "platform/MessageBox.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cmath>

namespace {

const sf::Color gridColour(0, 255, 0, 30);
const sf::Color escapeFill(200, 0, 0, 250);
const sf::Color escapeTextColour(255, 255, 255, 250);
const sf::Vector2f escapeBoxSize(100, 20);
const float escapeTextSize = 16;
const std::string escapeLabel = "ESC to close";

// Lets every item go, whichever way the loop is left.
struct PreviewRelease {
    const std::vector<OverlayItem*>& items;
    ~PreviewRelease() {
        for (OverlayItem* item : items) {
            item->releasePreview();
        }
    }
};

// The system frame comes only with a windowed entry that has a border. The other three
// combinations give a bare window, and those are the cases in which exec shows the escape boxes.
sf::Uint32 windowStyle(bool fullscreen, bool border) {
    // a fullscreen window is edited as a plain window of its stored size
    return !fullscreen && border ? sf::Style::Default : sf::Style::None;
}

class OverlayEditor {
public:
    explicit OverlayEditor(const OverlayRun& run) : run(run), name(run.window.name) {}

    OverlayEnd exec();

private:
    bool createWindow(sf::Vector2u size, std::optional<sf::Vector2i> place);
    void handle(const sf::Event& event);
    void carryOut(const OverlayAction& action);
    void menuItem(const std::string& item);
    void closePrompt();
    bool save();
    void setView(sf::Vector2u size);
    std::optional<platform::ScreenRect> monitorOfWindow();

    // Held by reference, so the run must outlive the editor. runOverlayEditor ensures this by
    // finishing exec before it returns.
    const OverlayRun& run;
    const std::string name;
    sf::RenderWindow window;
    // Empty until the window exists and the previews are loaded. createWindow can run before that
    // and tests it; event handling starts later and uses it directly.
    std::optional<OverlayModel> model;
    sf::Texture background;
    bool hasBackground = false;
    // While set, the background picture is not drawn.
    bool masked = false;
    sf::Color clearColour = sf::Color::Black;
    OverlayEnd end = OverlayEnd::Closed;
};

// Runs first from exec, where the flags come from the stored entry, and again when the menu
// switches the border, where they come from the model. The second call replaces the open window. A
// size of zero is raised to 1.
bool OverlayEditor::createWindow(sf::Vector2u size, std::optional<sf::Vector2i> place) {
    window.create(sf::VideoMode(std::max(size.x, 1u), std::max(size.y, 1u), 32), name,
                  windowStyle(model ? model->fullscreen() : run.window.fullscreen,
                              model ? model->border() : run.window.border));
    if (!window.isOpen()) {
        return false;
    }
    // the display's pace, not a busy loop
    window.setFramerateLimit(60);
    if (place) {
        window.setPosition(*place);
    }
    return true;
}

// Keeps one view unit equal to one pixel with the origin at the top left. Without this a resized
// window would stretch its contents, and pointer pixels would no longer match gauge positions.
void OverlayEditor::setView(sf::Vector2u size) {
    window.setView(sf::View(sf::FloatRect(0, 0, float(size.x), float(size.y))));
}

OverlayEnd OverlayEditor::exec() {
    // Stands before the first return, so the previews are also released when no window could be
    // made. It walks the whole item list, including items that loadPreview turned down.
    const PreviewRelease release{run.items};
    const OverlayWindowEntry& entry = run.window;
    masked = entry.maskExists;
    clearColour = masked ? sf::Color::Black : overlayClearColour(entry.background);

    // -32000 is where the system parks a minimised window; -1, -1 leaves the place to the system
    const auto coordinate = [](int c) { return c == -32000 ? 0 : c; };
    std::optional<sf::Vector2i> place;
    // Both values must be -1 for the system to choose. A stored (-1, 40) is used as it stands, and
    // (-32000, 40) becomes (0, 40).
    if (!(entry.posx == -1 && entry.posy == -1)) {
        place = sf::Vector2i(coordinate(entry.posx), coordinate(entry.posy));
    }
    // The limit comes before the cast: a width of -5 becomes 1, where a direct cast to unsigned
    // would give a huge number.
    if (!createWindow(sf::Vector2u(unsigned(std::max(entry.width, 1)), unsigned(std::max(entry.height, 1))),
                      place)) {
        return OverlayEnd::NoWindow;
    }
    window.requestFocus();
    TextRenderer::instance().loadFonts();

    // A picture that fails to load leaves the flag false, and the window shows its clear colour.
    if (entry.image != "" && entry.image != "NULL") {
        hasBackground = background.loadFromFile(entry.image);
    }
    std::vector<OverlayItem*> onWindow;
    // Items that are not on this window stay out of the model, so they are neither drawn nor hit.
    for (OverlayItem* item : run.items) {
        if (item->loadPreview(name)) {
            onWindow.push_back(item);
        }
    }
    // The hit test captures this, which stays valid because the model is a member of the same
    // editor.
    model.emplace(std::move(onWindow), entry.fullscreen, entry.border,
                  [this](OverlayItem& item) { return item.hitTest(window, name); });

    while (window.isOpen()) {
        // the configuration window stays alive but takes no input while the overlay is up
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        sf::Event event;
        // Handling an event can close the window through closePrompt, so it is tested again before
        // the next poll, and once more below before drawing.
        while (window.isOpen() && window.pollEvent(event)) {
            handle(event);
        }
        if (!window.isOpen()) {
            break;
        }
        const sf::Vector2i pointer = sf::Mouse::getPosition(window);
        const bool escapeShown = model->fullscreen() || !model->border();
        drawOverlayFrame(window, *model,
                         {name, clearColour, hasBackground && !masked ? &background : nullptr, escapeShown,
                          sf::Vector2f(pointer)});
        window.display();
        // The button state is polled here, so the boxes work without the model knowing about them.
        // Pointer and boxes are both in window pixels.
        if (escapeShown && sf::Mouse::isButtonPressed(sf::Mouse::Left)) {
            const auto boxes = escapeBoxes(window.getSize());
            if (std::any_of(boxes.begin(), boxes.end(), [&](const sf::FloatRect& b) {
                    return pointer.x >= b.left && pointer.x <= b.left + b.width && pointer.y >= b.top &&
                           pointer.y <= b.top + b.height;
                })) {
                closePrompt();
            }
        }
    }
    return end;
}

// The live window and pointer state is filled in first, then the event's own values replace it
// where it has some. A queued press or move thus counts at the place where it happened, not where
// the pointer is by now. Events the model has no use for return before reaching it.
void OverlayEditor::handle(const sf::Event& event) {
    OverlayInput input;
    input.windowPosition = window.getPosition();
    input.windowSize = window.getSize();
    input.desktopPointer = sf::Mouse::getPosition();
    input.pointer = sf::Mouse::getPosition(window);
    switch (event.type) {
    case sf::Event::Closed:
        input.kind = OverlayInput::CloseRequest;
        break;
    case sf::Event::Resized:
        input.kind = OverlayInput::Resized;
        input.windowSize = {event.size.width, event.size.height};
        break;
    case sf::Event::KeyPressed:
        input.kind = OverlayInput::KeyPressed;
        input.key = event.key.code;
        break;
    case sf::Event::MouseWheelScrolled:
        if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel) {
            return;
        }
        input.kind = OverlayInput::Wheel;
        input.wheelDelta = event.mouseWheelScroll.delta;
        // The wheel event carries no modifier keys, so their state is asked for separately.
        input.leftControl = sf::Keyboard::isKeyPressed(sf::Keyboard::LControl);
        input.leftShift = sf::Keyboard::isKeyPressed(sf::Keyboard::LShift);
        break;
    case sf::Event::MouseButtonPressed:
        input.kind = event.mouseButton.button == sf::Mouse::Left    ? OverlayInput::LeftPressed
                     : event.mouseButton.button == sf::Mouse::Right ? OverlayInput::RightPressed
                                                                    : OverlayInput::OtherPressed;
        input.pointer = {event.mouseButton.x, event.mouseButton.y};
        break;
    case sf::Event::MouseButtonReleased:
        if (event.mouseButton.button != sf::Mouse::Left) {
            return;
        }
        input.kind = OverlayInput::LeftReleased;
        input.pointer = {event.mouseButton.x, event.mouseButton.y};
        break;
    case sf::Event::MouseMoved:
        input.kind = OverlayInput::PointerMoved;
        input.pointer = {event.mouseMove.x, event.mouseMove.y};
        break;
    default:
        return;
    }
    carryOut(model->handle(input));
}

// A callback may be left empty, and calling an empty std::function throws, hence the test before
// each call.
void OverlayEditor::carryOut(const OverlayAction& action) {
    switch (action.kind) {
    case OverlayAction::ClosePrompt:
        closePrompt();
        break;
    case OverlayAction::Resized:
        setView(window.getSize());
        if (run.callbacks.sizeChanged) {
            run.callbacks.sizeChanged(int(window.getSize().x), int(window.getSize().y));
        }
        break;
    case OverlayAction::MoveWindow:
        window.setPosition(action.windowPosition);
        if (run.callbacks.placeChanged) {
            run.callbacks.placeChanged(action.windowPosition.x, action.windowPosition.y);
        }
        break;
    case OverlayAction::MenuItem:
        menuItem(action.item);
        break;
    case OverlayAction::Nothing:
        break;
    }
}

// Gives nothing when there is no monitors callback or when no monitor is found for the window. The
// index refers to the list fetched here, so the same copy serves the search and the result.
std::optional<platform::ScreenRect> OverlayEditor::monitorOfWindow() {
    if (!run.callbacks.monitors) {
        return std::nullopt;
    }
    const auto monitors = run.callbacks.monitors();
    const sf::Vector2i position = window.getPosition();
    const sf::Vector2u size = window.getSize();
    const auto index = monitorHolding(monitors, {position.x, position.y, int(size.x), int(size.y)});
    if (!index) {
        return std::nullopt;
    }
    return monitors[*index];
}

// The model goes first and returns true for the rows it settles itself. What remains needs the
// real window or a callback and is matched by its text, so these strings must equal the menu's
// rows. An unknown text does nothing.
void OverlayEditor::menuItem(const std::string& item) {
    if (model->applyMenuItem(item)) {
        return;
    }
    if (item == "Remove border" || item == "Add border") {
        // Set before createWindow, which reads the border from the model. The place is read while
        // the old window still exists. If the new one cannot be made, no window is open and the
        // loop in exec ends.
        model->setBorder(item == "Add border");
        const sf::Vector2i place = window.getPosition();
        if (!createWindow(window.getSize(), place)) {
            return;
        }
        // the new window never sees the release of the press that picked the row
        model->menu().close();
    } else if (item == "Create mask") {
        // A mask that was not written leaves the background picture showing.
        if (run.callbacks.makeMask && run.callbacks.makeMask(window, name)) {
            masked = true;
        }
    } else if (item == "Align to monitor" || item == "Fill monitor") {
        model->menu().close();
        const auto monitor = monitorOfWindow();
        if (!monitor) {
            return;
        }
        if (item == "Align to monitor") {
            window.setPosition({monitor->left, monitor->top});
            if (run.callbacks.placeChanged) {
                run.callbacks.placeChanged(monitor->left, monitor->top);
            }
        } else {
            // Right and bottom are edges, not sizes: left 1920 and right 3840 give a width of
            // 1920. The lower limit of 1 keeps the cast to unsigned from wrapping.
            const sf::Vector2u size(unsigned(std::max(monitor->right - monitor->left, 1)),
                                    unsigned(std::max(monitor->bottom - monitor->top, 1)));
            window.setSize(size);
            setView(size);
            if (run.callbacks.sizeChanged) {
                run.callbacks.sizeChanged(int(size.x), int(size.y));
            }
        }
    } else if (item == "Save layout") {
        save();
    } else if (item == "Close") {
        closePrompt();
    }
}

// The items store their placement first, because the callback then writes the file that has to
// contain it. Size and place are read from the window itself, so they include what the user did
// with its frame. A missing save callback counts as a failed save.
bool OverlayEditor::save() {
    for (OverlayItem* item : run.items) {
        item->storePreview(name);
    }
    const sf::Vector2u size = window.getSize();
    const sf::Vector2i place = window.getPosition();
    const bool saved = run.callbacks.save && run.callbacks.save({int(size.x), int(size.y), place.x, place.y});
    if (!saved) {
        showMessage("The layout file could not be written. The changes stay in the editor.",
                    platform::MessageOk | platform::MessageIconError);
    }
    return saved;
}

void OverlayEditor::closePrompt() {
    model->menu().close();
    // the box takes the release of a held button
    model->endDrags();
    // Closing the window is what ends the loop in exec, and end is set beforehand as its result.
    // Cancel matches neither branch below, so editing goes on.
    const int answer =
        showMessage("Save changes?", platform::MessageYesNoCancel | platform::MessageIconQuestion |
                                         platform::MessageSystemModal);
    if (answer == platform::AnswerYes) {
        // a layout that could not be written keeps the editor open with its edits
        if (save()) {
            end = OverlayEnd::Saved;
            window.close();
        }
    } else if (answer == platform::AnswerNo) {
        end = OverlayEnd::Closed;
        window.close();
    }
}

} // namespace

OverlayEnd runOverlayEditor(const OverlayRun& run) {
    OverlayEditor editor(run);
    return editor.exec();
}

// Used for drawing and for the click test, so the two agree. The offsets are the box size plus a
// margin of one pixel: in a 640 x 480 window the lower right box starts at (539, 459) and ends at
// (639, 479).
std::vector<sf::FloatRect> escapeBoxes(sf::Vector2u size) {
    const float w = float(size.x);
    const float h = float(size.y);
    return {{1, 1, escapeBoxSize.x, escapeBoxSize.y},
            {1, h - 21, escapeBoxSize.x, escapeBoxSize.y},
            {w - 101, 1, escapeBoxSize.x, escapeBoxSize.y},
            {w - 101, h - 21, escapeBoxSize.x, escapeBoxSize.y}};
}

// A step of 0 would keep the loops below from ending, and a step of 1 would tint the whole window.
void drawOverlayGrid(sf::RenderTarget& target, int gridStep) {
    if (gridStep <= 1) {
        return;
    }
    const sf::Vector2u size = target.getSize();
    const float w = float(size.x);
    const float h = float(size.y);
    // one batch of one-pixel strips, the same pixels as a rectangle per line
    sf::VertexArray strips(sf::Triangles);
    // Two triangles, a-b-c and a-c-d, make up one rectangle, so a strip takes six vertices. A 640
    // x 480 window with a step of 20 has 24 rows and 32 columns, which is 56 strips and 336
    // vertices in a single draw call.
    const auto strip = [&](sf::Vector2f p, sf::Vector2f s) {
        const sf::Vector2f a = p, b(p.x + s.x, p.y), c(p.x + s.x, p.y + s.y), d(p.x, p.y + s.y);
        for (sf::Vector2f v : {a, b, c, a, c, d}) {
            strips.append(sf::Vertex(v, gridColour));
        }
    };
    for (unsigned y = 0; y < size.y; y += unsigned(gridStep)) {
        strip({0, float(y)}, {w, 1});
    }
    for (unsigned x = 0; x < size.x; x += unsigned(gridStep)) {
        strip({float(x), 0}, {1, h});
    }
    target.draw(strips);
}

// Later steps paint over earlier ones. The grid therefore runs across the gauges and the open
// menu, and the escape boxes come last so that nothing hides them.
void drawOverlayFrame(sf::RenderTarget& target, const OverlayModel& model, const OverlayScene& scene) {
    target.clear(scene.clearColour);
    if (scene.background) {
        target.draw(sf::Sprite(*scene.background));
    }
    for (OverlayItem* item : model.items()) {
        item->drawPreview(target, scene.windowName, true);
    }
    if (OverlayItem* selected = model.selected()) {
        selected->drawSelection(target, scene.windowName);
    }
    model.menu().draw(target, scene.pointer);
    drawOverlayGrid(target, model.gridStep());
    if (!scene.escapeBoxes) {
        return;
    }
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, escapeTextSize, escapeTextColour);
    // at 16 pixels the monospaced text is wider than its box; a smaller size keeps it whole
    const float wide = text.textWidth(escapeLabel);
    // Scales the size by the room there is, with six pixels kept free. If the text measures 120 at
    // size 16, 16 * 94 / 120 is 12.5, and rounding down gives 12.
    if (wide > escapeBoxSize.x - 6) {
        text.setStyle(1, std::floor(escapeTextSize * (escapeBoxSize.x - 6) / wide), escapeTextColour);
    }
    for (const sf::FloatRect& box : escapeBoxes(target.getSize())) {
        sf::RectangleShape shape({box.width, box.height});
        shape.setPosition(box.left, box.top);
        shape.setFillColor(escapeFill);
        shape.setOutlineColor(sf::Color::White);
        // The outline grows outwards, so it fills the one pixel left between the box and the
        // window's edge.
        shape.setOutlineThickness(1);
        target.draw(shape);
        text.drawInBox(target, escapeLabel, {box.left, box.top}, {box.width, box.height});
    }
}
