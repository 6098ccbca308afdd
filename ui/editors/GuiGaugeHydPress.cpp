/*
 * Edits two dials through one editor: dial A is the gauge itself, and dial B has a layout section
 * of its own, not a child element. The row and save() handle B's place, while the preview carries
 * B as a second movable part beside the gauge. On saving, B takes its type and window from A's
 * section, so the base must have written A first. Storing the preview likewise gives B the size
 * and visibility of A.
 */
#include "ui/editors/GuiGaugeHydPress.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"

#include <QComboBox>

#include <cstdlib>
#include <utility>

namespace {

// Section of dial B. The widget names below contain it too, written out in full, so a change here
// does not reach them.
const char* const second = "HYDPRESSB";
const char* const rowWidgets[] = {"lblHYDPRESSB", "lblHYDPRESSBX", "txtHYDPRESSBPosX", "lblHYDPRESSBY",
                                  "txtHYDPRESSBPosY"};

// An empty box or one without a leading number gives 0, and decimals are cut off: "12.7" gives 12.
int number(const std::string& box) {
    return std::atoi(uiContext->getEditText(box).c_str());
}

} // namespace

GuiGaugeHydPress::GuiGaugeHydPress(std::string displayName, std::string category)
    : GuiGaugeParts(std::move(displayName), std::move(category)) {}

int GuiGaugeHydPress::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const int row = GuiGauge::buildEditor(panel, y) - 20;
    ui.createLabel(panel, "HYDPRESSB ->", 40, row, "lblHYDPRESSB");
    ui.createLabel(panel, "X:", 150, row, "lblHYDPRESSBX");
    setFloatBox(ui.createEditBox(panel, "", "posx", "txtHYDPRESSBPosX", 60, 180, row),
                layoutDocument.getValue(second, "posx"));
    ui.createLabel(panel, "Y:", 260, row, "lblHYDPRESSBY");
    setFloatBox(ui.createEditBox(panel, "", "posy", "txtHYDPRESSBPosY", 60, 285, row),
                layoutDocument.getValue(second, "posy"));
    // A's section alone decides whether the row starts enabled, whether or not B has one.
    if (!layoutHasSection(getGaugeId())) {
        disable();
    }
    return row + 50;
}

void GuiGaugeHydPress::enable() {
    GuiGauge::enable();
    for (const char* widget : rowWidgets) {
        uiContext->enableWidget(widget);
    }
    // The layout decides here, not the box: as long as B has no stored X, every enabling puts 250
    // in the box, over anything typed there. Y works the same way with 0.
    if (layoutDocument.getValue(second, "posx") == missingText) {
        uiContext->setEditText("txtHYDPRESSBPosX", "250");
    }
    if (layoutDocument.getValue(second, "posy") == missingText) {
        uiContext->setEditText("txtHYDPRESSBPosY", "0");
    }
}

void GuiGaugeHydPress::disable() {
    GuiGauge::disable();
    for (const char* widget : rowWidgets) {
        uiContext->disableWidget(widget);
    }
}

bool GuiGaugeHydPress::save() {
    const std::string id = getGaugeId();
    // B's place is checked with A's values, before either section is touched
    if (ticked("chk" + id) && !checkBoxes({{"txtHYDPRESSBPosX", "X position cannot be empty"},
                                           {"txtHYDPRESSBPosY", "Y position cannot be empty"}})) {
        return false;
    }
    if (!GuiGauge::save()) {
        return false;
    }
    KivoUI& ui = *uiContext;
    // Taken after the base has saved and held to the end, so that the test for B's section and the
    // writes that depend on it stay together.
    const auto held = layoutDocument.lock();
    // An existing section has only its place changed here and keeps its width and height. A new
    // one is created with the size from A's boxes.
    if (layoutHasSection(second)) {
        setExistingLayoutValue(second, "posx", ui.getEditText("txtHYDPRESSBPosX"));
        setExistingLayoutValue(second, "posy", ui.getEditText("txtHYDPRESSBPosY"));
    } else {
        // An index below 0 means that nothing is selected in the box; the window name is then
        // empty, as it is when the box is not found.
        auto* windows = ui.get<QComboBox>("combo" + id);
        const std::string window =
            windows && windows->currentIndex() >= 0 ? windows->currentText().toStdString() : std::string();
        addLayoutGauge(second, number("txtHYDPRESSBPosX"), number("txtHYDPRESSBPosY"), number("txt" + id + "Width"),
                       number("txt" + id + "Height"), window);
    }
    // Copied at each save from what the base has just stored for A, so B follows when A changes
    // its type or moves to another window.
    setLayoutValue(second, "type", layoutDocument.getValue(id, "type"));
    setExistingLayoutValue(second, "window", layoutDocument.getValue(id, "window"));
    return true;
}

bool GuiGaugeHydPress::loadPreview(std::string windowName) {
    if (!GuiGauge::loadPreview(std::move(windowName))) {
        return false;
    }
    // Dial A stays the gauge's own movable item and dial B becomes parts[0].
    setParts(Parts::GaugeFirst, {{getLayoutFloat(second, "posx"), getLayoutFloat(second, "posy")}});
    return true;
}

void GuiGaugeHydPress::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible || parts.empty()) {
        return;
    }
    // Index 0 is dial A and index 1 dial B, in both arrays.
    const sf::Vector2f places[] = {preview->position, parts[0]};
    const std::string labels[] = {name + "A", name + "B"};
    // A dial that is not digital is drawn twice from the one picture loaded for A.
    if (!preview->digital) {
        for (int index = 0; index < 2; ++index) {
            drawPart(target, preview->image, nullptr, places[index], withLabel, labels[index]);
        }
        return;
    }
    for (const sf::Vector2f& place : places) {
        drawArcPlaceholder(target, preview->size.x, place);
    }
    // Labels come in a pass of their own after both placeholders, so the second arc cannot cover
    // the first dial's label.
    for (int index = 0; withLabel && index < 2; ++index) {
        drawLabel(target, places[index], labels[index]);
    }
}

bool GuiGaugeHydPress::storePreview(std::string windowName) {
    if (!GuiGauge::storePreview(windowName) || parts.empty()) {
        return false;
    }
    const std::string id = getGaugeId();
    const auto held = layoutDocument.lock();
    // The layout gets whole pixels: the cast drops the fraction, so 12.7 is stored as 12.
    const int x = static_cast<int>(parts[0].x);
    const int y = static_cast<int>(parts[0].y);
    const int width = static_cast<int>(preview->size.x);
    const int height = static_cast<int>(preview->size.y);
    if (!layoutHasSection(second)) {
        // the second dial was shown and placed: it is kept even when its section had gone
        addLayoutGauge(second, x, y, width, height, layoutDocument.getValue(id, "window"));
        setLayoutValue(second, "type", layoutDocument.getValue(id, "type"));
    }
    // B has no size or visibility of its own in the preview, so A's are written for it, and
    // resizing or hiding A changes both dials.
    setLayoutValue(second, "visible", preview->visible ? "true" : "false");
    setLayoutValue(second, "width", std::to_string(width));
    setLayoutValue(second, "height", std::to_string(height));
    setLayoutValue(second, "posx", std::to_string(x));
    setLayoutValue(second, "posy", std::to_string(y));
    return true;
}
