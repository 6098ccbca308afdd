#pragma once

#include "pedestal/PedestalPage.h"

class CenterPedestal60;

// Page 3 of the centre pedestal display: the ALOW settings, the bullseye and the data cartridge's 24
// steerpoints with their actions, altitudes, planned speeds and times, the current one framed.
class SteerpointPage : public PedestalPage {
public:
    // Nothing to place: the page measures everything while it draws.
    void build(CenterPedestal60&) override {}
    // One frame, see drawSteerpointPage.
    void draw(CenterPedestal60& display, KIVOWindow& target) override { drawSteerpointPage(display, target); }

    // The page-3 draw; the DED's ALOW values, when it shows them, replace the cartridge's.
    void drawSteerpointPage(CenterPedestal60& display, KIVOWindow& target);
};
