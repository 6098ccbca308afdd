/*
 * Walks a table whose rows name a lamp's word, bit, looks and grid cell. draw lays the dark panel,
 * skips rows of the other look and unlit ones, and draws and counts the rest; the count then
 * decides whether a hidden window is shown.
 */
#include "panels/RightEyebrow.h"

#include "panels/LampConventions.h"
#include "simlink/FlightDataRecord.h"

#include <cstdint>
#include <utility>

namespace {

// Flags, not plain numbers: Both is 1 | 2, so an & with the current look tells whether a lamp
// belongs to it.
enum Looks { DefaultOnly = 1, MluOnly = 2, Both = 3 };

// One lamp of the panel in drawing order: its bit (no word: the lamp test), the looks that have it, and
// its column and row in the lit half.
struct EyebrowLamp {
    std::uint32_t FlightDataRecord::*word;
    std::uint32_t mask;
    int looks;
    int column;
    int row;
    bool twoRows;
};

// A bit whose lamp moves between the looks has a row for each: 0x400 of lightBits sits in column
// 4, row 0 by default, but in column 2, row 1 in the other look.
const EyebrowLamp lamps[] = {
    {&FlightDataRecord::lightBits, 0x20, Both, 0, 0, false},
    {&FlightDataRecord::lightBits, 0x80, Both, 1, 0, true},
    {&FlightDataRecord::lightBits, 0x200, DefaultOnly, 2, 0, false},
    {&FlightDataRecord::lightBits, 0x800, Both, 3, 0, true},
    {&FlightDataRecord::lightBits, 0x400, DefaultOnly, 4, 0, false},
    {&FlightDataRecord::lightBits, 0x400, MluOnly, 2, 1, false},
    {&FlightDataRecord::lightBits2, 0x80000000, Both, 0, 1, false},
    {&FlightDataRecord::lightBits3, 0x8000, DefaultOnly, 2, 1, false},
    {&FlightDataRecord::lightBits3, 0x8000, MluOnly, 2, 0, false},
    {&FlightDataRecord::lightBits, 0x4, DefaultOnly, 4, 1, false},
    {nullptr, 0, MluOnly, 4, 0, true},
};

bool isLit(const EyebrowLamp& lamp) {
    // The null test must come first, since applying a null member pointer is undefined.
    return lamp.word ? (flightData.*lamp.word & lamp.mask) != 0 : isLampTest();
}

} // namespace

RightEyebrow::RightEyebrow(std::string gaugeName)
    : Eyebrow(std::move(gaugeName), "RIGHTEYEBROW", "gauges/righteyebrow.png",
              "gauges/righteyebrow_mlu.png") {}

void RightEyebrow::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const int w = static_cast<int>(designSize.x);
    const int h = static_cast<int>(designSize.y);
    drawPanel(*target, {0, h, w, h});
    const int g = w / 5;
    const int d = h / 2;
    const int look = type == 1 ? MluOnly : DefaultOnly;
    litCount = 0;
    for (const EyebrowLamp& lamp : lamps) {
        if (!(lamp.looks & look) || !isLit(lamp)) {
            continue;
        }
        const int height = lamp.twoRows ? 2 * d : d;
        drawLamp(*target, sf::Vector2f(static_cast<float>(lamp.column * g), static_cast<float>(lamp.row * d)),
                 {lamp.column * g, lamp.row * d, g, height},
                 {static_cast<float>(g), static_cast<float>(height)});
        ++litCount;
    }
    // Setting the flag as well keeps later lit frames from calling setVisible again. Nothing here
    // hides the window once the lamps go out.
    if (litCount > 0 && !target->visible) {
        target->visible = true;
        target->setVisible(true);
    }
}
