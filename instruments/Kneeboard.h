#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Texture.hpp>

#include <array>
#include <cstdint>
#include <string>

// The pilot's kneeboard (layout section "KNEEBOARD"): two pages shown as pictures, either both from one
// DXT1 ".dds" file side by side or one picture file each. Every load starts at the first page.
class Kneeboard : public Gauge {
public:
    explicit Kneeboard(const std::string& name);
    ~Kneeboard() override = default;

    // Reads the pages and shows the first; false, with a warning and the gauge hidden, when a ".dds" file
    // does not decode.
    bool load() override;
    // Draws the shown page stretched over the gauge.
    void draw(KIVOWindow* target) override;

    // The shown page, 0 or 1.
    int getPage() const { return page; }
    // Turns to the other page.
    void changePage() { page = 1 - page; }
    // Whether both pages come from one ".dds" file.
    bool isDds() const { return dds; }
    // The picture of a page (0 or 1); in ".dds" mode the first holds both pages.
    const sf::Texture& pageTexture(int index) const { return pages[index == 1 ? 1 : 0]; }
    // Where a page path of the layout is read from: a Windows drive path through the simulator's prefix,
    // an absolute path as it stands, anything else below the program folder.
    static std::string resolvePagePath(const std::string& layoutPath);

private:
    bool loadDds(const std::string& path);
    void loadPicture(int index, const std::string& layoutPath);

    std::array<sf::Texture, 2> pages;
    bool dds = false;
    std::int32_t page = 0;
};
