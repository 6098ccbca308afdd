/*
 * Gives a gauge a rotation: an angle box in its editor row, and a preview that is drawn, framed
 * and hit-tested turned. The layout's angle key feeds the box in buildEditor() and the preview in
 * loadPreview(); save() writes the box back, storePreview() the preview. Drawing and hit testing
 * share the transform from turned(), so what is clicked matches what is seen.
 */
#include "ui/editors/GuiGaugeAngled.h"

#include "foundation/ConfigDocument.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A pointer on a turned edge maps back a hair's breadth off it.
constexpr float edgeSlack = 1e-3f;

// Building, saving and enabling must pass the same parts, since widgets are found again only by
// this name, such as "lblMASTERCAUTIONRot".
std::string widgetName(const std::string& prefix, const std::string& id, const char* role) {
    return prefix + id + role;
}

bool isTrim(const std::string& displayName) {
    return displayName == "Trim pitch" || displayName == "Trim roll" || displayName == "Trim yaw";
}

} // namespace

int GuiGaugeAngled::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    const std::string id = getGaugeId();
    KivoUI& ui = *uiContext;
    ui.createLabel(panel, "Rotation:", 40, next - 20, widgetName("lbl", id, "Rot"));
    char shown[32];
    // Text that does not start with a number becomes 0.0, and "12.34" is shown as 12.3, which a
    // later save() then stores.
    std::snprintf(shown, sizeof shown, "%.1f", std::atof(layoutDocument.getValue(id, "angle").c_str()));
    setFloatBox(ui.createEditBox(panel, "", "angle", widgetName("txt", id, "Rotation"), 70, 120, next - 20),
                  shown);
    if (!layoutHasSection(id)) {
        disable();
    }
    return next + 30;
}

bool GuiGaugeAngled::save() {
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string id = getGaugeId();
    const std::string angle = uiContext->getEditText(widgetName("txt", id, "Rotation"));
    const auto held = layoutDocument.lock();
    setLayoutValue(id, "angle", angle);
    return true;
}

void GuiGaugeAngled::enable() {
    GuiGauge::enable();
    const std::string id = getGaugeId();
    uiContext->enableWidget(widgetName("lbl", id, "Rot"));
    uiContext->enableWidget(widgetName("txt", id, "Rotation"));
    // a newly placed master caution lamp starts turned 45 degrees anticlockwise
    if (id == "MASTERCAUTION" && layoutDocument.getValue(id, "angle") == missingText) {
        // Changes only the box; the layout receives the angle when save() runs.
        uiContext->setEditText(widgetName("txt", id, "Rotation"), "-45");
    }
}

void GuiGaugeAngled::disable() {
    GuiGauge::disable();
    const std::string id = getGaugeId();
    uiContext->disableWidget(widgetName("lbl", id, "Rot"));
    uiContext->disableWidget(widgetName("txt", id, "Rotation"));
}

bool GuiGaugeAngled::loadPreview(std::string windowName) {
    if (!GuiGauge::loadPreview(windowName)) {
        return false;
    }
    preview->angle = static_cast<float>(std::atof(layoutDocument.getValue(getGaugeId(), "angle").c_str()));
    return true;
}

// Maps the gauge's own coordinates, with the origin at its top-left corner, to window pixels. A
// point is rotated first and then moved, so the gauge turns about that corner, which stays at
// position. With position (100, 50) and angle 90, the own point (40, 0) lands on (100, 90). Needs
// a preview.
sf::Transform GuiGaugeAngled::turned() const {
    sf::Transform transform;
    transform.translate(preview->position);
    transform.rotate(preview->angle);
    return transform;
}

void GuiGaugeAngled::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    sf::RectangleShape r(preview->size);
    if (preview->digital && isTrim(name)) {
        r.setFillColor({0, 60, 0, 255});
        r.setOutlineColor(sf::Color::White);
        // A negative thickness draws the outline inwards, so the placeholder keeps the preview's
        // exact size.
        r.setOutlineThickness(-1);
    } else {
        // The fill colour multiplies the texture, so white leaves the picture's colours unchanged.
        r.setFillColor(sf::Color::White);
        r.setTexture(&preview->image, true);
    }
    const sf::Transform transform = turned();
    target.draw(r, transform);
    if (withLabel) {
        // The label stays upright, so it is laid out in the upright box around the turned gauge: a
        // 40 by 20 gauge at (100, 50) turned by 90 gives left 80, top 50, width 20, height 40.
        const sf::FloatRect bounds = transform.transformRect({{0, 0}, preview->size});
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(1, 16, sf::Color::Red);
        text.drawInBox(target, name, {bounds.left, bounds.top}, {bounds.width, bounds.height});
    }
}

// Unlike drawPreview(), this also frames a preview that is not visible. The texts give the
// unturned position and size with fractions cut off, placed relative to the upright box around the
// turned frame.
void GuiGaugeAngled::drawSelection(sf::RenderTarget& target, std::string windowName) {
    if (!preview || preview->window != windowName) {
        return;
    }
    sf::RectangleShape r(preview->size);
    r.setFillColor(sf::Color::Transparent);
    r.setOutlineColor(sf::Color::Green);
    r.setOutlineThickness(1);
    const sf::Transform transform = turned();
    target.draw(r, transform);
    const sf::FloatRect bounds = transform.transformRect({{0, 0}, preview->size});
    const sf::Vector2f box(bounds.width, bounds.height);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, 16, sf::Color::Green);
    text.drawInBox(target,
                   "(" + std::to_string(static_cast<int>(preview->position.x)) + ", " +
                       std::to_string(static_cast<int>(preview->position.y)) + ")",
                   {bounds.left, bounds.top - 20}, box);
    text.drawInBox(target,
                   "[" + std::to_string(static_cast<int>(preview->size.x)) + ", " +
                       std::to_string(static_cast<int>(preview->size.y)) + "]",
                   {bounds.left, bounds.top + 20}, box);
}

bool GuiGaugeAngled::hitTest(sf::Vector2i pointer, std::string windowName) {
    if (!preview || preview->window != windowName) {
        return false;
    }
    // Turning the pointer back instead of the gauge leaves a plain rectangle test. For a 40 by 20
    // gauge at (100, 50) turned by 90, pointer (90, 60) becomes (10, 10), which is inside.
    const sf::Vector2f own = turned().getInverse().transformPoint(sf::Vector2f(pointer));
    return own.x >= -edgeSlack && own.x <= preview->size.x + edgeSlack && own.y >= -edgeSlack &&
           own.y <= preview->size.y + edgeSlack;
}

bool GuiGaugeAngled::storePreview(std::string windowName) {
    if (!GuiGauge::storePreview(windowName)) {
        return false;
    }
    const std::string id = getGaugeId();
    // The cast cuts towards zero, so 44.9 is stored as 44 and -0.5 counts as unturned below.
    const int angle = static_cast<int>(preview->angle);
    const auto held = layoutDocument.lock();
    // a rotation made in the overlay is kept even when the section had no angle yet; an unturned gauge
    // whose section has none is left as it was
    if (angle != 0 || layoutDocument.getValue(id, "angle") != missingText) {
        setLayoutValue(id, "angle", std::to_string(angle));
    }
    return true;
}

bool GuiGaugeAngled::canRotate() {
    return true;
}
