/*
 * Lets one gauge editor handle several equally sized rectangles. hitTest stores the index of the
 * part under the pointer in selected; getPosition, setPosition and drawSelection then follow that
 * index, and use the base gauge when it is -1. Moved positions stay in parts until storePartPlaces
 * writes them to the layout. saveSplit takes the other path and writes the positions typed in the
 * boxes.
 */
#include "ui/editors/GuiGaugeParts.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <QCheckBox>
#include <QLineEdit>

#include <utility>

GuiGaugeParts::GuiGaugeParts(std::string displayName, std::string category)
    : GuiGauge(std::move(displayName), std::move(category)) {}

// The selection is dropped with the old list, since its index could lie past the end of the new
// one and getPosition uses it without a range check.
void GuiGaugeParts::setParts(Parts partKind, std::vector<sf::Vector2f> positions) {
    kind = partKind;
    parts = std::move(positions);
    selected = -1;
}

bool GuiGaugeParts::contains(sf::Vector2f corner, sf::Vector2f size, sf::Vector2f pointer) {
    return pointer.x >= corner.x && pointer.x <= corner.x + size.x && pointer.y >= corner.y &&
           pointer.y <= corner.y + size.y;
}

bool GuiGaugeParts::hitTest(sf::Vector2i pointer, std::string windowName) {
    if (kind == Parts::None) {
        return GuiGauge::hitTest(pointer, std::move(windowName));
    }
    // For another window the call ends before selected is cleared, so an earlier selection stays.
    if (!preview || preview->window != windowName) {
        return false;
    }
    // Cleared before any test, so a hit on the gauge itself and a miss both leave -1. The return
    // value tells the two apart.
    selected = -1;
    const sf::Vector2f at(pointer);
    if (kind == Parts::GaugeFirst && contains(preview->position, preview->size, at)) {
        return true;
    }
    // The first match wins where parts overlap or share an edge. With parts at (0,0) and (40,0)
    // and a size of 40 by 20, a pointer at (40,10) lies in both and selects index 0; at (41,10) it
    // selects index 1.
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (contains(parts[index], preview->size, at)) {
            selected = static_cast<int>(index);
            return true;
        }
    }
    return false;
}

sf::Vector2f GuiGaugeParts::getPosition() {
    if (kind != Parts::None && selected >= 0) {
        return parts[static_cast<std::size_t>(selected)];
    }
    return GuiGauge::getPosition();
}

void GuiGaugeParts::setPosition(float x, float y) {
    if (kind != Parts::None && selected >= 0) {
        // Only the list changes; the gauge's own position and the layout are left alone.
        parts[static_cast<std::size_t>(selected)] = {x, y};
        return;
    }
    GuiGauge::setPosition(x, y);
}

void GuiGaugeParts::drawSelection(sf::RenderTarget& target, std::string windowName) {
    if (kind == Parts::None || selected < 0) {
        // With nothing selected, a gauge of kind None or GaugeFirst gets the base's frame around
        // itself. For kind Only the gauge is no target of its own, so no frame is drawn.
        if (kind != Parts::Only) {
            GuiGauge::drawSelection(target, std::move(windowName));
        }
        return;
    }
    if (!preview) {
        return;
    }
    // the base's frame, drawn around the selected part
    const sf::Vector2f own = preview->position;
    // The base draws its frame at the preview's position, so the part's place is lent to it for
    // one call and the gauge's own is put back. Leaving between the two assignments would move the
    // gauge onto the part.
    preview->position = parts[static_cast<std::size_t>(selected)];
    GuiGauge::drawSelection(target, preview->window);
    preview->position = own;
}

void GuiGaugeParts::drawPart(sf::RenderTarget& target, const sf::Texture& picture, const sf::IntRect* cell,
                             sf::Vector2f place, bool withLabel, const std::string& label) {
    sf::RectangleShape shape(preview->size);
    shape.setFillColor(sf::Color::White);
    // The true argument resets the texture rectangle to the whole picture, so a cell has to be set
    // after this call.
    shape.setTexture(&picture, true);
    if (cell) {
        shape.setTextureRect(*cell);
    }
    shape.setPosition(place);
    target.draw(shape);
    if (withLabel) {
        drawLabel(target, place, label);
    }
}

void GuiGaugeParts::drawLabel(sf::RenderTarget& target, sf::Vector2f place, const std::string& label) {
    TextRenderer& text = TextRenderer::instance();
    // The renderer is a shared instance, so the style is set before each label.
    text.setStyle(1, 16, sf::Color::Red);
    text.drawInBox(target, label, place, preview->size);
}

sf::Texture GuiGaugeParts::loadSplitAtlas(bool splitPart) {
    // This local texture hides the member of the same name. The member changes only when the
    // caller assigns the result to it.
    sf::Texture atlas;
    const tinyxml2::XMLElement* type = layoutType();
    if (splitPart) {
        type = definition.splitPart(type);
    }
    if (const std::optional<GaugeEditorPicture> picture = definition.readEditorPicture(type);
        picture && picture->path != missingText) {
        atlas.loadFromFile(TextureRegistry::picturePath(picture->path));
    }
    return atlas;
}

void GuiGaugeParts::storePartPlaces(const std::string& sectionName,
                                    const std::vector<std::string>& elements) const {
    const auto held = layoutDocument.lock();
    // A section that is not in the layout is left absent; storing places does not create it.
    if (!layoutHasSection(sectionName)) {
        return;
    }
    // Stops at the end of the shorter list, so neither is read past its end.
    for (std::size_t index = 0; index < elements.size() && index < parts.size(); ++index) {
        // The element is created empty only when it is missing, which keeps the text of an
        // existing one.
        if (layoutDocument.getValue(sectionName, elements[index]) == missingText) {
            setLayoutValue(sectionName, elements[index], "");
        }
        // The cast cuts towards zero: 12.9 is stored as 12 and -0.5 as 0.
        setLayoutAttribute(sectionName, elements[index], "posx",
                           std::to_string(static_cast<int>(parts[index].x)));
        setLayoutAttribute(sectionName, elements[index], "posy",
                           std::to_string(static_cast<int>(parts[index].y)));
    }
}

bool GuiGaugeParts::checkBoxes(const std::vector<RequiredBox>& boxes) {
    for (const RequiredBox& required : boxes) {
        if (uiContext->getEditText(required.box).empty()) {
            showMessage(required.message, platform::MessageIconError);
            if (auto* box = uiContext->get<QLineEdit>(required.box)) {
                box->setFocus();
            }
            return false;
        }
    }
    return true;
}

bool GuiGaugeParts::saveSplit(const std::vector<SplitRow>& rows) {
    const std::string id = getGaugeId();
    const bool split = ticked("chk" + id + "Split");
    // Positions are required only while both the gauge's box and its "Split" box are ticked;
    // otherwise empty boxes do not stop the save.
    if (ticked("chk" + id) && split) {
        std::vector<RequiredBox> boxes;
        for (const SplitRow& row : rows) {
            boxes.push_back({row.boxX, "X position cannot be empty"});
            boxes.push_back({row.boxY, "Y position cannot be empty"});
        }
        if (!checkBoxes(boxes)) {
            return false;
        }
    }
    if (!GuiGauge::save()) {
        return false;
    }
    const auto held = layoutDocument.lock();
    setLayoutValue(id, "split", split ? "true" : "false");
    // The split condition is part of the loop test, so an unsplit panel writes "split" as "false"
    // and no row elements here.
    for (std::size_t index = 0; split && index < rows.size(); ++index) {
        const SplitRow& row = rows[index];
        setLayoutValue(id, row.element, "");
        setLayoutAttribute(id, row.element, "posx", uiContext->getEditText(row.boxX));
        setLayoutAttribute(id, row.element, "posy", uiContext->getEditText(row.boxY));
    }
    return true;
}

void GuiGaugeParts::setDefaultSize(bool splitPart) {
    const tinyxml2::XMLElement* type = layoutType();
    if (const std::optional<sf::Vector2i> size =
            definition.readDefaultSize(splitPart ? definition.splitPart(type) : type)) {
        const std::string id = getGaugeId();
        uiContext->setEditNumber("txt" + id + "Width", size->x);
        uiContext->setEditNumber("txt" + id + "Height", size->y);
    }
}

bool GuiGaugeParts::ticked(const std::string& name) {
    // A name without a check box counts as not ticked.
    auto* box = uiContext->get<QCheckBox>(name);
    return box && box->isChecked();
}
