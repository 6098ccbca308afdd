/*
 * Draws one cockpit display from the shared texture, with clickable regions and an optional frame
 * on top. Loading settles the texture, shader and bezel kind. Sizing stores the scale that
 * positioning then uses for the bezel and the regions, so the size has to be set first. Drawing
 * handles the regions only while flight data is valid, and on the F/A-18 kind one region switches
 * between picture and plain fill.
 */
#include "runtime/MFD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeButton.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

constexpr float designSize = 436;
// How far in from the display's edge the right and bottom buttons lie, in design units.
constexpr float edgeInset = 36;
const sf::Color pictureOff(34, 38, 37, 255);

} // namespace

MFD::MFD(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    shaderBuilt = loadDisplayShader(shader, programPath("/shaders/noblend.frag"),
                                    "Unable to create fragment shader: ", "/shaders/noblend.frag");
    bezel = shaderBuilt && layoutDocument.getValue(name, "bezel") == "true";
}

bool MFD::load() {
    if (!Gauge::load()) {
        return false;
    }
    useCockpitTexture(states, quad, shaderBuilt ? &shader : nullptr);
    if (bezel) {
        const std::optional<std::string> found = readBezelPicture(name);
        if (!found) {
            return false;
        }
        const std::string& picture = *found;
        if (picture.empty()) {
            // a definition without this type, or a type without a bezel, has nothing to draw around
            bezel = false;
        } else if (picture.find("f18") != std::string::npos) {
            loadDisplayPicture(bezelSprite, "MFD_BEZEL_18", picture);
            bezelKind = 1;
        } else {
            loadDisplayPicture(bezelSprite, "MFD_BEZEL", picture);
            bezelKind = 0;
        }
    }
    showPicture = true;
    return true;
}

void MFD::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designSize;
    scaleY = height / designSize;
    bezelSprite.setScale(scaleX, scaleY);
    scaleButtons();
}

void MFD::setPosition(float x, float y) {
    shape.setPosition(x, y);
    // When this gives false, the regions keep whatever places they had.
    if (!placeBezel(bezelSprite, name, {x, y}, {scaleX, scaleY})) {
        return;
    }
    ensureButtons(mfdRegionCount);
    if (!bezel) {
        // Measured from the display's own corner, not the window's: a width of 872 gives scale 2,
        // so the right column lies at 872 - 72 = 800.
        const int right = static_cast<int>(shape.getSize().x) - static_cast<int>(edgeInset * scaleX);
        const int bottom = static_cast<int>(shape.getSize().y) - static_cast<int>(edgeInset * scaleY);
        for (std::size_t i = 0; i < mfdRegionCount; ++i) {
            if (i < 5) {
                buttons[i].y = 0;
            } else if (i < 10) {
                buttons[i].x = right;
            } else if (i < 15) {
                buttons[i].y = bottom;
            } else {
                // Regions 15 to 23 all come here, so the four rocker regions move to the left edge
                // along with the last five select buttons.
                buttons[i].x = 0;
            }
        }
    }
    offsetButtons();
}

void MFD::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (flightData.dataValid) {
        if (showPicture) {
            target->draw(quad, states);
        } else {
            drawFilledRect(*target, shape.getPosition(), shape.getSize(), pictureOff);
        }
        // The size test keeps the index below in range while the regions have not been created
        // yet.
        const bool toggles = bezelKind == 1 && buttons.size() > mfdPictureToggleRegion;
        // a touch sends the pointer away as the regions are handled, so the toggle looks before they are
        const bool touched =
            toggles && useTouchScreen && buttons[mfdPictureToggleRegion].isUnderPointer(window, 0);
        handleButtons();
        // once per press: a held region would otherwise flicker the picture on every frame
        if (toggles && (useTouchScreen ? touched : buttons[mfdPictureToggleRegion].isNewPress(window, 0))) {
            // The picture for this frame is already drawn, so the switch shows from the next one.
            showPicture = !showPicture;
        }
    } else {
        drawFilledRect(*target, shape.getPosition(), shape.getSize(), sf::Color::Black);
    }
    if (bezel) {
        target->draw(bezelSprite);
    }
}
