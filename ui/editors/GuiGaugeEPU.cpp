/*
 * Adds a second lamp to the common gauge editor: a row with its X and Y, and a second movable part
 * in the preview. The lamp's place lives in the posx and posy attributes of the hydair child of
 * the gauge's section. The row reads it in buildEditor and writes it in save(), while the preview
 * reads it in loadPreview and writes it in storePreview. Both routes end in the same attributes,
 * so whichever stores last decides the place.
 */
#include "ui/editors/GuiGaugeEPU.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "panels/SplitLampCells.h"
#include "ui/KivoUI.h"

#include <cstdlib>
#include <utility>

namespace {

// loadPreview reads the lamp's place from this section while the row uses getGaugeId(), so the
// gauge's id must be this same name for both to see one place.
const char* const epuSection = "EPULIGHT";

} // namespace

GuiGaugeEPU::GuiGaugeEPU(std::string displayName, std::string category)
    : GuiGaugeParts(std::move(displayName), std::move(category)) {}

int GuiGaugeEPU::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    const int row = GuiGauge::buildEditor(panel, y) - 20;
    ui.createLabel(panel, "Hydrazin/Air ->", 40, row, "lblEPUHA");
    ui.createLabel(panel, "X:", 150, row, "lbl" + id + "HAX");
    setFloatBox(ui.createEditBox(panel, "", "posx", "txt" + id + "HAPosX", 60, 180, row),
                getLayoutAttribute(id, "hydair", "posx"));
    ui.createLabel(panel, "Y:", 260, row, "lbl" + id + "HAY");
    setFloatBox(ui.createEditBox(panel, "", "posy", "txt" + id + "HAPosY", 60, 285, row),
                getLayoutAttribute(id, "hydair", "posy"));
    if (!layoutHasSection(id)) {
        disable();
    }
    return row + 50;
}

void GuiGaugeEPU::enable() {
    GuiGauge::enable();
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    // The names are put together exactly as in buildEditor, and disable() repeats the list; a
    // change to one has to be made in all three.
    for (const std::string& widget : {std::string("lblEPUHA"), "lbl" + id + "HAX", "txt" + id + "HAPosX",
                                      "lbl" + id + "HAY", "txt" + id + "HAPosY"}) {
        ui.enableWidget(widget);
    }
    // against the EPU lamp's right edge
    if (ui.getEditText("txt" + id + "HAPosX").empty()) {
        // Only an empty box gets a default, so an existing place is kept. With the EPU lamp at X
        // 100 and 60 wide, the second lamp starts at 160. atoi gives 0 for an empty box and cuts
        // off decimals.
        ui.setEditNumber("txt" + id + "HAPosX", std::atoi(ui.getEditText("txt" + id + "PosX").c_str()) +
                                                    std::atoi(ui.getEditText("txt" + id + "Width").c_str()));
    }
    // The same Y as the EPU lamp, so the two start side by side.
    if (ui.getEditText("txt" + id + "HAPosY").empty()) {
        ui.setEditText("txt" + id + "HAPosY", ui.getEditText("txt" + id + "PosY"));
    }
}

void GuiGaugeEPU::disable() {
    GuiGauge::disable();
    const std::string id = getGaugeId();
    for (const std::string& widget : {std::string("lblEPUHA"), "lbl" + id + "HAX", "txt" + id + "HAPosX",
                                      "lbl" + id + "HAY", "txt" + id + "HAPosY"}) {
        uiContext->disableWidget(widget);
    }
}

bool GuiGaugeEPU::save() {
    const std::string id = getGaugeId();
    // Checked before the base saves, so that a missing place stops the save with nothing written
    // by it. A gauge that is not ticked needs no place.
    if (ticked("chk" + id) && !checkBoxes({{"txt" + id + "HAPosX", "X position cannot be empty"},
                                           {"txt" + id + "HAPosY", "Y position cannot be empty"}})) {
        return false;
    }
    if (!GuiGauge::save()) {
        return false;
    }
    const auto held = layoutDocument.lock();
    setLayoutValue(id, "hydair", "");
    setLayoutAttribute(id, "hydair", "posx", uiContext->getEditText("txt" + id + "HAPosX"));
    setLayoutAttribute(id, "hydair", "posy", uiContext->getEditText("txt" + id + "HAPosY"));
    return true;
}

bool GuiGaugeEPU::loadPreview(std::string windowName) {
    if (!GuiGauge::loadPreview(std::move(windowName))) {
        return false;
    }
    // The gauge itself stays the first movable item, and the Hydrazin/Air lamp becomes parts[0],
    // which drawPreview relies on.
    setParts(Parts::GaugeFirst, {{getLayoutAttributeFloat(epuSection, "hydair", "posx"),
                                  getLayoutAttributeFloat(epuSection, "hydair", "posy")}});
    atlas = loadSplitAtlas(false);
    return true;
}

void GuiGaugeEPU::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    // The test for empty parts guards parts[0] below.
    if (!preview || preview->window != windowName || !preview->visible || parts.empty()) {
        return;
    }
    drawPart(target, atlas, &epuLampDark, preview->position, withLabel, name);
    drawPart(target, atlas, &hydAirLampDark, parts[0], withLabel, name);
}

bool GuiGaugeEPU::storePreview(std::string windowName) {
    if (!GuiGauge::storePreview(std::move(windowName))) {
        return false;
    }
    // The names correspond to the parts by order: the one element here receives the place of
    // parts[0].
    storePartPlaces(getGaugeId(), {"hydair"});
    return true;
}
