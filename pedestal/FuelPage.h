#pragma once

#include "pedestal/PedestalPage.h"

class CenterPedestal60;

// Page 4 of the centre pedestal display: total, internal (forward and aft), external fuel, fuel flow and
// the cartridge's bingo fuel in green boxes.
class FuelPage : public PedestalPage {
public:
    // Nothing to place: the page measures everything while it draws.
    void build(CenterPedestal60&) override {}
    // One frame, see drawFuelPage.
    void draw(CenterPedestal60& display, KIVOWindow& target) override { drawFuelPage(display, target); }

    // The page-4 draw.
    void drawFuelPage(CenterPedestal60& display, KIVOWindow& target);
};
