/*
 * Draws an electrical panel in one of two forms. Whole, a single gauge paints the dark half of the
 * atlas and the lit cells from the lamps table at scaled places. Split, five gauges each paint
 * their own dark cell and lit halves, sized by the gauge and not by the panel scale. The gauge
 * with index 0 reads the split flag and the variant from the layout; the others copy the variant
 * from it at load, so it has to load first. Both forms light up from flightData.lightBits3.
 */
#include "panels/Elec.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "panels/LampConventions.h"
#include "panels/SplitLampCells.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const char* const parentName = "ELEC";
constexpr int lightCount = 5;
const sf::Vector2f shippedAtlas(417, 452);
const sf::IntRect darkPanel(0, 0, 208, 452);
const sf::IntRect litPanel(209, 0, 208, 452);

enum class Variant { Both, DefaultOnly, PwOnly };

// A lit cell sits 208 atlas pixels to the right of its place on the dark half, at the same height:
// place x 112 is cut at 320, and 5 at 213.
struct Lamp {
    std::uint32_t mask;
    Variant variant;
    sf::Vector2f place;
    sf::Vector2f size;
    sf::IntRect cell;
};

// The whole panel's lamps in drawing order, in design units and atlas pixels.
const Lamp lamps[] = {
    {0x1, Variant::Both, {112, 3}, {92, 45}, {320, 3, 92, 45}},
    {0x2, Variant::Both, {112, 48}, {92, 45}, {320, 48, 92, 45}},
    {0x4, Variant::DefaultOnly, {112, 103}, {92, 45}, {320, 103, 92, 45}},
    {0x8, Variant::Both, {112, 200}, {92, 45}, {320, 200, 92, 45}},
    {0x10, Variant::Both, {112, 245}, {92, 45}, {320, 245, 92, 45}},
    {0x20, Variant::Both, {5, 361}, {92, 45}, {213, 361, 92, 45}},
    {0x40, Variant::PwOnly, {112, 361}, {92, 90}, {320, 361, 92, 90}},
    {0x40, Variant::DefaultOnly, {5, 404}, {92, 45}, {213, 404, 92, 45}},
    {0x80, Variant::PwOnly, {5, 404}, {92, 45}, {213, 404, 92, 45}},
    {0x80, Variant::DefaultOnly, {112, 361}, {92, 90}, {320, 361, 92, 90}},
};

// Each look's file under its own key, so neither hides the other in the registry.
const sf::Texture& loadAtlas(bool pw) {
    return pw ? loadGaugePicture("ELEC_PW", "gauges/elec_pw.png")
              : loadGaugePicture("ELEC", "gauges/elec_ge.png");
}

// Index 0 has no number: the names run "ELEC", "ELEC1" up to "ELEC4".
std::string lightName(int index) {
    return index == 0 ? std::string(parentName) : parentName + std::to_string(index);
}

bool lit(std::uint32_t mask) {
    return (flightData.lightBits3 & mask) != 0;
}

} // namespace

Elec::Elec(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

Elec::Elec(const std::string& section, int index)
    : Gauge(section + std::to_string(index)), lightIndex(static_cast<std::int8_t>(index)) {}

bool Elec::load() {
    if (lightIndex == 0) {
        // Read before Gauge::load so that any sizing during the load takes the right branch of
        // setSize.
        isSplit = layoutDocument.getValue(parentName, "split") == "true";
        type = isLayoutVariant(parentName, "pw") ? 1 : 0;
        const sf::Texture& atlas = loadAtlas(isPw());
        if (!Gauge::load()) {
            return false;
        }
        setTexture(&atlas);
        // A split light needs neither the dark panel rectangle nor the scale, since drawLight()
        // sets its own cell on each draw.
        if (isSplit) {
            setPosition(getLayoutAttributeFloat(parentName, "elec1", "posx"),
                        getLayoutAttributeFloat(parentName, "elec1", "posy"));
            return true;
        }
        setTextureRect(darkPanel);
        updateScale();
        return true;
    }
    // The cast gives null both when no gauge has the name and when the one found is not an Elec.
    const Elec* parent = dynamic_cast<const Elec*>(findGauge(parentName));
    if (!parent) {
        writeLog(LogClient, name + " finds no " + parentName + " panel to belong to; it is not shown.");
        visible = false;
        return false;
    }
    type = parent->type;
    window = parent->getWindow();
    visible = parent->isVisible();
    // Must come before setSize, which would otherwise treat this light as a whole panel.
    isSplit = true;
    setSize(parent->getSize().x, parent->getSize().y);
    setTexture(&loadAtlas(isPw()));
    // The layout counts from one: light 1 reads "elec2", while index 0 reads "elec1".
    const std::string child = "elec" + std::to_string(lightIndex + 1);
    setPosition(getLayoutAttributeFloat(parentName, child, "posx"),
                getLayoutAttributeFloat(parentName, child, "posy"));
    setFillColor(sf::Color::White);
    return true;
}

void Elec::setSize(float width, float height) {
    if (!isSplit) {
        shape.setSize({width, height});
        updateScale();
        return;
    }
    // Resizing any one light resizes all that exist. The others get the base method, because their
    // own setSize would come back here without end.
    for (int index = 0; index < lightCount; ++index) {
        if (index == lightIndex) {
            shape.setSize({width, height});
        } else if (Gauge* light = findGauge(lightName(index))) {
            light->Gauge::setSize(width, height);
        }
    }
}

sf::Vector2f Elec::atlasSize() const {
    const sf::Texture* atlas = shape.getTexture();
    const bool measured = atlas && atlas->getSize().x > 1 && atlas->getSize().y > 0;
    return measured ? sf::Vector2f(atlas->getSize()) : shippedAtlas;
}

void Elec::updateScale() {
    const sf::Vector2f atlas = atlasSize();
    // The panel covers only half the atlas width: on the 417 wide atlas, a panel 417 pixels wide
    // has scale 417 / 208.5 = 2.
    scaleX = shape.getSize().x / (atlas.x * 0.5f);
    scaleY = shape.getSize().y / atlas.y;
}

void Elec::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (isSplit) {
        drawLight(*target);
    } else {
        drawWhole(*target);
    }
}

void Elec::drawWhole(KIVOWindow& target) {
    target.draw(shape);
    const sf::Texture* atlas = shape.getTexture();
    if (!atlas) {
        return;
    }
    const sf::Vector2f position = shape.getPosition();
    for (const Lamp& lamp : lamps) {
        // For a lamp that is not Both, the comparison matches the variant to the panel:
        // DefaultOnly makes the left side false, so it shows only when isPw() is false.
        const bool shown = lamp.variant == Variant::Both || (lamp.variant == Variant::PwOnly) == isPw();
        if (shown && lit(lamp.mask)) {
            drawLampCell(target, *atlas, lamp.cell,
                         position + sf::Vector2f(lamp.place.x * scaleX, lamp.place.y * scaleY),
                         {lamp.size.x * scaleX, lamp.size.y * scaleY});
        }
    }
    // Drawn last and over the full panel, so it covers whatever single lamps were lit.
    if (isLampTest()) {
        drawLampCell(target, *atlas, litPanel, position, shape.getSize());
    }
}

void Elec::drawLight(KIVOWindow& target) {
    const bool pw = isPw();
    sf::IntRect dark;
    bool upper = false;
    bool lower = false;
    sf::IntRect upperCell;
    sf::IntRect lowerCell;
    switch (lightIndex) {
    case 0:
        dark = elecLightDark[0];
        upper = lit(0x1);
        lower = lit(0x2);
        upperCell = {318, 0, 99, 48};
        lowerCell = {318, 48, 99, 48};
        break;
    case 1:
        dark = elecLightDark[1];
        // This light has only an upper lamp, and none on the "pw" panel, where it stays dark
        // outside the lamp test.
        upper = !pw && lit(0x4);
        upperCell = {318, 99, 99, 48};
        break;
    case 2:
        dark = elecLightDark[2];
        upper = lit(0x8);
        lower = lit(0x10);
        upperCell = {318, 198, 99, 48};
        lowerCell = {318, 245, 99, 48};
        break;
    case 3:
        dark = elecLightDark[3];
        upper = lit(0x20);
        // The variants swap bits 0x40 and 0x80 between this half and light 4, as the lamps table
        // does for the whole panel.
        lower = pw ? lit(0x80) : lit(0x40);
        upperCell = {209, 356, 99, 48};
        lowerCell = {209, 404, 99, 48};
        break;
    default:
        // A single lamp fills this light, so the lit cell replaces the dark one instead of being
        // laid over it.
        dark = (pw ? lit(0x40) : lit(0x80)) ? sf::IntRect(318, 356, 99, 96) : elecLightDark[4];
        break;
    }
    setTextureRect(dark);
    target.draw(shape);
    const sf::Texture* atlas = shape.getTexture();
    if (!atlas) {
        return;
    }
    const sf::Vector2f position = shape.getPosition();
    const sf::Vector2f half(shape.getSize().x, shape.getSize().y / 2);
    if (upper) {
        drawLampCell(target, *atlas, upperCell, position, half);
    }
    if (lower) {
        drawLampCell(target, *atlas, lowerCell, position + sf::Vector2f(0, half.y), half);
    }
    // No bit lights the lower half of this light, so the lamp test draws the whole lit cell here.
    if (lightIndex == 1 && isLampTest()) {
        drawLampCell(target, *atlas, {318, 99, 99, 96}, position, shape.getSize());
    }
}
