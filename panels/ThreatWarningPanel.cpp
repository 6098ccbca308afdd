/*
 * Loads, places and draws what the two threat-warning panels have in common. load sets up the
 * section's gauge from the layout; lights with a higher index copy window, visibility, texture and
 * size from it, so it has to be loaded before them. setSize and setPosition rebuild the clickable
 * regions on each change, from a kept copy of the definition or from the light's own rectangle.
 * The draw helpers place atlas cells, scaled from design units on a whole panel and relative to
 * the light on a split one.
 */
#include "panels/ThreatWarningPanel.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "panels/LampConventions.h"
#include "panels/RwrInfoTags.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <cmath>
#include <utility>

namespace {

bool usable(const sf::Texture* texture) {
    // An empty texture counts as missing, which also keeps its zero size out of the divisions in
    // setSize.
    return texture && texture->getSize().x > 0 && texture->getSize().y > 0;
}

// A window coordinate as a whole pixel; a broken layout value reads 0.
int wholePixel(float value) {
    // Converting a NaN or a value beyond the int range is undefined, so the test comes first; 12.9
    // becomes 12.
    return std::isfinite(value) && std::fabs(value) < 1e7f ? static_cast<int>(value) : 0;
}

} // namespace

ThreatWarningPanel::ThreatWarningPanel(const Artwork& panelArtwork, std::string gaugeName)
    : Gauge(std::move(gaugeName)), artwork(panelArtwork) {}

// isSplit is set here because load reads the split setting only for index 0.
ThreatWarningPanel::ThreatWarningPanel(const Artwork& panelArtwork, const std::string& section, int index)
    : Gauge(section + std::to_string(index)), lightIndex(static_cast<std::int8_t>(index)), isSplit(true),
      artwork(panelArtwork) {}

std::string ThreatWarningPanel::lightName(int index) const {
    // Has to match the names the constructor builds, since setSize finds the partner lights by
    // them: TWP, TWP1, TWP2.
    return index == 0 ? std::string(artwork.section) : artwork.section + std::to_string(index);
}

bool ThreatWarningPanel::isRwrSelfTest() {
    return lit(flightData.lightBits3, 0x1000000) && hasRwrInfoTag("on1bit");
}

bool ThreatWarningPanel::load() {
    resetCounters();
    const std::string section = artwork.section;
    if (lightIndex == 0) {
        type = isLayoutVariant(section, "mlu") ? 1 : 0;
        {
            const auto held = layoutDocument.lock();
            isSplit = layoutDocument.getValue(section, "split") == "true";
        }
        // Cleared so that a panel reloaded in another form does not keep its old overlay.
        overlayTexture = nullptr;
        if (isMlu()) {
            panelTexture = &loadGaugePicture(artwork.mluKey, artwork.mluPath);
        } else if (isSplit) {
            panelTexture = &loadGaugePicture(artwork.splitKey, artwork.splitPath);
        } else {
            panelTexture = &loadGaugePicture(artwork.wholeKey, artwork.wholePath);
            overlayTexture = &loadGaugePicture(artwork.overlayKey, artwork.overlayPath);
        }
        // the definition's regions are taken afresh, in design units, before the first placement
        buttons.clear();
        designRegions.clear();
        regionsTaken = false;
        setTexture(panelTexture);
        const bool loaded = Gauge::load();
        if (!loaded) {
            return false;
        }
        if (isSplit && !isMlu()) {
            setTextureRect(artwork.splitParentCell);
        }
        // The layout counts lights from one: the section's gauge is light1, and index 3 reads
        // light4 further down.
        if (isSplit) {
            setPosition(getLayoutAttributeFloat(section, "light1", "posx"),
                        getLayoutAttributeFloat(section, "light1", "posy"));
        }
        placeRegions();
        return true;
    }
    const auto* parent = dynamic_cast<const ThreatWarningPanel*>(findGauge(section));
    if (!parent) {
        writeLog(LogClient, name + " finds no " + section + " panel to belong to; it is not shown.");
        visible = false;
        return false;
    }
    // Copied before setSize, which picks the number of lights by the type.
    type = parent->type;
    window = parent->getWindow();
    visible = parent->isVisible();
    panelTexture = parent->panelTexture;
    overlayTexture = nullptr;
    setTexture(panelTexture);
    setSize(parent->getSize().x, parent->getSize().y);
    const std::string child = "light" + std::to_string(lightIndex + 1);
    setPosition(getLayoutAttributeFloat(section, child, "posx"),
                getLayoutAttributeFloat(section, child, "posy"));
    setFillColor(sf::Color::White);
    return true;
}

sf::Vector2f ThreatWarningPanel::designSize() const {
    if (usable(panelTexture)) {
        const sf::Vector2f size(panelTexture->getSize());
        // The carapace picture holds the dark panel on its left and the lit one on its right, so
        // 512 pixels give 256 units.
        return isMlu() ? sf::Vector2f(size.x / 2, size.y) : size;
    }
    return isMlu() ? artwork.mluSize : artwork.wholeSize;
}

void ThreatWarningPanel::setSize(float width, float height) {
    if (!isSplit) {
        shape.setSize({width, height});
        const sf::Vector2f design = designSize();
        // A 740 by 700 picture shown at 370 by 350 gives 0.5 both ways, and drawOverlay then puts
        // design point 536, 334 at 268, 167 from the corner.
        scaleX = width / design.x;
        scaleY = height / design.y;
        placeRegions();
        return;
    }
    const int lights = isMlu() ? artwork.mluLights : artwork.defaultLights;
    for (int index = 0; index < lights; ++index) {
        if (index == lightIndex) {
            resizeLight(width, height);
        } else if (auto* light = dynamic_cast<ThreatWarningPanel*>(findGauge(lightName(index)))) {
            // Calling setSize here would make the lights resize each other without end.
            light->resizeLight(width, height);
        }
    }
}

void ThreatWarningPanel::resizeLight(float width, float height) {
    shape.setSize({width, height});
    placeRegions();
}

void ThreatWarningPanel::setPosition(float x, float y) {
    shape.setPosition(x, y);
    placeRegions();
}

void ThreatWarningPanel::placeRegions() {
    // The first call after a load takes the definition's regions; later ones start from that copy,
    // so repeated scaling does not add up.
    if (!regionsTaken) {
        designRegions = buttons;
        regionsTaken = true;
    }
    if (!isSplit) {
        buttons = designRegions;
        scaleButtons();
        offsetButtons();
        return;
    }
    buttons.clear();
    const std::size_t index = static_cast<std::size_t>(lightIndex);
    // A carapace light, an index past the list or an empty callback leaves the light without a
    // region.
    if (isMlu() || index >= artwork.lightCallbacks.size() || artwork.lightCallbacks[index].empty()) {
        return;
    }
    GaugeButton region;
    region.x = wholePixel(shape.getPosition().x);
    region.y = wholePixel(shape.getPosition().y);
    region.w = wholePixel(shape.getSize().x);
    region.h = wholePixel(shape.getSize().y);
    region.name = artwork.lightCallbacks[index];
    buttons.push_back(region);
}

void ThreatWarningPanel::drawOverlay(KIVOWindow& target, const sf::Texture& texture, sf::Vector2f point,
                                     sf::Vector2f size, sf::IntRect cell) const {
    if (!usable(&texture)) {
        return;
    }
    drawLampCell(target, texture, cell,
                 shape.getPosition() + sf::Vector2f(point.x * scaleX, point.y * scaleY),
                 {size.x * scaleX, size.y * scaleY});
}

void ThreatWarningPanel::drawLightCell(KIVOWindow& target, sf::IntRect cell, bool lower, bool half) const {
    if (!usable(panelTexture)) {
        return;
    }
    const sf::Vector2f size = shape.getSize();
    // lower belongs with half: at height 100 the lower half starts at 50 and is 50 tall, while a
    // full-height cell there would run past the light.
    const sf::Vector2f place = shape.getPosition() + sf::Vector2f(0, lower ? size.y / 2 : 0);
    drawLampCell(target, *panelTexture, cell, place, {size.x, half ? size.y / 2 : size.y});
}

void ThreatWarningPanel::drawMainCell(KIVOWindow& target, sf::IntRect cell) {
    setTextureRect(cell);
    target.draw(shape);
}
