#pragma once

#include "runtime/KIVOWindow.h"

#include <functional>
#include <memory>

class CenterPedestal60;

// One page of the centre pedestal display. The display makes the page when it is selected, so a page
// holds its own drawables, built for the display's geometry and options of that moment, and is destroyed
// when another page is selected or the display loads again.
class PedestalPage {
public:
    virtual ~PedestalPage() = default;

    // Builds the page's drawables from the display's geometry, options and registered textures.
    virtual void build(CenterPedestal60& display) = 0;
    // Draws one frame of the page into target, the display's window, over the display's black rectangle;
    // called only while the display is powered.
    virtual void draw(CenterPedestal60& display, KIVOWindow& target) = 0;
};

// Makes the page of one number.
using PedestalPageCreator = std::function<std::unique_ptr<PedestalPage>()>;

// Registers the creator of page number page (0..4); a later registration of the same page replaces it.
void registerPedestalPage(int page, PedestalPageCreator creator);
// A new page of that number; null for a page without a creator, which then shows nothing.
std::unique_ptr<PedestalPage> createPedestalPage(int page);
