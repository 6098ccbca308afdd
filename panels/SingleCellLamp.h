#pragma once

#include "runtime/Gauge.h"

#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/Rect.hpp>

#include <cstdint>
#include <string>

// A lamp whose whole picture is one cell of its atlas, lit or dark by one bit of a lamp word.
class SingleCellLamp : public Gauge {
public:
    // One lamp's atlas and the bit that lights it.
    struct Cells {
        const char* key;                       // texture key
        const char* path;                      // atlas file
        std::uint32_t FlightDataRecord::*word; // lamp word
        std::uint32_t mask;                    // bit of word
        sf::IntRect lit;                       // cell shown while the bit is set
        sf::IntRect dark;                      // cell shown while it is clear
    };

    SingleCellLamp(std::string name, const Cells& cells);

    // Registers the atlas, reads the placement and gives the shape the atlas.
    bool load() override;
    // Shows the lit or dark cell by the bit.
    void draw(KIVOWindow* target) override;

    // Whether the lamp's bit is set in the current record.
    bool isLit() const;

protected:
    // Shows the cell of the bit's state on the shape.
    void selectCell();

    Cells cells;
};
