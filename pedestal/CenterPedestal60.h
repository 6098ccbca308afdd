#pragma once

#include "foundation/DrawQueue.h"
#include "pedestal/PedestalPage.h"
#include "runtime/Gauge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MarkerBeacon;
class TACMAP;

// The centre pedestal display (layout section "CP60"): a portrait display of five pages inside a frame of
// 26 option-select buttons whose labels it draws on its edges, with an optional bezel and an embedded
// marker-beacon lamp. It follows the aircraft's power: dark without power, the flight page alone on the
// emergency bus, every page on full power. Its geometry is in design units of a 528 x 760 display.
class CenterPedestal60 : public Gauge {
public:
    // The design size every length of the display is given in.
    static constexpr float designWidth = 528;
    static constexpr float designHeight = 760;
    // The pages, 0..4; the flight page is the one shown on emergency power.
    static constexpr int pageCount = 5;
    static constexpr int flightPage = 1;
    static constexpr int mapPage = 2;
    // The option-select buttons are regions 0..25; 26..29 send their simulator callbacks.
    static constexpr std::size_t osbCount = 26;
    static constexpr std::size_t regionCount = 30;

    explicit CenterPedestal60(std::string name);
    // Saves the configuration into the layout, then drops the map and the marker beacon.
    ~CenterPedestal60() override;

    // Scale factors, the marker beacon and the regions for the display's size.
    void setSize(float width, float height) override;
    // Layout options, textures, the bezel, the flight page and the OSB frame; false when the base load fails.
    bool load() override;
    // One frame: power state, the page, the OSB labels and their clicks, the bezel, the callback regions.
    void draw(KIVOWindow* target) override;

    // Switches to page (nothing when it is already shown) and builds it; with save the configuration is
    // written into the layout first.
    void selectPage(int page, bool save);
    // Writes caged, day, the map's options and (when the layout asks for it) the page into the layout's CP60
    // section and saves the layout file; nothing when the layout is not the loaded one the display read.
    void saveConfig();

    // Commands of the command table; they work on every power state.
    // CP60_PAGE_NEXT: the next page, 0 after 4, saved.
    void pageNext();
    // CP60_PAGE_PREV: the previous page, 4 before 0, saved.
    void pagePrevious();
    // CP60_OSB<number>, number 1..26; other numbers do nothing.
    void osbCommand(int number);

    // The shared actions of OSBs 9, 10 and 11 on the current page.
    void pressOsb(int index);

    // The current page, 0..4 (another value from the layout shows nothing).
    int getPage() const { return page; }
    // The page restored when full power comes.
    int getSavedPage() const { return savedPage; }
    // The display has power in this frame.
    bool isPowered() const { return powered; }
    // The current page's object; null for a page that has none.
    PedestalPage* getCurrentPage() const { return currentPage.get(); }
    // The map of the map page; null on every other page.
    TACMAP* getMap() const { return tacmap.get(); }
    // The embedded marker-beacon lamp; the flight page draws it.
    MarkerBeacon* getMarkerBeacon() const { return markerBeacon.get(); }

    // Window position of the display's top-left corner.
    sf::Vector2f origin() const { return shape.getPosition(); }
    // A design point (x, y) in window pixels.
    sf::Vector2f designPoint(float x, float y) const;
    // Gauge size / design size, per axis.
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // The smaller of the two, for round and square parts.
    float getUniformScale() const { return uniformScale; }
    // Half the display's size in window pixels.
    sf::Vector2f getHalfSize() const { return halfSize; }
    // Window point of the top-left corner of an OSB's label.
    sf::Vector2f labelAnchor(std::size_t region) const;
    // Sizes of the labels of the top and bottom rows and of the side columns.
    sf::Vector2f getHLabelSize() const { return hLabelSize; }
    sf::Vector2f getVLabelSize() const { return vLabelSize; }

    // Page options.
    bool isCaged() const { return caged; }
    bool isDay() const { return day; }
    bool usesMillibars() const { return millibars; }
    bool repeatsLeftMfd() const { return repeatLeftMfd; }
    bool showsAltitudeFromPosition() const { return altitudeFromPosition; }
    bool hasBezel() const { return bezel; }
    // Raises the highest load factor seen since the last load to g when larger and returns it.
    float recordLoadFactor(float g);
    // The highest load factor seen since the last load, 1 at first.
    float getPeakG() const { return peakG; }

private:
    // The labels of the current page and the actions of the OSBs pressed in this frame.
    void drawOsbMenu(KIVOWindow& target);
    // drawOsbMenu's labels, issued with few changes of texture
    void drawOsbLabels(DrawQueue& queue);
    void drawHsiModeLabel(DrawQueue& queue, sf::RectangleShape& label);
    void drawMapLabels(DrawQueue& queue, sf::RectangleShape& label);
    void drawLabel(DrawQueue& queue, sf::RectangleShape& label, std::size_t region, sf::IntRect cell,
                   bool blackOutline) const;
    bool osbPressed(std::size_t region);
    void buildPage();
    void buildMapPage();
    void placeOsbFrame();

    sf::Vector2f halfSize;
    sf::Sprite bezelSprite;
    // the OSB labels of a frame
    DrawQueue labels;
    bool millibars = false;
    std::int8_t page = 1;
    std::int8_t savedPage = 1;
    // the page the pilot last chose, or the one restored at full power: lastpage keeps it, never a page that
    // power forced
    std::int8_t chosenPage = 1;
    float peakG = 1;
    std::unique_ptr<PedestalPage> currentPage;
    std::unique_ptr<TACMAP> tacmap;
    float uniformScale = 0;
    bool powered = false;
    bool mapLoaded = false;
    bool fullPowerDone = false;
    bool halfPowerDone = false;
    bool caged = true;
    bool repeatLeftMfd = true;
    bool bezel = false;
    bool altitudeFromPosition = false;
    bool day = true;
    bool loadedOnce = false;
    // OSB 20 asked for the colour switch: "LOADING" stands in for the page while its picture decodes
    bool showLoading = false;
    std::uint64_t layoutGeneration = 0;
    std::vector<sf::Vector2f> labelAnchors;
    sf::Vector2f hLabelSize;
    sf::Vector2f vLabelSize;
    std::unique_ptr<MarkerBeacon> markerBeacon;
};
