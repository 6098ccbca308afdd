#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdint>
#include <memory>
#include <string>

class MPCDDefaultPage;
class TACMAP;

// The F/A-18 multipurpose colour display (layout section "MPCD"): its own HSI and ADI pages when the
// layout's MPCD type is "default", else the tactical map, with an optional bezel. Its regions send the
// autopilot-switch and HSI-mode callbacks and switch the own pages. Design size 436 x 436.
class MPCD : public Gauge {
public:
    static constexpr float designSize = 436;
    // The regions that act.
    static constexpr std::size_t rightApRegion = 8;
    static constexpr std::size_t leftApRegion = 9;
    static constexpr std::size_t pageRegion = 12;
    static constexpr std::size_t hsiModeRegion = 15;
    // The regions placed on the display's edges without a bezel.
    static constexpr std::size_t regionCount = 24;

    explicit MPCD(std::string name);
    // Writes the map's options into the layout's MPCD/savedConfig, then drops the page or the map.
    ~MPCD() override;

    void setSize(float width, float height) override;
    // Without a bezel, moves the regions onto the display's edges.
    void setPosition(float x, float y) override;
    // The base load, the bezel, page 0 and (without an own page) the map with its saved options.
    bool load() override;
    // The page or the map, the bezel, then the first region clicked in this frame acts; every region is
    // outlined in red, hidden or not.
    void draw(KIVOWindow* target) override;

    // The action of region index on the current page, at once (clicks go through the regions' repeat rule);
    // the page region switches only the own pages.
    void pressButton(std::size_t index);

    // Own page shown: 0 HSI, 1 ADI.
    std::uint32_t getPageFlag() const { return pageFlag; }
    void setPageFlag(std::uint32_t value) { pageFlag = value; }
    bool hasBezel() const { return bezel; }
    // The own pages; null in map mode.
    MPCDDefaultPage* getOwnPage() const { return ownPage.get(); }
    // The map; null with an own page or before load.
    TACMAP* getMap() const { return map.get(); }

private:
    void saveMapOptions();
    // The first region under the pointer acts: the switches and the HSI mode on the regions' repeat rule,
    // the page region once per press.
    void handleRegions();
    // The callback of a region on the current page; none for a region without one.
    const char* callbackOf(std::size_t index) const;
    // The own page's switch of a region steps; the map has no switch positions.
    void stepSwitch(std::size_t index);

    sf::Shader shader;
    sf::RenderStates states;
    bool bezel = false;
    sf::Sprite bezelSprite;
    std::uint32_t pageFlag = 0;
    std::unique_ptr<MPCDDefaultPage> ownPage;
    std::unique_ptr<TACMAP> map;
    std::uint64_t layoutGeneration = 0;
};
