/*
 * Turns a contact's flags and symbol id into plain descriptions of what to draw, without drawing
 * or keeping state. contactLook picks the colour, the markers and whether the symbol goes first;
 * symbolLook picks a hat and either an outline or a text. The chosen names then lead to
 * coordinates through markerLines, cornerDots and outlinePoints, all offsets from the contact
 * point in scope units. Blink phases come in as arguments, so equal arguments give equal results.
 */
#include "panels/AtdSymbology.h"

#include "panels/ATD.h"

#include <array>

AtdSymbology::ContactLook AtdSymbology::contactLook(const Contact& contact, bool ownSymbology,
                                                    bool priorityColouring) {
    ContactLook look{ATD::green, {}, false};
    // In this plain form the colour stays green and newDetection, tracked and priorityColouring
    // have no effect. Diamond and octagon are independent here: a selected contact with missile
    // activity gets both, one with neither flag gets no marker.
    if (!ownSymbology) {
        look.symbolFirst = true;
        if (contact.selected) {
            look.markers.push_back(Marker::diamond);
        }
        if (contact.missileActivity) {
            look.markers.push_back(contact.missileLaunch ? Marker::octagon : Marker::blinkingOctagon);
        }
        return look;
    }
    // A new detection outranks the other flags: returning here keeps it green with diamond and
    // dots, even if it is selected or has missile activity.
    if (contact.newDetection) {
        look.markers = {Marker::diamond, Marker::cornerDots};
        return look;
    }
    // This is only a base colour; the two missile branches below still turn an unselected contact
    // red.
    if (priorityColouring) {
        look.colour = contact.selected ? ATD::red : ATD::green;
    }
    Marker marker = Marker::diamond;
    // The order decides between flags set together. A contact that is tracked and has
    // missileLaunch but no missileActivity stops at the tracked branch, so it gets the steady
    // octagon and, without priority colouring, yellow instead of red.
    if (contact.missileActivity) {
        look.colour = ATD::red;
        marker = Marker::blinkingOctagon;
    } else if (contact.tracked) {
        if (!priorityColouring) {
            look.colour = ATD::yellow;
        }
        marker = Marker::octagon;
    } else if (contact.missileLaunch) {
        look.colour = ATD::red;
        marker = Marker::blinkingOctagon;
    }
    look.markers.push_back(marker);
    // With priority colouring the selected contact is already told apart by red, so the square is
    // added only without it.
    if (contact.selected && !priorityColouring) {
        look.markers.push_back(Marker::square);
    }
    return look;
}

namespace {

AtdSymbology::SymbolLook text(const char* shown, bool hat = false) {
    return {hat, AtdSymbology::Outline::none, shown};
}

AtdSymbology::SymbolLook outline(AtdSymbology::Outline figure) {
    return {false, figure, ""};
}

// Texts of the hatted ids 32 to 48, in id order.
constexpr std::array<const char*, 17> hattedTexts = {"4",  "5",  "6",  "14", "15", "16", "18", "19", "20",
                                                     "21", "22", "23", "25", "27", "29", "30", "31"};

} // namespace

AtdSymbology::SymbolLook AtdSymbology::symbolLook(int id, char listCharacter, bool slowBlink,
                                                  int blinkCycle) {
    // Only cycle 0 selects the first form of the alternating symbols; every other value selects
    // the second.
    const bool alternate = blinkCycle == 0;
    // The range check keeps the index within the 17 texts: id 32 reads entry 0, \"4\", and id 48
    // reads entry 16, \"31\".
    if (id >= 32 && id <= 48) {
        return text(hattedTexts[static_cast<std::size_t>(id - 32)], true);
    }
    // These ids show their own number. 66 is left out because the switch below gives it
    // alternating letters.
    if (id == 65 || (id >= 67 && id <= 99)) {
        return {listCharacter == '1', Outline::none, std::to_string(id)};
    }
    // Ids from 100 up show the number less 100, so 104 reads \"4\" and 165 reads \"65\", the same
    // as id 65.
    if (id >= 100) {
        return {listCharacter == '1', Outline::none, std::to_string(id - 100)};
    }
    switch (id) {
    case 2:
        return outline(Outline::aircraft);
    case 3:
        return outline(Outline::arrowhead);
    case 4:
        return text("M");
    case 5:
        return text("H");
    case 6:
        return text("P");
    case 7:
        return text("2");
    case 8:
        return text("3");
    case 9:
        return text("4");
    case 10:
        return text("5");
    case 11:
        return text("6");
    case 12:
        return text("8");
    case 13:
        return text("9");
    case 14:
        return text("10");
    case 15:
        return text("13");
    case 16:
        // This id follows the slow blink flag, while the other changing symbols follow blinkCycle.
        return text(slowBlink ? "A" : "S");
    case 17:
        return text("S");
    case 18:
        return outline(Outline::ship);
    case 19:
    case 30:
        return text("C");
    case 20:
        return text(alternate ? "M" : "15");
    case 21:
        return text("N");
    case 22:
    case 54:
        return text("A1");
    case 23:
    case 55:
        return text("A2");
    case 24:
    case 56:
        return text("A3");
    case 25:
        return text("P1");
    case 26:
        return text("P2");
    case 27:
        return text("U1");
    case 28:
        return text("U2");
    case 29:
        return text("U3");
    case 49:
        return text("P", true);
    case 50:
        return text("PD", true);
    case 51:
        return text("A", true);
    case 52:
        return text("B", true);
    case 53:
        return text("S", true);
    case 57:
        return text(alternate ? "S" : "F");
    case 58:
    case 66:
        return text(alternate ? "A" : "F");
    case 59:
        return text(alternate ? "M" : "F");
    case 60:
        return text(alternate ? "U" : "F");
    case 61:
        return alternate ? outline(Outline::arrowhead) : text("F");
    case 62:
        return alternate ? outline(Outline::arrowhead) : text("S");
    case 63:
        return alternate ? outline(Outline::arrowhead) : text("A");
    case 64:
        return alternate ? outline(Outline::arrowhead) : text("M");
    default:
        // Reached by id 31 and by ids below 2, negative ones included; all others are handled
        // above.
        return text("U");
    }
}

std::vector<AtdSymbology::Segment> AtdSymbology::markerLines(Marker marker) {
    switch (marker) {
    case Marker::hat:
        return {{{0, 0.086f}, {-0.066f, 0.054f}},
                {{0, 0.086f}, {0.066f, 0.054f}},
                {{-0.066f, 0.054f}, {0.066f, 0.054f}}};
    case Marker::square: {
        const float s = 0.15f;
        return {{{-s, s}, {s, s}}, {{s, s}, {s, -s}}, {{s, -s}, {-s, -s}}, {{-s, -s}, {-s, s}}};
    }
    case Marker::diamond:
        return {{{0, 0.15f}, {0.15f, 0}},
                {{0, 0.15f}, {-0.15f, 0}},
                {{0, -0.15f}, {0.15f, 0}},
                {{0, -0.15f}, {-0.15f, 0}}};
    // Both octagons share one set of lines, so the blinking has to come from whoever draws them.
    case Marker::blinkingOctagon:
    case Marker::octagon:
        return {{{-0.1f, -0.05f}, {-0.1f, 0.05f}},  {{-0.05f, 0.1f}, {0.05f, 0.1f}},
                {{0.05f, -0.1f}, {-0.05f, -0.1f}},  {{0.1f, 0.05f}, {0.1f, -0.05f}},
                {{-0.1f, 0.05f}, {-0.05f, 0.1f}},   {{0.05f, 0.1f}, {0.1f, 0.05f}},
                {{-0.1f, -0.05f}, {-0.05f, -0.1f}}, {{0.1f, -0.05f}, {0.05f, -0.1f}}};
    // The dots are points, not lines, so the list is empty and their places come from cornerDots.
    case Marker::cornerDots:
        break;
    }
    return {};
}

std::vector<sf::Vector2f> AtdSymbology::cornerDots() {
    // At 0.13755 both ways the dots lie outside the diamond's slanted edges, which cross the
    // diagonals at 0.075.
    const float d = 0.13755f;
    return {{-d, d}, {d, d}, {d, -d}, {-d, -d}};
}

std::vector<sf::Vector2f> AtdSymbology::outlinePoints(Outline figure) {
    // Corners are listed in order around the figure, since joining neighbours and closing back to
    // the first gives the outline; reordering them would make lines cross.
    switch (figure) {
    case Outline::aircraft:
        return {{0, 0.09f}, {0.09f, -0.01f}, {0.03f, 0.01f}, {0, -0.06f}, {-0.03f, 0.01f}, {-0.09f, -0.01f}};
    case Outline::arrowhead:
        return {{0, 0.06f}, {0.09f, -0.03f}, {0, 0.01f}, {-0.09f, -0.03f}};
    case Outline::ship:
        return {{-0.06f, -0.04f}, {-0.08f, 0}, {-0.03f, 0}, {-0.03f, 0.04f},
                {0.03f, 0.04f},   {0.03f, 0},  {0.06f, 0},  {0.06f, -0.04f}};
    case Outline::none:
        break;
    }
    return {};
}
