#pragma once

#include <SFML/Graphics/Rect.hpp>

#include <array>

// The atlas cells of the lamps that a layout places one by one (the EPU light's two lamps, the lights of a
// split ELEC, TWA or TWP panel) as each shows while it is dark. The panels draw their lamps from these cells
// and the layout editor previews the same cells, so the overlay shows what the display will.

// The EPU lamp, dark and lit, and the Hydrazin/Air lamp under its lit halves, in the EPU light's atlas.
inline const sf::IntRect epuLampDark(96, 96, 96, 96);
inline const sf::IntRect epuLampLit(0, 96, 96, 96);
inline const sf::IntRect hydAirLampDark(96, 0, 96, 96);

// Lights 0 to 4 of a split ELEC panel (light 0 is the panel's own gauge), in either look's atlas.
inline const std::array<sf::IntRect, 5> elecLightDark = {
    sf::IntRect(110, 0, 99, 96), sf::IntRect(110, 99, 99, 96),  sf::IntRect(110, 198, 99, 96),
    sf::IntRect(0, 356, 99, 96), sf::IntRect(110, 356, 99, 96),
};

// Light 0 to 5 of a split TWA: in its split picture, or in the carapace picture for the "mlu" artwork.
inline sf::IntRect twaLightDark(int light, bool mlu) {
    if (!mlu) {
        return {133 * light, 133, 133, 133};
    }
    static const std::array<sf::IntRect, 6> carapace = {
        sf::IntRect(23, 98, 98, 98),   sf::IntRect(134, 98, 98, 98), sf::IntRect(23, 209, 98, 98),
        sf::IntRect(134, 209, 98, 98), sf::IntRect(23, 318, 98, 98), sf::IntRect(134, 318, 98, 98),
    };
    return carapace[static_cast<std::size_t>(light)];
}

// Light 0 to 5 of a split TWP, the same way.
inline sf::IntRect twpLightDark(int light, bool mlu) {
    if (!mlu) {
        return {151 * light, 0, 151, 151};
    }
    static const std::array<sf::IntRect, 6> carapace = {
        sf::IntRect(204, 55, 55, 56), sf::IntRect(121, 139, 54, 55), sf::IntRect(204, 139, 55, 54),
        sf::IntRect(36, 225, 55, 53), sf::IntRect(118, 222, 56, 55), sf::IntRect(204, 221, 54, 57),
    };
    return carapace[static_cast<std::size_t>(light)];
}
