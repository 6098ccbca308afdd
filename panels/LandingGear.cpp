/*
 * Works out the lamp geometry once in load, so that draw only has to test bits. The constructor
 * picks the variant, and load and draw index the same table with it, which keeps each lamp's bit,
 * quad and cell matched. Gauge::load comes first because the lamp quads are laid out from the
 * shape's position and size.
 */
#include "panels/LandingGear.h"

#include "foundation/ConfigDocument.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

// One lamp: its bit of lightBits3, its place and size in the main cell's units and its lit cell.
struct GearLamp {
    std::uint32_t mask;
    sf::Vector2f place;
    sf::Vector2f size;
    sf::IntRect cell;
};

// main is the dark panel's cell and also the unit for the lamps' places and sizes; load divides by
// its width and height, so neither may be zero.
struct GearArt {
    const char* key;
    const char* path;
    sf::IntRect main;
    std::array<GearLamp, 3> lamps; // left, right, nose
};

// The F/A-18 picture has a key of its own, so that neither variant shows the other's picture.
const GearArt variants[] = {
    {"GEAR",
     "gauges/gear.png",
     {0, 0, 205, 256},
     {{{0x20000, {0, 0}, {80, 150}, {256, 0, 80, 150}},
       {0x40000, {125, 0}, {80, 150}, {381, 0, 80, 150}},
       {0x10000, {83, 0}, {80, 80}, {339, 0, 80, 80}}}}},
    {"GEAR_F18",
     "gauges/f18/gear.png",
     {0, 0, 256, 160},
     {{{0x20000, {0, 80}, {128, 80}, {256, 80, 128, 80}},
       {0x40000, {128, 80}, {128, 80}, {384, 80, 128, 80}},
       {0x10000, {64, 0}, {128, 80}, {319, 0, 128, 80}}}}},
};

} // namespace

LandingGear::LandingGear(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    // type indexes variants without a check, so it may only be 0 or 1.
    type = layoutDocument.getValue(name, "type") == "f18" ? 1 : 0;
}

bool LandingGear::load() {
    if (!Gauge::load()) {
        return false;
    }
    const GearArt& art = variants[type];
    const sf::Texture& atlas = loadGaugePicture(art.key, art.path);
    states.texture = &atlas;
    setQuadTexCoords(quad, art.main);
    const sf::Vector2f position = shape.getPosition();
    const sf::Vector2f size = shape.getSize();
    // An F-16 panel sized 410 by 512 gives a scale of 2 both ways: the right lamp at (125, 0)
    // lands 250 pixels from the panel's left edge and measures 160 by 300.
    scaleX = size.x / static_cast<float>(art.main.width);
    scaleY = size.y / static_cast<float>(art.main.height);
    for (std::size_t i = 0; i < lampQuads.size(); ++i) {
        const GearLamp& lamp = art.lamps[i];
        setQuadPositions(lampQuads[i].quad,
                         position + sf::Vector2f(lamp.place.x * scaleX, lamp.place.y * scaleY),
                         {lamp.size.x * scaleX, lamp.size.y * scaleY});
        setQuadTexCoords(lampQuads[i].quad, lamp.cell);
        // The render states keep a pointer, so the atlas must outlive the gauge.
        lampQuads[i].states.texture = &atlas;
    }
    return true;
}

void LandingGear::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    target->draw(quad, states);
    const GearArt& art = variants[type];
    for (std::size_t i = 0; i < lampQuads.size(); ++i) {
        if (flightData.lightBits3 & art.lamps[i].mask) {
            target->draw(lampQuads[i].quad, lampQuads[i].states);
        }
    }
}
