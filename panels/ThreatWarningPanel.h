#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>
#include <vector>

// What the TWA and TWP share: a panel drawn whole over its picture with lit cells laid over it, or split
// into lights that the layout places one by one (the section's gauge and "<section>1" onwards), each the
// size of the others and, with the default artwork, one clickable region sending its light's callback.
class ThreatWarningPanel : public Gauge {
public:
    // The pictures of one panel: texture keys and paths per form and artwork, the design size of the
    // shipped whole pictures, and the callbacks of the split lights (empty: none).
    struct Artwork {
        const char* section;
        const char* wholeKey;
        const char* wholePath;
        const char* overlayKey;
        const char* overlayPath;
        const char* splitKey;
        const char* splitPath;
        const char* mluKey;
        const char* mluPath;
        sf::Vector2f wholeSize;
        sf::Vector2f mluSize;
        sf::IntRect splitParentCell;
        std::vector<std::string> lightCallbacks;
        int defaultLights;
        int mluLights;
    };

    // Reads the artwork and the form, registers the pictures, places the panel or the light and sets its
    // clickable regions; a light takes window, visibility, size and artwork from the section's gauge, and
    // without it is skipped with a log line.
    bool load() override;
    // Sizes the whole panel and scales its regions, or sizes every light of a split panel.
    void setSize(float width, float height) override;
    // Moves the panel or the light with its regions.
    void setPosition(float x, float y) override;

    // 0 for the whole panel and the first light of a split one, 1 onwards for the others.
    int getLightIndex() const { return lightIndex; }
    // Whether the gauge is one light of a split panel.
    bool isSplitLight() const { return isSplit; }
    // Whether the MLU carapace artwork is shown.
    bool isMlu() const { return type == 1; }

protected:
    ThreatWarningPanel(const Artwork& artwork, std::string name);
    ThreatWarningPanel(const Artwork& artwork, const std::string& section, int index);

    // Clears the gauge's own counters at every load.
    virtual void resetCounters() {}

    // The simulator's RWR self test: the system test bit of lightBits3 with the "on1bit" info tag.
    static bool isRwrSelfTest();
    // Whether bits of the flight-data lamp word hold mask.
    static bool lit(std::uint32_t word, std::uint32_t mask) { return (word & mask) != 0; }

    // Draws cell of texture at the design point with the design size, over the whole panel.
    void drawOverlay(KIVOWindow& target, const sf::Texture& texture, sf::Vector2f point, sf::Vector2f size,
                     sf::IntRect cell) const;
    // Draws cell of the panel texture over the light, at its top (lower: its lower half), of its full
    // height or half of it.
    void drawLightCell(KIVOWindow& target, sf::IntRect cell, bool lower, bool half) const;
    // Sets the main shape's cell and draws it.
    void drawMainCell(KIVOWindow& target, sf::IntRect cell);

    // The panel texture, and the whole default panel's lit overlay; empty when not loaded.
    const sf::Texture* panelTexture = nullptr;
    const sf::Texture* overlayTexture = nullptr;
    std::int8_t lightIndex = 0;
    bool isSplit = false;

private:
    std::string lightName(int index) const;
    // The size the whole panel's design units are measured on: the panel picture's (half its width for
    // the carapace), or the shipped one's while it is missing.
    sf::Vector2f designSize() const;
    // The regions placed on the gauge as it stands: the definition's scaled and moved onto a whole
    // panel, or a split light's one region covering it.
    void placeRegions();
    // Sizes only this gauge, for a partner light.
    void resizeLight(float width, float height);

    const Artwork& artwork;
    // The whole panel's regions as the definition gives them, in design units.
    std::vector<GaugeButton> designRegions;
    // Whether designRegions holds the regions of the last load.
    bool regionsTaken = false;
};
