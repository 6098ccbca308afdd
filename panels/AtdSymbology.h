#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>
#include <utility>
#include <vector>

// What the ATD draws for one RWR contact, decided apart from drawing it: the contact's colour, its markers
// and its symbol, and the figures of each in scope units relative to the contact point.
class AtdSymbology {
public:
    // The marker figures, numbered as the display numbers its kinds.
    enum class Marker { hat = 0, square, cornerDots, diamond, blinkingOctagon, octagon };
    // The outlined symbols: none, the aircraft (2), the arrowhead (3) and the ship (18).
    enum class Outline { none, aircraft, arrowhead, ship };

    // One contact's flags as the simulator sets them, and its entry of the tracked list.
    struct Contact {
        bool newDetection = false;
        bool missileActivity = false;
        bool missileLaunch = false;
        bool selected = false;
        bool tracked = false;
    };
    // How a contact is drawn: in colour, its markers in order, the symbol before or after them.
    struct ContactLook {
        sf::Color colour;
        std::vector<Marker> markers;
        bool symbolFirst = false;
    };
    // How a symbol is drawn: an optional hat, then an outline or a text centred on the contact.
    struct SymbolLook {
        bool hat = false;
        Outline outline = Outline::none;
        std::string text;
    };
    // A line of a figure, its ends in scope units relative to the contact.
    using Segment = std::pair<sf::Vector2f, sf::Vector2f>;

    // The look of a contact: with the simulator's own symbology (threat type 6) by its flags and the
    // priority colouring, else the plain form the display shows while the type is unknown.
    static ContactLook contactLook(const Contact& contact, bool ownSymbology, bool priorityColouring);
    // The look of symbol id; listCharacter is the contact's entry of the symbol list (cslst), which decides
    // the hat of the numbered ids. The blink phases change a few symbols over time.
    static SymbolLook symbolLook(int id, char listCharacter, bool slowBlink, int blinkCycle);

    // The lines of a marker drawn with lines (all but the corner dots).
    static std::vector<Segment> markerLines(Marker marker);
    // The centres of the four corner dots.
    static std::vector<sf::Vector2f> cornerDots();
    // The corners of an outlined symbol, to be joined into a closed line.
    static std::vector<sf::Vector2f> outlinePoints(Outline outline);
};
