/*
 * Edits a panel that is either one picture or five separately placed lamps, as the layout's split
 * value says. In the editor the Split checkbox drives this: it enables or disables the lamp rows
 * and resets the default size. The preview does not look at the checkbox but at splitPreview,
 * which loadPreview takes from the layout and which drawPreview and storePreview then follow.
 * Lamps are numbered from 1 in widget and element names, but from 0 in the arrays and in parts.
 */
#include "ui/editors/GuiGaugeElec.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "panels/SplitLampCells.h"
#include "ui/KivoUI.h"

#include <QCheckBox>

#include <cstdlib>
#include <utility>

namespace {

// Lamp n has its label at index n - 1 here and its caption at the same index in rowTexts, so both
// arrays must keep lampCount entries in the same order.
const char* const rowLabels[] = {"lblELECMainGen", "lblELECStbyGen", "lblELECEpuGen", "lblELECBatt1",
                                 "lblELECBatt2"};
const char* const rowTexts[] = {"Main gen ->", "Stby gen ->", "Epu gen  ->", "Batt1    ->", "Batt2    ->"};

// The first letter of part picks the prefix and the rest follows the number: lamp(3, "lX") gives
// "lblELEC3X" and lamp(2, "tPosX") gives "txtELEC2PosX". Part must not be empty.
std::string lamp(int n, const char* part) {
    return std::string(part[0] == 'l' ? "lblELEC" : "txtELEC") + std::to_string(n) + (part + 1);
}

// The X and Y labels and boxes of lamp n.
std::vector<std::string> lampWidgets(int n) {
    return {lamp(n, "lX"), lamp(n, "tPosX"), lamp(n, "lY"), lamp(n, "tPosY")};
}

std::string element(int n) {
    return "elec" + std::to_string(n);
}

} // namespace

GuiGaugeElec::GuiGaugeElec(std::string displayName, std::string category)
    : GuiGaugeParts(std::move(displayName), std::move(category)) {}

int GuiGaugeElec::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    const int row = GuiGauge::buildEditor(panel, y) - 20;
    ui.createPanel(panel, "", 40, row, 500, 60);
    // Any value other than exactly "true", a missing one included, means the panel is shown whole.
    const bool split = layoutDocument.getValue(id, "split") == "true";
    QCheckBox* splitBox = ui.createCheckBox(panel, "Split", "chk" + id + "Split", split, 40, row);
    // Connected after the box has received its first state, so building the editor does not run
    // splitChanged; the unsplit state is applied further down instead.
    QObject::connect(splitBox, &QCheckBox::toggled, &signalContext,
                     [this](bool checked) { splitChanged(checked); });
    for (int n = 1; n <= lampCount; ++n) {
        const int line = row + 30 * n;
        ui.createLabel(panel, rowTexts[n - 1], 40, line, rowLabels[n - 1]);
        ui.createLabel(panel, "X:", 150, line, lamp(n, "lX"));
        setFloatBox(ui.createEditBox(panel, "", "posx", lamp(n, "tPosX"), 60, 180, line),
                    getLayoutAttribute(id, element(n), "posx"));
        ui.createLabel(panel, "Y:", 260, line, lamp(n, "lY"));
        setFloatBox(ui.createEditBox(panel, "", "posy", lamp(n, "tPosY"), 60, 285, line),
                    getLayoutAttribute(id, element(n), "posy"));
    }
    // False keeps the size that the base rows have just taken from the layout; a reset here would
    // replace it whenever the editor is built.
    if (!split) {
        splitOff(false);
    }
    if (!layoutHasSection(id)) {
        disable();
    }
    // Five rows of 30 pixels and a gap of 50 put the next free y 200 pixels below this editor's
    // first row.
    return row + 30 * lampCount + 50;
}

void GuiGaugeElec::splitChanged(bool checked) {
    if (checked) {
        splitOn();
    } else {
        splitOff(true);
    }
}

// Disables the lamp rows. resetSize is true when the user unticks the box or the gauge is
// disabled, and false while the editor is being built.
void GuiGaugeElec::splitOff(bool resetSize) {
    KivoUI& ui = *uiContext;
    for (const char* label : rowLabels) {
        ui.disableWidget(label);
    }
    if (resetSize) {
        setDefaultSize(false);
    }
    for (int n = 1; n <= lampCount; ++n) {
        for (const std::string& widget : lampWidgets(n)) {
            ui.disableWidget(widget);
        }
    }
}

void GuiGaugeElec::splitOn() {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    for (const char* label : rowLabels) {
        ui.enableWidget(label);
    }
    // Must come before the width and height are read, since the default places of the lamps are
    // spaced by the size of a single lamp.
    setDefaultSize(true);
    const int width = std::atoi(ui.getEditText("txt" + id + "Width").c_str());
    const int height = std::atoi(ui.getEditText("txt" + id + "Height").c_str());
    for (int n = 1; n <= lampCount; ++n) {
        for (const std::string& widget : lampWidgets(n)) {
            ui.enableWidget(widget);
        }
        // three columns from the window's corner, the first cell left free
        if (ui.getEditText(lamp(n, "tPosX")).empty()) {
            // Boxes that already hold a place are left alone. With lamps of 60 x 40, lamps 1 and 2
            // go to (60, 0) and (120, 0), and lamps 3, 4 and 5 to (0, 40), (60, 40) and (120, 40).
            ui.setEditNumber(lamp(n, "tPosX"), (n % 3) * width);
        }
        if (ui.getEditText(lamp(n, "tPosY")).empty()) {
            ui.setEditNumber(lamp(n, "tPosY"), (n / 3) * height);
        }
    }
}

void GuiGaugeElec::enable() {
    GuiGauge::enable();
    const std::string id = getGaugeId();
    uiContext->enableWidget("chk" + id + "Split");
    // The lamp rows follow the Split box, so they stay disabled when the gauge is enabled without
    // it.
    if (ticked("chk" + id + "Split")) {
        splitOn();
    }
}

void GuiGaugeElec::disable() {
    GuiGauge::disable();
    uiContext->disableWidget("chk" + getGaugeId() + "Split");
    splitOff(true);
}

bool GuiGaugeElec::save() {
    // Only describes where each lamp's values come from and go to: the child element, then its X
    // and Y boxes. saveSplit does the saving and its result is passed on.
    std::vector<SplitRow> rows;
    for (int n = 1; n <= lampCount; ++n) {
        rows.push_back({element(n), lamp(n, "tPosX"), lamp(n, "tPosY")});
    }
    return saveSplit(rows);
}

bool GuiGaugeElec::loadPreview(std::string windowName) {
    const std::string id = getGaugeId();
    // Read before the base loads, so the flag is set even when the base has no preview to give.
    splitPreview = layoutDocument.getValue(id, "split") == "true";
    if (!GuiGauge::loadPreview(std::move(windowName))) {
        return false;
    }
    std::vector<sf::Vector2f> lamps;
    for (int n = 1; n <= lampCount; ++n) {
        lamps.push_back({getLayoutAttributeFloat(id, element(n), "posx"),
                         getLayoutAttributeFloat(id, element(n), "posy")});
    }
    // When split, the lamps take the place of the gauge as movable items, with lamp n at parts[n -
    // 1]; otherwise the gauge is moved as a whole.
    setParts(splitPreview ? Parts::Only : Parts::None, std::move(lamps));
    // Assigning an empty texture drops an atlas left from an earlier load in the split state.
    atlas = splitPreview ? loadSplitAtlas(true) : sf::Texture();
    return true;
}

void GuiGaugeElec::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    if (!splitPreview) {
        drawPart(target, preview->image, nullptr, preview->position, withLabel, name);
        return;
    }
    for (int index = 0; index < lampCount; ++index) {
        // The same index picks the lamp's cell in the atlas and its place, which needs the
        // lampCount parts that loadPreview sets up when split.
        drawPart(target, atlas, &elecLightDark[static_cast<std::size_t>(index)],
                 parts[static_cast<std::size_t>(index)], withLabel, name);
    }
}

bool GuiGaugeElec::storePreview(std::string windowName) {
    if (!GuiGauge::storePreview(std::move(windowName))) {
        return false;
    }
    // An unsplit panel has no lamp places to store, so those in the layout stay as they are. The
    // element names are listed in the order of parts.
    if (splitPreview) {
        std::vector<std::string> elements;
        for (int n = 1; n <= lampCount; ++n) {
            elements.push_back(element(n));
        }
        storePartPlaces(getGaugeId(), elements);
    }
    return true;
}
