/*
 * Adds one check box to the common gauge row, keeps its choice in the gauge's section of
 * layoutDocument and lets that choice shape the overlay preview. Building, saving, enabling,
 * disabling and loading a preview all start with the base class, and a refusal from its save or
 * loadPreview ends the step there. The box is looked up again by name each time, so extraBoxName
 * ties these methods together. loadPreview fills the pictures and the bezel offset that
 * drawPreview later uses, so it has to run first.
 */
#include "ui/editors/GuiGaugeTexture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <QCheckBox>

namespace {

const std::string blendShader = "shaders/blend.frag";
const std::string plainShader = "shaders/noblend.frag";
// The MFD bezel pictures are drawn for a display of this many pixels a side.
constexpr float mfdDesignSize = 436;

// Only these two draw their bezel as a separate picture behind the display; DED and PFD swap the
// whole preview picture instead.
bool isMfd(const std::string& id) {
    return id == "LEFT_MFD" || id == "RIGHT_MFD";
}

} // namespace

// For example, LEFT_MFD gives "chkLEFT_MFDShowBezel".
std::string GuiGaugeTexture::extraBoxName() const {
    const std::string id = getGaugeId();
    return id == "HUD" ? "chkHUDBlend" : "chk" + id + "ShowBezel";
}

// The box sits 20 pixels above the y the base returns, and the result leaves room for it. With 100
// from the base, the box is at 80 and the next row starts at 160 for the HUD, at 130 for the
// others.
int GuiGaugeTexture::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    const std::string id = getGaugeId();
    KivoUI& ui = *uiContext;
    if (id == "HUD") {
        ui.createCheckBox(panel, "Transparent background", extraBoxName(),
                          layoutDocument.getValue(id, "shader") == blendShader, 40, next - 20);
    } else {
        ui.createCheckBox(panel, "Show bezel", extraBoxName(), layoutDocument.getValue(id, "bezel") == "true",
                          40, next - 20);
    }
    // This has to follow the creation of the box, because disable() finds it by name and switches
    // it off with the row.
    if (!layoutHasSection(id)) {
        disable();
    }
    return id == "HUD" ? next + 60 : next + 30;
}

bool GuiGaugeTexture::save() {
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string id = getGaugeId();
    auto* box = uiContext->get<QCheckBox>(extraBoxName());
    // A missing box counts as unchecked, so the plain shader or "false" is written.
    const bool checked = box && box->isChecked();
    const auto held = layoutDocument.lock();
    if (id == "HUD") {
        setLayoutValue(id, "shader", checked ? blendShader : plainShader);
    } else {
        setLayoutValue(id, "bezel", checked ? "true" : "false");
    }
    return true;
}

void GuiGaugeTexture::enable() {
    GuiGauge::enable();
    uiContext->enableWidget(extraBoxName());
}

void GuiGaugeTexture::disable() {
    GuiGauge::disable();
    uiContext->disableWidget(extraBoxName());
    if (getGaugeId() == "HUD") {
        // checking the gauge again starts without blending
        if (auto* box = uiContext->get<QCheckBox>(extraBoxName())) {
            box->setChecked(false);
        }
    }
}

bool GuiGaugeTexture::loadPreview(std::string windowName) {
    if (!GuiGauge::loadPreview(windowName)) {
        return false;
    }
    const std::string id = getGaugeId();
    // Any text but "true" leaves the preview as the base class loaded it.
    if (layoutDocument.getValue(id, "bezel") != "true") {
        return true;
    }
    if (isMfd(id)) {
        // a type without a bezel, or a bezel without a readable pos, still previews: without one, or at 0, 0
        if (const std::optional<GaugeBezel> found = definition.readBezel(layoutType())) {
            if (bezel.loadFromFile(TextureRegistry::picturePath(found->picture))) {
                preview->bezelOffset = sf::Vector2f(found->pos);
            }
        }
    } else if (id == "DED" || id == "PFD") {
        // Loading into a local texture first keeps the base picture in the preview when the file
        // cannot be read.
        sf::Texture framed;
        if (framed.loadFromFile(programPath(id == "DED" ? "/images/ded.png" : "/images/pfd.png"))) {
            preview->image = framed;
        }
    }
    return true;
}

void GuiGaugeTexture::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    const std::string id = getGaugeId();
    const sf::Vector2f size = preview->size;
    // The setting is read again at each draw, and a bezel texture that holds no picture has width
    // 0 and is skipped.
    if (isMfd(id) && layoutDocument.getValue(id, "bezel") == "true" && bezel.getSize().x > 0) {
        // where the display client puts it: the bezel's display area, at bezelOffset, covers the display
        const sf::Vector2f scale(size.x / mfdDesignSize, size.y / mfdDesignSize);
        sf::RectangleShape frame(sf::Vector2f(bezel.getSize()));
        frame.setTexture(&bezel);
        frame.setScale(scale);
        // The offset is in bezel pixels and is scaled like the picture. A display 218 wide gives
        // scale 0.5, so an offset of 60 puts the frame 30 pixels left of the display.
        frame.setPosition(preview->position.x - scale.x * preview->bezelOffset.x,
                          preview->position.y - scale.y * preview->bezelOffset.y);
        target.draw(frame);
    }
    // The display is drawn after the bezel so that it covers the bezel's display area.
    sf::RectangleShape display(size);
    display.setPosition(preview->position);
    display.setFillColor(sf::Color::White);
    // The true makes the shape show the whole picture, whatever its size.
    display.setTexture(&preview->image, true);
    target.draw(display);
    if (withLabel) {
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(1, 16, sf::Color::Red);
        text.drawOutlinedInBox(target, name, preview->position, preview->size, sf::Color::White, 2);
    }
}
