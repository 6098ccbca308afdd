/*
 * Adds rotation and clickable regions to the single-cell lamp. The regions are kept in shifted
 * coordinates, and regionOffset remembers the shift so that setSize and setPosition can be called
 * again without it adding up.
 */
#include "panels/MasterCaution.h"

#include "panels/LampConventions.h"

#include <utility>

MasterCaution::MasterCaution(std::string gaugeName)
    : SingleCellLamp(std::move(gaugeName), {"MASTER_CAUTION",
                                            "gauges/mastercaution.png",
                                            &FlightDataRecord::lightBits,
                                            0x1,
                                            {0, 256, 512, 256},
                                            {0, 0, 512, 256}}) {}

bool MasterCaution::load() {
    angle = layoutAngle(name);
    // the definition's regions are read afresh, relative to the lamp
    regionOffset = {};
    return SingleCellLamp::load();
}

void MasterCaution::setSize(float width, float height) {
    shape.setSize({width, height});
    if (!buttons.empty()) {
        GaugeButton& whole = buttons.front();
        // The region starts at the shift already in force, so that the next setPosition can
        // subtract it and arrive at 0.
        whole.x = regionOffset.x;
        whole.y = regionOffset.y;
        whole.w = static_cast<int>(width);
        whole.h = static_cast<int>(height);
    }
}

void MasterCaution::setPosition(float x, float y) {
    shape.setPosition(x, y);
    for (GaugeButton& button : buttons) {
        button.x -= regionOffset.x;
        button.y -= regionOffset.y;
    }
    offsetButtons();
    // This must equal the shift just applied to the regions: after a move to x 100, a region at 10
    // sits at 110, and the next move first takes it back to 10.
    regionOffset = {static_cast<int>(x), static_cast<int>(y)};
}

void MasterCaution::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    shape.setRotation(angle);
    selectCell();
    target->draw(shape);
    handleButtons();
}
