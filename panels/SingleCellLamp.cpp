/*
 * Shows one of two atlas cells on the shape, chosen afresh at each draw by one bit of the current
 * flight-data record.
 */
#include "panels/SingleCellLamp.h"

#include "runtime/DisplayGauges.h"

#include <utility>

SingleCellLamp::SingleCellLamp(std::string gaugeName, const Cells& lampCells)
    : Gauge(std::move(gaugeName)), cells(lampCells) {}

bool SingleCellLamp::load() {
    const sf::Texture& atlas = loadGaugePicture(cells.key, cells.path);
    if (!Gauge::load()) {
        return false;
    }
    setTexture(&atlas);
    return true;
}

bool SingleCellLamp::isLit() const {
    // The member pointer in cells names the lamp word, so one class serves lamps of different
    // words.
    return (flightData.*cells.word & cells.mask) != 0;
}

void SingleCellLamp::selectCell() {
    setTextureRect(isLit() ? cells.lit : cells.dark);
}

void SingleCellLamp::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    selectCell();
    target->draw(shape);
}
